// A main window built offscreen on a recording port, with message boxes
// recorded instead of shown.
#pragma once

#include "app/form1.h"
#include "logic/controller_state.h"
#include "platform/message_box.h"
#include "support/recording_port.h"

#include <gtest/gtest.h>

#include <memory>

class FormFixture : public ::testing::Test {
protected:
    FormFixture()
    {
        ControllerState = TControllerState{};
        SetMessageSink([this](const QString& text) { messages.push_back(text); });
        form = std::make_unique<TForm1>();
    }
    ~FormFixture() override { SetMessageSink({}); }

    RecordingPort port;
    ScopedPort installed{port};
    QStringList messages;
    std::unique_ptr<TForm1> form;
};
