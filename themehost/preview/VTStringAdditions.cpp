#include "themehost/preview/VTStringAdditions.h"

#include "platform/VTArrayAdditions.h"

#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kResourceExtension = QStringLiteral(".vistrel");

// Built once, on first use from whichever thread comes first: function-local statics are
// initialised exactly once. QRegularExpression is safe to use from several threads at once.
const QRegularExpression &resourcePattern()
{
    static const QRegularExpression pattern(QStringLiteral(".*_.*_theme_(image|thumb)_[0-9]*")
                                            + QRegularExpression::escape(kResourceExtension));
    return pattern;
}

const QRegularExpression &extensionAndQueryPattern()
{
    static const QRegularExpression pattern(QRegularExpression::escape(kResourceExtension)
                                            + QStringLiteral(".*"));
    return pattern;
}

} // namespace

namespace VTStringAdditions {

QString resourceUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool isVistrelResource(const QString &string)
{
    return resourcePattern().match(string).hasMatch();
}

QString stringByTrimmingResourceExtensionAndQuery(const QString &string)
{
    if (!isVistrelResource(string))
        return string;
    QString trimmed = string;
    return trimmed.remove(extensionAndQueryPattern());
}

qsizetype imageIndexValue(const QString &string)
{
    if (!isVistrelResource(string))
        return VTNotFound;
    const QString trimmed = stringByTrimmingResourceExtensionAndQuery(string);
    const QString text = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('_')) + 1);
    // Plain decimal digits only: a sign, a fraction or an exponent is no image index.
    if (text.isEmpty())
        return VTNotFound;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return VTNotFound;
    }
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value >= qulonglong(VTNotFound))
        return VTNotFound;
    return qsizetype(value);
}

QString imageTypeString(const QString &string)
{
    if (!isVistrelResource(string))
        return QString();
    const QString trimmed = stringByTrimmingResourceExtensionAndQuery(string);
    const qsizetype last = trimmed.lastIndexOf(QLatin1Char('_'));
    // The earlier "_" is sought only two or more characters before the last one. A name whose
    // trimmed form lacks either "_" (".vistrel" appears earlier than the match) has no kind.
    if (last < 2)
        return QString();
    const qsizetype earlier = trimmed.lastIndexOf(QLatin1Char('_'), last - 2);
    if (earlier < 0)
        return QString();
    return trimmed.mid(earlier + 1, last - earlier - 1);
}

} // namespace VTStringAdditions
