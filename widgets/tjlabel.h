// Label that takes other colours and another font style while the pointer
// is over it.
#pragma once

#include <QColor>
#include <QLabel>

#include <cstdint>
#include <initializer_list>

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles, one bit per style.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles) bits_ = static_cast<std::uint8_t>(bits_ | Bit(s));
    }
    constexpr bool Contains(TFontStyle s) const { return (bits_ & Bit(s)) != 0; }
    constexpr void Include(TFontStyle s) { bits_ = static_cast<std::uint8_t>(bits_ | Bit(s)); }
    constexpr void Exclude(TFontStyle s) { bits_ = static_cast<std::uint8_t>(bits_ & ~Bit(s)); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TFontStyles&) const = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle s) { return static_cast<std::uint8_t>(1U << s); }
    std::uint8_t bits_ = 0;
};

class TJLabel : public QLabel {
    Q_OBJECT
public:
    explicit TJLabel(QWidget* parent = nullptr);
    explicit TJLabel(const QString& text, QWidget* parent = nullptr);

    // The six setters only store: a change shows at the next entry or leaving.
    QColor OnMoveBColor() const { return onMoveBColor_; }
    void SetOnMoveBColor(const QColor& color);
    QColor OffMoveBColor() const { return offMoveBColor_; }
    void SetOffMoveBColor(const QColor& color);
    QColor OnMoveFColor() const { return onMoveFColor_; }
    void SetOnMoveFColor(const QColor& color);
    QColor OffMoveFColor() const { return offMoveFColor_; }
    void SetOffMoveFColor(const QColor& color);
    TFontStyles OnStyles() const { return onStyles_; }
    void SetOnStyles(TFontStyles styles);
    bool OnEnabled() const { return onEnabled_; }
    void SetOnEnabled(bool enabled);

    // The pointer has been seen inside and not yet seen leaving.
    bool PointerInside() const { return pointerInside_; }
    bool HoldsCapture() const;

    // How the label sees the pointer leave. With a grab (where the windowing
    // system allows one, X11) it hears of every move, also outside, and leaves
    // one pixel past its right and bottom edges. Without (Wayland, which
    // grants grabs to popups only) the capture is the label's own note, and
    // the pointer's leaving the label ends the hover.
    bool GrabsPointer() const { return grabsPointer_; }
    void SetGrabsPointer(bool grabs);

    // What a left click raises, for the keyboard and assistive technology:
    // OnMouseDown with the left button, then OnClick. A handler may close
    // the window or run a message box in between.
    void Click();

    // Background colour, font colour and font style as now shown.
    QColor BackgroundColor() const;
    QColor FontColor() const;
    TFontStyles FontStyle() const;

signals:
    void OnClick(QObject* Sender);
    void OnMouseDown(QObject* Sender, Qt::MouseButton Button);

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyLook(const QColor& background, const QColor& text, TFontStyles styles);
    bool FormIsActive() const;
    void TakeCapture();
    void ReleaseCapture();
    // The pointer can no longer reach the label (a modal window, another
    // active window, the label hidden): the capture goes, the rest look comes.
    void EndHover();

    QColor onMoveBColor_ = Qt::black;
    QColor offMoveBColor_ = Qt::black;
    QColor onMoveFColor_ = Qt::black;
    QColor offMoveFColor_ = Qt::black;
    TFontStyles onStyles_;
    bool onEnabled_ = false;
    bool pointerInside_ = false;
    bool leftPressed_ = false;
    bool grabsPointer_;
    bool captured_ = false;  // the capture when the pointer is not grabbed
};
