#pragma once

#include <QColor>
#include <QImage>

class QPalette;

// What the browser views show around dropping images: the "drop images here" picture (active while
// a file drag hovers) and the tint laid over what lies below a drop or a crop. Each picture is read
// once for the whole application.
const QImage &VTDropImagesPicture(bool active);

// A dark palette is one whose window colour is darker than its text (Qt has no colour-scheme query).
bool VTPaletteIsDark(const QPalette &palette);
QColor VTOverlayTint(bool dark);
