#pragma once

#include "themehost/html/VTHTMLFont.h"

#include <QList>

// A font served by the public web-font service: the page needs a link to the service's style
// sheet for the font's name and weights.
class VTHTMLGoogleFont : public VTHTMLFont
{
public:
    // Host of the web-font service, kept in one place.
    static inline const QString ServiceBaseURL = QStringLiteral("https://fonts.googleapis.com");

    // A web font without weights cannot be asked for: this raises.
    VTHTMLGoogleFont(const QString &name, const QStringList &fonts);
    VTHTMLGoogleFont(const QString &name, const QStringList &fonts, const QList<qint64> &weights);

    const QList<qint64> &weights() const { return m_weights; }

    // The name as the service's query wants it: spaces as "+", and every other character that
    // means something in a query ("+", "&", "#", ":", …) percent-encoded, so that a family
    // name is never read as a separator.
    QString googleEscapedFontName() const;
    // "400,700".
    QString googleFontWeights() const;
    // "<service>/css?family=<escaped name>:<weights>".
    QString stylesheetPath() const override;

private:
    QList<qint64> m_weights;
};
