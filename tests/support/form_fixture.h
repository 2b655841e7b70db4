// A main window built offscreen on a recording port, with message boxes
// recorded instead of shown.
#pragma once

#include "app/form1.h"
#include "logic/controller_state.h"
#include "platform/message_box.h"
#include "support/recording_port.h"
#include "widgets/tjcheck.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

// '1' for each lit lamp or checked box of a group, the highest bit first.
template <std::size_t N>
std::string Lit(const std::array<TJCheck*, N>& group)
{
    std::string lit;
    for (auto box = group.rbegin(); box != group.rend(); ++box)
        lit += (*box)->Checked() ? '1' : '0';
    return lit;
}

class FormFixture : public ::testing::Test {
protected:
    FormFixture()
    {
        ControllerState = TControllerState{};
        SetMessageSink([this](const QString& text) { messages.push_back(text); });
        form = std::make_unique<TForm1>(recorder);
    }
    ~FormFixture() override { SetMessageSink({}); }

    RecordingPort port;
    ScopedPort installed{port};
    QStringList messages;
    SignalRecorder recorder;  // outlives the window, as in the program
    std::unique_ptr<TForm1> form;
};
