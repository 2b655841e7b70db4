// Animated GIF picture: shows the first frame from the start and runs the
// animation on request.
#pragma once

#include <QString>
#include <QWidget>

class QMovie;

class AnimatedPicture : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedPicture(QWidget* parent = nullptr);

    // A file or resource path, e.g. ":/assets/motor_cw.gif".
    void SetFileName(const QString& fileName);

    // Scale the picture to the control instead of showing it at its own size.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    // True runs the animation round and round; false stops on the frame shown.
    bool Animate() const { return animate_; }
    void SetAnimate(bool animate);

    // The accessible description while the picture stands still and while
    // it runs; it follows Animate from now on.
    void SetDescriptions(const QString& still, const QString& running);

    // The movie behind the picture, for inspection.
    QMovie* Movie() const { return movie_; }
    int CurrentFrameNumber() const;
    int FrameCount() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnFinished();
    void Describe();

    QMovie* movie_;
    bool stretch_ = false;
    bool animate_ = false;
    QString still_;
    QString running_;
};
