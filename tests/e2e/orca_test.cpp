// The program with Orca itself, as a blind student hears it: a desktop of its
// own (Xvfb, openbox, a private D-Bus session bus with the AT-SPI bus behind
// it), Orca reading Spanish through speech-dispatcher and eSpeak NG into
// libao's null driver, and real key presses. What Orca says is read from its
// debug file: the lines "SPEECH OUTPUT" are what goes to the voice.
#include "window_fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace {

constexpr int kToolTimeoutMs = int(std::chrono::milliseconds(kPatience).count());

// Orca, its debug file written line by line for the test to follow.
const QString kOrcaWithLog = QStringLiteral(VELANTO_SOURCE_DIR "/tests/e2e/orca_with_log.py");

// Orca's first words once its voice works.
const QString kOrcaReady = QStringLiteral("Lector de pantalla activado");

// Every utterance in Orca's debug file `text`, in order.
QStringList Utterances(const QString& text)
{
    // One utterance, or flat review's line as a list of zones.
    static const QRegularExpression speech(QStringLiteral("SPEECH OUTPUT: '(.*)' ?\\[?\\{"));
    QStringList said;
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch m = speech.match(line);
        if (m.hasMatch()) said << m.captured(1).trimmed();
    }
    return said;
}

QString Joined(const QStringList& said) { return said.join(QStringLiteral(" | ")); }

