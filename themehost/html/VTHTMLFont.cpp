/*
 * Holds a display name and an ordered family list, joins the families with bare commas for CSS,
 * and leaves the style sheet path null unless a subclass overrides it.
 */
#include "themehost/html/VTHTMLFont.h"

#include "platform/VTException.h"

VTHTMLFont::VTHTMLFont()
{
    VTException(VTInternalInconsistencyException, QStringLiteral("VTHTMLFont no-arg init called")).raise();
}

VTHTMLFont::VTHTMLFont(const QString &name, const QStringList &fonts) : m_name(name), m_fonts(fonts)
{
}

VTHTMLFont::~VTHTMLFont() = default;

QString VTHTMLFont::cssFontFamily() const
{
    return m_fonts.join(QLatin1Char(','));
}

QString VTHTMLFont::stylesheetPath() const
{
    return QString();
}
