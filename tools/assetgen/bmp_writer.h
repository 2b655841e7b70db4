// Windows BMP files (BITMAPFILEHEADER + BITMAPINFOHEADER, bottom-up rows
// padded to 4 bytes): palette pictures of 4 or 8 bits and 24-bit true colour.
#pragma once

#include "palette.h"

#include <QString>

// `bitsPerPixel` is 4 or 8; the palette is padded with black to 16 or 256 entries.
bool WriteIndexedBmp(const QString& path, const IndexedImage& image, int bitsPerPixel);
bool WriteTrueColourBmp(const QString& path, const QImage& image);

// Reduces `drawing` to a palette of 2^bitsPerPixel colours (keeping `required`
// exactly) and writes it.
bool SavePaletteBmp(const QString& path, const QImage& drawing, int bitsPerPixel,
                    const QList<QRgb>& required = {});
