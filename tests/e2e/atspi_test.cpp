// The program as a screen reader gets it: a private D-Bus session bus with the
// AT-SPI bus behind it, the program with its accessibility on, and an AT-SPI
// client (atspi_client.py, on pyatspi) that reads the objects, hears their
// events and does their actions, as Orca does. Keys are real X key presses.
#include "window_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Longer than D-Bus's own 25 s call timeout.
constexpr int kToolTimeoutMs = int(std::chrono::milliseconds(kPatience).count());
const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kClient = QStringLiteral(VELANTO_SOURCE_DIR "/tests/e2e/atspi_client.py");

const QString kP1 = QStringLiteral("Pulsador P1");
const QString kP2 = QStringLiteral("Pulsador P2");
const QString kDevice = QStringLiteral("Dispositivo");
const QString kDataLow = QStringLiteral("Nibble bajo del byte de datos en hexadecimal");
const QString kStatusHigh = QStringLiteral("Nibble alto del byte de estado en hexadecimal");

// Whether an object's accessible name is `name`: a reading's name goes on
// with what it shows ("Dispositivo: Escalera: arriba ...").
bool Named(const QString& actual, const QString& name)
{
    return actual == name || actual.startsWith(name + QStringLiteral(": "));
}

// What the client read of the program: its objects by name, first one wins.
struct Reading {
    QJsonArray objects;
    QJsonObject Object(const QString& name) const
    {
        for (const auto& o : objects) {
            if (Named(o[QStringLiteral("name")].toString(), name)) return o.toObject();
        }
        return {};
    }
    bool Has(const QString& name) const { return !Object(name).isEmpty(); }
    QString Text(const QString& name) const
    {
        return Object(name)[QStringLiteral("text")].toString();
    }
    double Value(const QString& name) const
    {
        return Object(name)[QStringLiteral("value")].toDouble(-1);
    }
    bool HasState(const QString& name, const QString& state) const
    {
        return Object(name)[QStringLiteral("states")].toArray().contains(state);
    }
    // The key binding of the object's first action, or "" when it has none.
    QString Key(const QString& name) const
    {
        const QJsonArray actions = Object(name)[QStringLiteral("actions")].toArray();
        return actions.isEmpty() ? QString() : actions[0][QStringLiteral("key")].toString();
    }
    QStringList Actions(const QString& name) const
    {
        QStringList names;
        for (const auto& a : Object(name)[QStringLiteral("actions")].toArray())
            names << a[QStringLiteral("name")].toString();
        return names;
    }
};

// "Alt+5", as the action's key binding says it, in xdotool's words: "alt+5".
QString XdotoolKey(const QString& binding)
{
    QStringList parts = binding.split(u'+');
    for (QString& part : parts) {
        if (part == QLatin1String("Ctrl"))
            part = QStringLiteral("ctrl");
        else if (part == QLatin1String("Alt"))
            part = QStringLiteral("alt");
        else if (part.size() == 1)
            part = part.toLower();
    }
    return parts.join(u'+');
}

