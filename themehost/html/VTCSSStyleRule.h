#pragma once

#include "themehost/html/VTCSSProperty.h"

// A rule being written: a selector and its declarations, one tab-indented line each.
class VTCSSStyleRule
{
public:
    explicit VTCSSStyleRule(QString selector = QString());

    static VTCSSStyleRule styleRuleWithSelector(const QString &selector) { return VTCSSStyleRule(selector); }
    static VTCSSStyleRule styleRule() { return VTCSSStyleRule(); }

    const QString &selector() const { return m_selector; }
    void setSelector(const QString &selector) { m_selector = selector; }
    const QString &cssStyleDeclaration() const { return m_styleDeclaration; }

    void appendProperty(const QString &declaration);
    void addCSSProperty(const VTCSSProperty &property);
    void addCSSProperty(const QString &name, const QString &value);

    // "selector {\n<declarations>\n}"
    QString cssStyleRule() const;

    // With vendorPrefixes the -moz-, -webkit-, -o- and -ms- variants come first, then the
    // standard property, so that browsers which know the standard one use it.
    void addCSSBoxShadowProperty(qint64 offset, qint64 angle, qint64 blur, const QColor &colour, bool vendorPrefixes);
    void addCSSBoxShadowProperty(qint64 offset, qint64 angle, qint64 blur, const QColor &colour, float opacity,
                                 bool vendorPrefixes);

    // Written in the shortest border-radius form that keeps all four corners.
    void addCSSBorderRadiusProperty(quint64 radius, bool vendorPrefixes);
    void addCSSBorderRadiusProperty(quint64 radius, VTCSSUnit unit, bool vendorPrefixes);
    void addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, quint64 topRight, quint64 bottomRight,
                                               quint64 bottomLeft, bool vendorPrefixes);
    void addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, quint64 topRight, quint64 bottomRight,
                                               quint64 bottomLeft, VTCSSUnit unit, bool vendorPrefixes);
    void addCSSBorderRadiusPropertyWithTopLeft(quint64 topLeft, VTCSSUnit topLeftUnit, quint64 topRight,
                                               VTCSSUnit topRightUnit, quint64 bottomRight, VTCSSUnit bottomRightUnit,
                                               quint64 bottomLeft, VTCSSUnit bottomLeftUnit, bool vendorPrefixes);

    // A translucent background; with ieFallback, old browsers that cannot read rgba() get a
    // transparent background and a gradient filter of the same colour first.
    void addCSSBackgroundProperty(const QColor &colour, float opacity, bool ieFallback);

private:
    QString m_selector;
    QString m_styleDeclaration;
};
