// The notifications a screen reader speaks: each message keeps its words
// until the reader gets to it, however soon the next one comes.
#include "platform/announcer.h"

#include <QAccessible>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The notes holding `text`, as a reader finds them.
int NotesSaying(const Announcer& announcer, const QString& text)
{
    int count = 0;
    for (Announcer* note : announcer.findChildren<Announcer*>()) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(note);
        if (read && read->role() == QAccessible::Notification &&
            read->text(QAccessible::Name) == text && !note->isVisible())
            ++count;
    }
    return count;
}

TEST(AnnouncerTest, MessagesInQuickSuccessionEachKeepTheirWords)
{
    QWidget window;
    Announcer announcer(&window);
    window.show();
    announcer.Say(QStringLiteral("Lectura de la placa\r\nactivada."));
    announcer.Say(QStringLiteral("Placa: Final de carrera S2 alcanzado."));
    // Read after both, as a reader late by one message reads them; never on screen.
    EXPECT_EQ(NotesSaying(announcer, QStringLiteral("Lectura de la placa activada.")), 1);
    EXPECT_EQ(NotesSaying(announcer, QStringLiteral("Placa: Final de carrera S2 alcanzado.")), 1);
}

}  // namespace