class AtSpiTest : public WindowTest {
protected:
    void SetUp() override
    {
        for (const char* tool : {"dbus-daemon", "/usr/libexec/at-spi-bus-launcher"}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is missing: install the packages dbus and at-spi2-core";
        }
        ASSERT_EQ(
            QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")}), 0)
            << "pyatspi is missing: install the package python3-pyatspi";
        // A session bus of our own; the AT-SPI bus starts on it when asked for,
        // its socket in a runtime folder of our own (cases run side by side).
        ASSERT_TRUE(runtime_.isValid());
        QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
        busEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        address_ = StartSessionBus(bus_, busEnvironment);
        ASSERT_FALSE(address_.isEmpty()) << "the session bus did not start";
        WindowTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The program is on the bus once the client sees its objects.
        ASSERT_TRUE(WaitUntil([&] { return Read().Has(kDevice); }))
            << "no AT-SPI client sees the program";
    }

    void TearDown() override
    {
        if (listener_.state() != QProcess::NotRunning) {
            listener_.kill();
            listener_.waitForFinished(kToolTimeoutMs);
        }
        WindowTest::TearDown();
        program_.reset();  // off the bus before the bus goes
        bus_.terminate();
        bus_.waitForFinished(kToolTimeoutMs);
    }

    QProcessEnvironment ProgramEnvironment() override
    {
        QProcessEnvironment env = ClientEnvironment();
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        return env;
    }

    // The bus and the display, as the program and the client share them.
    QProcessEnvironment ClientEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("DISPLAY"), display_ ? display_->Name() : QString());
        env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));  // the client's own GTK
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return env;
    }

    QJsonObject RunClient(const QStringList& arguments) const
    {
        QProcess client;
        client.setProcessEnvironment(ClientEnvironment());
        client.start(kPython, QStringList{kClient} + arguments);
        if (!client.waitForFinished(kToolTimeoutMs)) {
            client.kill();
            client.waitForFinished();
            return {};
        }
        return QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    }

    Reading Read() const
    {
        return {RunClient({QStringLiteral("dump")})[QStringLiteral("objects")].toArray()};
    }

    // Does the action of the object named `name`; the client's answer.
    QJsonObject Act(const QString& name, const QString& action) const
    {
        return RunClient({QStringLiteral("act"), name, action});
    }

    // Waits until a reading satisfies `condition`; that reading, or an empty one.
    Reading ReadWhen(const std::function<bool(const Reading&)>& condition) const
    {
        Reading found;
        WaitUntil([&] {
            const Reading r = Read();
            if (condition(r)) found = r;
            return !found.objects.isEmpty();
        });
        return found;
    }

    void StartListening()
    {
        listener_.setProcessEnvironment(ClientEnvironment());
        listener_.start(kPython, {kClient, QStringLiteral("listen")});
        ASSERT_TRUE(WaitUntil([&] {
            listener_.waitForReadyRead(200);
            heard_ += listener_.readAllStandardOutput();
            return heard_.contains("ready\n") || listener_.state() != QProcess::Running;
        }));
        ASSERT_TRUE(heard_.contains("ready\n")) << listener_.readAllStandardError().toStdString();
    }

    // The events heard so far, one object each.
    QList<QJsonObject> Heard()
    {
        listener_.waitForReadyRead(100);  // no event loop here: pull from the pipe
        heard_ += listener_.readAllStandardOutput();
        QList<QJsonObject> events;
        for (const QByteArray& line : heard_.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (!event.isEmpty()) events << event;
        }
        return events;
    }

    // Whether an event of `type` came from `source` with `field` starting with `start`.
    bool WasHeard(const QString& type, const QString& source, const QString& field,
                  const QString& start)
    {
        return WaitUntil([&] {
            for (const QJsonObject& e : Heard()) {
                if (e[QStringLiteral("type")].toString() == type &&
                    Named(e[QStringLiteral("source")].toString(), source) &&
                    e[field].toVariant().toString().startsWith(start))
                    return true;
            }
            return false;
        });
    }

    QTemporaryDir runtime_;
    QProcess bus_;
    QString address_;
    QProcess listener_;
    QByteArray heard_;
};

TEST_F(AtSpiTest, ReadingsFollowTheDeviceThatTogglesThroughAtSpiMove)
{
    const Reading start = Read();
    EXPECT_EQ(start.Text(kDevice), "Escalera: arriba (fotograma 1 de 10)");
    EXPECT_EQ(start.Text(kDataLow), "0");
    EXPECT_EQ(start.Value(kDataLow), 0.0);
    EXPECT_EQ(start.Text(kStatusHigh), "0");
    // The window, first under the application, says what the program is.
    ASSERT_GE(start.objects.size(), 2);
    EXPECT_EQ(start.objects[1][QStringLiteral("name")], "Controladora motor cc");
    EXPECT_FALSE(start.HasState(kP2, QStringLiteral("checked")));

    StartListening();
    // P2 runs the stair lift down: D0 and D2 (5) and status bit 4 (0x10).
    EXPECT_EQ(Act(kP2, QStringLiteral("Toggle"))[QStringLiteral("ok")], true);
    EXPECT_TRUE(WasHeard(QStringLiteral("object:text-changed:insert"), kDevice,
                         QStringLiteral("text"), QStringLiteral("Escalera: bajando")));
    EXPECT_TRUE(WasHeard(QStringLiteral("object:property-change:accessible-value"), kDataLow,
                         QStringLiteral("value"), QStringLiteral("5")));
    EXPECT_TRUE(WasHeard(QStringLiteral("object:text-changed:insert"), kStatusHigh,
                         QStringLiteral("text"), QStringLiteral("1")));
    EXPECT_TRUE(WasHeard(QStringLiteral("object:property-change:accessible-description"),
                         QStringLiteral("Motor"), QStringLiteral("description"),
                         QStringLiteral("Gira en el sentido de P2")));
    const Reading down = ReadWhen([](const Reading& r) {
        return r.Text(kDevice) == QLatin1String("Escalera: abajo (fotograma 10 de 10)");
    });
    ASSERT_FALSE(down.objects.isEmpty()) << "the stair lift never reached the bottom";
    EXPECT_TRUE(down.HasState(QStringLiteral("Final de carrera S2"), QStringLiteral("checked")));

    // P1 runs it up again, the digits reading D1 and D3 (A) and bit 5 (2).
    EXPECT_EQ(Act(kP1, QStringLiteral("Toggle"))[QStringLiteral("ok")], true);
    const Reading up = ReadWhen([](const Reading& r) {
        return r.Text(kDevice).startsWith(QLatin1String("Escalera: subiendo"));
    });
    ASSERT_FALSE(up.objects.isEmpty()) << "P1 did not move the stair lift";
    EXPECT_EQ(up.Text(kDataLow), "A");
    EXPECT_EQ(up.Value(kDataLow), 10.0);
    EXPECT_EQ(up.Text(kStatusHigh), "2");
    EXPECT_TRUE(ReadWhen([](const Reading& r) {
                    return r.Text(kDevice) == QLatin1String("Escalera: arriba (fotograma 1 de 10)");
                }).Has(kDevice))
        << "the stair lift never reached the top";
}

