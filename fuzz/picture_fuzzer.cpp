// Fuzz target: the picture loading the window does with its asset bytes,
// QImage on BMP data and QMovie on GIF data, every frame decoded.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QMovie>

#include <cstdint>

namespace {
// Bounds one input's work: a GIF with thousands of frames is cut short.
constexpr int kMaxFrames = 64;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The movie keeps its frames as pixmaps, which need a GUI application;
    // the offscreen platform needs no display. The GIF reader is a plugin the
    // application finds.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage bitmap;
    if (bitmap.loadFromData(bytes, "BMP")) {
        volatile QRgb sink = bitmap.pixel(bitmap.width() - 1, bitmap.height() - 1);
        (void)sink;
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QMovie movie(&buffer, "GIF");
    movie.setCacheMode(QMovie::CacheAll);
    if (movie.isValid()) {
        movie.jumpToFrame(0);
        for (int i = 0; i < kMaxFrames && movie.jumpToNextFrame(); ++i) {
            const QImage frame = movie.currentImage();
            if (!frame.isNull()) {
                volatile QRgb sink = frame.pixel(frame.width() - 1, frame.height() - 1);
                (void)sink;
            }
        }
    }
    return 0;
}

#ifdef VELANTO_CORPUS_RUNNER
#include "corpus_runner.h"
#endif
