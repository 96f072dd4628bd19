#include "themehost/html/VTHTMLGoogleFont.h"

#include "platform/VTException.h"

#include <QUrl>

VTHTMLGoogleFont::VTHTMLGoogleFont(const QString &name, const QStringList &fonts) : VTHTMLFont(name, fonts)
{
    VTException(VTInternalInconsistencyException,
                QStringLiteral("VTHTMLGoogleFont initWithName:fonts: superclass initialiser is not valid"))
        .raise();
}

VTHTMLGoogleFont::VTHTMLGoogleFont(const QString &name, const QStringList &fonts, const QList<qint64> &weights)
    : VTHTMLFont(name, fonts), m_weights(weights)
{
}

QString VTHTMLGoogleFont::googleEscapedFontName() const
{
    // Spaces are kept out of the encoding and become "+", the query's own word separator; a
    // literal "+" is encoded first, so the service tells the two apart.
    const QByteArray encoded = QUrl::toPercentEncoding(name(), QByteArrayLiteral(" "));
    return QString::fromLatin1(encoded).replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString VTHTMLGoogleFont::googleFontWeights() const
{
    QStringList texts;
    for (qint64 weight : m_weights)
        texts << QString::number(weight);
    return texts.join(QLatin1Char(','));
}

QString VTHTMLGoogleFont::stylesheetPath() const
{
    return ServiceBaseURL + QStringLiteral("/css?family=") + googleEscapedFontName() + QLatin1Char(':')
           + googleFontWeights();
}
