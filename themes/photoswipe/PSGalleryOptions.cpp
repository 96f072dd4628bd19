/*
 * Writes the options object as JavaScript source, one option a line, starting with the buttons and
 * followed by the caption, closing and look options. The order matters only at the end, where the
 * last line is altered to lose its comma.
 */
#include "PSGalleryOptions.h"

#include "themes/common/VTThemePageNames.h"

#include <QStringList>

namespace {
// The live page spells this suffix out again when it refers to the object, so both places must
// change together.
const QString OptionsSuffix = QStringLiteral("Options");
}

QString PSGalleryOptions::script(const QString &htmlOutputId) const
{
    QStringList lines{
        QStringLiteral("counterEl: %1, // Display the image counter?").arg(jsBool(counter)),
        QStringLiteral("zoomEl: %1, // Display the zoom button?").arg(jsBool(zoom)),
        QStringLiteral("fullscreenEl: %1, // Display the fullscreen button?").arg(jsBool(fullscreen)),
        QStringLiteral("shareEl: %1, // Display the share button?").arg(jsBool(share)),
        QStringLiteral("closeOnScroll: false,"),
    };
    if (titles || descriptions) {
        // The caption is built as text by the theme's script, reading the shown parts from this
        // object at every call, so the preview can switch them later.
        lines << QStringLiteral("captionEl: true,") << QStringLiteral("showTitles: %1,").arg(jsBool(titles))
              << QStringLiteral("showDescriptions: %1,").arg(jsBool(descriptions))
              << QStringLiteral("addCaptionHTMLFn: function (item, captionElement) { return "
                                "window.vtPhotoSwipeCaption(item, captionElement, %1); },")
                     .arg(VTThemePageNames::pageObjectExpression(htmlOutputId, OptionsSuffix));
    } else {
        lines << QStringLiteral("captionEl: false, // Display the caption?")
              << QStringLiteral("barsSize: {top:0,bottom:0}, // No captions, no bar");
    }
    // Every way out is switched off, not just the button. The "closable" entry is read by the
    // gallery's launch script, which hides the grid when it is false.
    if (galleryClosing == 1) {
        lines << QStringLiteral("closeEl: false,") << QStringLiteral("escKey: false,") << QStringLiteral("tapToClose: false,")
              << QStringLiteral("closeElClasses: false,") << QStringLiteral("clickToCloseNonZoomable: false,")
              << QStringLiteral("pinchToClose: false,") << QStringLiteral("closeOnScroll: false,")
              << QStringLiteral("closeOnVerticalDrag: false,") << QStringLiteral("closable: false,")
              << QStringLiteral("history: false,");
    } else {
        lines << QStringLiteral("closeEl: %1, // Display the close button?").arg(jsBool(close));
    }
    if (minimal())
        lines << QStringLiteral("mainClass: \"%1\",").arg(MinimalClass);

    // The last option loses its comma, the one before its comment if it has one.
    QString &last = lines.last();
    // Each line must have its comma at the very end or directly before " //". For "closeEl: true,
    // // Display the close button?" the marker is found at 14, so the character at 13, the comma,
    // goes. "history: false," has no marker and loses its last character.
    const qsizetype comment = last.indexOf(QStringLiteral(" //"));
    last.remove((comment < 0 ? last.size() : comment) - 1, 1);
    return VTThemePageNames::pageObjectAssignmentTarget(htmlOutputId, OptionsSuffix) + QStringLiteral(" = {\n\t\t\t")
           + lines.join(QStringLiteral("\n\t\t\t")) + QStringLiteral("\n\t\t};");
}
