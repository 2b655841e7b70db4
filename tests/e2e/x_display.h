// A private X server (Xvfb) with the built program in it, driven through the
// X tools a user's session would see: xdotool for input, import for pictures.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Upper bound for every wait: generous, since the machine may be loaded.
inline constexpr std::chrono::seconds kPatience{60};

// Polls `condition` until it holds or `patience` runs out; true when it held.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds patience = kPatience);

// Starts a private D-Bus session bus on `bus` (dbus-daemon, in `environment`):
// its address, or empty when it did not start.
QString StartSessionBus(QProcess& bus, const QProcessEnvironment& environment);

// Reads what `process` prints, adding it to `output`, until `text` is in it
// or the process has ended; true when the text came.
bool WaitForOutput(QProcess& process, QString& output, const QString& text);

struct ToolResult {
    int exitCode = -1;  // -1: did not start or did not finish
    QByteArray out;
    QByteArray err;
};

class XDisplay {
public:
    // Starts Xvfb on a free display number; its messages go to `logFile`.
    explicit XDisplay(const QString& logFile);
    ~XDisplay();  // stops it
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool IsUp() const { return !name_.isEmpty(); }
    // Stops the server at once, as a session's end or a crash of X would:
    // every client loses its connection.
    void Kill();
    QString Name() const { return name_; }  // ":3"
    QString Log() const;                    // what the server has said so far

    // Runs an X client on this display and waits for it to finish.
    ToolResult Run(const QString& program, const QStringList& arguments) const;

    // Top-level windows that are mapped (the root window left out).
    QList<unsigned long> VisibleTopLevels() const;
    QString WindowName(unsigned long window) const;

    // Real input: the pointer moved to a point of the window, button 1 clicked.
    bool Click(unsigned long window, QPoint point) const;
    // Clicks at each point in turn, in one go (as fast as a quick hand).
    bool ClickEach(unsigned long window, const QList<QPoint>& points) const;
    // The pointer moved to a point of the window, no button pressed.
    bool MovePointer(unsigned long window, QPoint point) const;
    // Moves a top-level window, as a user drags it by its title bar.
    bool MoveWindow(unsigned long window, QPoint topLeft) const;
    // Gives a top-level window the keyboard, as a click on it would.
    bool Focus(unsigned long window) const;
    // Keys typed to the window that has the keyboard focus ("Tab", "Right").
    bool Type(const QStringList& keys) const;
    // Moves the pointer off every window, so no hover or tooltip shows.
    bool ParkPointer() const;

    // The window's picture as the screen shows it, also saved as `file`.
    std::optional<QImage> Shot(unsigned long window, const QString& file) const;

private:
    QProcess server_;
    QString name_;
    QString logFile_;
    unsigned long root_ = 0;
};

// The program under test, started on a display, stopped at the end.
class RunningProgram {
public:
    // Starts `program` with `arguments` in `workingDir`; what it prints goes
    // to `logFile`. `extra` is added to its environment (the emulated port's
    // preload). Its settings and its own strips are looked for under
    // `workingDir`, so files of the user running the tests cannot steer it.
    RunningProgram(const XDisplay& display, const QString& program, const QString& workingDir,
                   const QString& logFile, const QProcessEnvironment& extra = QProcessEnvironment(),
                   const QStringList& arguments = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Whether it still runs. QProcess learns of the end from its event loop,
    // and these tests run none: a wait of no time collects the ended child.
    bool IsRunning() const
    {
        return process_.state() == QProcess::Running && !process_.waitForFinished(0);
    }
    // Waits for the program's visible window named `caption`; 0 when none came.
    unsigned long WaitForWindow(const QString& caption) const;
    QString Output() const;  // what it has printed so far
    // Sends SIGTERM and waits for the end; the exit code, or -1 if it did
    // not end normally.
    int Terminate();
    // Sends `signal` (SIGHUP, SIGKILL) and waits for the end, as Terminate.
    int EndWith(int signal);
    // Waits for an end the program comes to by itself; as Terminate.
    int WaitForEnd();

private:
    const XDisplay& display_;
    mutable QProcess process_;
    QString logFile_;
};

// Pixels of `image` inside `area` that are a lit lamp's bright green.
int BrightGreenPixels(const QImage& image, QRect area);
