#pragma once

#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTCSSStyleRule.h"

#include <QList>
#include <QString>
#include <QStringList>

class SNDocument;

// Solenne's style sheet: the template "solenne-styles.css" filled from the settings, one
// generator for the preview (which keeps the special selectors, so the live page finds its
// rules) and the export (which drops them). The live updates write their declarations through
// the same builders, so the loaded preview and a fresh page agree.
class SNStyleSheet
{
public:
    // The live-edited rules of the template.
    enum Rule { Container, ContainerColour, Image, Title, Description, RuleCount };

    static inline const QString DivIdentifierPlaceholder = QStringLiteral("#__sn_div_identifier__");
    static inline const QString ArrowLeftPlaceholder = QStringLiteral("__sn_arrow_left_path_placeholder__");
    static inline const QString ArrowRightPlaceholder = QStringLiteral("__sn_arrow_right_path_placeholder__");

    explicit SNStyleSheet(const SNDocument &document) : m_document(document) {}

    // "#__SN_<ROLE>_SETTINGS__" and "__SN_USER_EDITABLE_<ROLE>_SETTINGS".
    static QString specialSelector(Rule rule);
    static QString markerRoot(Rule rule);
    static QStringList specialSelectors();

    // The template with the gallery's id selector and the two arrow images in place, every
    // marked block filled; for the export without the special selectors.
    QString makeStylesCSS(const QString &css, const QString &arrowLeftPath, const QString &arrowRightPath,
                          bool forPreview) const;

    // The declarations written into the sheet for one rule.
    VTCSSStyleRule rule(Rule rule) const;

    // The live page's values: the container's border in rgba with alpha 0.90, its shadow, the
    // image's border and shadow.
    QList<VTCSSProperty> liveDeclarations(Rule rule) const;

private:
    const SNDocument &m_document;
};
