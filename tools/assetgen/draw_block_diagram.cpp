#include "pictures.h"
QImage DrawBlockDiagram() { return QImage(200, 166, QImage::Format_RGB32); }
