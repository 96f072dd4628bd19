#pragma once

#include <QString>

#include <memory>

// Codes of the attribute names a theme can write without spelling them out. Codes index a fixed
// table without a range check: callers pass codes from this list.
enum VTHTMLAttributeType : qint32 {
    VTHTMLAttributeTypeRel = 0,
    VTHTMLAttributeTypeType = 1,
    VTHTMLAttributeTypeCharset = 2,
    VTHTMLAttributeTypeHref = 3,
    VTHTMLAttributeTypeSrc = 4,
    VTHTMLAttributeTypeStyle = 5,
    VTHTMLAttributeTypeId = 6,
    VTHTMLAttributeTypeClass = 7,
    VTHTMLAttributeTypeTitle = 8,
    VTHTMLAttributeTypeAlt = 9,
    VTHTMLAttributeTypeWidth = 10,
    VTHTMLAttributeTypeHeight = 11,
    VTHTMLAttributeTypeDataContent = 12,
    VTHTMLAttributeTypeDataURL = 13,
    VTHTMLAttributeTypeDataWidth = 14,
    VTHTMLAttributeTypeDataHeight = 15,
    VTHTMLAttributeTypeDataThumb = 16,
    VTHTMLAttributeTypeTarget = 17,
};

// One name="value" pair of a tag. The value is kept unescaped and escaped on serialisation.
class VTHTMLAttribute
{
public:
    using Ptr = std::shared_ptr<VTHTMLAttribute>;

    VTHTMLAttribute(QString type, QString attributeValue);
    VTHTMLAttribute(VTHTMLAttributeType type, QString attributeValue);

    static Ptr attributeWithType(const QString &type, const QString &attributeValue);
    static Ptr attributeWithHTMLType(VTHTMLAttributeType type, const QString &attributeValue);

    static QString HTMLAttributeStringFromType(VTHTMLAttributeType type);

    const QString &type() const { return m_type; }
    const QString &attributeValue() const { return m_attributeValue; }
    // Replaces the name by the name of the code.
    void setHTMLType(VTHTMLAttributeType type);

    // name="value" with the value escaped for an attribute.
    QString HTMLString() const;

private:
    QString m_type;
    QString m_attributeValue;
};
