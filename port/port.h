// Access to the register block of the first parallel port, and the bit
// helpers the displays use. Every routine runs one fixed sequence of byte
// accesses on absolute addresses through the installed PortIo back-end.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr std::uint16_t kDataRegister = 0x378;
inline constexpr std::uint16_t kStatusRegister = 0x379;
inline constexpr std::uint16_t kControlRegister = 0x37A;

// The three motor commands, the only bytes ever written to the data register.
inline constexpr std::uint8_t kMotorP1Byte = 0x0A;    // D1 and D3
inline constexpr std::uint8_t kMotorP2Byte = 0x05;    // D0 and D2
inline constexpr std::uint8_t kMotorStopByte = 0x0F;  // D0..D3

// The status bits the board drives (port/board_lines.h has the whole table).
inline constexpr std::uint8_t kStatusS1 = 0x80;  // S7 (Busy): end switch S1, device at the top
inline constexpr std::uint8_t kStatusP1 = 0x20;  // S5 (Paper end): pushbutton P1
inline constexpr std::uint8_t kStatusP2 = 0x10;  // S4 (Select): pushbutton P2
inline constexpr std::uint8_t kStatusS2 = 0x08;  // S3 (Error): end switch S2, device at the bottom
// The status bits a decision reads; the others are masked off first.
inline constexpr std::uint8_t kDecisionMask = kStatusS1 | kStatusP1 | kStatusP2 | kStatusS2;
static_assert(kDecisionMask == 0xB8);

// What a back-end tells of its board, each time it changes.
enum class PortHealth {
    Ready,        // answered for the first time and is configured
    Back,         // answering again after a loss, or answered after GaveUp
    Lost,         // stopped answering; reads keep the last values
    GaveUp,       // never answered: the back-end cannot be used
    Floating,     // the inputs read a pattern no board gives: no power or no cable
    OldFirmware,  // answers with a firmware too old to report its inputs unasked
};

// Why a board that went away is not answering.
enum class PortTrouble {
    None,
    Silent,        // its line is open, but nothing comes back
    Disconnected,  // its line closed: unplugged
};

// One event of a board, with what its message needs.
struct PortEvent {
    PortHealth health = PortHealth::Ready;
    PortTrouble trouble = PortTrouble::None;  // Lost and GaveUp
    int versionMajor = 0;                     // OldFirmware: the version it answered
    int versionMinor = 0;
};

class PortIo {
public:
    virtual ~PortIo() = default;
    virtual std::uint8_t In(std::uint16_t address) = 0;  // 0x378..0x37A
    virtual void Out(std::uint16_t address, std::uint8_t value) = 0;
    // True once after a data write that did not reach the port, so the
    // polling writes the command again on its next tick.
    virtual bool TakeWriteFailure() { return false; }
    // True for the virtual board, which has no motor of its own: a student's
    // program then drives the page "Simulador".
    virtual bool Simulated() const { return false; }

    // The one channel of a board's events, for the program and the tests
    // alike. A back-end whose board cannot be lost (the virtual board) never
    // tells.
    using HealthObserver = std::function<void(const PortEvent&)>;
    void SetHealthObserver(HealthObserver observer) { healthObserver_ = std::move(observer); }

protected:
    void TellHealth(const PortEvent& event) const
    {
        if (healthObserver_) healthObserver_(event);
    }
    void TellHealth(PortHealth health) const { TellHealth(PortEvent{health}); }

private:
    HealthObserver healthObserver_;
};

void SetPortIo(PortIo* io);  // the routines use this one from now on
PortIo& CurrentPortIo();

void PortMotorP1();
void PortMotorP2();
void PortMotorStop();
std::uint8_t PortReadStatus();
std::uint8_t PortReadData();
void PortSettle();

constexpr bool BitIsSet(std::int32_t value, std::uint8_t n)
{
    return (static_cast<std::uint32_t>(value) & (1u << (n & 31u))) != 0;
}
constexpr std::uint8_t HighNibble(std::uint8_t b) { return static_cast<std::uint8_t>(b >> 4); }
constexpr std::uint8_t LowNibble(std::uint8_t b) { return static_cast<std::uint8_t>(b & 0x0F); }
