#include "port/port.h"

namespace {

// Until start-up installs a back-end, reads give 0xFF (an empty bus) and
// writes go nowhere, so no routine can ever dereference a missing port.
class NoPort final : public PortIo {
public:
    std::uint8_t In(std::uint16_t) override { return 0xFF; }
    void Out(std::uint16_t, std::uint8_t) override {}
};

NoPort noPort;
PortIo* current = &noPort;

// Every access keeps the control register as it found it.
void WriteData(std::uint8_t command)
{
    PortIo& io = *current;
    const std::uint8_t control = io.In(kControlRegister);
    io.Out(kDataRegister, command);
    io.Out(kControlRegister, control);
}

std::uint8_t ReadRegister(std::uint16_t address)
{
    PortIo& io = *current;
    const std::uint8_t control = io.In(kControlRegister);
    const std::uint8_t value = io.In(address);
    io.Out(kControlRegister, control);
    return value;
}

}  // namespace

void SetPortIo(PortIo* io) { current = io ? io : &noPort; }
PortIo& CurrentPortIo() { return *current; }

void PortMotorP1() { WriteData(kMotorP1Byte); }
void PortMotorP2() { WriteData(kMotorP2Byte); }
void PortMotorStop() { WriteData(kMotorStopByte); }
std::uint8_t PortReadStatus() { return ReadRegister(kStatusRegister); }
std::uint8_t PortReadData() { return ReadRegister(kDataRegister); }

void PortSettle()
{
    // 255 decrements of an 8-bit counter; volatile keeps the compiler from
    // dropping the loop as one without effect.
    volatile std::uint8_t counter = 255;
    while (counter != 0) {
        counter = static_cast<std::uint8_t>(counter - 1);
    }
}
