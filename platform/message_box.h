// The modal message box: no icon, one OK button, centred on the screen, the
// application's name as caption, owned by the main window. Tests replace it
// with a recording sink.
#pragma once

#include <QString>

#include <functional>

using MessageSink = std::function<void(const QString& text)>;

void ShowMessage(const QString& text);
// Replaces the box for tests; an empty sink restores it. Returns the old one.
MessageSink SetMessageSink(MessageSink sink);

// A question with the buttons Yes and No, the box otherwise as above. True
// for Yes. Tests answer it with a sink.
using QuestionSink = std::function<bool(const QString& text)>;
bool AskYesNo(const QString& text);
QuestionSink SetQuestionSink(QuestionSink sink);
