#include "themes/common/VTThemeText.h"

#include "themehost/html/VTHTMLUtilities.h"

#include <QRegularExpression>
#include <QStringList>

QString VTThemeText::descriptionHTML(const QString &description)
{
    QStringList lines = description.split(LineBreak);
    for (QString &line : lines)
        line = VTHTMLUtilities::escapeHTML(line);
    return lines.join(LineBreak);
}

QString VTThemeText::descriptionPlainText(const QString &description)
{
    return description.split(LineBreak).join(u' ');
}

QString VTThemeText::descriptionLines(const QString &description)
{
    return description.split(LineBreak).join(u'\n');
}

QString VTThemeText::followableLink(const QString &url)
{
    // A browser drops tabs and line breaks anywhere and spaces and control characters at both
    // ends before it reads the scheme; the check looks at what the browser will see.
    QString seen = url;
    seen.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    while (!seen.isEmpty() && seen.front().unicode() <= 0x20)
        seen.remove(0, 1);
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(seen);
    if (!match.hasMatch())
        return seen.isEmpty() ? QString() : url;
    static const QStringList followed{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    return followed.contains(match.captured(1).toLower()) ? url : QString();
}
