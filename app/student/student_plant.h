// What a student's program controls, as the bridge sees it: the page
// "Simulador" when the board in use is the virtual one, else the real board,
// whose inputs the window's polling may already be reading.
#pragma once

#include "logic/student_control.h"

#include <cstdint>
#include <functional>

class StudentPlant {
public:
    virtual ~StudentPlant() = default;

    // True while the page is the plant (the board in use is the virtual one).
    virtual bool OnPage() const = 0;
    // Our decisions step aside (true) or take over again (false).
    virtual void TakeControl(bool on) = 0;
    // The page as the plant: the program's byte and where the motor runs
    // once the end switches have had their say.
    virtual void Drive(std::uint8_t data, MotorRun run) = 0;

    // The plant's inputs, masked to the board's four lines: the page's status
    // after each of its passes, or the real board's status at each read of
    // the window's polling that sees a change. One listener: the bridge.
    using InputsListener = std::function<void(std::uint8_t status)>;
    virtual void ListenToInputs(InputsListener listener) = 0;
    // The page's status now.
    virtual std::uint8_t PageStatus() const = 0;
    // True while the window's polling reads the real board every 10 ms: the
    // bridge then takes those reads instead of reading the port itself.
    virtual bool BoardPolled() const = 0;
};