TEST_F(AtSpiTest, LampsAreReadOnlyWithTheirStateInTheirName)
{
    const Reading off = Read();
    for (const QString& lamp :
         {QStringLiteral("Lámpara de Activar/Desactivar: apagada"),
          QStringLiteral("Bit 7 del byte de estado (final de carrera S1): apagada"),
          QStringLiteral("Bit 0 del byte de datos (D0, motor P2): apagada")}) {
        SCOPED_TRACE(lamp.toStdString());
        ASSERT_TRUE(off.Has(lamp));
        EXPECT_FALSE(off.Actions(lamp).contains(QStringLiteral("Toggle")));
        EXPECT_TRUE(off.HasState(lamp, QStringLiteral("read only")));
        EXPECT_EQ(off.Key(lamp), "");  // no shortcut either
    }
    // The polling, switched on by its own button's press: the lamp and the
    // button's description follow, and the description change is heard.
    const QString button = QStringLiteral(" Activar/Desactivar ");
    EXPECT_TRUE(off.Object(button)[QStringLiteral("description")].toString().startsWith(
        QLatin1String("Lectura de la placa desactivada")));
    StartListening();
    EXPECT_EQ(Act(button, QStringLiteral("Press"))[QStringLiteral("ok")], true);
    EXPECT_TRUE(WasHeard(QStringLiteral("object:property-change:accessible-description"), button,
                         QStringLiteral("description"),
                         QStringLiteral("Lectura de la placa activada")));
    // The virtual board starts at the S2 end: status bit 3 lit.
    EXPECT_TRUE(ReadWhen([](const Reading& r) {
                    return r.Has(QStringLiteral("Lámpara de Activar/Desactivar: encendida")) &&
                           r.Has(QStringLiteral(
                               "Bit 3 del byte de estado (final de carrera S2): encendida"));
                }).Has(button));
}

TEST_F(AtSpiTest, PressOnACommandLabelReturnsWhileItsMessageIsOpen)
{
    // Answered before the message box closes: a press that waited for it
    // would run into the client's D-Bus timeout instead.
    const QJsonObject answer = Act(QStringLiteral("S1 y S2"), QStringLiteral("Press"));
    EXPECT_EQ(answer[QStringLiteral("ok")], true)
        << answer[QStringLiteral("error")].toString().toStdString();
    ASSERT_TRUE(WaitForOtherWindows(1)) << "the message of \" S1 y S2 \" did not open";
    // Titled as the program is read out, not by its file's name.
    const Reading open = Read();
    EXPECT_TRUE(std::ranges::any_of(open.objects, [](const QJsonValue& o) {
        return o[QStringLiteral("role")] == "alert" &&
               o[QStringLiteral("name")] == "Controladora motor cc";
    })) << "no message box titled \"Controladora motor cc\"";
    ASSERT_TRUE(display_->Type({QStringLiteral("Return")}));
    EXPECT_TRUE(WaitForOtherWindows(0)) << "the message did not close with Return";
}

