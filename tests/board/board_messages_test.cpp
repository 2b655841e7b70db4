// The messages that tell the user about the board: what a student can do
// (ask, naming the account), and values cut to what a box can show.
#include "app/board/board_messages.h"

#include <gtest/gtest.h>

namespace {

// FirmataRefusalMessage gives empty text while the result carries no refusal, so a result holding
// only a path says nothing; each refusal set later must still name /dev/ttyACM0 and end with the
// same closing sentence.
TEST(FirmataMessages, NameTheDeviceTheCauseAndTheFix)
{
    // The messages separate their sentences with carriage returns, so the closing sentence is
    // matched together with the one before it.
    const QString tail = "\rMientras tanto el programa usa la placa virtual.";
    FirmataOpenResult result;
    result.path = "/dev/ttyACM0";
    EXPECT_TRUE(FirmataRefusalMessage(result).isEmpty());

    result.refusal = FirmataRefusal::PermissionDenied;
    result.group = "dialout";
    const QString denied = FirmataRefusalMessage(result);
    EXPECT_TRUE(denied.startsWith("No se puede usar la placa por USB /dev/ttyACM0: permiso "
                                  "denegado.\r"));
    // The account is whatever CurrentAccount returns, inserted between the quotes; the check below
    // that it is not empty keeps this match from passing on an empty quote.
    EXPECT_TRUE(denied.contains("\rPida al profesor o al administrador que añada la cuenta «" +
                                CurrentAccount() + "» al grupo «dialout»"));
    EXPECT_FALSE(denied.contains("sudo"));
    EXPECT_FALSE(CurrentAccount().isEmpty());
    EXPECT_TRUE(denied.endsWith(tail));

    result.group = "uucp";  // another distribution's group, read from the device
    EXPECT_TRUE(FirmataRefusalMessage(result).contains("al grupo «uucp»"));

    // The other refusal kinds are only held to the shared opening, which names the device, and to
    // the shared closing sentence, not to their own wording.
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

// No message a student sees tells them to run sudo: they have no right to.
TEST(BoardMessages, AStudentIsToldToAskNotToRunSudo)
{
    const QString ask = "Pida al profesor o al administrador";
    struct Case {
        PortRefusal refusal;
        std::vector<std::string> holders;
        const char* has;
    };
    // Each refusal kind is paired with the phrase that carries its advice; HeldByOthers is the
    // only case given holders, the single name "lp", and its text must mention blacklisting lp.
    const Case cases[] = {
        {.refusal = PortRefusal::DriverNotLoaded, .holders = {}, .has = "(modprobe ppdev)"},
        {.refusal = PortRefusal::PpdevMissing, .holders = {}, .has = "falta el módulo «ppdev»"},
        {.refusal = PortRefusal::PermissionDenied, .holders = {}, .has = "grupo «lp»"},
        {.refusal = PortRefusal::NoPortBehind, .holders = {}, .has = "(modprobe parport_pc)"},
        {.refusal = PortRefusal::HeldByOthers, .holders = {"lp"}, .has = "blacklist lp"},
    };
    for (const Case& c : cases) {
        PortOpenResult result;
        result.device = "/dev/parport0";
        result.refusal = c.refusal;
        result.group = "lp";
        result.holders = c.holders;
        const QString text = PortRefusalMessage(result);
        // The whole message is streamed only when a check fails, so the failing text can be read.
        EXPECT_TRUE(text.contains(ask)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.has))) << text.toStdString();
        EXPECT_FALSE(text.contains("sudo")) << text.toStdString();
    }
}

// A settings value of any length gives a box a screen can show.
TEST(BoardMessages, AValueIsShortenedToAReadableLength)
{
    // 300000 characters is far beyond anything a box could show, so any output under the limits
    // below proves the value was cut.
    const QString huge(300000, QChar('x'));
    const QString text = SettingProblemMessage("/etc/velanto.conf", "/dev/" + huge);
    // 400 here and 600 for PortLostMessage are loose ceilings: they show the value was cut, not
    // how long the surrounding sentence is.
    EXPECT_LT(text.size(), 400);
    EXPECT_TRUE(text.contains("«/dev/xxx"));
    // A cut value ends in the ellipsis character, U+2026, just before the closing quote, so the
    // reader can see that text was dropped.
    EXPECT_TRUE(text.contains(QChar(0x2026) + QString("»")));
    EXPECT_EQ(Shortened("/dev/ttyACM0"), "/dev/ttyACM0");
    // Shortened leaves a short path unchanged and cuts an over-long one to exactly
    // kShortenedLength characters.
    EXPECT_EQ(Shortened(huge).size(), kShortenedLength);
    EXPECT_LT(PortLostMessage(huge).size(), 600);
}

}  // namespace
