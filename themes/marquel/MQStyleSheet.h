#pragma once

#include "themehost/html/VTCSSStyleRule.h"
#include "themes/common/VTThemeSlideshowStyle.h"

#include <QString>
#include <QStringList>

class MQDocument;

// Marquel's style sheet: the template "marquel-styles.css" with its eleven marked regions filled
// from the settings. The preview keeps the special selectors of the ten live-edited rules, so
// the live page finds them; the export drops them. The live updates build their declarations
// with the same functions, so a loaded page and a fresh one agree.
class MQStyleSheet
{
public:
    // The marked regions of the template, in the order they are filled. Only the slideshow's
    // region has no special selector: the page script keeps its height.
    enum Region {
        Slideshow,
        ThumbList,
        ThumbImage,
        ThumbImageHover,
        Background,
        Image,
        UI,
        UIText,
        InfoText,
        TitleText,
        CaptionText,
        RegionCount
    };

    static inline const QString IdPlaceholder = QStringLiteral("__mq_div_identifier__");
    // Stands for the spacer image's whole url(...) value.
    static inline const QString ClearPathPlaceholder = QStringLiteral("__clear_path__");

    // `thumbSize`: the cell's edge, the width of the first thumbnail of the page.
    MQStyleSheet(const MQDocument &document, quint64 thumbSize) : m_document(document), m_thumbSize(thumbSize) {}

    // "__MQ_USER_EDITABLE_<ROLE>_SETTINGS".
    static QString markerRoot(Region region);
    // "#__MQ_<ROLE>_SETTINGS__"; empty for the slideshow.
    static QString specialSelector(Region region);
    // The ten selectors an export removes.
    static QStringList specialSelectors();

    // The thumbnail's edge inside its cell: ten pixels less than the cell, never below 0.
    static qint64 thumbImageSize(quint64 thumbSize);
    // The slideshow's least height: one and a half cells, truncated.
    static qint64 slideshowMinimumHeight(quint64 thumbSize);

    // The settings a styled region shows (not for the slideshow, the list or its size).
    static VTThemeSlideshowStyle::Part partOf(Region region);
    // The document's current look.
    VTThemeSlideshowStyle style() const;

    // The declarations of one region; the translucent backgrounds get the old-browser fallback
    // in the export only.
    VTCSSStyleRule declarations(Region region, bool forPreview) const;
    // The filled template: id and spacer path in place, every region filled, the special
    // selectors kept for the preview only. Null for a null template.
    QString filled(const QString &css, const QString &clearPath, bool forPreview) const;

private:
    const MQDocument &m_document;
    quint64 m_thumbSize;
};
