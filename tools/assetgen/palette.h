// Colour reduction: palettes built from a drawing, and mapping a drawing onto
// a palette, for the BMP and GIF writers.
#pragma once

#include <QImage>
#include <QList>

#include <cstdint>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    QList<QRgb> palette;                // opaque colours, at most 256
    std::vector<std::uint8_t> indices;  // width * height, top row first
    std::uint8_t At(int x, int y) const { return indices[std::size_t(y) * width + x]; }
};

// The palette of `image`: its exact colours when they fit in `maxColours`,
// otherwise the `required` colours followed by a median cut of the others.
// `required` colours are always present, in the order given, first.
QList<QRgb> BuildPalette(const QImage& image, int maxColours, const QList<QRgb>& required = {});

// Every pixel of `image` (alpha ignored) mapped to its nearest palette entry.
IndexedImage Quantise(const QImage& image, const QList<QRgb>& palette);
