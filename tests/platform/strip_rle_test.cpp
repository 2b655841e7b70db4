// Run-length compressed strips (RLE8, RLE4): what each op of the stream
// draws, the refusal of streams that leave the picture or the file, and
// strips compressed by an image editor and by our own encoder.
#include "platform/strip_loader.h"
#include "support/bmp_file.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A palette of 16 distinct colours, so every index can be told apart.
QList<QRgb> Palette(int colours)
{
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i) palette << qRgb(i * 16, 255 - i * 8, i * 3);
    return palette;
}

QByteArray RleFile(int bitCount, qint32 width, qint32 height, const RleStream& stream,
                   int colours = 16)
{
    return MakeBmp({.width = width,
                    .height = height,
                    .bitCount = quint16(bitCount),
                    .compression = bitCount == 8 ? kBmpRle8 : kBmpRle4,
                    .colorsUsed = quint32(colours)},
                   Palette(colours), stream.bytes);
}

// The picture's indices as hexadecimal digits, top row first.
std::vector<std::string> Indices(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += "0123456789ABCDEF"[image.pixelIndex(x, y) & 0x0F];
        rows.push_back(row);
    }
    return rows;
}

struct RleCase {
    const char* name;
    int bitCount;
    qint32 width;
    RleStream stream;
    std::vector<std::string> expected;  // top row first; the height is its size
};

void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }

class RleDecoding : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleDecoding, DrawsEachOpWhereItBelongs)
{
    const RleCase& c = GetParam();
    const auto image =
        DecodeStripBitmap(RleFile(c.bitCount, c.width, qint32(c.expected.size()), c.stream));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->format(), QImage::Format_Indexed8);
    EXPECT_EQ(image->colorTable(), Palette(16));
    EXPECT_EQ(Indices(*image), c.expected);
}

const RleCase kRleCases[] = {
    {"Rle8RunsFillRowsBottomFirst",
     8,
     4,
     RleStream().Run(3, 1).Run(1, 2).EndOfLine().Run(4, 3).EndOfLine().EndOfBitmap(),
     {"3333", "1112"}},
    {"Rle8LastRowNeedsNoEndOfLine",
     8,
     4,
     RleStream().Run(4, 1).EndOfLine().Run(4, 2).EndOfBitmap(),
     {"2222", "1111"}},
    {"Rle8EndOfLineLeavesRestOfRowAtIndexZero",
     8,
     4,
     RleStream().Run(1, 9).EndOfLine().Run(2, 8).EndOfBitmap(),
     {"8800", "9000"}},
    {"Rle8EarlyEndLeavesRowsAboveAtIndexZero",
     8,
     3,
     RleStream().Run(2, 7).EndOfBitmap(),
     {"000", "000", "770"}},
    {"Rle8AbsoluteOddCountIsPaddedToSixteenBits",
     8,
     4,
     RleStream()
         .Absolute(3, {1, 2, 3})
         .Run(1, 4)
         .EndOfLine()
         .Absolute(4, {5, 6, 7, 8})
         .EndOfBitmap(),
     {"5678", "1234"}},
    {"Rle8DeltaMovesRightAndUp",
     8,
     4,
     RleStream().Run(1, 5).Delta(2, 1).Run(1, 6).EndOfBitmap(),
     {"0006", "5000"}},
    {"Rle8DeltaToRowEndThenEndOfLine",
     8,
     3,
     RleStream().Delta(3, 0).EndOfLine().Run(3, 0xA).EndOfBitmap(),
     {"AAA", "000"}},
    {"Rle8ZeroDeltaMovesNothing", 8, 2, RleStream().Delta(0, 0).Run(2, 0xF).EndOfBitmap(), {"FF"}},
    {"Rle8LongRowOfMaximalRuns",
     8,
     510,
     RleStream().Run(255, 3).Run(255, 4).EndOfBitmap(),
     {std::string(255, '3') + std::string(255, '4')}},
    // Runs may reach into the row's padding to 32 bits; what lies there is
    // dropped unread, even an index past the palette.
    {"Rle8RunIntoRowPaddingIsDropped",
     8,
     3,
     RleStream().Run(3, 1).Run(1, 0xEE).EndOfLine().Run(4, 2).EndOfBitmap(),
     {"222", "111"}},
    {"Rle8AbsoluteIntoRowPaddingIsDropped",
     8,
     3,
     RleStream().Absolute(4, {4, 5, 6, 0xFF}).EndOfBitmap(),
     {"000", "456"}},
    {"Rle4RunIntoRowPaddingIsDropped", 4, 5, RleStream().Run(8, 0x12).EndOfBitmap(), {"12121"}},
    {"Rle4RunAlternatesNibblesHighFirst",
     4,
     4,
     RleStream().Run(4, 0x12).EndOfLine().Run(3, 0x34).Run(1, 0x50).EndOfBitmap(),
     {"3435", "1212"}},
    {"Rle4AbsoluteOddCountUsesHighNibbleOfLastByte",
     4,
     5,
     RleStream()
         .Absolute(5, {0x12, 0x34, 0x5F})
         .EndOfLine()
         .Absolute(3, {0xAB, 0xC0})
         .EndOfBitmap(),
     {"ABC00", "12345"}},
    {"Rle4DeltaAndRunTogether",
     4,
     4,
     RleStream().Delta(1, 1).Run(2, 0xEE).EndOfBitmap(),
     {"0EE0", "0000"}},
};

