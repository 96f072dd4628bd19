#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QColor>
#include <QList>
#include <QString>

class QObject;
class VTCSSStyleRule;

// The look of a slideshow as the slideshow themes style it: thumbnail borders, a translucent
// background behind the large image, the image's border, a translucent bar with padding and text
// colour, the info, title and caption fonts. Read from the theme document's properties by their
// names (thumbBorderSize, UIPadding, titleFont, ...; the background's two names are the theme's),
// and written two ways: into the style sheet (the old-browser fallback for translucent
// backgrounds in exports) and as the live page's rule edits (one rgba value), so a loaded page and
// a fresh one agree. Text sizes are in em in both: browsers show text sized in em no smaller than
// 6 px, and a live size in px would show a small caption smaller than the exported page does.
class VTThemeSlideshowStyle
{
public:
    enum Part {
        ThumbBorder,      // border: the thumbnail border
        ThumbHoverBorder, // border: as wide, in the hover colour
        Background,       // the translucent background
        ImageBorder,      // border of the large image
        Bar,              // the bar's translucent background and its padding
        BarText,          // color
        InfoText,         // font-family of the info font, when the font list knows it
        TitleText,        // family, size and colour of titles
        CaptionText,      // the same for captions
    };

    VTThemeSlideshowStyle(const QObject &document, const char *backgroundColourProperty,
                          const char *backgroundOpacityProperty);

    void addToSheetRule(VTCSSStyleRule &rule, Part part, bool withFallback) const;
    QList<VTCSSProperty> liveDeclarations(Part part) const;

    qint64 thumbBorderSize() const { return m_thumbBorderSize; }
    qint64 imageBorderSize() const { return m_imageBorderSize; }

private:
    qint64 m_thumbBorderSize;
    QColor m_thumbBorderColour;
    QColor m_thumbHoverBorderColour;
    QColor m_backgroundColour;
    float m_backgroundOpacity;
    qint64 m_imageBorderSize;
    QColor m_imageBorderColour;
    QColor m_barColour;
    float m_barOpacity;
    qint64 m_barPadding;
    QColor m_barTextColour;
    QString m_infoFont;
    QString m_titleFont;
    qint64 m_titleSize;
    QColor m_titleColour;
    QString m_captionFont;
    qint64 m_captionSize;
    QColor m_captionColour;
};
