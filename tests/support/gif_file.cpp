/*
 * Builds the bytes of a GIF89a file from a GifLayout, in order: the header and logical screen, an
 * optional global palette, an optional looping extension, then each frame's graphic control block,
 * image descriptor, code size byte and image data, and finally the trailer. Encode makes each
 * frame's data. BitWriter packs the codes into bytes, and Encode then cuts those bytes into
 * sub-blocks.
 */
#include "gif_file.h"

namespace {

// Little-endian order: 640 (0x0280) is written as 0x80, then 0x02.
void Put16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// LZW codes as the decoder reads them: least significant bit first.
class BitWriter {
public:
    void Put(unsigned code, int width)
    {
        for (int i = 0; i < width; ++i) {
            // Bit i of the code goes to bit `used_` of the byte being filled, so a code can
            // straddle two bytes.
            if (code & (1u << i)) current_ |= static_cast<std::uint8_t>(1u << used_);
            if (++used_ == 8) Flush();
        }
    }
    QByteArray Finish()
    {
        // A partly filled last byte is kept, with its unused high bits zero.
        if (used_) Flush();
        return bytes_;
    }

private:
    void Flush()
    {
        bytes_.append(static_cast<char>(current_));
        current_ = 0;
        used_ = 0;
    }
    QByteArray bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

// Image data of the first `count` pixels of a frame, in sub-blocks: literals
// only, a clear code before the table would need a wider code.
QByteArray Encode(const GifFrame& frame, long count, int number)
{
    // A nonsense code size still gets data, written as if it were 2.
    const int size = (frame.lzwCodeSize >= 2 && frame.lzwCodeSize <= 8) ? frame.lzwCodeSize : 2;
    // The end-of-information code is clear + 1, and the decoder's first new table entry is clear +
    // 2.
    const unsigned clear = 1u << size;
    const int width = size + 1;
    // With size 2: clear is 4, entries start at 6, and the two literals add one entry (7), which
    // stays below 8, where the width would grow.
    const long run = (1L << size) - 2;  // literals between clear codes
    const auto index = [&](long i) -> unsigned {
        // A pixel past the end of a given list reads as index 0.
        if (frame.pixels.empty()) return static_cast<unsigned>(number % 4);
        return i < static_cast<long>(frame.pixels.size()) ? frame.pixels[std::size_t(i)] : 0;
    };
    BitWriter bits;
    // With count 0, only the end code is written.
    for (long done = 0; done < count; done += run) {
        bits.Put(clear, width);
        // The mask keeps each literal below the clear code, so with size 2 the indices are 0..3.
        for (long i = done; i < count && i < done + run; ++i)
            bits.Put(index(i) & (clear - 1), width);
    }
    bits.Put(clear + 1, width);  // end of information
    const QByteArray data = bits.Finish();
    QByteArray blocks;
    // 600 bytes become sub-blocks of 255, 255 and 90 bytes, each preceded by its length.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        blocks.append(static_cast<char>(block.size()));
        blocks.append(block);
    }
    blocks.append('\0');
    return blocks;
}

}  // namespace

QByteArray GifFile(const GifLayout& layout)
{
    QByteArray out("GIF89a");
    Put16(out, layout.screenWidth);
    Put16(out, layout.screenHeight);
    const bool palette = layout.paletteBits > 0;
    // Bit 7 marks a global palette, and the low three bits hold bits - 1, so 2 bits gives 0x81.
    out.append(static_cast<char>(palette ? 0x80 | ((layout.paletteBits - 1) & 7) : 0));
    out.append('\0');  // background colour index
    out.append('\0');  // aspect ratio
    if (palette) {
        const int declared = 1 << layout.paletteBits;
        const int written =
            layout.paletteEntriesWritten < 0 ? declared : layout.paletteEntriesWritten;
        for (int i = 0; i < written; ++i) {
            const QRgb c = i < static_cast<int>(layout.colours.size())
                               ? layout.colours[std::size_t(i)]
                               : qRgb(0, 0, 0);
            out.append(static_cast<char>(qRed(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qBlue(c)));
        }
    }
    if (layout.loop) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        Put16(out, 0);  // loop for ever
        out.append('\0');
    }
    int number = 0;
    for (const GifFrame& frame : layout.frames) {
        const bool transparent = frame.transparentIndex >= 0;
        out.append("\x21\xF9\x04", 3);  // graphic control block
        out.append(static_cast<char>(transparent ? 0x01 : 0x00));
        Put16(out, frame.delay);
        out.append(static_cast<char>(transparent ? frame.transparentIndex : 0));
        out.append('\0');
        out.append(',');
        Put16(out, frame.left);
        Put16(out, frame.top);
        Put16(out, frame.width);
        Put16(out, frame.height);
        out.append('\0');  // no local palette, not interlaced
        // The byte is written as given, even outside 2..8, while Encode falls back to 2.
        out.append(static_cast<char>(frame.lzwCodeSize));
        // The product is taken in long, since 65535 * 65535 does not fit in 16 bits.
        const long pixels = long{frame.width} * frame.height;
        out.append(Encode(frame, frame.pixelsEncoded < 0 ? pixels : frame.pixelsEncoded, number++));
    }
    out.append(';');
    return out;
}
