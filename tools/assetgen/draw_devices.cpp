#include "pictures.h"
QImage DrawStairLiftStrip() { return QImage(3200, 200, QImage::Format_RGB32); }
QImage DrawDoorStrip() { return QImage(3200, 200, QImage::Format_RGB32); }
QImage DrawBarrierStrip() { return QImage(2560, 200, QImage::Format_RGB32); }
