// Accessible names and descriptions of the main window's controls: what a
// student reads beside each one, for a screen reader. Applied once the
// layout is made; nothing shown changes.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class TForm1;

void ApplyAccessibleNames(TForm1& form);

// Makes the program's own windows (the main one, the cronograma) read as
// frames with their titles. Safe to call more than once.
void InstallWindowAccessibility();

// The description of " &Activar/Desactivar ": whether the polling runs, and
// the board in use (its hint). Called whenever either changes.
void DescribePolling(TForm1& form);

// The device picture's position in words, for the device of kDevices at
// index `device`: "Escalera: arriba (fotograma 1 de 10)". Frame 1 is the end
// of the P1 travel, the last frame the end of the P2 travel; a run forwards
// heads for the P2 end.
QString DevicePositionText(std::size_t device, int frame, int frames, bool running, bool forwards);

// A byte as one reading, as the page shows it in binary, hexadecimal and
// decimal: "Byte de datos: 0000 1010, 0A, 10".
QString ByteReading(const QString& byteName, std::uint8_t value);

// Names the decimal boxes of the data and status bytes by their whole
// reading. Called whenever either changes.
void NameByteBoxes(TForm1& form);

// Names the clock label by what it tells, the time of the latest tick of the
// polling ("Label15" until the first). Called whenever its caption changes.
void NameClock(TForm1& form);
