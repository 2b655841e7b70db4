// The strip loader: decoding of valid BMP files, refusal of broken and
// hostile ones, and the lookup of strip files in their folder.
#include "platform/strip_loader.h"

#include "support/bmp_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <grp.h>
#include <limits>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Readable failure messages for QString values.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr qsizetype kValid8PixelOffset = 14 + 40 + 4 * 4;

// 3 x 2, 8 bits, a palette of four, rows padded with an index that is past
// the palette (padding must never be read as pixels).
QByteArray Valid8()
{
    return MakeBmp({.width = 3, .height = 2, .bitCount = 8, .colorsUsed = 4},
                   {kRed, kGreen, kBlue, kWhite},
                   Bytes({0, 1, 2, 0xEE,     // bottom row
                          3, 2, 1, 0xEE}));  // top row
}

// 3 x 2, 16 bits 5-6-5 in bit fields after a 40-byte header.
QByteArray Valid565()
{
    return MakeBmp({.width = 3,
                    .height = 2,
                    .bitCount = 16,
                    .compression = 3,
                    .masks = {0xF800, 0x07E0, 0x001F}},
                   {},
                   Bytes({0, 0xF8, 0xE0, 0x07, 0x1F, 0, 0, 0,  // red, green, blue, pad
                          0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));     // white, black, black, pad
}

QByteArray PngFile()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray SaveWithQt(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// An 8-bit image of the given size with full pixel data and a 2-colour palette.
QByteArray Sized8(qint32 width, qint32 height)
{
    const qsizetype stride = (width + 3) / 4 * 4;
    return MakeBmp({.width = width, .height = height, .bitCount = 8, .colorsUsed = 2},
                   {kRed, kBlue}, QByteArray(stride * height, '\1'));
}

std::function<QByteArray()> WithField32(std::function<QByteArray()> base, qsizetype at, quint32 v)
{
    return [=] {
        QByteArray b = base();
        Put32(b, at, v);
        return b;
    };
}

std::function<QByteArray()> WithField16(std::function<QByteArray()> base, qsizetype at, quint16 v)
{
    return [=] {
        QByteArray b = base();
        Put16(b, at, v);
        return b;
    };
}

std::function<QByteArray()> CutTo(qsizetype length)
{
    return [=] { return Valid8().left(length); };
}

// A strip folder of the test's own, removed with everything in it after the
// test; the program's folder is never written.
class StripFolder {
public:
    StripFolder() { EXPECT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const { return dir_.filePath(name); }
    // Writes bytes as the file name; returns the name.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return name;
    }
    QString MakeDir(const QString& name) const
    {
        EXPECT_TRUE(QDir(Path()).mkdir(name));
        return name;
    }

private:
    QTemporaryDir dir_;
};

// A picture already in the target, which a failed load must leave alone.
QImage Sentinel()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(12, 34, 56));
    return image;
}

// --- Decoding valid files -------------------------------------------------

TEST(DecodeStripBitmap, EightBitsMapsPaletteBottomUpAndSkipsRowPadding)
{
    const auto image = DecodeStripBitmap(Valid8());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(3, 2));
    EXPECT_EQ(image->format(), QImage::Format_Indexed8);
    EXPECT_EQ(image->colorTable(), QList<QRgb>({kRed, kGreen, kBlue, kWhite}));
    // The first stored row is the bottom one.
    EXPECT_EQ(image->pixel(0, 0), kWhite);
    EXPECT_EQ(image->pixel(1, 0), kBlue);
    EXPECT_EQ(image->pixel(2, 0), kGreen);
    EXPECT_EQ(image->pixel(0, 1), kRed);
    EXPECT_EQ(image->pixel(1, 1), kGreen);
    EXPECT_EQ(image->pixel(2, 1), kBlue);
}

TEST(DecodeStripBitmap, NegativeHeightStoresRowsTopDown)
{
    QByteArray bytes = Valid8();
    Put32(bytes, kOffHeight, quint32(-2));
    const auto image = DecodeStripBitmap(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(3, 2));
    EXPECT_EQ(image->pixel(0, 0), kRed);
    EXPECT_EQ(image->pixel(2, 0), kBlue);
    EXPECT_EQ(image->pixel(0, 1), kWhite);
    EXPECT_EQ(image->pixel(2, 1), kGreen);
}

