/*
 * Writes an animated GIF with giflib from frames drawn as images. The frames are first laid side
 * by side in one strip, so a single palette and one quantised index image serve every frame. The
 * file then gets a global colour map and a loop extension. Each frame follows with a graphics
 * control block and rows copied from its slice of the strip. White is passed first to the palette,
 * and entry 0 is marked transparent in every frame.
 */
#include "gif_writer.h"

#include "palette.h"

#include <QFile>

#include <gif_lib.h>
#include <memory>

namespace {

const QRgb kTransparentWhite = qRgb(255, 255, 255);

// Frames laid side by side, transparent pixels turned white, so one palette
// and one quantisation serve them all.
QImage Flatten(const QList<QImage>& frames)
{
    const QSize size = frames.front().size();
    // The strip is frames × width wide, so 8 frames of 97 px give 776 by 97. Converting each frame
    // to straight ARGB32 first lets an edge pixel keep its own colour when its alpha is forced to
    // opaque.
    QImage strip(size.width() * int(frames.size()), size.height(), QImage::Format_RGB32);
    for (int f = 0; f < frames.size(); ++f) {
        const QImage frame = frames[f].convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb c = frame.pixel(x, y);
                strip.setPixel(f * size.width() + x, y,
                               qAlpha(c) < 128 ? kTransparentWhite : (c | 0xff000000u));
            }
    }
    return strip;
}

// Deleter that closes the file on any early return; the close's error code is dropped.
struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

bool PutLoopExtension(GifFileType* gif)
{
    // Data sub-block 1 carries a little-endian loop count, and a count of 0 means repeat without
    // end.
    static const GifByteType kLoopForever[3] = {1, 0, 0};  // sub-block 1, count 0
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, kLoopForever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int colourBits,
                      int delayCentiseconds, const QList<QRgb>& required)
{
    // A GIF colour table holds 2 to 256 entries, hence 1 to 8 bits.
    if (frames.isEmpty() || colourBits < 1 || colourBits > 8) return false;
    const int width = frames.front().width();
    const int height = frames.front().height();
    const QImage strip = Flatten(frames);
    const QList<QRgb> palette =
        BuildPalette(strip, 1 << colourBits, QList<QRgb>{kTransparentWhite} + required);
    const IndexedImage indexed = Quantise(strip, palette);

    // The map is padded with black to the full 2^colourBits entries, the size declared in the
    // screen descriptor.
    std::vector<GifColorType> colours(std::size_t(1) << colourBits, GifColorType{0, 0, 0});
    for (int i = 0; i < palette.size(); ++i)
        colours[std::size_t(i)] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                   GifByteType(qBlue(palette[i]))};
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    if (!map) return false;

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(
        EGifOpenFileName(path.toLocal8Bit().constData(), false, &error));
    bool ok = gif != nullptr;
    if (ok) {
        // GIF89a is needed for the loop and graphics control extensions.
        EGifSetGifVersion(gif.get(), true);
        ok = EGifPutScreenDesc(gif.get(), width, height, colourBits, 0, map) == GIF_OK &&
             PutLoopExtension(gif.get());
    }
    for (int f = 0; ok && f < frames.size(); ++f) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_BACKGROUND;  // clear before the next frame
        control.UserInputFlag = false;
        control.DelayTime = delayCentiseconds;
        control.TransparentColor = 0;  // white
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok =
            EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
            EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (int y = 0; ok && y < height; ++y) {
            // Row y of frame f is taken from strip columns f*width to f*width + width - 1.
            for (int x = 0; x < width; ++x) line[std::size_t(x)] = indexed.At(f * width + x, y);
            ok = EGifPutLine(gif.get(), line.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    if (gif) {
        // release hands the pointer over so GifCloser does not close it a second time; a failed
        // close fails the whole write.
        const int closed = EGifCloseFile(gif.release(), &error);
        ok = ok && closed == GIF_OK;
    }
    // giflib creates the file readable by its owner only.
    return ok && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther);
}
