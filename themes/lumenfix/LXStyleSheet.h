#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QList>
#include <QSizeF>
#include <QString>

class LXDocument;
class VTExportInformation;

// Fills Lumenfix's style-sheet template ("lumenfix-styles.css") from the settings: each modifier
// replaces the marked blocks it owns and strips their special selectors. The preview fills only
// the thumbnail size and keeps the selectors (the live page sets the rest); the export fills
// everything.
class LXStyleSheet
{
public:
    explicit LXStyleSheet(const LXDocument &document) : m_document(document) {}

    static inline const QString DivIdentifierPlaceholder = QStringLiteral("__lx_div_identifier__");

    // The template with the gallery id put in as a CSS-escaped id.
    static QString prepareTemplate(const QString &css, const QString &htmlOutputId);
    // The thumbnail-size block: the thumbnail's width, rounded to whole pixels.
    static QString modifyThumbSizeStylesInCSS(const QString &css, const QSizeF &size);

    // The whole export sheet from the template, in the order each block is filled.
    QString exportStyleSheet(const QString &css, const VTExportInformation *exportInformation) const;

    QString modifyThumbSettingsStylesInCSS(const QString &css) const;
    // The export's first thumbnail, or the theme's thumbnail size without one.
    QString modifyThumbSizeStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const;
    QString modifyImageSettingsStylesInCSS(const QString &css) const;
    QString modifyOverlaySettingsStylesInCSS(const QString &css) const;
    QString modifyTitleSettingsStylesInCSS(const QString &css) const;
    QString modifyCaptionSettingsStylesInCSS(const QString &css) const;
    QString modifyControlSettingsStylesInCSS(const QString &css, const VTExportInformation *exportInformation) const;
    // The fixed colours of the bullet navigation for the control style.
    QString modifyIOSSettingsStylesInCSS(const QString &css) const;

    // The bullet navigation's colours for a control style, one block per rule (the bar, a bullet,
    // the active bullet): the export writes each into the template's marked block, the live page
    // sets it on the rule its special selector finds, so both show the same colours.
    struct BulletBlock
    {
        const char *markerRoot;
        const QString &selector;
        QList<VTCSSProperty> declarations;
    };
    static QList<BulletBlock> bulletNavigationBlocks(qint32 controlStyle);

    // The control image files of a control style: the plain one and the double-size one.
    static QString controlsImage(qint32 controlStyle, bool retina);

private:
    const LXDocument &m_document;
};
