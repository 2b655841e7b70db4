// Windows BMP files built byte by byte for the tests: every header field can
// be set to any value, valid or not, and the pixel rows are stored as given.
#pragma once

#include <QByteArray>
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
