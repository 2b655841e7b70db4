// The students' worksheet and its answers in the teacher's guide against the
// program they describe: the committed pages are the ones the line table and
// the polling write today, the blank page asks everything the answers give,
// and the guide links both.
#include "tools/assetgen/worksheet.h"

#include "port/board_lines.h"
#include "port/port.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kGuideDir = QStringLiteral(VELANTO_SOURCE_DIR "/docs/guia/");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Worksheet, TheCommittedPagesAreTheOnesTheProgramWritesToday)
{
    const char* const redo =
        "out of date; write it again: cmake --build build --target regen-assets";
    EXPECT_TRUE(ReadAll(kGuideDir + "ficha-del-alumno.html") == WorksheetPage()) << redo;
    EXPECT_TRUE(ReadAll(kGuideDir + "ficha-soluciones.html") == AnswersPage()) << redo;
}

TEST(Worksheet, TheBlankPageAsksWhatTheAnswersGive)
{
    const QString blank = QString::fromUtf8(WorksheetPage());
    const QString answers = QString::fromUtf8(AnswersPage());
    EXPECT_FALSE(blank.contains("class=\"respuesta"));
    EXPECT_EQ(blank.count("class=\"hueco\""), answers.count("class=\"respuesta"));
    // Two answers a line, eight a state (two bytes in three bases, the lamps,
    // the motor), two for each of the three commands.
    const std::size_t states = WorksheetStates().size();
    const std::size_t commands = 3;
    const std::size_t expected = (2 * kBoardLineCount) + (8 * states) + (2 * commands);
    EXPECT_EQ(static_cast<std::size_t>(answers.count("class=\"respuesta")), expected);
    for (const BoardLine& line : kBoardLines) {
        EXPECT_TRUE(blank.contains(QStringLiteral("<td class=\"dato\">%1</td>").arg(line.portName)))
            << line.portName;
        EXPECT_TRUE(answers.contains(QString::fromUtf8(line.description))) << line.portName;
    }
}

TEST(Worksheet, EachStateWritesACommandAndReadsTheSwitchesSet)
{
    for (const WorksheetState& state : WorksheetStates()) {
        const std::string where = state.situation.toStdString();
        EXPECT_TRUE(state.data == kMotorP1Byte || state.data == kMotorP2Byte ||
                    state.data == kMotorStopByte)
            << where;
        EXPECT_EQ(BitIsSet(state.status, 7), state.s1) << where;
        EXPECT_EQ(BitIsSet(state.status, 5), state.p1) << where;
        EXPECT_EQ(BitIsSet(state.status, 4), state.p2) << where;
        EXPECT_EQ(BitIsSet(state.status, 3), state.s2) << where;
    }
}

TEST(Worksheet, TheGuideLinksBothPages)
{
    const QByteArray guide = ReadAll(kGuideDir + "guia-del-profesor.html");
    EXPECT_TRUE(guide.contains("href=\"ficha-del-alumno.html\""));
    EXPECT_TRUE(guide.contains("href=\"ficha-soluciones.html\""));
}

}  // namespace
