#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QByteArray>
#include <QStringConverter>

// A whole page: DOCTYPE, then an html tag holding a head and a body.
class VTHTMLDocument
{
public:
    // The only level: 0, "<!DOCTYPE html>".
    explicit VTHTMLDocument(qint32 htmlLevel = 0);

    static QString DOCTYPEForHTMLLevel(qint32 htmlLevel);

    qint32 htmlLevel() const { return m_htmlLevel; }
    void setHtmlLevel(qint32 htmlLevel) { m_htmlLevel = htmlLevel; }

    const VTHTMLTag::Ptr &htmlTag() const { return m_htmlTag; }
    const VTHTMLTag::Ptr &headTag() const { return m_headTag; }
    const VTHTMLTag::Ptr &bodyTag() const { return m_bodyTag; }

    QString HTMLDocumentAsString() const;
    QByteArray HTMLDocumentAsDataWithEncoding(QStringConverter::Encoding encoding) const;

private:
    qint32 m_htmlLevel;
    VTHTMLTag::Ptr m_htmlTag;
    VTHTMLTag::Ptr m_headTag;
    VTHTMLTag::Ptr m_bodyTag;
};
