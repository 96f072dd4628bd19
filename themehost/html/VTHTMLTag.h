#pragma once

#include "themehost/html/VTHTMLAttribute.h"

#include <QList>
#include <QStringList>

#include <memory>

// Codes of the tag names. Codes index a fixed table without a range check: callers pass codes
// from this list. Comments and raw text carry VTHTMLTagTypeNone and never look the table up.
enum VTHTMLTagType : qint32 {
    VTHTMLTagTypeNone = -1,
    VTHTMLTagTypeHTML = 0,
    VTHTMLTagTypeHead = 1,
    VTHTMLTagTypeBody = 2,
    VTHTMLTagTypeLink = 3,
    VTHTMLTagTypeScript = 4,
    VTHTMLTagTypeStyle = 5,
    VTHTMLTagTypeDiv = 6,
    VTHTMLTagTypeUL = 7,
    VTHTMLTagTypeOL = 8,
    VTHTMLTagTypeLI = 9,
    VTHTMLTagTypeP = 10,
    VTHTMLTagTypePre = 11,
    VTHTMLTagTypeH1 = 12,
    VTHTMLTagTypeH2 = 13,
    VTHTMLTagTypeH3 = 14,
    VTHTMLTagTypeH4 = 15,
    VTHTMLTagTypeH5 = 16,
    VTHTMLTagTypeH6 = 17,
    VTHTMLTagTypeMeta = 18,
    VTHTMLTagTypeTitle = 19,
    VTHTMLTagTypeA = 20,
    VTHTMLTagTypeImg = 21,
    VTHTMLTagTypeFigure = 22,
    VTHTMLTagTypeFigcaption = 23,
    VTHTMLTagTypeButton = 24,
};

// How many content lines a tag holds.
enum class VTHTMLContentType : quint32 { Empty = 0, SingleLine = 1, MultiLine = 2 };

// An element of a page being written: type, content lines, children and attributes. It
// serialises itself as tab-indented HTML with "\n" between lines; that exact text is what lands
// in preview pages and exported files.
//
// There is deliberately no constructor without a type: a tag always knows what it is.
class VTHTMLTag
{
public:
    using Ptr = std::shared_ptr<VTHTMLTag>;

    explicit VTHTMLTag(VTHTMLTagType type);
    VTHTMLTag(VTHTMLTagType type, const QString &content);
    VTHTMLTag(VTHTMLTagType type, const QStringList &contentLines);
    virtual ~VTHTMLTag();

    static Ptr tagWithType(VTHTMLTagType type);
    static Ptr tagWithType(VTHTMLTagType type, const QString &content);
    static Ptr tagWithType(VTHTMLTagType type, const QStringList &contentLines);

    static QString HTMLTagStringFromType(VTHTMLTagType type);
    // Script and style content is code and must reach the page as written.
    static bool tagTypeRequiresContentEscaping(VTHTMLTagType type);

    // A link tag with href (when given), rel, and type (when given), in that order.
    static Ptr linkTagWithHref(const QString &href, const QString &rel, const QString &type);
    static Ptr cssStylesheetLinkTagWithHref(const QString &href);

    VTHTMLTagType type() const { return m_type; }
    void setType(VTHTMLTagType type) { m_type = type; }

    // Children
    qsizetype childTagCount() const { return m_children.size(); }
    Ptr childTagAtIndex(qsizetype index) const { return m_children.at(index); }
    const QList<Ptr> &children() const { return m_children; }
    void addChildTag(const Ptr &tag);
    void addChildTags(const QList<Ptr> &tags);
    // A new child carrying one empty content line.
    Ptr addChildTagOfType(VTHTMLTagType type);
    Ptr addChildTagOfType(VTHTMLTagType type, const QString &content);
    void insertChildTag(const Ptr &tag, qsizetype index);
    void removeChildTag(const Ptr &tag);
    void removeChildTagAtIndex(qsizetype index);

    // Attributes keep their insertion order; duplicates are allowed.
    qsizetype attributeCount() const { return m_attributes.size(); }
    VTHTMLAttribute::Ptr attributeAtIndex(qsizetype index) const { return m_attributes.at(index); }
    const QList<VTHTMLAttribute::Ptr> &attributes() const { return m_attributes; }
    void addAttribute(const VTHTMLAttribute::Ptr &attribute);
    VTHTMLAttribute::Ptr addAttributeOfHTMLType(VTHTMLAttributeType type, const QString &value);
    VTHTMLAttribute::Ptr addAttributeOfType(const QString &type, const QString &value);
    void insertAttribute(const VTHTMLAttribute::Ptr &attribute, qsizetype index);
    void removeAttribute(const VTHTMLAttribute::Ptr &attribute);
    void removeAttributeAtIndex(qsizetype index);

    // Content
    VTHTMLContentType contentType() const;
    bool isContentEmpty() const { return contentType() == VTHTMLContentType::Empty; }
    bool isContentSingleLine() const { return contentType() == VTHTMLContentType::SingleLine; }
    bool isContentMultiLine() const { return contentType() == VTHTMLContentType::MultiLine; }
    qsizetype contentLineCount() const { return m_contentLines.size(); }
    QString contentLineAtIndex(qsizetype index) const { return m_contentLines.at(index); }
    const QStringList &contentLines() const { return m_contentLines; }
    void setContent(const QString &line);
    void setContentLines(const QStringList &lines);
    void addContentLines(const QStringList &lines);
    void insertContentLines(const QStringList &lines, qsizetype index);
    void removeContentLineAtIndex(qsizetype index);
    void clearContentLines();

    // Both set the flag on this tag and on every descendant. escapeContents adds one more level of
    // ampersand escaping to the content, escapeSelf to the attributes: for markup that is itself
    // shown as text on another page.
    bool escapeContents() const { return m_escapeContents; }
    void setEscapeContents(bool escape);
    bool escapeSelf() const { return m_escapeSelf; }
    void setEscapeSelf(bool escape);

    // Serialisation
    QString concatenatedContentLinesWithIndent(int indent) const;
    virtual QString HTMLStringWithIndent(int indent) const;

private:
    VTHTMLTagType m_type;
    QStringList m_contentLines;
    QList<Ptr> m_children;
    QList<VTHTMLAttribute::Ptr> m_attributes;
    bool m_escapeContents = false;
    bool m_escapeSelf = false;
};
