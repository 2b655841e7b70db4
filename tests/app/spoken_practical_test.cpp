// The sentences a screen reader says of the practical: one per change of the
// page's or the polled board's bytes, nothing for a change no one needs to hear.
#include "app/spoken_practical.h"

#include "port/port.h"

#include <gtest/gtest.h>

namespace {

struct Change {
    const char* what;
    PracticalState was;
    PracticalState now;
    const char* said;
};

constexpr std::uint8_t kP2Run = 0x05;  // D0 motor towards P2, D2 P2's lamp
constexpr std::uint8_t kP1Run = 0x0A;  // D1 motor towards P1, D3 P1's lamp

TEST(SpokenPracticalTest, SaysEachChangeOnceAndNothingElse)
{
    const Change changes[] = {
        {"nothing changes", {kStatusS1, 0, false}, {kStatusS1, 0, false}, ""},
        {"P2 pressed at S1",
         {kStatusS1, 0, false},
         {kStatusP2, kP2Run, false},
         "P2 pulsado. Motor en marcha en el sentido de P2."},
        {"arrived at S2",
         {kStatusP2, kP2Run, false},
         {kStatusS2, 0, false},
         "Final de carrera S2 alcanzado. Motor parado."},
        {"P1 pressed at S2",
         {kStatusS2, 0, false},
         {kStatusP1, kP1Run, false},
         "P1 pulsado. Motor en marcha en el sentido de P1."},
        {"arrived at S1",
         {kStatusP1, kP1Run, false},
         {kStatusS1, 0, false},
         "Final de carrera S1 alcanzado. Motor parado."},
        {"both motor bits: still stopped", {0, 0, false}, {0, 0x03, false}, ""},
        {"a lamp alone", {0, 0x01, false}, {0, 0x05, false}, ""},
        {"reversed", {0, 0x01, false}, {0, 0x02, false}, "Motor en marcha en el sentido de P1."},
        {"a pushbutton let go", {kStatusP2, 0, false}, {0, 0, false}, ""},
        {"polling on", {0, 0, false}, {0, 0, true}, "Lectura de la placa activada."},
        {"polling off", {0, 0, true}, {0, 0, false}, "Lectura de la placa desactivada."},
        // The board's lines, as the polling reads them.
        {"P1 pressed on the board",
         {0, 0, true, kStatusS2, 0},
         {0, 0, true, kStatusS2 | kStatusP1, kP1Run},
         "Placa: P1 pulsado. Motor en marcha en el sentido de P1."},
        {"the board at S1",
         {0, 0, true, kStatusP1, kP1Run},
         {0, 0, true, kStatusS1, 0},
         "Placa: Final de carrera S1 alcanzado. Motor parado."},
        {"the page and the board at once",
         {kStatusS1, 0, true, kStatusS1, 0},
         {kStatusP2, kP2Run, true, kStatusP2, kP2Run},
         "P2 pulsado. Motor en marcha en el sentido de P2. Placa: P2 pulsado. Motor en marcha en "
         "el sentido de P2."},
        {"the board's last reading as the polling starts: nothing yet",
         {0, 0, false, 0, 0},
         {0, 0, true, kStatusS2, 0},
         "Lectura de la placa activada."},
        {"the board while nobody reads it", {0, 0, false, 0, 0}, {0, 0, false, kStatusP1, 0}, ""},
    };
    for (const Change& c : changes) {
        EXPECT_EQ(PracticalChange(c.was, c.now), QString::fromUtf8(c.said)) << c.what;
    }
}

}  // namespace
