/*
 * Builds the name="value" pairs of a tag. Whichever constructor is used, the name is held as text:
 * a code is looked up in one table straight away, so serialising knows nothing of codes. The value
 * stays raw until HTMLString() escapes it, so callers must not escape it beforehand.
 */
#include "themehost/html/VTHTMLAttribute.h"

#include "themehost/html/VTHTMLUtilities.h"

#include <array>

VTHTMLAttribute::VTHTMLAttribute(QString type, QString attributeValue)
    : m_type(std::move(type)), m_attributeValue(std::move(attributeValue))
{
}

VTHTMLAttribute::VTHTMLAttribute(VTHTMLAttributeType type, QString attributeValue)
    : VTHTMLAttribute(HTMLAttributeStringFromType(type), std::move(attributeValue))
{
}

VTHTMLAttribute::Ptr VTHTMLAttribute::attributeWithType(const QString &type, const QString &attributeValue)
{
    return std::make_shared<VTHTMLAttribute>(type, attributeValue);
}

VTHTMLAttribute::Ptr VTHTMLAttribute::attributeWithHTMLType(VTHTMLAttributeType type, const QString &attributeValue)
{
    return std::make_shared<VTHTMLAttribute>(type, attributeValue);
}

QString VTHTMLAttribute::HTMLAttributeStringFromType(VTHTMLAttributeType type)
{
    // The enum's code is the position here, so both must keep the same order: code 12 gives
    // "data-content".
    static const std::array<const char *, 18> names = {
        "rel", "type", "charset", "href", "src", "style", "id", "class", "title", "alt",
        "width", "height", "data-content", "data-url", "data-width", "data-height", "data-thumb", "target",
    };
    return QString::fromLatin1(names[size_t(type)]);
}

void VTHTMLAttribute::setHTMLType(VTHTMLAttributeType type)
{
    m_type = HTMLAttributeStringFromType(type);
}

QString VTHTMLAttribute::HTMLString() const
{
    // Only the value is escaped; the name is written as it stands and must already be a valid
    // attribute name.
    return m_type + QLatin1String("=\"") + VTHTMLUtilities::escapeHTMLAttributeValue(m_attributeValue)
        + QLatin1Char('"');
}
