// GIF files for tests, written field by field so that a test can also break
// any field: sizes, code sizes, a palette cut short, data cut short.
#pragma once

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

struct GifFrame {
    std::uint16_t left = 0, top = 0, width = 16, height = 16;
    int lzwCodeSize = 2;        // the byte written before the image data
    std::uint16_t delay = 5;    // hundredths of a second
    long pixelsEncoded = -1;    // fewer pixels than the frame declares; -1: all
    int transparentIndex = -1;  // the palette index that shows through; -1: none
    // Palette indices, row by row; empty: every pixel is (frame number mod 4).
    std::vector<std::uint8_t> pixels = {};
};

struct GifLayout {
    std::uint16_t screenWidth = 16, screenHeight = 16;
    int paletteBits = 2;  // global palette of 2^bits entries; 0: none
    // The palette's first colours; the entries after them are black.
    std::vector<QRgb> colours = {qRgb(0, 255, 0), qRgb(85, 195, 40), qRgb(170, 135, 80),
                                 qRgb(255, 75, 120)};
    int paletteEntriesWritten = -1;  // fewer than declared cuts the palette short
    bool loop = true;                // the application extension that loops
    std::vector<GifFrame> frames = {GifFrame{}, GifFrame{}};
};

// The bytes of a GIF89a file laid out as `layout`. The image data holds only
// literal codes, with a clear code often enough that the code width never grows.
QByteArray GifFile(const GifLayout& layout);
