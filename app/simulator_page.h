// The page "Simulador" and its one owner: what its boxes read, the one place
// that sets its boxes, pushbutton panel, device and motor pictures, and its
// passes under each controller: our own rules, or a student's program with
// the page as its plant.
#pragma once

#include "logic/page_effect.h"
#include "logic/student_control.h"

#include <cstdint>
#include <functional>

class SignalRecorder;
class TForm1;

struct PageBytes {
    std::uint8_t status = 0;
    std::uint8_t data = 0;
};

class SimulatorPage {
public:
    // The form's controls of the page, and the record its passes feed.
    SimulatorPage(TForm1& form, SignalRecorder& recorder);

    // The status and data bytes the page's boxes give now.
    PageBytes Read() const;

    // Sets what the effect names, in order: the data boxes (P1's bits first),
    // the status boxes cleared then set, the panel, the device, the motor
    // pictures. Under our rules each box set is a click, as on the board's
    // own page, and re-enters the pass; under a program the boxes change
    // without a pass, and the caller makes one.
    void Apply(const PageEffect& effect);

    // A box clicked, a device chosen: one pass of the page's controller.
    void Pass();
    // The device reached the end of its run.
    void DeviceArrived();

    // A student's program takes the page as its plant (true) or gives it
    // back; either way the device halts where it is.
    void SetControlled(bool on);
    bool Controlled() const { return controlled_; }
    // The program's byte, and where the motor runs after the end switches.
    void Drive(std::uint8_t data, MotorRun run);

    // Told the page's status after each pass.
    using StatusListener = std::function<void(std::uint8_t status)>;
    void ListenToStatus(StatusListener listener) { listener_ = std::move(listener); }

private:
    void OurPass();
    void PlantPass();
    void Show(PageBytes bytes);
    void Record(PageBytes bytes);

    TForm1& form_;
    SignalRecorder& recorder_;
    bool controlled_ = false;
    MotorRun run_ = MotorRun::Stop;  // where the program's motor runs
    StatusListener listener_;
};