TEST(DecodeStripBitmap, FourBitsHighNibbleFirstWithFullPaletteByDefault)
{
    QList<QRgb> palette;
    for (int i = 0; i < 16; ++i) palette << qRgb(i * 16, 255 - i * 16, i);
    // Width 5: three bytes of nibbles, one byte of padding; one row.
    const QByteArray bytes = MakeBmp({.width = 5, .height = 1, .bitCount = 4, .colorsUsed = 0},
                                     palette, Bytes({0x0F, 0x37, 0xA0, 0x00}));
    const auto image = DecodeStripBitmap(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(5, 1));
    const int expected[] = {0x0, 0xF, 0x3, 0x7, 0xA};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(image->pixel(x, 0), palette[expected[x]]) << "x=" << x;
}

TEST(DecodeStripBitmap, OneBitMostSignificantBitFirstAndIgnoresBitsPastWidth)
{
    // Width 10, a palette of one colour: the six bits past the width are set
    // and would index past the palette if they were read as pixels.
    const QByteArray bytes = MakeBmp({.width = 10, .height = 1, .bitCount = 1, .colorsUsed = 1},
                                     {kGreen}, Bytes({0x00, 0x3F, 0xFF, 0xFF}));
    const auto image = DecodeStripBitmap(bytes);
    ASSERT_TRUE(image.has_value());
    for (int x = 0; x < 10; ++x) EXPECT_EQ(image->pixel(x, 0), kGreen) << "x=" << x;

    const QByteArray two = MakeBmp({.width = 10, .height = 1, .bitCount = 1, .colorsUsed = 2},
                                   {kRed, kBlue}, Bytes({0xB2, 0x40, 0, 0}));
    const auto image2 = DecodeStripBitmap(two);
    ASSERT_TRUE(image2.has_value());
    const int expected[] = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(image2->pixel(x, 0), expected[x] ? kBlue : kRed) << "x=" << x;
}

