// Check box that draws its own box and mark, or shows its state as one of two
// pictures. Used as lamp and as switch.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
enum TCheckType : std::uint8_t { ctBitMap, ctCheckMark, ctVCheckMark, ctCross, ctUserDraw };
enum TPanelBevel : std::uint8_t { bvNone, bvLowered, bvRaised };

// Where the parts of a check box lie, from its height and box fields.
struct TJCheckGeometry {
    int T = 0;             // top of the box; negative when the box is taller than the control
    QRect box;             // square of side CheckBoxWidth, one pixel in from the left
    QRect shiftedBox;      // the box one pixel right and one down (pressed look)
    QRect picture;         // the box inset by the bevel width
    QPoint captionOrigin;  // top-left corner of the caption text
};

// fontHeight follows the negative-for-character-height convention.
TJCheckGeometry ComputeJCheckGeometry(int controlHeight, std::uint16_t checkBoxWidth,
                                      std::uint16_t bevelWidth, std::uint16_t textIndent,
                                      int fontHeight);

// Frame round a caption of the given text size drawn at origin.
QRect JCheckCaptionFrame(QPoint origin, QSize textSize);

// Lines of a drawn mark: each polyline's points are joined in turn.
struct TJCheckMark {
    std::vector<std::vector<QPoint>> polylines;
    bool visible = true;  // false when the corners wrap round (box reaches above the control)
};
TJCheckMark JCheckMarkLines(TCheckType type, int controlHeight, std::uint16_t checkBoxWidth,
                            std::uint16_t bevelWidth);

// The square shown for a picture that is not scaled: its top-left side x side
// pixels, with transparent-coloured pixels and any part the picture does not
// cover in the background colour.
QImage JCheckUnscaledPicture(const QImage& picture, int side, const QColor& transparent,
                             const QColor& background);

class TJCheck : public QWidget {
    Q_OBJECT
public:
    explicit TJCheck(QWidget* parent = nullptr);

    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState state);
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool checked);
    bool Down() const { return down_; }
    void SetDown(bool down);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);

    // The owned pictures; a caller may load into them in place.
    const QImage& CheckedBitMap() const { return checkedBitMap_; }
    const QImage& UnCheckedBitMap() const { return unCheckedBitMap_; }
    void SetCheckedBitMap(const QImage& picture);
    void SetUnCheckedBitMap(const QImage& picture);
    // A picture loaded into the owned bitmap, as a file is loaded in place:
    // nothing else follows (the box keeps its width, nothing repaints).
    void LoadCheckedBitMap(const QImage& picture) { checkedBitMap_ = picture; }
    void LoadUnCheckedBitMap(const QImage& picture) { unCheckedBitMap_ = picture; }

    bool SizeToBitMap() const { return sizeToBitMap_; }
    void SetSizeToBitMap(bool value);
    bool StretchBitMaps() const { return stretchBitMaps_; }
    void SetStretchBitMaps(bool value);
    QColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(const QColor& color);
    std::uint16_t TextIndentSize() const { return textIndentSize_; }
    void SetTextIndentSize(std::uint16_t value);
    std::uint16_t CheckBevelWidth() const { return checkBevelWidth_; }
    void SetCheckBevelWidth(std::uint16_t value);
    TPanelBevel CheckBevelStyle() const { return checkBevelStyle_; }
    void SetCheckBevelStyle(TPanelBevel value);
    std::uint16_t CheckBoxWidth() const { return checkBoxWidth_; }
    void SetCheckBoxWidth(std::uint16_t value);
    QColor GrayedColor() const { return grayedColor_; }
    void SetGrayedColor(const QColor& color);
    QColor CheckColor() const { return checkColor_; }
    void SetCheckColor(const QColor& color);
    TCheckType CheckType() const { return checkType_; }
    void SetCheckType(TCheckType value);
    std::uint16_t CheckWidth() const { return checkWidth_; }
    void SetCheckWidth(std::uint16_t value);

    // A lamp shows a state others set: assistive technology reads its state,
    // also in its name, and is offered no toggle. The mouse still toggles it.
    bool Lamp() const { return lamp_; }
    void SetLamp(bool lamp) { lamp_ = lamp; }

    // Whether the dotted focus frame is drawn round the caption.
    bool HasFocusFlag() const { return hasFocus_; }
    // Whether the control holds the mouse capture (between a press and its release).
    bool HoldsCapture() const { return capture_; }

    TJCheckGeometry Geometry() const;

signals:
    void OnClick(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The paint steps, in the order they draw. PaintBox returns the colour the
    // grayed square's outline takes after it.
    QColor PaintBox(QPainter& p, const TJCheckGeometry& g) const;
    QSize PaintCaption(QPainter& p, const TJCheckGeometry& g) const;
    void PaintState(QPainter& p, const TJCheckGeometry& g, const QColor& outline) const;
    void PaintPicture(QPainter& p, const TJCheckGeometry& g, const QImage& picture) const;
    void PaintMark(QPainter& p) const;
    void PaintFocusFrame(QPainter& p, const QRect& frame) const;

    void Press();
    bool InsideInclusive(QPoint p) const;
    void FitBoxToCheckedBitMap();

    bool down_ = false;
    TCheckBoxState state_ = cbUnchecked;
    bool hasFocus_ = false;
    QImage checkedBitMap_;
    QImage unCheckedBitMap_;
    QColor transparentColor_;
    std::uint16_t textIndentSize_ = 5;
    std::uint16_t checkBevelWidth_ = 1;
    TPanelBevel checkBevelStyle_ = bvRaised;
    std::uint16_t checkBoxWidth_ = 12;
    QColor grayedColor_ = QColor(128, 128, 128);
    QColor checkColor_ = Qt::black;
    TCheckType checkType_ = ctCheckMark;
    std::uint16_t checkWidth_ = 1;
    bool sizeToBitMap_ = false;
    bool stretchBitMaps_ = false;
    QString caption_;
    QColor color_;
    bool capture_ = false;
    bool clickStarted_ = false;  // a left press that may become an ordinary click
    bool lamp_ = false;
};
