/*
 * Parses the raw bytes of BMP and GIF files into the summaries declared in picture_files.h,
 * without Qt's image decoders. ReadBmpHeader reads little-endian fields at fixed offsets and
 * counts palette entries from the gap between the info header and the pixel data. ReadGifSummary
 * walks the block stream after the screen descriptor, collecting the global palette, the NETSCAPE
 * loop count and one frame record per image, each carrying the control extension read before it.
 * Both return nullopt on a file too short or malformed to read.
 */
#include "picture_files.h"

namespace {

int U16(const QByteArray& b, qsizetype at)
{
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8;
}

std::uint32_t U32(const QByteArray& b, qsizetype at)
{
    return std::uint32_t(U16(b, at)) | std::uint32_t(U16(b, at + 2)) << 16;
}

}  // namespace

std::optional<BmpHeader> ReadBmpHeader(const QByteArray& file)
{
    // 54 bytes is the 14-byte file header plus a 40-byte info header; the info header's own size,
    // at offset 14, must be at least 40.
    if (file.size() < 54 || !file.startsWith("BM") || U32(file, 14) < 40) return std::nullopt;
    BmpHeader h;
    const std::uint32_t pixelOffset = U32(file, 10);
    h.width = int(U32(file, 18));
    h.height = int(U32(file, 22));
    h.bitCount = U16(file, 28);
    // The palette follows the info header: with a 40-byte header it starts at 54, and a pixel
    // offset of 1078 gives (1078 - 54) / 4 = 256 entries.
    const qsizetype paletteStart = 14 + qsizetype(U32(file, 14));
    if (pixelOffset > std::uint32_t(file.size()) || pixelOffset < paletteStart) return std::nullopt;
    h.paletteEntries = int((pixelOffset - paletteStart) / 4);
    for (int i = 0; i < h.paletteEntries; ++i) {
        const qsizetype at = paletteStart + 4 * i;
        // Each palette entry is stored blue, green, red, then a reserved byte.
        h.palette.append(
            qRgb(std::uint8_t(file[at + 2]), std::uint8_t(file[at + 1]), std::uint8_t(file[at])));
    }
    return h;
}

std::optional<GifSummary> ReadGifSummary(const QByteArray& file)
{
    if (file.size() < 13 || !(file.startsWith("GIF89a") || file.startsWith("GIF87a")))
        return std::nullopt;
    GifSummary g;
    g.gif89a = file.startsWith("GIF89a");
    g.width = U16(file, 6);
    g.height = U16(file, 8);
    const std::uint8_t flags = std::uint8_t(file[10]);
    qsizetype at = 13;
    // True when n more bytes remain from the current position.
    const auto need = [&](qsizetype n) { return at + n <= file.size(); };
    if (flags & 0x80) {
        // The low three flag bits n give 2^(n+1) entries: 7 gives 256.
        const int entries = 1 << ((flags & 7) + 1);
        if (!need(3 * entries)) return std::nullopt;
        for (int i = 0; i < entries; ++i, at += 3)
            g.globalPalette.append(qRgb(std::uint8_t(file[at]), std::uint8_t(file[at + 1]),
                                        std::uint8_t(file[at + 2])));
    }
    // Skips a chain of data sub-blocks; false when the file ends inside it.
    const auto skipSubBlocks = [&]() {
        while (need(1)) {
            const int size = std::uint8_t(file[at++]);
            if (size == 0) return true;
            if (!need(size)) return false;
            at += size;
        }
        return false;
    };
    GifFrameInfo pending;
    while (need(1)) {
        const std::uint8_t tag = std::uint8_t(file[at++]);
        if (tag == 0x3B)  // trailer
            return g;
        if (tag == 0x21 && need(1)) {  // extension
            const std::uint8_t label = std::uint8_t(file[at++]);
            // Block size 4, then packed flags, a two-byte delay and the transparent index;
            // advancing 5 leaves the position on the terminator, which skipSubBlocks reads as a
            // zero size.
            if (label == 0xF9 && need(6) && file[at] == 4) {
                const std::uint8_t packed = std::uint8_t(file[at + 1]);
                pending.delayCentiseconds = U16(file, at + 2);
                pending.transparent = packed & 1;
                pending.transparentIndex = std::uint8_t(file[at + 4]);
                at += 5;
            } else if (label == 0xFF && need(12) && file[at] == 11 &&
                       file.mid(at + 1, 11) == "NETSCAPE2.0") {
                // Past the 11-byte identifier, the sub-block of size 3 with id 1 holds the loop
                // count; the position stays on it so skipSubBlocks passes it and the terminator.
                at += 12;
                if (need(4) && file[at] == 3 && file[at + 1] == 1) g.loopCount = U16(file, at + 2);
            }
            if (!skipSubBlocks()) return std::nullopt;
        } else if (tag == 0x2C && need(9)) {  // image
            // Nine descriptor bytes (position and size) with the flags last; a local palette, if
            // flagged, is skipped like the global one.
            const std::uint8_t imageFlags = std::uint8_t(file[at + 8]);
            at += 9;
            if (imageFlags & 0x80) at += 3 * (1 << ((imageFlags & 7) + 1));
            at += 1;  // LZW minimum code size
            if (!skipSubBlocks()) return std::nullopt;
            // The pending control values belong to this image only; resetting them gives a
            // following image without its own extension the defaults.
            g.frames.append(pending);
            pending = GifFrameInfo{};
        } else {
            // Any other tag, or a known one cut short, fails the whole read.
            return std::nullopt;
        }
    }
    return std::nullopt;  // no trailer
}
