#include "themes/common/VTThemeText.h"

#include "themehost/html/VTHTMLUtilities.h"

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
