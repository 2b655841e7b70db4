// Seven-segment digit with a point, scaled to the control's size.
#pragma once

#include <QColor>
#include <QPolygon>
#include <QWidget>

#include <array>
#include <cstdint>

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

// The eight shapes of a digit in the bit order of a segment code
// (logic/seven_segments.h), as polygons in control pixels.
std::array<QPolygon, 8> DigitShapes(int width, int height, int thickness, int separation);

// The character a segment code shows: "0" .. "9", "A" .. "F" (the b with its
// point lit), "" for no segment lit, else the code in words.
QString DigitCharacter(std::uint8_t segmentCode);

class TDigit : public QWidget {
    Q_OBJECT
public:
    explicit TDigit(QWidget* parent = nullptr);

    int Value() const { return value_; }
    void SetValue(int value);
    std::uint8_t ValueBinary() const { return valueBinary_; }
    void SetValueBinary(std::uint8_t code);
    QColor ColorOn() const { return colorOn_; }
    void SetColorOn(const QColor& color);
    QColor ColorOff() const { return colorOff_; }
    void SetColorOff(const QColor& color);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    int Thickness() const { return thickness_; }
    void SetThickness(int thickness);
    int Separation() const { return separation_; }
    void SetSeparation(int separation);

signals:
    void OnOverflow(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Tells assistive technology the character now shown, as a value and as text.
    void AnnounceValue();

    int value_ = 0;
    std::uint8_t valueBinary_ = 125;
    TBorderStyle borderStyle_ = bsSingle;
    QColor colorOff_ = Qt::black;
    QColor colorOn_ = QColor(255, 255, 0);
    QColor color_ = Qt::black;
    int separation_ = 0;
    int thickness_ = 0;
    QString spoken_ = QStringLiteral("0");  // the character last told
};
