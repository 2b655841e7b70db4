// Frame-strip animator: shows one frame of a strip of equal frames laid side
// by side and steps through them on a timer of its own.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>

class QTimer;

enum TLedStatus : std::uint8_t { lsOff, lsOn, lsBlink };

// How a strip of equal frames laid side by side is cut: frame k (counted
// from 1) is the k-th block of frameWidth columns, as high as the strip.
struct StripFrames {
    int frameWidth = 0;
    int height = 0;
    int count = 1;

    // `count` frames cut from `strip`; columns left over on the right are never shown.
    static StripFrames Cut(QSize strip, int count)
    {
        return {strip.width() / count, strip.height(), count};
    }
    QSize FrameSize() const { return {frameWidth, height}; }
    QRect SourceRect(int frame) const { return {(frame - 1) * frameWidth, 0, frameWidth, height}; }
    // The frame drawn for `frame`: itself, or the last one for a frame past the
    // end (a strip with fewer frames loaded under a later frame); 0, drawn
    // black, for a frame before the first, which no caller sets.
    int Shown(int frame) const
    {
        if (frame < 1) return 0;
        return frame > count ? count : frame;
    }
};

class TPlayFrame : public QWidget {
    Q_OBJECT
public:
    explicit TPlayFrame(QWidget* parent = nullptr);

    const QImage& ImagenBMP() const { return strip_; }
    void SetImagenBMP(const QImage& picture);
    // A strip loaded into the owned picture in place, as a file is: the frame
    // width, frame count and frame stay until the caller sets NFrames.
    void LoadImagenBMP(QImage picture) { strip_ = std::move(picture); }

    std::uint16_t NFrames() const { return nFrames_; }
    void SetNFrames(std::uint16_t frames);
    std::uint16_t FrameActual() const { return frameActual_; }
    void SetFrameActual(std::uint16_t frame);
    std::uint16_t BlinkRate() const { return blinkRate_; }
    void SetBlinkRate(std::uint16_t milliseconds);
    TLedStatus LedStatus() const { return ledStatus_; }
    void SetLedStatus(TLedStatus status);
    bool Sentido() const { return sentido_; }
    void SetSentido(bool forwards);
    bool FrameStop() const { return frameStop_; }
    void SetFrameStop(bool stop);

    int FrameWidth() const { return frameWidth_; }
    // The frames as the next paint cuts them: the frame width as last set, the
    // strip's height as it is now (a strip loaded in place changes only that).
    StripFrames Frames() const { return {frameWidth_, strip_.height(), nFrames_}; }
    // Where the current frame comes from and goes to, as the next paint uses them.
    QRect SourceRect() const;
    QRect DestRect() const;
    // How the frame shown is read out to assistive technology; without a
    // describer, "fotograma k de N".
    using FrameDescriber = std::function<QString(const TPlayFrame&)>;
    void SetFrameDescriber(FrameDescriber describe);
    QString FrameText() const;

    // The blink timer; exists exactly while LedStatus is lsBlink.
    const QTimer* BlinkTimer() const { return blinkTimer_; }

    void PlayForwardToEnd();
    void PlayBackwardToStart();
    // One step of a run; the blink timer calls it.
    void Tick();

    QSize sizeHint() const override;

signals:
    void OnStopped(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Tells assistive technology the frame text when it changed (a new
    // frame, a run starting or ending).
    void AnnounceFrame();

    QImage strip_;
    QTimer* blinkTimer_ = nullptr;
    std::uint16_t nFrames_ = 1;
    int frameWidth_ = 60;
    std::uint16_t frameActual_ = 1;
    bool sentido_ = true;
    bool frameStop_ = false;
    std::uint16_t blinkRate_ = 1000;
    TLedStatus ledStatus_ = lsOff;
    FrameDescriber describe_;
    QString spoken_;  // the frame text last told
};