class OrcaTest : public WindowTest {
protected:
    void StartDesktop() override
    {
        // The tools, by the Debian package that brings each.
        for (auto [tool, package] :
             {std::pair{"orca", "orca"}, std::pair{"speech-dispatcher", "speech-dispatcher"},
              std::pair{"espeak-ng", "espeak-ng"}, std::pair{"openbox", "openbox"},
              std::pair{"dbus-daemon", "dbus"}, std::pair{"localedef", "libc-bin"},
              std::pair{"unshare", "util-linux"}}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is missing: install the package " << package;
        }
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
            << "install the package at-spi2-core";
        ASSERT_TRUE(home_.isValid());
        const QString root = home_.path();
        for (const char* dir : {"/.config/speech-dispatcher", "/run", "/locale"})
            ASSERT_TRUE(QDir().mkpath(root + QLatin1String(dir)));
        QFile::setPermissions(root + QStringLiteral("/run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Every sound into libao's null driver: speech-dispatcher sends its
        // audio through libao, which reads its driver from the home folder.
        WriteFile(root + QStringLiteral("/.libao"), "default_driver=null\n");
        WriteFile(root + QStringLiteral("/.config/speech-dispatcher/speechd.conf"),
                  "AudioOutputMethod \"libao\"\n"
                  "DefaultModule espeak-ng\n"
                  "DefaultLanguage \"es\"\n"
                  "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n");
        // A Spanish locale of our own: the system needs none installed.
        ASSERT_EQ(QProcess::execute(QStringLiteral("localedef"),
                                    {QStringLiteral("-i"), QStringLiteral("es_ES"),
                                     QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                     root + QStringLiteral("/locale/es_ES.UTF-8")}),
                  0)
            << "localedef could not build es_ES.UTF-8: install the package locales";

        address_ = StartSessionBus(bus_, Environment());
        ASSERT_FALSE(address_.isEmpty()) << "the session bus did not start";

        windowManager_.setProcessEnvironment(Environment());
        windowManager_.setStandardOutputFile(shots_ + QStringLiteral("/openbox.log"));
        windowManager_.setStandardErrorFile(shots_ + QStringLiteral("/openbox.log"));
        windowManager_.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(windowManager_.waitForStarted(kToolTimeoutMs));

        // Orca refuses to start beside another Orca of the same user, and
        // would be heard by it: a process namespace of its own hides the
        // others (its speech-dispatcher lives and ends there too).
        orcaLog_ = shots_ + QStringLiteral("/orca.log");
        QFile::remove(orcaLog_);
        orca_.setProcessEnvironment(Environment());
        orca_.setProcessChannelMode(QProcess::MergedChannels);
        orca_.setStandardOutputFile(shots_ + QStringLiteral("/orca.out"));
        orca_.start(QStringLiteral("unshare"),
                    {QStringLiteral("--user"), QStringLiteral("--map-current-user"),
                     QStringLiteral("--pid"), QStringLiteral("--fork"),
                     QStringLiteral("--mount-proc"), QStringLiteral("--kill-child"),
                     QStringLiteral("/usr/bin/python3"), kOrcaWithLog, orcaLog_});
        ASSERT_TRUE(orca_.waitForStarted(kToolTimeoutMs));
        const bool ready = WaitUntil([&] {
            return Said().contains(kOrcaReady + u'.') || orca_.state() != QProcess::Running ||
                   orca_.waitForFinished(0);
        });
        if (!ready || !Said().contains(kOrcaReady + u'.')) {
            GTEST_SKIP() << "Orca did not start its speech: "
                         << ReadAll(shots_ + QStringLiteral("/orca.out")).toStdString();
        }
    }

    QProcessEnvironment ProgramEnvironment() override
    {
        // As a student's session starts it: no switch for accessibility, the
        // program learns from the bus that a screen reader runs.
        return Environment();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        if (HasFailure()) std::cerr << "Orca said: " << Joined(Said()).toStdString() << '\n';
        program_.reset();
        for (QProcess* p : {&orca_, &windowManager_, &bus_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(10'000)) {
                p->kill();
                p->waitForFinished(10'000);
            }
        }
    }

    // The session every process of the desktop shares.
    QProcessEnvironment Environment() const
    {
        const QString root = home_.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("LOCPATH"), root + QStringLiteral("/locale"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("es_ES.UTF-8"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("es_ES.UTF-8"));
        env.remove(QStringLiteral("LANGUAGE"));
        env.insert(QStringLiteral("DISPLAY"), display_ ? display_->Name() : QString());
        env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        env.remove(QStringLiteral("NO_AT_BRIDGE"));
        if (!address_.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        return env;
    }

    // Everything Orca has said so far.
    QStringList Said() const { return Utterances(ReadAll(orcaLog_)); }

    // Types `keys`, then waits until what Orca says after them holds
    // `expected` (each somewhere, in any order), and for a short calm after
    // that; returns all it said.
    QStringList Press(const QStringList& keys, const QStringList& expected)
    {
        const qsizetype before = Said().size();
        EXPECT_TRUE(display_->Type(keys));
        QStringList heard;
        const auto holdsAll = [&] {
            heard = Said().mid(before);
            const QString all = Joined(heard);
            return std::ranges::all_of(expected, [&](const QString& e) { return all.contains(e); });
        };
        const bool came = WaitUntil(holdsAll);
        EXPECT_TRUE(came) << "after " << keys.join(u' ').toStdString()
                          << " Orca said only: " << Joined(heard).toStdString()
                          << "\nexpected: " << Joined(expected).toStdString();
        Calm();
        return Said().mid(before);
    }

    // Waits until Orca has said nothing new for a while.
    void Calm()
    {
        qsizetype count = -1;
        for (int quietTicks = 0; quietTicks < 15;) {
            QThread::msleep(100);
            const qsizetype now = Said().size();
            quietTicks = now == count ? quietTicks + 1 : 0;
            count = now;
        }
    }

    // What Orca says in `span` with no key pressed.
    QStringList SaidIn(std::chrono::milliseconds span)
    {
        const qsizetype before = Said().size();
        QThread::msleep(span.count());
        return Said().mid(before);
    }

    static void WriteFile(const QString& path, const char* text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(text);
    }
    static QString ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir home_{QDir::tempPath() + QStringLiteral("/velanto-orca-XXXXXX")};
    QProcess bus_;
    QProcess windowManager_;
    QProcess orca_;
    QString address_;
    QString orcaLog_;
};

// How many of `said` contain `text`.
qsizetype Count(const QStringList& said, const QString& text)
{
    return std::ranges::count_if(said, [&](const QString& s) { return s.contains(text); });
}

TEST_F(OrcaTest, ThePracticalIsSpokenAsItHappens)
{
    // The window, by its title, as Orca meets it.
    ASSERT_TRUE(WaitUntil([&] {
        return Joined(Said()).contains(QStringLiteral("Controladora motor cc"));
    })) << Joined(Said()).toStdString();
    Calm();

    // P2: the stair lift goes down to S2 and stops there.
    const QStringList p2 = Press({QStringLiteral("alt+4")},
                                 {QStringLiteral("P2 pulsado"), QStringLiteral("Motor en marcha"),
                                  QStringLiteral("S2"), QStringLiteral("Motor parado")});
    EXPECT_EQ(Count(p2, QStringLiteral("Motor en marcha")), 1) << Joined(p2).toStdString();
    EXPECT_EQ(Count(p2, QStringLiteral("Motor parado")), 1) << Joined(p2).toStdString();
    // Nothing changes: nothing is said.
    const QStringList idle = SaidIn(std::chrono::seconds(3));
    EXPECT_TRUE(idle.isEmpty()) << Joined(idle).toStdString();

    // P1: back up to S1.
    Press({QStringLiteral("alt+5")}, {QStringLiteral("P1 pulsado"), QStringLiteral("sentido de P1"),
                                      QStringLiteral("S1"), QStringLiteral("Motor parado")});

    // The board's page: the polling on, then off.
    Press({QStringLiteral("ctrl+Tab")}, {QStringLiteral("Controladora motor")});
    // The polling on: the board's lines are told as it reads them (the
    // virtual board took P1's command with the page, and stands at S1).
    Press({QStringLiteral("alt+a")}, {QStringLiteral("Lectura de la placa activada"),
                                      QStringLiteral("Placa: Final de carrera S1 alcanzado")});
    Press({QStringLiteral("alt+a")}, {QStringLiteral("Lectura de la placa desactivada")});
}

}  // namespace

TEST_F(OrcaTest, TheReadingsTheTitleAndTheMenuAreSpoken)
{
    ASSERT_TRUE(WaitUntil([&] { return Joined(Said()).contains(QStringLiteral("Simulador")); }))
        << Joined(Said()).toStdString();
    Calm();
    // Flat review (the keypad's 9: the next line) from the tabs reads the
    // page on show: the other page, and this one again.
    Press({QStringLiteral("ctrl+Tab")}, {QStringLiteral("Controladora motor")});
    Press({QStringLiteral("KP_Page_Up")}, {QStringLiteral("Conector de 15 pines")});
    // The port's lamps, each said once, lit or not: no check box's state.
    const QStringList lamps =
        Press({QStringLiteral("KP_Page_Up"), QStringLiteral("KP_Page_Up")},
              {QStringLiteral("Bit 7 del byte de datos (D7, sin uso): apagada")});
    EXPECT_FALSE(Joined(lamps).contains(QStringLiteral("marcada"))) << Joined(lamps).toStdString();
    Press({QStringLiteral("ctrl+Tab")}, {QStringLiteral("Simulador")});
    Press({QStringLiteral("KP_Page_Up"), QStringLiteral("KP_Page_Up")},
          {QStringLiteral("Información")});
    // Further down, the readings as their values.
    Press(QStringList(5, QStringLiteral("KP_Page_Up")),
          {QStringLiteral("Dispositivo: Escalera: arriba"),
           QStringLiteral("Nibble alto del byte de datos en hexadecimal: 0")});

    // The window's title, asked for (Orca's key and keypad Enter).
    Press({QStringLiteral("Insert+KP_Enter")}, {QStringLiteral("Controladora motor cc")});

    // The device buttons: Down chooses the next one, as Right does.
    Press({QStringLiteral("Tab")}, {QStringLiteral("Escalera")});
    Press({QStringLiteral("Down")}, {QStringLiteral("Puerta")});
    Press({QStringLiteral("Up")}, {QStringLiteral("Escalera")});

    // The data byte as one reading.
    Press({QStringLiteral("Tab")}, {QStringLiteral("Byte de datos: 0000 ")});

    // The menu of the page's background from the keyboard.
    Press({QStringLiteral("Menu")}, {QStringLiteral("Cronograma de señales")});
    Press({QStringLiteral("Escape")}, {});
    Press({QStringLiteral("shift+F10")}, {QStringLiteral("Cronograma de señales")});
    Press({QStringLiteral("Escape")}, {});

    // The cronograma, a window with its title, quiet while it runs live.
    Press({QStringLiteral("F3")}, {QStringLiteral("Cronograma")});
    Press({QStringLiteral("Insert+KP_Enter")}, {QStringLiteral("Cronograma")});
    const QStringList live = SaidIn(std::chrono::seconds(5));
    EXPECT_TRUE(live.isEmpty()) << Joined(live).toStdString();
    // The line the arrows choose, and the edge they move the cursor to.
    Press({QStringLiteral("Down")}, {QStringLiteral("D1 (motor P1): ")});
    Press({QStringLiteral("Up")}, {QStringLiteral("D0 (motor P2): ")});
    Press({QStringLiteral("Left")}, {QStringLiteral("D0 (motor P2): "), QStringLiteral(" s")});
}

TEST_F(OrcaTest, AMinuteOfTheLiveCronogramaLeavesOrcaQuietAndAnswering)
{
    ASSERT_TRUE(WaitUntil([&] { return Joined(Said()).contains(QStringLiteral("Simulador")); }))
        << Joined(Said()).toStdString();
    Calm();
    Press({QStringLiteral("F3")}, {QStringLiteral("Cronograma")});
    // A minute live with nothing changing: nothing is said.
    const QStringList live = SaidIn(std::chrono::seconds(60));
    EXPECT_TRUE(live.isEmpty()) << Joined(live).toStdString();
    // Tab still reaches Orca and is answered; how soon goes to the log.
    for (int press = 0; press < 3; ++press) {
        const qsizetype before = Said().size();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(display_->Type({QStringLiteral("Tab")}));
        QStringList heard;
        const bool answered = WaitUntil([&] {
            heard = Said().mid(before);
            return std::ranges::any_of(heard, [](const QString& s) { return s != "tab"; });
        });
        EXPECT_TRUE(answered) << "Tab was not answered: " << Joined(heard).toStdString();
        std::cout << "Tab to speech: " << clock.elapsed() << " ms (" << Joined(heard).toStdString()
                  << ")\n";
        Calm();
    }
}
