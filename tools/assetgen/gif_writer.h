// Looping GIF89a animations through giflib.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writes `frames` (all the same size) as an animation that loops forever, each
// frame shown `delayCentiseconds`. The global palette has 2^colourBits entries:
// white first, as the transparent colour, then `required`, then colours taken
// from the frames. Pixels with alpha below one half become transparent white.
bool WriteAnimatedGif(const QString& path, const QList<QImage>& frames, int colourBits,
                      int delayCentiseconds, const QList<QRgb>& required = {});