TEST(DecodeStripBitmap, TwentyFourBitsBlueGreenRedWithRowPadding)
{
    // Width 3: nine bytes a row plus three of padding.
    const QByteArray bytes = MakeBmp({.width = 3, .height = 2, .bitCount = 24}, {},
                                     Bytes({0x30, 0x20, 0x10, 0, 0, 0xFF, 0xFF, 0,    0, 9, 9, 9, 0,
                                            0xFF, 0,    1,    2, 3, 0xFF, 0xFF, 0xFF, 9, 9, 9}));
    const auto image = DecodeStripBitmap(bytes);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    EXPECT_EQ(image->pixel(0, 1), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(image->pixel(1, 1), kRed);
    EXPECT_EQ(image->pixel(2, 1), kBlue);
    EXPECT_EQ(image->pixel(0, 0), kGreen);
    EXPECT_EQ(image->pixel(1, 0), qRgb(3, 2, 1));
    EXPECT_EQ(image->pixel(2, 0), kWhite);
}

TEST(DecodeStripBitmap, ThirtyTwoBitsIgnoresFourthByteAndSixteenBitsIsFiveFiveFive)
{
    const auto rgb32 = DecodeStripBitmap(MakeBmp({.width = 2, .height = 1, .bitCount = 32}, {},
                                                 Bytes({3, 2, 1, 0, 0, 0, 0xFF, 0x7F})));
    ASSERT_TRUE(rgb32.has_value());
    EXPECT_EQ(rgb32->format(), QImage::Format_RGB32);
    EXPECT_EQ(rgb32->pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(rgb32->pixel(1, 0), kRed);

    // 0x7C00 red, 0x03E0 green, 0x4210 half of each (16 of 31 is 132 of 255).
    const auto rgb555 =
        DecodeStripBitmap(MakeBmp({.width = 3, .height = 1, .bitCount = 16}, {},
                                  Bytes({0x00, 0x7C, 0xE0, 0x03, 0x10, 0x42, 0, 0})));
    ASSERT_TRUE(rgb555.has_value());
    EXPECT_EQ(rgb555->pixel(0, 0), kRed);
    EXPECT_EQ(rgb555->pixel(1, 0), kGreen);
    EXPECT_EQ(rgb555->pixel(2, 0), qRgb(132, 132, 132));
}

TEST(DecodeStripBitmap, BitFieldsAfterInfoHeaderAndInsideV5HeaderWithAlpha)
{
    const auto rgb565 = DecodeStripBitmap(Valid565());
    ASSERT_TRUE(rgb565.has_value());
    EXPECT_EQ(rgb565->format(), QImage::Format_RGB32);
    EXPECT_EQ(rgb565->pixel(0, 1), kRed);
    EXPECT_EQ(rgb565->pixel(1, 1), kGreen);
    EXPECT_EQ(rgb565->pixel(2, 1), kBlue);
    EXPECT_EQ(rgb565->pixel(0, 0), kWhite);

    const auto argb =
        DecodeStripBitmap(MakeBmp({.width = 1,
                                   .height = -1,
                                   .bitCount = 32,
                                   .compression = 3,
                                   .infoSize = 124,
                                   .masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
                                  {}, Bytes({0x30, 0x20, 0x10, 0x80})));
    ASSERT_TRUE(argb.has_value());
    EXPECT_EQ(argb->format(), QImage::Format_ARGB32);
    EXPECT_EQ(argb->pixel(0, 0), qRgba(0x10, 0x20, 0x30, 0x80));
}

// A strip of the real size written by Qt's own BMP writer decodes to the
// same pixels, in both the palette and the direct-colour forms.
TEST(DecodeStripBitmap, RealSizeStripsWrittenByQtDecodeToTheSamePixels)
{
    QImage indexed(3200, 200, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette << qRgb(i, (i * 7) & 0xFF, 255 - i);
    indexed.setColorTable(palette);
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, uint((x * 3 + y * 5) & 0xFF));
    const QImage direct = indexed.convertToFormat(QImage::Format_RGB32);

    for (const QImage& original : {indexed, direct}) {
        const QByteArray bytes = SaveWithQt(original);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_LT(bytes.size(), 2 * 1024 * 1024);
        const auto image = DecodeStripBitmap(bytes);
        ASSERT_TRUE(image.has_value()) << "format " << original.format();
        EXPECT_EQ(image->convertToFormat(QImage::Format_RGB32), direct);
    }
}

TEST(DecodeStripBitmap, PixelBoundAcceptsTheLimitAndRefusesOneRowMore)
{
    constexpr qint32 kSide = 2048;  // 2048 x 2048 is exactly kMaxStripPixels
    static_assert(std::int64_t{kSide} * kSide == kMaxStripPixels);
    const auto atLimit = DecodeStripBitmap(Sized8(kSide, kSide));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->size(), QSize(kSide, kSide));
    EXPECT_FALSE(DecodeStripBitmap(Sized8(kSide, kSide + 1)).has_value());
}

// --- Refusing broken and hostile files ------------------------------------

struct HostileCase {
    const char* name;
    std::function<QByteArray()> bytes;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedAndLeavesTargetUntouched)
{
    const QByteArray bytes = GetParam().bytes();
    EXPECT_FALSE(DecodeStripBitmap(bytes).has_value());

    const StripFolder folder;
    const QString name = folder.Write("strip.bmp", bytes);
    QImage target = Sentinel();
    const qint64 key = target.cacheKey();
    EXPECT_EQ(LoadStripFile(folder.Path(), name, target),
              std::optional<QString>("Bitmap image is not valid"));
    EXPECT_EQ(target, Sentinel());
    EXPECT_EQ(target.cacheKey(), key);
}

const HostileCase kHostileCases[] = {
    // Cut short.
    {"CutInsideFileHeader", CutTo(10)},
    {"CutInsideInfoHeader", CutTo(30)},
    {"CutInsidePalette", CutTo(14 + 40 + 6)},
    {"CutInsidePixelRows", CutTo(kValid8PixelOffset + 3)},
    {"OneByteShort", [] { return Valid8().chopped(1); }},
    {"CutInsideBitFields", [] { return Valid565().left(kOffMasks + 6); }},
    // Where the pixels are.
    {"PixelOffsetPastEnd", WithField32(Valid8, kOffPixelOffset, 1000)},
    {"PixelOffsetFarPastEnd", WithField32(Valid8, kOffPixelOffset, 0xFFFFFFF0)},
    {"PixelOffsetInsidePalette", WithField32(Valid8, kOffPixelOffset, kValid8PixelOffset - 8)},
    {"PixelOffsetLeavesRowsShort", WithField32(Valid8, kOffPixelOffset, kValid8PixelOffset + 4)},
    // Sizes.
    {"HugeWidthAndHeight",
     [] {
         QByteArray b = Valid8();
         Put32(b, kOffWidth, 100000);
         Put32(b, kOffHeight, 100000);
         return b;
     }},
    {"HugeWidth", WithField32(Valid8, kOffWidth, 100000)},
    {"HugeTopDownHeight", WithField32(Valid8, kOffHeight, quint32(-100000))},
    {"LargestHeight", WithField32(Valid8, kOffHeight, 0x7FFFFFFF)},
    {"SmallestHeight", WithField32(Valid8, kOffHeight, 0x80000000)},
    {"ZeroWidth", WithField32(Valid8, kOffWidth, 0)},
    {"NegativeWidth", WithField32(Valid8, kOffWidth, quint32(-3))},
    {"ZeroHeight", WithField32(Valid8, kOffHeight, 0)},
    {"OverPixelBoundWithData", [] { return Sized8(4096, 1025); }},
    {"MoreBytesThanFileBound",
     [] {
         QByteArray b = Valid8();
         b.append(QByteArray(kMaxStripFileBytes + 1 - b.size(), '\0'));
         return b;
     }},
    // Planes, depth, compression.
    {"ZeroPlanes", WithField16(Valid8, kOffPlanes, 0)},
    {"TwoPlanes", WithField16(Valid8, kOffPlanes, 2)},
    {"DepthTwentyFourOnEightBitData", WithField16(Valid8, kOffBitCount, 24)},
    {"DepthThirtyTwoOnEightBitData", WithField16(Valid8, kOffBitCount, 32)},
    {"DepthSeven", WithField16(Valid8, kOffBitCount, 7)},
    {"DepthTwo", WithField16(Valid8, kOffBitCount, 2)},
    {"DepthZero", WithField16(Valid8, kOffBitCount, 0)},
    {"DepthSixtyFour", WithField16(Valid8, kOffBitCount, 64)},
    {"CompressionRle8OnSixteenBits", WithField32(Valid565, kOffCompression, 1)},
    {"CompressionRle4OnEightBits", WithField32(Valid8, kOffCompression, 2)},
    {"CompressionBitFieldsOnEightBits", WithField32(Valid8, kOffCompression, 3)},
    {"CompressionJpeg", WithField32(Valid8, kOffCompression, 4)},
    {"CompressionPng", WithField32(Valid8, kOffCompression, 5)},
    {"CompressionAlphaBitFields", WithField32(Valid565, kOffCompression, 6)},
    {"CompressionUnknown", WithField32(Valid8, kOffCompression, 0xFFFFFFFF)},
    // Headers.
    {"Os2CoreHeader", WithField32(Valid8, kOffInfoSize, 12)},
    {"UnknownHeaderSize", WithField32(Valid8, kOffInfoSize, 64)},
    {"HeaderSizePastEnd", WithField32(Valid8, kOffInfoSize, 124)},
    {"HeaderSizeHuge", WithField32(Valid8, kOffInfoSize, 0xFFFFFFFF)},
    // Palette.
    {"ColorsUsedRunsIntoPixels", WithField32(Valid8, kOffColorsUsed, 5)},
    {"ColorsUsedAboveDepth",
     [] {
         // 4 bits allow 16 colours; 17 declared, with room for them all.
         QList<QRgb> palette(17, kRed);
         return MakeBmp({.width = 1, .height = 1, .bitCount = 4, .colorsUsed = 17}, palette,
                        Bytes({0, 0, 0, 0}));
     }},
    {"ColorsUsedHuge", WithField32(Valid8, kOffColorsUsed, 0xFFFFFFFF)},
    {"FullPaletteDoesNotFit", WithField32(Valid8, kOffColorsUsed, 0)},
    {"IndexPastPaletteInBottomRow",
     [] {
         QByteArray b = Valid8();
         b[kValid8PixelOffset + 1] = 4;
         return b;
     }},
    {"IndexPastPaletteInTopRow",
     [] {
         QByteArray b = Valid8();
         b[kValid8PixelOffset + 6] = char(0xFF);
         return b;
     }},
    {"FourBitIndexPastPalette",
     [] {
         return MakeBmp({.width = 2, .height = 1, .bitCount = 4, .colorsUsed = 3},
                        {kRed, kGreen, kBlue}, Bytes({0x23, 0, 0, 0}));
     }},
    // Bit fields.
    {"ZeroRedMask", WithField32(Valid565, kOffMasks, 0)},
    {"OverlappingMasks", WithField32(Valid565, kOffMasks + 4, 0x0FE0)},
    {"MaskWithAGap", WithField32(Valid565, kOffMasks, 0xD800)},
    {"MaskPastSixteenBits", WithField32(Valid565, kOffMasks, 0x1F0000)},
    {"MasksOverlapPixelOffset", WithField32(Valid565, kOffPixelOffset, kOffMasks + 4)},
    // Not a bitmap at all.
    {"EmptyFile", [] { return QByteArray(); }},
    {"SignatureOnly", [] { return QByteArray("BM"); }},
    {"SignatureReversed",
     [] {
         QByteArray b = Valid8();
         b[0] = 'M';
         b[1] = 'B';
         return b;
     }},
    {"PngFile", PngFile},
    {"RandomBytes",
     [] {
         QRandomGenerator random(20240611);
         QByteArray b(4096, '\0');
         for (char& c : b) c = char(random.bounded(256));
         return b;
     }},
    {"RandomBytesAfterSignature",
     [] {
         QRandomGenerator random(7);
         QByteArray b(4096, '\0');
         for (char& c : b) c = char(random.bounded(256));
         b[0] = 'B';
         b[1] = 'M';
         return b;
     }},
};

INSTANTIATE_TEST_SUITE_P(StripLoader, HostileFile, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Finding and reading strip files --------------------------------------

TEST(StripLoaderMessages, TextsAreTheSystemsOwn)
{
    EXPECT_EQ(CannotOpenFileMessage("escalBMP.bmp"), QString("Cannot open file escalBMP.bmp"));
    EXPECT_EQ(BitmapNotValidMessage(), QString("Bitmap image is not valid"));
}

TEST(LoadStripFile, ValidFileInTheFolderReplacesTarget)
{
    const StripFolder folder;
    const QString name = folder.Write("escalBMP.bmp", Valid8());
    QImage target = Sentinel();
    EXPECT_EQ(LoadStripFile(folder.Path(), name, target), std::nullopt);
    EXPECT_EQ(target, *DecodeStripBitmap(Valid8()));
}

// The default folder is where the running program lies, whatever the
// current directory is.
TEST(LoadStripFile, ProgramFolderIsTheFolderOfTheRunningProgram)
{
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(program.exists());
    EXPECT_EQ(QDir(ProgramFolder()).canonicalPath(),
              QFileInfo(program.symLinkTarget()).canonicalPath());
}

// The user's folder, the computer's, the program's: a strip is taken from
// the first that holds it.
struct FolderCase {
    const char* name;
    std::array<bool, 3> holds;  // user, computer, program
    int chosen;
};

class StripFolderForTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(StripFolderForTest, FirstFolderThatHoldsTheStripWins)
{
    const std::array<StripFolder, 3> folders;
    QStringList paths;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (GetParam().holds[i]) folders[i].Write("puerta2.bmp", Valid8());
        paths << folders[i].Path();
    }
    EXPECT_EQ(StripFolderFor(paths, "puerta2.bmp"), paths[GetParam().chosen]);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, StripFolderForTest,
    ::testing::Values(FolderCase{"ProgramsOnly", {false, false, true}, 2},
                      FolderCase{"UsersBeforeProgramsOwn", {true, false, true}, 0},
                      FolderCase{"ComputersBeforeProgramsOwn", {false, true, true}, 1},
                      FolderCase{"UsersBeforeComputers", {true, true, true}, 0},
                      FolderCase{"NowhereTheProgramsIsTold", {false, false, false}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A teacher's strip that is broken is told, not passed over for the
// program's own; a directory of that name counts as the teacher's entry too.
TEST(StripFolderFor, ABrokenTeachersStripIsChosenAndRefused)
{
    const StripFolder teacher, program;
    program.Write("escalBMP.bmp", Valid8());
    teacher.Write("escalBMP.bmp", Valid8().left(30));  // cut inside its header
    const QStringList folders{teacher.Path(), program.Path()};
    QImage target = Sentinel();
    EXPECT_EQ(LoadStripFile(StripFolderFor(folders, "escalBMP.bmp"), "escalBMP.bmp", target),
              BitmapNotValidMessage());
    EXPECT_EQ(target, Sentinel());
}

// A teacher's strip that is a link to nothing, or a loop of links, is told
// as any strip that cannot be opened.
TEST(StripFolderFor, ABrokenOrLoopingLinkIsToldAsAStripThatCannotBeOpened)
{
    const StripFolder teacher, program;
    program.Write("escalBMP.bmp", Valid8());
    program.Write("puerta2.bmp", Valid8());
    const QByteArray broken = QFile::encodeName(teacher.FilePath("escalBMP.bmp"));
    ASSERT_EQ(::symlink("no-such-file.bmp", broken.constData()), 0);
    const QByteArray loop = QFile::encodeName(teacher.FilePath("puerta2.bmp"));
    ASSERT_EQ(::symlink("puerta2.bmp", loop.constData()), 0);
    const QStringList folders{teacher.Path(), program.Path()};
    for (const char* name : {"escalBMP.bmp", "puerta2.bmp"}) {
        QImage target = Sentinel();
        EXPECT_EQ(StripFolderFor(folders, name), teacher.Path()) << name;
        EXPECT_EQ(LoadStripFile(StripFolderFor(folders, name), name, target),
                  CannotOpenFileMessage(name));
        EXPECT_EQ(target, Sentinel());
    }
}

TEST(StripFolderFor, UsersDataFolderThenComputersThenProgramsOwn)
{
    const StripFolder home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.Path().toLocal8Bit());
    EXPECT_EQ(StripFolders(),
              (QStringList{home.FilePath("velanto"), "/etc/velanto", ProgramFolder()}));
    qputenv("XDG_DATA_HOME", saved);
}

TEST(LoadStripFile, MissingFileOrDirectoryCannotBeOpened)
{
    const StripFolder folder;
    const QString directory = folder.MakeDir("folder.bmp");
    for (const QString& name : {QStringLiteral("missing.bmp"), directory}) {
        QImage target = Sentinel();
        EXPECT_EQ(LoadStripFile(folder.Path(), name, target),
                  std::optional<QString>("Cannot open file " + name));
        EXPECT_EQ(target, Sentinel());
    }
}

// A file in the current directory is not found: not through another folder,
// nor through a relative folder, which would resolve against it.
TEST(LoadStripFile, FileInCurrentDirectoryButNotInTheFolderIsNotFound)
{
    const StripFolder folder;
    const StripFolder current;
    const QString name = current.Write("puerta2.bmp", Valid8());

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.Path()));
    for (const QString& where :
         {folder.Path(), QString(), QStringLiteral("."), QStringLiteral("./"),
          QStringLiteral("../") + QFileInfo(current.Path()).fileName()}) {
        QImage target = Sentinel();
        EXPECT_EQ(LoadStripFile(where, name, target),
                  std::optional<QString>("Cannot open file " + name))
            << where.toStdString();
        EXPECT_EQ(target, Sentinel());
    }
    QDir::setCurrent(previous);
}

// Names that reach a valid file through a path are still refused: only a
// plain file name in the folder is looked up.
TEST(LoadStripFile, NamesThatAreNotPlainFileNamesCannotBeOpened)
{
    const StripFolder folder;
    const QString valid = folder.Write("valid.bmp", Valid8());
    const QString inner = folder.MakeDir("inner");
    folder.Write(inner + "/inside.bmp", Valid8());
    const QStringList names = {inner + "/inside.bmp",
                               inner + "/../" + valid,
                               "./" + valid,
                               folder.FilePath(valid),
                               inner + "\\inside.bmp",
                               "..",
                               ".",
                               "",
                               valid + QChar(0) + "x"};
    for (const QString& name : names) {
        QImage target = Sentinel();
        EXPECT_EQ(LoadStripFile(folder.Path(), name, target),
                  std::optional<QString>("Cannot open file " + name))
            << name.toStdString();
        EXPECT_EQ(target, Sentinel());
        EXPECT_TRUE(StripFilePath(folder.Path(), name).isEmpty()) << name.toStdString();
    }
}

// A file over the bound is refused from its size, before it is read: the
// 2 GiB one is sparse on disk, and reading it would take 2 GiB of memory.
TEST(LoadStripFile, FileOverSizeBoundIsRefusedWithoutReadingIt)
{
    const StripFolder folder;
    for (std::int64_t size : {kMaxStripFileBytes + 1, std::int64_t{2} * 1024 * 1024 * 1024}) {
        const QString name = folder.Write("large.bmp", Valid8());
        ASSERT_TRUE(QFile::resize(folder.FilePath(name), size));
        QImage target = Sentinel();
        EXPECT_EQ(LoadStripFile(folder.Path(), name, target),
                  std::optional<QString>("Bitmap image is not valid"));
        EXPECT_EQ(target, Sentinel());
    }
}

// A FIFO in the strip's place would block a reader until something writes
// to it; the load returns at once with the file-open message. Should it
// block, the test writes to the FIFO to free it and fails.
TEST(LoadStripFile, FifoIsRefusedWithoutBlocking)
{
    const StripFolder folder;
    const QString name = QStringLiteral("escalBMP.bmp");
    const QByteArray path = QFile::encodeName(folder.FilePath(name));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);

    QImage target = Sentinel();
    auto load =
        std::async(std::launch::async, [&] { return LoadStripFile(folder.Path(), name, target); });
    if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the load blocked on the FIFO";
        const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(load.get(), std::optional<QString>("Cannot open file " + name));
    EXPECT_EQ(target, Sentinel());
}

// Root reads every file, so under root the load runs in a child process
// that has given root up for the user nobody, in a folder open to everyone:
// the file's own mode refuses the open there too.
TEST(LoadStripFile, UnreadableFileCannotBeOpened)
{
    const StripFolder folder;
    const QString name = folder.Write("locked.bmp", Valid8());
    ASSERT_TRUE(QFile::setPermissions(folder.FilePath(name), QFileDevice::Permissions()));
    const std::optional<QString> refusal("Cannot open file " + name);
    if (::geteuid() != 0) {
        QImage target = Sentinel();
        EXPECT_EQ(LoadStripFile(folder.Path(), name, target), refusal);
        EXPECT_EQ(target, Sentinel());
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody to give root up for";
    ASSERT_TRUE(QFile::setPermissions(
        folder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::ExeOther));
    const QByteArray path = QFile::encodeName(folder.FilePath(name));
    enum Outcome { kRefused, kOtherAnswer, kTargetChanged, kStillRoot, kFolderClosed };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0 || ::geteuid() == 0) {
            ::_exit(kStillRoot);
        }
        // The folders above the temporary one must let nobody through.
        if (::access(path.constData(), F_OK) != 0) ::_exit(kFolderClosed);
        QImage target = Sentinel();
        if (LoadStripFile(folder.Path(), name, target) != refusal) ::_exit(kOtherAnswer);
        ::_exit(target == Sentinel() ? kRefused : kTargetChanged);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), kStillRoot) << "the child could not give root up";
    if (WEXITSTATUS(status) == kFolderClosed) {
        GTEST_SKIP() << "the user nobody cannot reach " << path.constData();
    }
    EXPECT_NE(WEXITSTATUS(status), kOtherAnswer) << "not refused with the file-open message";
    EXPECT_NE(WEXITSTATUS(status), kTargetChanged) << "the failed load changed the target";
    EXPECT_EQ(WEXITSTATUS(status), kRefused);
}

}  // namespace
