/*
 * Writes uncompressed BMP files in three ways: a 4- or 8-bit paletted picture from an
 * IndexedImage, a 24-bit picture from any QImage, or a drawing quantised to a palette built for
 * it. Each writer first assembles the whole file in memory: the headers, then the palette if there
 * is one, then the rows from bottom to top, each padded with zeros to a multiple of four bytes.
 * The file is then written in one call, and any open failure or short write is returned as false.
 */
#include "bmp_writer.h"

#include <QByteArray>
#include <QFile>

namespace {

// BMP header fields are little-endian, so the low byte goes out first.
void Put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) out.append(char((v >> shift) & 0xff));
}

// Rounds each row up to a whole number of 32-bit words. For example, width 5 at 24 bits is 120
// bits, and (120 + 31) / 32 = 4 words, giving 16 bytes.
int RowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// File header and info header for a picture whose rows and palette follow.
QByteArray Headers(int width, int height, int bitsPerPixel, int paletteEntries)
{
    // Pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry. For 256 entries that is 14 + 40 + 1024 = 1078.
    const std::uint32_t pixelOffset = 14 + 40 + 4 * std::uint32_t(paletteEntries);
    const std::uint32_t imageSize = std::uint32_t(RowBytes(width, bitsPerPixel)) * height;
    QByteArray out;
    out.append("BM");
    Put32(out, pixelOffset + imageSize);  // bfSize
    Put32(out, 0);                        // bfReserved1, bfReserved2
    Put32(out, pixelOffset);              // bfOffBits
    Put32(out, 40);                       // biSize
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));  // positive: bottom-up rows
    Put16(out, 1);                      // biPlanes
    Put16(out, std::uint16_t(bitsPerPixel));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 3780);  // 96 dpi
    Put32(out, 3780);
    Put32(out, std::uint32_t(paletteEntries));  // biClrUsed
    Put32(out, 0);                              // biClrImportant: all
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace

bool WriteIndexedBmp(const QString& path, const IndexedImage& image, int bitsPerPixel)
{
    // Depths other than 4 and 8 are refused, as are palettes with more colours than the index
    // width can address.
    if ((bitsPerPixel != 4 && bitsPerPixel != 8) || image.palette.size() > (1 << bitsPerPixel))
        return false;
    // The palette is always written at full size, with unused entries filled black, and is stored
    // in blue, green, red, zero order.
    const int entries = 1 << bitsPerPixel;
    QByteArray out = Headers(image.width, image.height, bitsPerPixel, entries);
    for (int i = 0; i < entries; ++i) {
        const QRgb c = i < image.palette.size() ? image.palette[i] : qRgb(0, 0, 0);
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    const int rowBytes = RowBytes(image.width, bitsPerPixel);
    for (int y = image.height - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.At(x, y);
            // At 4 bits, two pixels share a byte with even x in the high nibble. Indices are OR-ed
            // in unmasked, so each must be below 16.
            if (bitsPerPixel == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    return WriteFile(path, out);
}

bool WriteTrueColourBmp(const QString& path, const QImage& image)
{
    // The picture is converted to RGB32 first, so pixel() gives a colour for any source format.
    // Each pixel is written as blue, green, red bytes with no alpha.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QByteArray out = Headers(rgb.width(), rgb.height(), 24, 0);
    const int rowBytes = RowBytes(rgb.width(), 24);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            row[3 * x] = char(qBlue(c));
            row[3 * x + 1] = char(qGreen(c));
            row[3 * x + 2] = char(qRed(c));
        }
        out.append(row);
    }
    return WriteFile(path, out);
}

bool SavePaletteBmp(const QString& path, const QImage& drawing, int bitsPerPixel,
                    const QList<QRgb>& required)
{
    // The palette has 1 << bitsPerPixel entries and is built to include the required colours. The
    // quantised picture then goes through the indexed writer and its checks.
    const QList<QRgb> palette = BuildPalette(drawing, 1 << bitsPerPixel, required);
    return WriteIndexedBmp(path, Quantise(drawing, palette), bitsPerPixel);
}
