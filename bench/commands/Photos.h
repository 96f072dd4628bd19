#pragma once

#include <QSize>
#include <QStringList>

namespace VTBenchCommands {

// `count` distinct small JPEG photos named IMG_00001.jpg, ... in `folder`, made once and kept
// (only missing files are written, on up to `threads` threads): each its own gradient, shapes and
// number, with an EXIF orientation cycling through 1 to 8. Empty when one cannot be written.
QStringList photos(const QString &folder, int count, QSize size, int threads);

} // namespace VTBenchCommands
