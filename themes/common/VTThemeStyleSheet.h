#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QColor>
#include <QSizeF>
#include <QList>
#include <QString>
#include <QStringList>

class VTCSSStyleRule;
class VTExportInformation;

// The style-sheet template engine themes share. A template marks each user-editable block of
// declarations with a begin and an end comment made from a root name; generating the sheet
// replaces each marked block with declarations built from the settings. Each live-edited rule
// also lists a special id selector on a line of its own ("\n,#__XX_ROLE_SETTINGS__"), by which
// the preview finds the rule; exported sheets drop those selectors. Text in, text out.
class VTThemeStyleSheet
{
public:
    VTThemeStyleSheet() = delete;

    // "/*<root>_BEGIN__*/" and "/*<root>_END__*/".
    static QString beginMarkerForMarkerRoot(const QString &root);
    static QString endMarkerForMarkerRoot(const QString &root);

    // Replaces the first begin marker, the first end marker after it and everything between
    // them with `styles`. The markers go with the block, so a root is filled at most once per
    // text. A text without both markers in that order comes back unchanged.
    static QString replaceStylesForMarkerRoot(const QString &root, const QString &styles, const QString &css);
    // The same with the declarations of `rule`.
    static QString replaceStylesForMarkerRoot(const QString &root, const VTCSSStyleRule &rule, const QString &css);

    // Removes every "\n," + selector; the selector elsewhere stays.
    static QString removeSpecialStyleSelector(const QString &selector, const QString &css);
    static QString removeSpecialStyleSelectors(const QStringList &selectors, const QString &css);

    // The marker root "__<PREFIX>_USER_EDITABLE_<ROLE>_SETTINGS" of a template's region.
    static QString markerRoot(const QString &upperCasePrefix, const QString &role);
    // The special selector "#__<PREFIX>_<ROLE>_SETTINGS__".
    static QString specialSelector(const QString &upperCasePrefix, const QString &role);

    // An id selector for any id: characters that are not safe in a CSS identifier are written as
    // CSS escapes, so an id typed by the user cannot end the rule or the style element.
    static QString idSelector(const QString &identifier);

    // The declarations of a text font: font-family, font-size and color. The family is written
    // only for a font the font list knows, since the name may come from a document file and
    // is not put into a style sheet as it stands.
    static QList<VTCSSProperty> fontDeclarations(const QString &font, qint64 size, const QColor &colour);
    static void addFontDeclarations(VTCSSStyleRule &rule, const QString &font, qint64 size, const QColor &colour);
    // The font-family declaration alone, again only for a font the font list knows.
    static void addFontFamily(VTCSSStyleRule &rule, const QString &font);
    // The text declarations as a style sheet writes them: the size in em of a 16 px page, with two
    // decimals (13 px gives 0.81em).
    static QList<VTCSSProperty> emFontDeclarations(const QString &font, qint64 size, const QColor &colour);
    static void addEmFontDeclarations(VTCSSStyleRule &rule, const QString &font, qint64 size, const QColor &colour);

    // The size of the export's first thumbnail, or `fallback` (the theme's thumbnail size) when
    // the export has none: a gallery exported without thumbnails still gets a complete sheet.
    static QSizeF firstThumbnailSize(const VTExportInformation *exportInformation, const QSizeF &fallback);

    // The backdrop a preview page stages its gallery on: grey, without a margin. Its text has the
    // browser's own size, as the page a visitor sees the export in has: a size fixed here would
    // spare text sized relative to it (em) the smallest size browsers give such text.
    static QString previewBackdropRules();
};
