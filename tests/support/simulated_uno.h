// An Arduino Uno running a real firmware build (a .hex file) on simavr: an
// atmega328p at 16 MHz, paced to the wall clock, its UART0 on a pseudo-
// terminal at 57600 baud, and the controller board wired to its pins:
//
//   pins 2..5   D0..D3, the motor command (outputs of the firmware)
//   pin 8       S3: high while the device is at the S2 end
//   pin 9       S4: high while P2 is pressed
//   pin 10      S5: high while P1 is pressed
//   pin 11      S7: low while the device is at the S1 end
//
// The line behaves as a USB serial line does: each byte takes its time (ten
// bits at 57600 baud) both ways; what the board writes while nobody has the
// line open is lost, so a new opener starts with an empty line; opening the
// line resets the board (DTR), which then spends the boot loader's hold
// before the firmware starts. The Uno's optiboot leaves 16 ms after a byte
// that is not a programming command; older boot loaders of clones hold
// their whole time. With a boot loader's own build (Options::bootLoaderHex)
// the chip runs it from its boot section (the BOOTRST fuse), as a real board
// does: it sees the reset's cause, programs the flash from the line (avrdude),
// and starts the firmware in the flash. The simulation runs in a thread of
// its own; every member may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SimulatedUno {
public:
    enum class BootLoader {
        Optiboot,  // leaves the hold 16 ms after a byte that is not for it
        Clone,     // holds its whole time whatever arrives
    };
    struct Options {
        std::string hexPath;
        BootLoader bootLoader = BootLoader::Optiboot;
        std::chrono::milliseconds bootHold{1000};
        std::chrono::milliseconds travelTime{400};
        // A boot loader's hex (an empty hexPath then leaves the application
        // flash blank, as a new chip's is); bootLoader and bootHold are then
        // the boot loader's own.
        std::string bootLoaderHex{};
    };
    // A change of the levels of pins 2..5 (D0..D3 as bits 0..3), in
    // nanoseconds of the steady clock.
    struct DataEdge {
        std::int64_t atNs;
        std::uint8_t lines;
    };

    explicit SimulatedUno(Options options);
    ~SimulatedUno();
    SimulatedUno(const SimulatedUno&) = delete;
    SimulatedUno& operator=(const SimulatedUno&) = delete;

    // False when the firmware file could not be read; the board then never runs.
    bool Loaded() const;
    // The device path the program opens: a link to the current terminal,
    // like /dev/ttyACM0 that stays the same across plugging in and out.
    std::string Path() const;

    void Plug();    // a new terminal behind the path; the board powers up
    void Unplug();  // the terminal closes, the path disappears, the board is off
    // The board restarts: with the boot loader (the reset button, the line
    // opened) or straight into the firmware (a brown-out, a watchdog).
    void Reset(bool bootLoader);
    void Hang();                   // the firmware stops: reads nothing, sends nothing, until reset
    bool FirmwareRunning() const;  // out of reset and the boot loader, not hung
    // The application section's bytes as they are in the chip's flash now.
    std::vector<std::uint8_t> ApplicationFlash(std::size_t size) const;

    // The board's front panel and mechanics.
    void SetPushbuttons(bool p1, bool p2);
    void PlaceDevice(std::chrono::milliseconds position);  // 0 at S1, travelTime at S2
    std::chrono::milliseconds Position();

    // What the firmware drives and how it set its pins.
    std::uint8_t DataLines() const;  // D0..D3 from pins 2..5
    std::vector<DataEdge> DataHistory() const;
    void ClearDataHistory();
    bool PinIsOutput(int pin) const;  // digital pins 0..13
    bool PullUpOn(int pin) const;     // an input with its pull-up enabled
    // Bytes the host sent that reached the firmware's UART, and bytes the
    // board wrote that reached the host.
    std::uint64_t BytesToBoard() const;
    std::uint64_t BytesToHost() const;
    int Resets() const;  // how many times the firmware started

private:
    struct Sim;
    std::unique_ptr<Sim> sim_;
};
