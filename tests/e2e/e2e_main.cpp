// Runner of the end-to-end group: GoogleTest inside a QCoreApplication (for
// QProcess); the program under test has the display, this runner none.
#include "support/skip_note.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return NoteSkips(RUN_ALL_TESTS());
}
