// Readers of the raw headers of the picture files, independent of Qt's
// decoders: what the BMP header declares and what a GIF animation holds.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <optional>

struct BmpHeader {
    int width = 0;
    int height = 0;  // positive: rows stored bottom-up
    int bitCount = 0;
    int paletteEntries = 0;  // entries actually stored before the pixels
    QList<QRgb> palette;
};
std::optional<BmpHeader> ReadBmpHeader(const QByteArray& file);

struct GifFrameInfo {
    int delayCentiseconds = -1;
    bool transparent = false;
    int transparentIndex = -1;
};

struct GifSummary {
    bool gif89a = false;
    int width = 0;
    int height = 0;
    QList<QRgb> globalPalette;
    std::optional<int> loopCount;  // from the NETSCAPE2.0 extension
    QList<GifFrameInfo> frames;    // one per image, with its control extension
};
std::optional<GifSummary> ReadGifSummary(const QByteArray& file);
