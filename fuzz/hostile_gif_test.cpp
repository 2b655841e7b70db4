// Broken GIF files for the motor picture: cut short, huge or empty sizes,
// bad code sizes, short palettes, frames off the screen. The picture must
// load, animate, stop and paint each without crashing, hanging or restarting
// itself for ever, and loading one again and again must not grow memory.
// The window's GIFs are compiled in, so like picture_fuzzer this probes Qt's
// decoder rather than input the program takes from outside.
#include "platform/animated_picture.h"
#include "support/gif_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VELANTO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELANTO_ASAN 1
#endif
#endif

namespace {

enum class Shows { Picture, Nothing, Either };

struct HostileGif {
    std::string name;
    QByteArray bytes;
    Shows shows;
};

void PrintTo(const HostileGif& c, std::ostream* os) { *os << c.name; }

QByteArray Gif(const std::function<void(GifLayout&)>& change)
{
    GifLayout layout;
    change(layout);
    return GifFile(layout);
}

std::vector<HostileGif> Cases()
{
    const QByteArray valid = GifFile(GifLayout{});
    std::vector<HostileGif> cases{{"Valid", valid, Shows::Picture}};
    // Cut inside the signature, the screen descriptor, the palette, the loop
    // extension, the frame's control block and descriptor, its image data,
    // and just before the trailer.
    for (qsizetype cut : {3, 6, 10, 13, 19, 25, 40, 50, 57, 63, 66}) {
        cases.push_back({"CutAt" + std::to_string(cut), valid.left(cut),
                         cut < 13 ? Shows::Nothing : Shows::Either});
    }
    cases.push_back({"CutBeforeTrailer", valid.left(valid.size() - 1), Shows::Either});
    cases.push_back({"CutInSecondFrame", valid.left(valid.size() - 10), Shows::Either});

    cases.push_back({"HugeScreen",
                     Gif([](GifLayout& s) { s.screenWidth = s.screenHeight = 65535; }),
                     Shows::Either});
    cases.push_back({"HugeFrame", Gif([](GifLayout& s) {
                         for (GifFrame& f : s.frames) {
                             f.width = f.height = 65535;
                             f.pixelsEncoded = 64;
                         }
                     }),
                     Shows::Either});
    cases.push_back({"ZeroSizeFrames", Gif([](GifLayout& s) {
                         for (GifFrame& f : s.frames) f.width = f.height = 0;
                     }),
                     Shows::Either});
    cases.push_back({"ZeroSizeScreen",
                     Gif([](GifLayout& s) { s.screenWidth = s.screenHeight = 0; }), Shows::Either});
    for (int codeSize : {0, 1, 9, 12, 255}) {
        cases.push_back({"LzwCodeSize" + std::to_string(codeSize), Gif([codeSize](GifLayout& s) {
                             for (GifFrame& f : s.frames) f.lzwCodeSize = codeSize;
                         }),
                         Shows::Either});
    }
    cases.push_back({"PaletteCutShort", Gif([](GifLayout& s) {
                         s.paletteBits = 8;
                         s.paletteEntriesWritten = 2;
                     }),
                     Shows::Either});
    cases.push_back(
        {"NoPaletteAtAll", Gif([](GifLayout& s) { s.paletteBits = 0; }), Shows::Either});
    cases.push_back({"FrameFarOutsideScreen", Gif([](GifLayout& s) {
                         for (GifFrame& f : s.frames) f.left = f.top = 60000;
                     }),
                     Shows::Either});
    cases.push_back({"FrameAcrossScreenEdge", Gif([](GifLayout& s) {
                         for (GifFrame& f : s.frames) f.left = f.top = 8;
                     }),
                     Shows::Either});
    cases.push_back({"ManyFramesWithoutDelay", Gif([](GifLayout& s) {
                         s.frames.assign(300, GifFrame{.width = 1, .height = 1, .delay = 0});
                     }),
                     Shows::Either});
    return cases;
}

std::string TestName(const ::testing::TestParamInfo<HostileGif>& info) { return info.param.name; }

class HostileGifTest : public ::testing::TestWithParam<HostileGif> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("motor.gif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(GetParam().bytes), GetParam().bytes.size());
    }

    QTemporaryDir dir;
    QString path;
};

TEST_P(HostileGifTest, LoadsRunsStopsAndPaintsWithinBounds)
{
    AnimatedPicture picture;
    picture.resize(97, 97);
    picture.SetStretch(true);
    picture.SetFileName(path);
    QSignalSpy finished(picture.Movie(), &QMovie::finished);

    picture.SetAnimate(true);
    // A bounded number of turns of the event loop: a movie that restarted
    // itself on every end would pile up finished signals here.
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) QCoreApplication::processEvents();
    EXPECT_LE(finished.count(), kRounds);

    const QImage shown = picture.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    const QImage frame = picture.Movie()->currentImage();
    // Qt's own bound on a decoded picture holds: nothing larger is kept.
    EXPECT_LE(frame.sizeInBytes(), qsizetype{256} * 1024 * 1024);

    switch (GetParam().shows) {
    case Shows::Picture:
        EXPECT_TRUE(picture.Movie()->isValid());
        EXPECT_EQ(picture.FrameCount(), 2);
        EXPECT_EQ(frame.size(), QSize(16, 16));
        EXPECT_EQ(picture.Movie()->state(), QMovie::Running);
        break;
    case Shows::Nothing:
        EXPECT_TRUE(frame.isNull());
        // A file that ends at once does not restart itself.
        EXPECT_NE(picture.Movie()->state(), QMovie::Running);
        break;
    case Shows::Either: break;
    }

    picture.SetAnimate(false);
    EXPECT_NE(picture.Movie()->state(), QMovie::Running);
    (void)picture.grab();
}

INSTANTIATE_TEST_SUITE_P(MotorPicture, HostileGifTest, ::testing::ValuesIn(Cases()), TestName);

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(HostileGifMemory, LoadingEachFileAHundredTimesKeepsMemoryBounded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    long worst = 0;
    std::string worstName;
    for (const HostileGif& c : Cases()) {
        const QString path = dir.filePath(QString::fromStdString(c.name) + ".gif");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        auto cycle = [&path] {
            AnimatedPicture picture;
            picture.resize(97, 97);
            picture.SetFileName(path);
            picture.SetAnimate(true);
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            (void)picture.grab();
            picture.SetAnimate(false);
        };
        cycle();  // first use loads the plugin and fills caches
        const long before = ResidentKilobytes();
        for (int i = 0; i < 100; ++i) cycle();
        const long growth = ResidentKilobytes() - before;
        std::printf("gif memory: %-24s 100 loads, VmRSS growth %6ld KiB\n", c.name.c_str(), growth);
        if (growth > worst) {
            worst = growth;
            worstName = c.name;
        }
    }
    std::printf("gif memory: largest growth %ld KiB (%s)\n", worst, worstName.c_str());
#ifndef VELANTO_ASAN
    // Freed memory stays in the address sanitizer's quarantine, so the bound
    // holds only in a plain build; there the leak checker covers it instead.
    EXPECT_LT(worst, 16 * 1024) << worstName;
#endif
}

}  // namespace
