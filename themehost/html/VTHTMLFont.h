#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A font a theme offers for titles and captions: a display name and the CSS font families, in
// order of preference, that stand for it in a style sheet. Immutable.
class VTHTMLFont
{
public:
    using Ptr = std::shared_ptr<const VTHTMLFont>;

    // A font without a name or families is no font: this raises.
    VTHTMLFont();
    VTHTMLFont(const QString &name, const QStringList &fonts);
    virtual ~VTHTMLFont();

    const QString &name() const { return m_name; }
    const QStringList &fonts() const { return m_fonts; }

    // The families joined by "," as they stand: the list writes them as CSS wants them.
    QString cssFontFamily() const;
    // The style sheet that serves the font to a page; null for a font every browser has.
    virtual QString stylesheetPath() const;

private:
    QString m_name;
    QStringList m_fonts;
};
