/*
 * Starts a private Xvfb server, runs X client tools against it, and starts the program under test
 * on it. XDisplay owns the server process and its display name. Every query, input and screenshot
 * is a separate child process, started by Run with an environment that points at that display, and
 * Run waits for it to finish. RunningProgram keeps a reference to an XDisplay, so the display must
 * outlive it; the program gets the same client environment plus its own XDG folders. WaitUntil is
 * the polling loop behind each wait that reads a first line from a child or looks for a window.
 */
#include "x_display.h"

#include "support/xvfb_start_turn.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>

namespace {

// Limits each child tool's start and its finish separately, and also bounds the program's start
// and its end.
constexpr int kToolTimeoutMs = 60'000;

// Environment of a client of `display`: no cookie from the user's own
// session (the private server has none), no other windowing system.
QProcessEnvironment ClientEnvironment(const QString& display)
{
    // Starts from the test's own environment, so PATH and the rest still reach the tools.
    // XAUTHORITY pointing at /dev/null means a client finds no cookie to send.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Each output line of xdotool is one window id. Base 0 accepts decimal or 0x-prefixed numbers, and
// lines that do not parse (such as the empty one after the last newline) are skipped, so
// "12\n34\n" gives {12, 34}.
QList<unsigned long> ParseWindowIds(const QByteArray& text)
{
    QList<unsigned long> ids;
    for (const QByteArray& line : text.split('\n')) {
        bool ok = false;
        const unsigned long id = line.trimmed().toULong(&ok, 0);
        if (ok) ids.append(id);
    }
    return ids;
}

// Sends SIGTERM first and SIGKILL only after 10 s. The second wait lets the killed child be
// collected. A process that is not running is left alone.
void Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(10'000);
    }
}

// Gives an empty string when the file cannot be opened.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

}  // namespace

// The condition is checked before the clock, so one that already holds returns true even with zero
// patience. A slow condition, such as one running a tool, can stretch the real wait past
// `patience` by one check.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition()) return true;
        if (clock.elapsed() > patience.count()) return false;
        QThread::msleep(50);
    }
}

// Each round blocks at most 100 ms for new bytes. The round ends early when the child has ended,
// and the final contains() tells a real match from that end. `output` keeps everything read so
// far, for the caller.
bool WaitForOutput(QProcess& process, QString& output, const QString& text)
{
    return WaitUntil([&] {
               process.waitForReadyRead(100);
               output += QString::fromUtf8(process.readAll());
               return output.contains(text) || process.state() == QProcess::NotRunning;
           }) &&
           output.contains(text);
}

XDisplay::XDisplay(const QString& logFile) : logFile_(logFile)
{
    // The turn lives until the constructor returns, through both the server's start-up and the
    // root window lookup.
    const XvfbStartTurn turn;
    // Only the display number is read from the server; its messages (the
    // keymap compiler's warnings among them) go to a file, so no pipe fills.
    server_.setStandardErrorFile(logFile);
    // -displayfd: the server picks a free display number and writes it on
    // its standard output once it accepts clients. -noreset: otherwise the
    // server resets whenever its last client leaves (each xdotool call is a
    // client), and a program connecting during a reset is turned away.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // On any early return name_ stays empty, so IsUp() is false and Log() can say why.
    if (!server_.waitForStarted(kToolTimeoutMs)) return;
    QByteArray number;
    // The result is not checked here; the parse below decides whether a number came.
    WaitUntil([&] {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
        return number.contains('\n') || server_.state() != QProcess::Running;
    });
    bool ok = false;
    // For example "3\n" trims to "3", which gives the name ":3".
    const int display = number.trimmed().toInt(&ok);
    if (!ok) return;
    name_ = QStringLiteral(":%1").arg(display);

    // The root window, to tell it from the top-level windows.
    const ToolResult root =
        Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--maxdepth"),
                                        QStringLiteral("0"), QStringLiteral("--name"), QString()});
    // --maxdepth 0 searches only the root, and the empty --name matches any name. Anything but
    // exactly one id leaves root_ at 0.
    const QList<unsigned long> ids = ParseWindowIds(root.out);
    if (ids.size() == 1) root_ = ids.front();
}

XDisplay::~XDisplay() { Stop(server_); }

void XDisplay::Kill()
{
    // SIGKILL straight away, with no SIGTERM first.
    server_.kill();
    server_.waitForFinished(kToolTimeoutMs);
}

QString XDisplay::Log() const
{
    // When Xvfb never started, its log file may hold nothing, so Qt's error text is shown instead.
    return server_.error() == QProcess::FailedToStart ? server_.errorString() : ReadText(logFile_);
}

ToolResult XDisplay::Run(const QString& program, const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(ClientEnvironment(name_));
    tool.start(program, arguments);
    ToolResult result;
    // On a timeout the tool is stopped and exitCode stays -1, while err holds Qt's reason.
    if (!tool.waitForStarted(kToolTimeoutMs) || !tool.waitForFinished(kToolTimeoutMs)) {
        Stop(tool);
        result.err = tool.errorString().toLocal8Bit();
        return result;
    }
    // A crashed tool counts as -1, so each caller's check for 0 treats it as a failure.
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

QList<unsigned long> XDisplay::VisibleTopLevels() const
{
    const ToolResult found =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("1"),
             QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QString()});
    QList<unsigned long> ids = ParseWindowIds(found.out);
    // Removes the root id found by the constructor.
    ids.removeAll(root_);
    return ids;
}

QString XDisplay::WindowName(unsigned long window) const
{
    const ToolResult named =
        Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(window)});
    // trimmed() drops the newline that xdotool prints after the name.
    return QString::fromUtf8(named.out).trimmed();
}

