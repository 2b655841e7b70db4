// Windows BMP files built byte by byte for the tests: every header field can
// be set to any value, valid or not, and the pixel rows are stored as given.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

#include <initializer_list>

// Field offsets in a BMP file (file header, then the info header at 14).
inline constexpr qsizetype kOffPixelOffset = 10;
inline constexpr qsizetype kOffInfoSize = 14;
inline constexpr qsizetype kOffWidth = 18;
inline constexpr qsizetype kOffHeight = 22;
inline constexpr qsizetype kOffPlanes = 26;
inline constexpr qsizetype kOffBitCount = 28;
inline constexpr qsizetype kOffCompression = 30;
inline constexpr qsizetype kOffColorsUsed = 46;
inline constexpr qsizetype kOffMasks = 54;  // after a 40-byte info header, or inside a V4/V5 one

// Little-endian writes over bytes that already exist.
inline void Put16(QByteArray& b, qsizetype at, quint16 v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

inline void Put32(QByteArray& b, qsizetype at, quint32 v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

inline void Append32(QByteArray& b, quint32 v)
{
    b.append(4, '\0');
    Put32(b, b.size() - 4, v);
}

struct BmpFields {
    qint32 width = 0;
    qint32 height = 0;
    quint16 bitCount = 8;
    quint32 compression = 0;
    quint32 colorsUsed = 0;
    quint32 infoSize = 40;
    QList<quint32> masks = {};  // written after a 40-byte header, inside a larger one
};

// Writes a BMP file: headers, masks, palette, then the stored rows exactly as
// given (bottom row first unless the height is negative, each row padded).
inline QByteArray MakeBmp(const BmpFields& f, const QList<QRgb>& palette, const QByteArray& rows)
{
    QByteArray b(14 + f.infoSize, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, kOffInfoSize, f.infoSize);
    Put32(b, kOffWidth, quint32(f.width));
    Put32(b, kOffHeight, quint32(f.height));
    Put16(b, kOffPlanes, 1);
    Put16(b, kOffBitCount, f.bitCount);
    Put32(b, kOffCompression, f.compression);
    Put32(b, kOffColorsUsed, f.colorsUsed);
    for (qsizetype i = 0; i < f.masks.size(); ++i) {
        if (f.infoSize > 40)
            Put32(b, kOffMasks + 4 * i, f.masks[i]);
        else
            Append32(b, f.masks[i]);
    }
    for (QRgb c : palette) {
        const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
        b.append(entry, 4);
    }
    Put32(b, kOffPixelOffset, quint32(b.size()));
    b.append(rows);
    Put32(b, 2, quint32(b.size()));
    return b;
}

// Bytes from a list of values 0..255, for pixel rows and palettes.
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b.append(char(v));
    return b;
}

// Compression codes for BmpFields::compression.
inline constexpr quint32 kBmpRle8 = 1;
inline constexpr quint32 kBmpRle4 = 2;

// Run-length pixel data (RLE8, RLE4) written op by op, bottom row first: each
// op stores exactly its bytes, so a test can write broken streams as well.
struct RleStream {
    QByteArray bytes;

    // count pixels of one value byte: an index (RLE8), or two nibbles that
    // alternate, high first (RLE4).
    RleStream& Run(int count, int value) { return Add({count, value}); }
    // count pixels stored as they are: the stored bytes, padded to 16 bits.
    RleStream& Absolute(int count, std::initializer_list<int> stored)
    {
        Add({0, count});
        Add(stored);
        if (bytes.size() % 2) bytes.append('\0');
        return *this;
    }
    RleStream& EndOfLine() { return Add({0, 0}); }
    RleStream& EndOfBitmap() { return Add({0, 1}); }
    RleStream& Delta(int right, int up) { return Add({0, 2, right, up}); }
    // Bytes as given, for streams cut or padded wrongly.
    RleStream& Add(std::initializer_list<int> values)
    {
        for (int v : values) bytes.append(char(v));
        return *this;
    }
};

// An 8-bit indexed picture (indices below 16 for RLE4) encoded as an image
// editor does: runs of one index, stored spans of three or more pixels
// between them, an end of line after every row and the end-of-bitmap mark.
inline QByteArray EncodeRle(const QImage& indexed, int bitCount)
{
    RleStream out;
    const auto pack = [bitCount](int index) { return bitCount == 4 ? index * 0x11 : index; };
    for (int y = indexed.height() - 1; y >= 0; --y) {
        const uchar* line = indexed.constScanLine(y);
        const int width = indexed.width();
        int x = 0;
        while (x < width) {
            int same = 1;
            while (x + same < width && same < 255 && line[x + same] == line[x]) ++same;
            if (same >= 3 || x + same == width) {
                out.Run(same, pack(line[x]));
                x += same;
                continue;
            }
            // A stored span up to the next run of three or the row's end.
            int span = 0;
            while (x + span < width && span < 255 &&
                   !(x + span + 2 < width && line[x + span] == line[x + span + 1] &&
                     line[x + span] == line[x + span + 2]))
                ++span;
            if (span < 3) {
                out.Run(1, pack(line[x]));
                ++x;
                continue;
            }
            out.Add({0, span});
            for (int i = 0; i < span; i += (bitCount == 4 ? 2 : 1)) {
                if (bitCount == 8)
                    out.bytes.append(char(line[x + i]));
                else
                    out.bytes.append(
                        char((line[x + i] << 4) | (i + 1 < span ? line[x + i + 1] : 0)));
            }
            if (out.bytes.size() % 2) out.bytes.append('\0');
            x += span;
        }
        out.EndOfLine();
    }
    out.EndOfBitmap();
    return out.bytes;
}
