// The device strips' decoder for Windows BMP files: ours, not Qt's BMP
// reader, which returns a full-size picture for a file cut short and accepts
// pixel indices past the palette.
//
// A strip file is outside input, so the decoder trusts nothing in it: every
// header field is checked against the file's length and against a memory
// bound before a single pixel is decoded, and a file that fails any check is
// refused whole.
#pragma once

#include <QByteArrayView>
#include <QImage>

#include <cstdint>
#include <optional>

// Largest strip file read or decoded. A real strip (3200 x 200, 8 bits) is
// about 650 KB; a 24-bit one about 1.9 MB.
inline constexpr std::int64_t kMaxStripFileBytes = std::int64_t{8} * 1024 * 1024;

// Largest picture decoded: width x height. A real strip has 640,000 pixels;
// the bound keeps the decoded picture at most 16 MiB (4 bytes a pixel).
inline constexpr std::int64_t kMaxStripPixels = std::int64_t{4} * 1024 * 1024;

// Decodes a Windows BMP held in memory. A pure function of the bytes (no
// files, no globals), so it can be fuzzed directly.
//
// Accepted: file header "BM"; info header of 40 (BITMAPINFOHEADER), 108 (V4)
// or 124 (V5) bytes; one plane; width > 0; height != 0 (negative: rows stored
// top-down); uncompressed 1, 4 and 8 bits with a palette, 16, 24 and 32 bits
// direct; bit fields for 16 and 32 bits; run-length compressed 8 bits (RLE8)
// and 4 bits (RLE4), bottom-up only, ended by their end-of-picture mark.
// Refused: every other header size, depth and compression (JPEG, PNG), a
// palette longer than the depth allows or running past the pixel offset, a
// pixel index past the palette's end, pixel data that does not fit in the
// bytes, a run or move that leaves the picture (a run may reach into its
// row's padding to 32 bits, where its pixels are dropped, as ImageMagick
// writes them), run-length data cut short,
// more than kMaxStripPixels pixels or more than kMaxStripFileBytes bytes.
// Fields that only describe (the file size in the file header, the image
// size, the resolution) are not relied on.
//
// Result: Format_Indexed8 with the file's palette for 1, 4 and 8 bits (and
// the run-length forms, where pixels no run reaches keep index 0);
// Format_RGB32 for direct colour, or Format_ARGB32 when a V4/V5 header with
// bit fields declares an alpha mask.
std::optional<QImage> DecodeStripBitmap(QByteArrayView bytes);
