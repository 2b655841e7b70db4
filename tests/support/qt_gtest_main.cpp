// Test runner main: GoogleTest inside a QApplication, so widget tests can
// create controls on the offscreen platform.
#include "support/skip_note.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return NoteSkips(RUN_ALL_TESTS());
}
