// Ends the event loop normally on SIGTERM, SIGINT, SIGHUP (the terminal
// closed) and SIGQUIT (Ctrl+\ in a terminal, which would otherwise end the
// program on the spot), so that what follows it (the record written at the end of the
// run) still happens. The handler only writes a byte to a pipe; the loop
// reads it and calls `onSignal`.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the old ones come back when this is destroyed.
    // Only one may exist at a time.
    explicit QuitOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    ~QuitOnSignal() override;
    bool IsInstalled() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
