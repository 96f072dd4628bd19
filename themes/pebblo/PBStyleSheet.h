#pragma once

#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTCSSStyleRule.h"

#include <QList>
#include <QString>
#include <QStringList>

class PBDocument;

// Pebblo's style sheet: the template "pebblo-styles.css" filled from the settings, one generator
// for the preview (which keeps the special selectors, so the live page finds its rules) and the
// export (which drops them). The live updates write their declarations through the same
// builders, so the loaded preview and a fresh page agree.
class PBStyleSheet
{
public:
    // The user-editable rules of the template, in the order they are filled.
    enum Rule {
        ThumbList,
        ThumbImage,
        ThumbImageHover,
        Overlay,
        ImageContainer,
        Image,
        UI,
        UIText,
        InfoText,
        TitleText,
        CaptionText,
        RuleCount
    };

    static inline const QString DivIdentifierPlaceholder = QStringLiteral("__pb_div_identifier__");

    // `thumbSize`: the cell's edge, the width of the first thumbnail of the page.
    PBStyleSheet(const PBDocument &document, quint64 thumbSize) : m_document(document), m_thumbSize(thumbSize) {}

    // "__PB_USER_EDITABLE_<ROLE>_SETTINGS" and "#__PB_<ROLE>_SETTINGS__".
    static QString markerRoot(Rule rule);
    static QString specialSelector(Rule rule);
    static QStringList specialSelectors();

    // The cell's edge as a signed pixel count.
    static qint64 cellSize(quint64 thumbSize);
    // The edge of a thumbnail inside its cell: five pixels less than the cell, never below 0.
    static qint64 thumbImageSize(quint64 thumbSize);

    // The template with the gallery's id in place, each rule filled; for the export without the
    // special selectors.
    QString makeStylesCSS(const QString &css, bool forPreview) const;

    // The declarations written into the sheet for one rule. The overlay and the controls get
    // the old-browser fallback in the export only.
    VTCSSStyleRule rule(Rule rule, bool forPreview) const;

private:
    const PBDocument &m_document;
    quint64 m_thumbSize;
};
