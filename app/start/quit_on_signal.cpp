/*
 * Turns the four termination signals into a call on the Qt event loop through a pipe. The handler
 * writes one byte to a non-blocking pipe, and a socket notifier on the read end wakes the loop.
 * Drain then empties the pipe and calls the callback. The pipe ends and the saved actions are
 * file-scope, so a second instance finds the pipe open and stays uninstalled.
 */
#include "app/start/quit_on_signal.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 4> kSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};
int pipeEnds[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> oldActions{};

extern "C" void WriteToPipe(int)
{
    const int saved = errno;  // the interrupted code may be reading errno
    const char byte = 1;
    // The result is ignored: on a full pipe the byte is dropped, but unread bytes are already
    // waiting to wake the loop.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignal::QuitOnSignal(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    // An open pipe means another instance is installed; a failed pipe2 also returns with no
    // notifier, and IsInstalled then gives false.
    if (pipeEnds[0] >= 0 || ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::Drain);
    struct sigaction action {};
    action.sa_handler = WriteToPipe;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by one of these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &oldActions[i]);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (!notifier_) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &oldActions[i], nullptr);
    }
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    // Resetting the ends to -1 lets a later instance install again.
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitOnSignal::Drain()
{
    char bytes[16];
    // Reads until the pipe is empty, so signals arriving together give one callback; the
    // non-blocking end makes the last read fail instead of waiting.
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {}
    if (onSignal_) onSignal_();
}
