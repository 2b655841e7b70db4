// The students' worksheet of the practical and the teacher's copy with the
// answers, two HTML pages of the guide's folder. Their facts come from the
// program itself: the lines and their bits from the board's line table
// (port/board_lines.h), each state's data byte from the polling tick that
// drives the real board (logic/polling.h) run on a scripted status register,
// and what the motor does from the rule the students' programs obey
// (logic/student_control.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One moment of the practical: the switches as a student sets them, and
// what the program then reads and writes.
struct WorksheetState {
    QString situation;  // "Se pulsa P1." (UTF-8 text, no markup)
    bool s1, p1, p2, s2;
    std::uint8_t status;  // the status byte the program decides on
    std::uint8_t data;    // the data register after the tick
};

// The practical's states in order, from the device at S2 round to S2 again.
std::vector<WorksheetState> WorksheetStates();

// The pages: the students' (blank where they answer) and the teacher's.
QByteArray WorksheetPage();
QByteArray AnswersPage();
