#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class PSDocument;

// PhotoSwipe's two style sheets, the package's rules followed by the theme's marker blocks:
// "photoswipe-styles" (grid and overlay background) and "default-skin" (buttons, bars, texts).
// The preview keeps the special selectors, through which the live updates find their rules;
// the export strips them.
class PSStyleSheet
{
public:
    explicit PSStyleSheet(const PSDocument &document) : m_document(document) {}

    // The base sheet: the background block filled, the gallery id in place of its placeholder;
    // the export also gets the old-browser background fallback and loses the special selector.
    QString baseCSS(const QString &templateCSS, bool forPreview) const;
    // The skin sheet: the skin folder (ending in "/", or empty) in place of its placeholder and
    // every block filled, in the order of the marker table.
    QString skinCSS(const QString &templateCSS, const QString &skinFolderURL, bool forPreview) const;

    // "default-skin-black" for icon colour 1, else "default-skin".
    static QString skinName(qint32 iconColor);

    // Declarations of the live rules, shared by the sheets and the live updates.
    QList<VTCSSProperty> buttonPNGDeclarations(const QString &skinFolderURL) const;
    QList<VTCSSProperty> buttonSVGDeclarations(const QString &skinFolderURL) const;
    QList<VTCSSProperty> barDeclarations() const;
    QList<VTCSSProperty> backgroundDeclarations() const;
    // Family (for a font the font list knows), size in em of a 16 px page ("%.2f") and colour.
    static QList<VTCSSProperty> textDeclarations(const QString &font, qint64 size, const QColor &colour);

    static inline const QString BackgroundSelector = QStringLiteral("#__PS_BACKGROUND_SETTINGS__");
    static inline const QString ButtonPNGSelector = QStringLiteral("__PS_BUTTON_PNG_SETTINGS__");
    static inline const QString ButtonSVGSelector = QStringLiteral("__PS_BUTTON_SVG_SETTINGS");
    static inline const QString ButtonArrowSelector = QStringLiteral("#__PS_BUTTON_ARROW_SETTINGS__");
    static inline const QString TopBarSelector = QStringLiteral("#__PS_TOP_BAR_SETTINGS__");
    static inline const QString UIFitTopBarSelector = QStringLiteral("#__PS_UI_FIT_TOP_BAR_SETTINGS__");
    static inline const QString ShareTooltipSelector = QStringLiteral("#__PS_SHARE_TOOLTIP_SETTINGS__");
    static inline const QString CounterTextSelector = QStringLiteral("#__PS_COUNTER_TEXT_SETTINGS__");
    static inline const QString ShareTextSelector = QStringLiteral("#__PS_SHARE_TEXT_SETTINGS__");
    static inline const QString ShareTextHoverSelector = QStringLiteral("#__PS_SHARE_TEXT_HOVER_SETTINGS__");
    static inline const QString TitleTextSelector = QStringLiteral("#__PS_TITLE_TEXT_SETTINGS__");
    static inline const QString CaptionTextSelector = QStringLiteral("#__PS_CAPTION_TEXT_SETTINGS__");
    // The skin's special selectors, in the order the export strips them.
    static QStringList skinSelectors();

private:
    const PSDocument &m_document;
};