TEST_F(AtSpiTest, TheCronogramaChartReadsAsTextAsTheLinesChange)
{
    const QString chart = QStringLiteral("Cronograma de señales");
    ASSERT_TRUE(display_->Focus(window_));
    ASSERT_TRUE(display_->Type({QStringLiteral("F3")}));
    const Reading opened = ReadWhen([&](const Reading& r) { return r.Has(chart); });
    ASSERT_FALSE(opened.objects.isEmpty()) << "F3 did not open the cronograma";
    EXPECT_TRUE(opened.Object(chart)[QStringLiteral("description")].toString().startsWith(
        QLatin1String("Niveles actuales. Placa: D0 ?")));

    // P2 sets D0 and D2 of the simulator: the chart says so, and is heard.
    StartListening();
    EXPECT_EQ(Act(kP2, QStringLiteral("Toggle"))[QStringLiteral("ok")], true);
    const QString p2Lines = QStringLiteral("Simulador: D0 1, D1 0, D2 1, D3 0");
    EXPECT_TRUE(WaitUntil([&] {
        for (const QJsonObject& e : Heard()) {
            if (e[QStringLiteral("type")] == "object:property-change:accessible-description" &&
                e[QStringLiteral("source")] == chart &&
                e[QStringLiteral("description")].toString().contains(p2Lines))
                return true;
        }
        return false;
    })) << "no description change of the chart with P2's lines was heard";
    const Reading told = ReadWhen([&](const Reading& r) {
        return r.Object(chart)[QStringLiteral("description")].toString().contains(
            QStringLiteral("Últimos cambios: "));
    });
    EXPECT_FALSE(told.objects.isEmpty()) << "the chart does not tell the last changes";
}

// The X window that has the keyboard, or 0.
unsigned long FocusedWindow(const XDisplay& display)
{
    return display.Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")})
        .out.trimmed()
        .toULong();
}

// Each key, read from the action's key binding, pressed in the window: it
// does what a click on its control does. One click on the window first, then
// the keyboard alone: a window the keys open gives them back when it closes.
TEST_F(AtSpiTest, EveryShortcutDoesWhatAClickOnItsControlDoes)
{
    struct Row {
        const char* control;
        const char* key;  // as the binding says it
        enum { Toggles, OpensAWindow, Ends } effect;
        const char* decimalBox;  // for a toggle: the byte box that then reads...
        const char* decimal;     // ...this
    };
    const Row rows[] = {
        {"Bit 7 del byte de datos (D7, sin uso)", "Ctrl+7", Row::Toggles, "Byte de datos", "128"},
        {"Bit 4 del byte de datos (D4, sin uso)", "Ctrl+4", Row::Toggles, "Byte de datos", "144"},
        {"Bit 6 del byte de estado", "Alt+6", Row::Toggles, "Byte de estado", "0"},
        {"Final de carrera S1", "Alt+7", Row::Toggles, "Byte de estado", "128"},
        {"Final de carrera S2", "Alt+3", Row::Toggles, "Byte de estado", "136"},
        // P2 leaves S1, D0 and D2 follow it: status 0x18, data 0x95.
        {"Pulsador P2", "Alt+4", Row::Toggles, "Byte de datos", "149"},
        {"P1 y P2", "Alt+P", Row::OpensAWindow, nullptr, nullptr},
        {"S1 y S2", "Alt+S", Row::OpensAWindow, nullptr, nullptr},
        {"Información", "F1", Row::OpensAWindow, nullptr, nullptr},
        {"Salir", "Ctrl+Q", Row::Ends, nullptr, nullptr},
    };
    // The keys go to the window, as after a click on it.
    ASSERT_TRUE(display_->Focus(window_));
    for (const Row& row : rows) {
        const QString control = QString::fromUtf8(row.control);
        SCOPED_TRACE(control.toStdString());
        const Reading before = Read();
        ASSERT_EQ(before.Key(control), QString::fromLatin1(row.key));
        const bool wasChecked = before.HasState(control, QStringLiteral("checked"));
        ASSERT_TRUE(display_->Type({XdotoolKey(before.Key(control))}));
        switch (row.effect) {
        case Row::Toggles: {
            const QString box = QString::fromUtf8(row.decimalBox);
            const Reading after = ReadWhen([&](const Reading& r) {
                return r.HasState(control, QStringLiteral("checked")) != wasChecked;
            });
            ASSERT_FALSE(after.objects.isEmpty()) << "the key did not toggle the box";
            EXPECT_EQ(after.Text(box), QString::fromUtf8(row.decimal));
            break;
        }
        case Row::OpensAWindow:
            ASSERT_TRUE(WaitForOtherWindows(1)) << "no window opened";
            ASSERT_TRUE(display_->Type({QStringLiteral("Escape")}));
            ASSERT_TRUE(WaitForOtherWindows(0)) << "the window did not close with Escape";
            ASSERT_TRUE(WaitUntil([&] { return FocusedWindow(*display_) == window_; }))
                << "the keys did not come back to the window";
            break;
        case Row::Ends: EXPECT_TRUE(WaitUntil([&] { return !program_->IsRunning(); })); break;
        }
    }
}

}  // namespace
