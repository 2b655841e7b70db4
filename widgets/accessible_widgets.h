// What assistive technology reads from our components: a check box with its
// state and a toggle, a command label as a button that presses, and the
// digits and frame strips as text with the value they show.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;
class TJCheck;
class TPlayFrame;

// Makes Qt's accessibility ask us for the interfaces of TJCheck, TJLabel,
// TDigit and TPlayFrame. Safe to call more than once.
void InstallWidgetAccessibility();

// The character a segment code shows: "0" .. "9", "A" .. "F" (the b with its
// point lit), "" for no segment lit, else the code in words.
QString DigitCharacter(std::uint8_t segmentCode);

// How the value of a frame strip is read out; without one, "fotograma k de N".
using FrameDescriber = std::function<QString(const TPlayFrame&)>;
void SetFrameDescriber(TPlayFrame* strip, FrameDescriber describe);
QString FrameText(const TPlayFrame& strip);

// Tell assistive technology that a check box's state or a display's value
// changed. Cheap when no assistive technology listens.
void AnnounceCheckState(TJCheck* box);
void AnnounceValue(QWidget* display);
