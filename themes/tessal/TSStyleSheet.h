#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class TSDocument;
class VTExportInformation;

// Fills Tessal's style-sheet template ("tessal-styles.css") from the settings: each modifier
// replaces the marked regions it owns with declarations built from the current values. The
// preview fills only the size-dependent regions and keeps the special selectors (the live page
// sets the rest); the export fills everything and strips them.
class TSStyleSheet
{
public:
    explicit TSStyleSheet(const TSDocument &document) : m_document(document) {}

    // The template's placeholder.
    static inline const QString DivIdentifierPlaceholder = QStringLiteral("__ts_div_identifier__");

    // The template with the gallery id put in (as a CSS-escaped id).
    static QString prepareTemplate(const QString &css, const QString &htmlOutputId);

    QString modifyGridSettingsInCSS(const QString &css) const;
    QString modifyHeaderSettingsInCSS(const QString &css) const;
    // The thumbnail size regions for a thumbnail of `size`.
    QString modifyThumbSizeStylesInCSS(const QString &css, const QSizeF &size) const;
    // The same for the export's first thumbnail (192 x 192 without one), stripping its selector.
    QString modifyThumbSizeStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const;
    QString modifyInitialThumbSettingsStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const;
    // The initial thumbnail's container width for a first thumbnail of `size`.
    QString modifyInitialThumbSizeInCSS(const QString &css, const QSizeF &size) const;
    QString modifyThumbSettingsInCSS(const QString &css) const;
    // The thumbnail titles' declarations: font, size, colour and the margins that keep a title
    // clear of the thumbnail's border and its rounded corner. The preview's live rule and the
    // exported style sheet both take these, so a title sits where the user saw it.
    QList<VTCSSProperty> thumbTitleDeclarations() const;
    // The left and bottom margins of a thumbnail title for border size B, radius R and title font
    // size F: "0.5em" below a border of 7, "0" from there on, "1em" for a border up to 12 with a
    // radius of 15 or more and a font under 17.
    static QString titleMargin(qint64 borderSize, qint64 radius, qint64 fontSize);
    QString modifyImageSettingsInCSS(const QString &css) const;
    // The image region with the border width only (the preview sets the rest live).
    QString modifyImageBorderWidthInCSS(const QString &css) const;

private:
    const TSDocument &m_document;
};
