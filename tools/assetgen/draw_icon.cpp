#include "pictures.h"
QImage DrawAppIcon(int s) { return QImage(s, s, QImage::Format_ARGB32); }
