// Writes small GIF files field by field, so a test can break any field.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

struct GifFrame {
    std::uint16_t left = 0, top = 0, width = 16, height = 16;
    int lzwCodeSize = 2;      // the byte written before the image data
    std::uint16_t delay = 5;  // hundredths of a second
    long pixelsEncoded = -1;  // fewer pixels than the frame declares; -1: all
};

struct GifLayout {
    std::uint16_t screenWidth = 16, screenHeight = 16;
    int paletteBits = 2;             // global palette of 2^bits entries; 0: none
    int paletteEntriesWritten = -1;  // fewer than declared cuts the palette short
    bool loop = true;                // the application extension that loops
    std::vector<GifFrame> frames = {GifFrame{}, GifFrame{}};
};

// Pixels are index (frame number mod 4), encoded with a clear code often
// enough that the code width never grows.
QByteArray WriteGif(const GifLayout& layout);