INSTANTIATE_TEST_SUITE_P(StripLoader, RleDecoding, ::testing::ValuesIn(kRleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Streams that leave the picture or the file ----------------------------

struct BrokenRle {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const BrokenRle& c, std::ostream* os) { *os << c.name; }

class BrokenRleFile : public ::testing::TestWithParam<BrokenRle> {};

TEST_P(BrokenRleFile, IsRefused) { EXPECT_FALSE(DecodeStripBitmap(GetParam().bytes).has_value()); }

// Every stream but the cut ones ends with the end-of-bitmap mark, so what
// makes it invalid is the op the case names. 4 x 2 pictures.
QByteArray Rle8(const RleStream& s, int colours = 16) { return RleFile(8, 4, 2, s, colours); }
QByteArray Rle4(const RleStream& s, int colours = 16) { return RleFile(4, 4, 2, s, colours); }

QByteArray WithFields(QByteArray bytes, qsizetype at, quint32 value)
{
    Put32(bytes, at, value);
    return bytes;
}

const BrokenRle kBrokenRle[] = {
    // Runs and moves that leave the picture.
    {"RunPastRowEnd", Rle8(RleStream().Run(5, 1).EndOfBitmap())},
    {"RunPastRowPadding", RleFile(8, 3, 1, RleStream().Run(5, 1).EndOfBitmap())},
    {"Rle4RunPastRowPadding", RleFile(4, 5, 1, RleStream().Run(9, 0x11).EndOfBitmap())},
    {"RunPastRowEndAfterPixels", Rle8(RleStream().Run(3, 1).Run(2, 1).EndOfBitmap())},
    {"AbsolutePastRowEnd", Rle8(RleStream().Absolute(5, {1, 2, 3, 4, 5}).EndOfBitmap())},
    {"Rle4AbsolutePastRowPadding",
     Rle4(RleStream().Absolute(9, {0x11, 0x11, 0x11, 0x11, 0x10}).EndOfBitmap())},
    {"DeltaPastRight", Rle8(RleStream().Delta(5, 0).EndOfBitmap())},
    {"DeltaPastRightAfterPixels", Rle8(RleStream().Run(2, 1).Delta(3, 0).EndOfBitmap())},
    {"DeltaPastTop", Rle8(RleStream().Delta(0, 2).EndOfBitmap())},
    {"DeltaFarPastTop", Rle8(RleStream().Delta(255, 255).EndOfBitmap())},
    {"RunAboveLastRow",
     Rle8(RleStream().Run(4, 1).EndOfLine().Run(4, 1).EndOfLine().Run(1, 1).EndOfBitmap())},
    {"EndOfLinePastLastRow", Rle8(RleStream().EndOfLine().EndOfLine().EndOfLine().EndOfBitmap())},
    // Indices past the palette.
    {"RunIndexPastPalette", Rle8(RleStream().Run(1, 2).EndOfBitmap(), 2)},
    {"AbsoluteIndexPastPalette", Rle8(RleStream().Absolute(3, {0, 1, 2}).EndOfBitmap(), 2)},
    {"Rle4RunLowNibblePastPalette", Rle4(RleStream().Run(2, 0x03).EndOfBitmap(), 3)},
    {"Rle4AbsoluteNibblePastPalette", Rle4(RleStream().Absolute(3, {0x00, 0x30}).EndOfBitmap(), 3)},
    // Cut short: the stream ends before its end-of-bitmap mark.
    {"NoPixelData", Rle8(RleStream())},
    {"NoEndOfBitmap", Rle8(RleStream().Run(4, 1).EndOfLine().Run(4, 1).EndOfLine())},
    {"CutInsidePair", Rle8(RleStream().Run(4, 1).Add({0}))},
    {"CutInsideDelta", Rle8(RleStream().Add({0, 2, 1}))},
    {"CutInsideAbsolute", Rle8(RleStream().Add({0, 4, 1, 2}))},
    {"AbsolutePaddingMissingAtEnd", Rle8(RleStream().Add({0, 3, 1, 2, 3}))},
    {"Rle4CutInsideAbsolute", Rle4(RleStream().Add({0, 4, 0x12}))},
    // Headers run-length data cannot have.
    {"TopDownRle8", WithFields(Rle8(RleStream().EndOfBitmap()), kOffHeight, quint32(-2))},
    {"Rle8OnFourBits", WithFields(Rle4(RleStream().EndOfBitmap()), kOffCompression, kBmpRle8)},
    {"Rle4OnEightBits", WithFields(Rle8(RleStream().EndOfBitmap()), kOffCompression, kBmpRle4)},
    {"PixelOffsetPastEnd",
     WithFields(Rle8(RleStream().EndOfBitmap()), kOffPixelOffset, 0xFFFFFF00)},
    {"HugeDimensions", WithFields(WithFields(Rle8(RleStream().EndOfBitmap()), kOffWidth, 100000),
                                  kOffHeight, 100000)},
};

INSTANTIATE_TEST_SUITE_P(StripLoader, BrokenRleFile, ::testing::ValuesIn(kBrokenRle),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Strips compressed by others -------------------------------------------

QImage SourceFile(const char* relative)
{
    QFile file(QStringLiteral(VELANTO_SOURCE_DIR "/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    const auto image = DecodeStripBitmap(file.readAll());
    EXPECT_TRUE(image.has_value()) << relative;
    return image.value_or(QImage());
}

// The digit strip as ImageMagick 6.9 writes it with "-compress RLE" (RLE8,
// an end of line after every row): the same pixels as the uncompressed one.
TEST(RleStrips, FileCompressedByAnImageEditorDecodesToTheSamePixels)
{
    const QImage compressed = SourceFile("tests/platform/data/hex_digits_rle8.bmp");
    const QImage original = SourceFile("assets/hex_digits.bmp");
    ASSERT_FALSE(compressed.isNull());
    EXPECT_EQ(compressed.convertToFormat(QImage::Format_RGB32),
              original.convertToFormat(QImage::Format_RGB32));
}

// The device strips, each compressed as RLE8, and the 16-colour digit strip
// as RLE4 and RLE8: the same pixels, so a teacher's compressed copy shows as
// the uncompressed one does.
TEST(RleStrips, RealStripsCompressedDecodeToTheSamePixels)
{
    struct Strip {
        const char* file;
        int bitCount;
    };
    for (const Strip& s : {Strip{"devices/escalBMP.bmp", 8}, Strip{"devices/puerta2.bmp", 8},
                           Strip{"devices/barrera2.bmp", 8}, Strip{"assets/hex_digits.bmp", 4},
                           Strip{"assets/hex_digits.bmp", 8}}) {
        const QImage original = SourceFile(s.file);
        ASSERT_FALSE(original.isNull());
        const QByteArray bytes = MakeBmp({.width = original.width(),
                                          .height = original.height(),
                                          .bitCount = quint16(s.bitCount),
                                          .compression = s.bitCount == 8 ? kBmpRle8 : kBmpRle4,
                                          .colorsUsed = quint32(original.colorCount())},
                                         original.colorTable(), EncodeRle(original, s.bitCount));
        const auto decoded = DecodeStripBitmap(bytes);
        ASSERT_TRUE(decoded.has_value()) << s.file << " as RLE" << s.bitCount;
        EXPECT_EQ(*decoded, original) << s.file << " as RLE" << s.bitCount;
    }
}

}  // namespace
