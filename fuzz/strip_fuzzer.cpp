// Fuzz target: the device strip decoder, bytes in.
#include "platform/bmp_decoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<QImage> image = DecodeStripBitmap(
        QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!image) return 0;
    // An accepted picture must be whole and within the bound: read its corners
    // so a short buffer shows under the address sanitizer.
    if (image->isNull() || image->width() <= 0 || image->height() <= 0 ||
        std::int64_t{image->width()} * image->height() > kMaxStripPixels)
        std::abort();
    volatile QRgb sink = image->pixel(0, 0);
    sink = image->pixel(image->width() - 1, image->height() - 1);
    (void)sink;
    return 0;
}

#ifdef VELANTO_CORPUS_RUNNER
#include "corpus_runner.h"
#endif
