// A plant for the bridge: what it was told, and the page's or the board's
// inputs handed to the bridge as the window would hand them.
#pragma once

#include "app/student/student_plant.h"

#include <cstdint>
#include <functional>
#include <vector>

struct PageDrive {
    std::uint8_t data;
    MotorRun run;
};

class FakePlant final : public StudentPlant {
public:
    bool onPage = true;
    bool boardPolled = false;
    std::vector<bool> control;
    std::vector<PageDrive> drives;
    std::function<void()> onChange;  // called as the bridge takes control or drives

    bool OnPage() const override { return onPage; }
    void TakeControl(bool on) override
    {
        if (onChange) onChange();
        control.push_back(on);
    }
    void Drive(std::uint8_t data, MotorRun run) override
    {
        if (onChange) onChange();
        drives.push_back({data, run});
    }
    void ListenToInputs(InputsListener listener) override { listener_ = std::move(listener); }
    std::uint8_t PageStatus() const override { return pageStatus_; }
    bool BoardPolled() const override { return boardPolled; }

    void SetPageStatus(std::uint8_t status)
    {
        pageStatus_ = status;
        if (listener_) listener_(status);
    }
    // A read of the real board by the window's polling that saw a change.
    void BoardRead(std::uint8_t status)
    {
        if (listener_) listener_(status);
    }

private:
    InputsListener listener_;
    std::uint8_t pageStatus_ = 0;
};
