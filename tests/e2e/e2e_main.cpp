// Runner of the end-to-end group: GoogleTest inside a QCoreApplication (for
// QProcess); the program under test has the display, this runner none.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
