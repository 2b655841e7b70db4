// The built program in a real X11 window, for the end-to-end cases: places
// of the window's controls, the built-in strips, and a fixture that starts the
// program on its own Xvfb and takes screenshots (kept in the build folder).
#pragma once

#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <utility>

// Places inside the window. A page's point (x, y) is the window's
// (15 + x, 72 + y): the notebook sits at (11, 45), its pages 4 right and 27
// below that corner.
inline QRect OnPage(QRect area) { return area.translated(15, 72); }

const QPoint kTabControladora{181, 57};  // second tab, "Controladora motor"
// Page "Simulador".
const QRect kPlayFrame1 = OnPage({16, 58, 320, 200});
const QRect kJCheckS4 = OnPage({101, 278, 24, 21});  // P2
const QRect kJCheckS3 = OnPage({127, 282, 20, 16});  // S2
// Page "Controladora motor".
const QRect kControladora = OnPage({450, 328, 141, 65});
const QRect kBotonActivar = OnPage({512, 333, 23, 20});
const QRect kStatusIn7 = OnPage({26, 376, 20, 17});
const QRect kStatusIn3 = OnPage({134, 376, 20, 17});

// A lamp counts as lit when a good part of its picture is bright green.
inline bool Lit(const QImage& shot, QRect lamp) { return BrightGreenPixels(shot, lamp) >= 40; }

inline QPoint Centre(QRect area) { return area.center(); }

// Same size and the same colour in every pixel (a screenshot carries a colour
// space and a strip file none, so QImage's own comparison would differ).
inline bool SamePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        const auto sameColour = [](QRgb u, QRgb v) { return (u & 0xFFFFFF) == (v & 0xFFFFFF); };
        if (!std::equal(p, p + x.width(), q, sameColour)) return false;
    }
    return true;
}

// The built-in stair-lift strip: ten frames of 320 x 200 side by side, read
// from the source tree the program was built from.
struct Strip {
    QImage picture{QStringLiteral(VELANTO_SOURCE_DIR "/assets/stair_strip.bmp")};
    int Frames() const { return 10; }
    QImage Frame(int k) const  // k from 1
    {
        return picture.copy((k - 1) * 320, 0, 320, 200);
    }
    // The frame that `area` shows, or 0 when it shows none of them.
    int FrameShown(const QImage& area) const
    {
        for (int k = 1; k <= Frames(); ++k) {
            if (SamePixels(Frame(k), area)) return k;
        }
        return 0;
    }
};

inline const Strip& BuiltInStrip()
{
    static const Strip strip;
    return strip;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With a parallel port the program would try it, and may say so in a
        // message box: these cases are about the virtual board.
        if (QFile::exists(QStringLiteral("/dev/parport0"))) {
            GTEST_SKIP() << "this machine has /dev/parport0: the program would use the real port";
        }
        // The X tools, by the Debian package that brings each.
        for (auto [tool, package] : {std::pair{"Xvfb", "xvfb"}, std::pair{"xdotool", "xdotool"},
                                     std::pair{"import", "imagemagick"}}) {
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " is missing: install the package " << package;
        }
        shots_ =
            QStringLiteral(VELANTO_SHOT_DIR "/") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(shots_);
        display_.emplace(shots_ + QStringLiteral("/xvfb.log"));
        ASSERT_TRUE(display_->IsUp()) << "Xvfb did not start: " << display_->Log().toStdString();
        StartDesktop();
        if (HasFatalFailure() || IsSkipped()) return;
        program_.emplace(*display_, ProgramPath(), shots_, shots_ + QStringLiteral("/program.log"),
                         ProgramEnvironment());
        ASSERT_TRUE(program_->IsRunning()) << "the program did not start";
        window_ = program_->WaitForWindow(QStringLiteral("Form1"));
        ASSERT_NE(window_, 0ul) << "no window named Form1; the program said:\n"
                                << program_->Output().toStdString();
    }

    // What runs on the display before the program starts (a screen reader).
    virtual void StartDesktop() {}
    // The program to start: the built one, unless a case sets up another copy.
    virtual QString ProgramPath() { return QStringLiteral(VELANTO_PROGRAM); }
    // What the program's environment gets besides the display's.
    virtual QProcessEnvironment ProgramEnvironment() { return {}; }

    void TearDown() override
    {
        if (HasFailure() && program_) {
            std::cerr << "the program said:\n" << program_->Output().toStdString();
        }
    }

    // The shown top-level windows besides the main one (message boxes, help).
    QList<unsigned long> OtherWindows() const
    {
        QList<unsigned long> windows = display_->VisibleTopLevels();
        windows.removeAll(window_);
        return windows;
    }
    // Waits until exactly `count` other windows are shown; false when time ran out.
    bool WaitForOtherWindows(qsizetype count) const
    {
        return WaitUntil([&] { return OtherWindows().size() == count; });
    }

    // A screenshot of the window, kept under `name` in the shots folder.
    QImage Shot(const QString& name)
    {
        std::optional<QImage> shot = display_->Shot(window_, shots_ + '/' + name + ".png");
        return shot ? *shot : QImage();
    }

    // Takes screenshots (all kept as `name`.png, the last one wins) until one
    // satisfies `condition`; returns it, or a null image when time ran out.
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& condition)
    {
        QImage found;
        WaitUntil([&] {
            if (!program_->IsRunning()) return true;  // no use waiting
            const QImage shot = Shot(name);
            if (!shot.isNull() && condition(shot)) found = shot;
            return !found.isNull();
        });
        return found;
    }

    // Waits until the window shows the page "Simulador" with the stair lift
    // at the top, as it does after start-up; returns that screenshot.
    QImage ShotOfStart(const QString& name)
    {
        return ShotWhen(name, [](const QImage& shot) {
            return SamePixels(shot.copy(kPlayFrame1), BuiltInStrip().Frame(1));
        });
    }

    // Turns to the page "Controladora motor" from the started window.
    bool ShowControllerPage()
    {
        if (ShotOfStart(QStringLiteral("simulator_page")).isNull()) return false;
        if (!display_->Click(window_, kTabControladora) || !display_->ParkPointer()) return false;
        // The stair lift is no longer on screen once the other page is up.
        return !ShotWhen(QStringLiteral("controller_page"), [](const QImage& shot) {
                    return BuiltInStrip().FrameShown(shot.copy(kPlayFrame1)) == 0;
                }).isNull();
    }

    // A screenshot of another window, kept under `name`.
    QImage ShotOf(unsigned long window, const QString& name)
    {
        std::optional<QImage> shot = display_->Shot(window, shots_ + '/' + name + ".png");
        return shot ? *shot : QImage();
    }

    std::optional<XDisplay> display_;
    std::optional<RunningProgram> program_;
    unsigned long window_ = 0;
    QString shots_;
};
