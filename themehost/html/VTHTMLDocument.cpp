/*
 * Builds the html, head and body tags once, in the constructor, and serialises them afresh on each
 * request, DOCTYPE line first. The head and body pointers share their tags with the tree, so
 * changes made through them show up in the next output.
 */
#include "themehost/html/VTHTMLDocument.h"

#include <QStringEncoder>

#include <array>

VTHTMLDocument::VTHTMLDocument(qint32 htmlLevel)
    : m_htmlLevel(htmlLevel), m_htmlTag(VTHTMLTag::tagWithType(VTHTMLTagTypeHTML))
{
    m_headTag = m_htmlTag->addChildTagOfType(VTHTMLTagTypeHead);
    m_bodyTag = m_htmlTag->addChildTagOfType(VTHTMLTagTypeBody);
}

QString VTHTMLDocument::DOCTYPEForHTMLLevel(qint32 htmlLevel)
{
    static const std::array<const char *, 1> doctypes = {"<!DOCTYPE html>"};
    // The level is the index, and 0 is the only one the table has.
    return QString::fromLatin1(doctypes[size_t(htmlLevel)]);
}

QString VTHTMLDocument::HTMLDocumentAsString() const
{
    return DOCTYPEForHTMLLevel(m_htmlLevel) + QLatin1Char('\n') + m_htmlTag->HTMLStringWithIndent(0);
}

QByteArray VTHTMLDocument::HTMLDocumentAsDataWithEncoding(QStringConverter::Encoding encoding) const
{
    QStringEncoder encoder(encoding);
    return encoder.encode(HTMLDocumentAsString());
}