// The pointer moves without xdotool's --sync: that waits for the pointer to
// leave where it was, 15 s when it is there already. xdotool's requests are
// done in order and all done when it ends (it closes its display), so a
// click lands where the pointer went, and the next tool sees it there.

bool XDisplay::Click(unsigned long window, QPoint point) const
{
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                QStringLiteral("1")})
               .exitCode == 0;
}

bool XDisplay::ClickEach(unsigned long window, const QList<QPoint>& points) const
{
    // All moves and clicks go into a single xdotool call, so no process start falls between two
    // clicks.
    QStringList arguments;
    for (const QPoint& point : points) {
        arguments << QStringLiteral("mousemove") << QStringLiteral("--window")
                  << QString::number(window) << QString::number(point.x())
                  << QString::number(point.y()) << QStringLiteral("click") << QStringLiteral("1");
    }
    return Run(QStringLiteral("xdotool"), arguments).exitCode == 0;
}

bool XDisplay::MovePointer(unsigned long window, QPoint point) const
{
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                QString::number(point.x()), QString::number(point.y())})
               .exitCode == 0;
}

bool XDisplay::MoveWindow(unsigned long window, QPoint topLeft) const
{
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
                QString::number(topLeft.x()), QString::number(topLeft.y())})
               .exitCode == 0;
}

bool XDisplay::Focus(unsigned long window) const
{
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)})
               .exitCode == 0;
}

bool XDisplay::Type(const QStringList& keys) const
{
    return Run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                           QStringLiteral("100")} +
                   keys)
               .exitCode == 0;
}

// 1023,767 is the last pixel of the 1024x768 screen set up in the constructor. Without --window
// the coordinates are screen coordinates.
bool XDisplay::ParkPointer() const
{
    // The screen's bottom right corner, outside the centred window.
    return Run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("1023"), QStringLiteral("767")})
               .exitCode == 0;
}

std::optional<QImage> XDisplay::Shot(unsigned long window, const QString& file) const
{
    const ToolResult grabbed =
        Run(QStringLiteral("import"), {QStringLiteral("-silent"), QStringLiteral("-window"),
                                       QString::number(window), QStringLiteral("png:") + file});
    if (grabbed.exitCode != 0) return std::nullopt;
    // import writes the file; reading it back and converting to RGB32 gives pixel checks one
    // format whatever PNG type was saved.
    QImage image(file);
    if (image.isNull()) return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

RunningProgram::RunningProgram(const XDisplay& display, const QString& program,
                               const QString& workingDir, const QString& logFile,
                               const QProcessEnvironment& extra, const QStringList& arguments)
    : display_(display), logFile_(logFile)
{
    QProcessEnvironment env = ClientEnvironment(display.Name());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workingDir + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), workingDir + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), workingDir + QStringLiteral("/state"));
    // `extra` is inserted after the XDG folders and can override them. QT_QPA_PLATFORM is set
    // afterwards, so it always stays xcb.
    env.insert(extra);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process_.setProcessEnvironment(env);
    // Standard error is merged into standard output, so Output() shows both in the order they were
    // written.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(logFile);
    // Started from another folder than its own: it must still find its strips.
    process_.setWorkingDirectory(workingDir);
    process_.start(program, arguments);
    // The result is ignored; a program that failed to start shows up as IsRunning() being false.
    process_.waitForStarted(kToolTimeoutMs);
}

RunningProgram::~RunningProgram() { Stop(process_); }

unsigned long RunningProgram::WaitForWindow(const QString& caption) const
{
    // 0 also comes back when the program ends before its window shows.
    unsigned long window = 0;
    WaitUntil([&] {
        if (!IsRunning()) return true;
        const ToolResult found = display_.Run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), '^' + caption + '$'});
        const QList<unsigned long> ids = ParseWindowIds(found.out);
        // Two or more matches keep the loop polling until only one is left or patience runs out.
        if (ids.size() == 1) window = ids.front();
        return window != 0;
    });
    return window;
}

QString RunningProgram::Output() const { return ReadText(logFile_); }

int RunningProgram::Terminate()
{
    process_.terminate();
    // -1 for a timeout as well as for a crash.
    if (!process_.waitForFinished(kToolTimeoutMs)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int RunningProgram::EndWith(int signal)
{
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    return WaitForEnd();
}

int RunningProgram::WaitForEnd()
{
    if (!process_.waitForFinished(kToolTimeoutMs)) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int BrightGreenPixels(const QImage& image, QRect area)
{
    int count = 0;
    // The area is clipped to the image, so an area wholly outside it counts 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // For example (40, 200, 60) counts: 200 ≥ 150, 160 ≥ 80 and 140 ≥ 80. White (255, 255,
            // 255) does not, since both differences are 0.
            if (c.green() >= 150 && c.green() - c.red() >= 80 && c.green() - c.blue() >= 80)
                ++count;
        }
    }
    return count;
}

QString StartSessionBus(QProcess& bus, const QProcessEnvironment& environment)
{
    bus.setProcessEnvironment(environment);
    // --nofork keeps dbus-daemon as this QProcess's own child, so the caller can stop it.
    // --print-address=1 writes the address on standard output.
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted(kToolTimeoutMs)) return {};
    QString address;
    WaitUntil([&] {
        bus.waitForReadyRead(200);
        address += QString::fromUtf8(bus.readAllStandardOutput());
        return address.contains(u'\n') || bus.state() != QProcess::Running;
    });
    // The first line read, or whatever was printed before the daemon stopped; empty when it did
    // not start.
    return address.trimmed();
}
