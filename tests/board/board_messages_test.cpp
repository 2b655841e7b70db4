// The messages that tell the user about the board on the USB port.
#include "app/board/board_messages.h"

#include <gtest/gtest.h>

namespace {

TEST(FirmataMessages, NameTheDeviceTheCauseAndTheFix)
{
    const QString tail = "\rMientras tanto el programa usa la placa virtual.";
    FirmataOpenResult result;
    result.path = "/dev/ttyACM0";
    EXPECT_TRUE(FirmataRefusalMessage(result).isEmpty());

    result.refusal = FirmataRefusal::PermissionDenied;
    result.group = "dialout";
    const QString denied = FirmataRefusalMessage(result);
    EXPECT_TRUE(denied.startsWith("No se puede usar la placa por USB /dev/ttyACM0: permiso "
                                  "denegado.\r"));
    EXPECT_TRUE(denied.contains("grupo «dialout»"));
    EXPECT_TRUE(denied.contains("\r    sudo adduser $USER dialout\r"));
    EXPECT_TRUE(denied.endsWith(tail));

    result.group = "uucp";  // another distribution's group, read from the device
    EXPECT_TRUE(FirmataRefusalMessage(result).contains("sudo adduser $USER uucp"));

    for (FirmataRefusal refusal :
         {FirmataRefusal::Absent, FirmataRefusal::Busy, FirmataRefusal::OtherError}) {
        result.refusal = refusal;
        const QString text = FirmataRefusalMessage(result);
        EXPECT_TRUE(text.startsWith("No se puede usar la placa por USB /dev/ttyACM0: "));
        EXPECT_TRUE(text.endsWith(tail));
    }

    const QString noAnswer = FirmataNoAnswerMessage("/dev/ttyUSB0");
    EXPECT_TRUE(noAnswer.contains("/dev/ttyUSB0"));
    EXPECT_TRUE(noAnswer.contains("\r¿Tiene cargado el programa StandardFirmata?\r"));
    EXPECT_TRUE(noAnswer.endsWith(tail));
    EXPECT_TRUE(FirmataLostMessage("/dev/ttyUSB0").contains("/dev/ttyUSB0"));
}

}  // namespace
