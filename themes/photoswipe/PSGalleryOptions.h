#pragma once

#include <QString>

// The options object the page starts the overlay with, a global named after the gallery's HTML
// id ("<id>Options"), which the preview's live updates change later.
struct PSGalleryOptions
{
    bool counter = true;
    bool zoom = true;
    bool fullscreen = true;
    bool share = true;
    bool close = true;
    bool titles = true;
    bool descriptions = true;
    // 1: the overlay cannot be closed (the preview hides the grid behind it); else closable.
    qint32 galleryClosing = 0;

    // "<assignment> = {...};" with one option a line; no comma before the closing brace.
    QString script(const QString &htmlOutputId) const;
    // Whether the overlay shows none of its five buttons, and so takes the minimal dark look.
    bool minimal() const { return !counter && !fullscreen && !share && !close && !zoom; }
    static inline const QString MinimalClass = QStringLiteral("pswp--minimal--dark");

    static QString jsBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};
