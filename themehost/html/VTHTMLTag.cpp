/*
 * Builds a tree of HTML elements and turns it into indented text. Factories and mutators fill
 * three ordered lists in each tag: content lines, children and attributes. HTMLStringWithIndent
 * then walks the tree from the top, each tag writing its opening tag, content, children and
 * closing tag, and passing a deeper indent down. Children are shared pointers and the walk
 * recurses, so a tag must not end up among its own descendants. Escaping happens while writing;
 * the stored content stays as given.
 */
#include "themehost/html/VTHTMLTag.h"

#include "platform/VTArrayAdditions.h"
#include "themehost/html/VTHTMLUtilities.h"

#include <array>

VTHTMLTag::VTHTMLTag(VTHTMLTagType type) : VTHTMLTag(type, QStringList()) {}

// Makes a list of one line even when content is empty, so contentType() gives SingleLine here but
// Empty for a tag made from its type alone.
VTHTMLTag::VTHTMLTag(VTHTMLTagType type, const QString &content) : VTHTMLTag(type, QStringList{content}) {}

VTHTMLTag::VTHTMLTag(VTHTMLTagType type, const QStringList &contentLines)
    : m_type(type), m_contentLines(contentLines)
{
}

VTHTMLTag::~VTHTMLTag() = default;

VTHTMLTag::Ptr VTHTMLTag::tagWithType(VTHTMLTagType type)
{
    return std::make_shared<VTHTMLTag>(type);
}

VTHTMLTag::Ptr VTHTMLTag::tagWithType(VTHTMLTagType type, const QString &content)
{
    return std::make_shared<VTHTMLTag>(type, content);
}

VTHTMLTag::Ptr VTHTMLTag::tagWithType(VTHTMLTagType type, const QStringList &contentLines)
{
    return std::make_shared<VTHTMLTag>(type, contentLines);
}

QString VTHTMLTag::HTMLTagStringFromType(VTHTMLTagType type)
{
    // The order follows the enum's codes: code 20, VTHTMLTagTypeA, picks "a". A new code needs its
    // name at the same position and a larger array size.
    static const std::array<const char *, 25> names = {
        "html", "head", "body", "link", "script", "style", "div", "ul", "ol", "li", "p", "pre", "h1",
        "h2", "h3", "h4", "h5", "h6", "meta", "title", "a", "img", "figure", "figcaption", "button",
    };
    return QString::fromLatin1(names[size_t(type)]);
}

bool VTHTMLTag::tagTypeRequiresContentEscaping(VTHTMLTagType type)
{
    return type != VTHTMLTagTypeScript && type != VTHTMLTagTypeStyle;
}

VTHTMLTag::Ptr VTHTMLTag::linkTagWithHref(const QString &href, const QString &rel, const QString &type)
{
    Ptr link = tagWithType(VTHTMLTagTypeLink);
    // The test is for null, not empty: an empty but non-null href still adds the attribute.
    if (!href.isNull())
        link->addAttributeOfHTMLType(VTHTMLAttributeTypeHref, href);
    link->addAttributeOfHTMLType(VTHTMLAttributeTypeRel, rel);
    if (!type.isNull())
        link->addAttributeOfHTMLType(VTHTMLAttributeTypeType, type);
    return link;
}

VTHTMLTag::Ptr VTHTMLTag::cssStylesheetLinkTagWithHref(const QString &href)
{
    return linkTagWithHref(href, QStringLiteral("stylesheet"), QStringLiteral("text/css"));
}

void VTHTMLTag::addChildTag(const Ptr &tag)
{
    m_children.append(tag);
}

void VTHTMLTag::addChildTags(const QList<Ptr> &tags)
{
    m_children.append(tags);
}

VTHTMLTag::Ptr VTHTMLTag::addChildTagOfType(VTHTMLTagType type)
{
    // The empty string gives the child one content line, so a later addContentLines() appends
    // after it and the child becomes multi-line. Use setContentLines() to replace it.
    return addChildTagOfType(type, QString(QLatin1String("")));
}

VTHTMLTag::Ptr VTHTMLTag::addChildTagOfType(VTHTMLTagType type, const QString &content)
{
    Ptr child = tagWithType(type, content);
    m_children.append(child);
    return child;
}

// The index may run from 0 to the number of children; the latter appends.
void VTHTMLTag::insertChildTag(const Ptr &tag, qsizetype index)
{
    m_children.insert(index, tag);
}

void VTHTMLTag::removeChildTag(const Ptr &tag)
{
    // Compares pointers, not contents: a different tag with equal content stays, while a tag added
    // twice loses both places.
    m_children.removeAll(tag);
}

void VTHTMLTag::removeChildTagAtIndex(qsizetype index)
{
    m_children.removeAt(index);
}

void VTHTMLTag::addAttribute(const VTHTMLAttribute::Ptr &attribute)
{
    m_attributes.append(attribute);
}

VTHTMLAttribute::Ptr VTHTMLTag::addAttributeOfHTMLType(VTHTMLAttributeType type, const QString &value)
{
    auto attribute = VTHTMLAttribute::attributeWithHTMLType(type, value);
    m_attributes.append(attribute);
    return attribute;
}

VTHTMLAttribute::Ptr VTHTMLTag::addAttributeOfType(const QString &type, const QString &value)
{
    auto attribute = VTHTMLAttribute::attributeWithType(type, value);
    m_attributes.append(attribute);
    return attribute;
}

void VTHTMLTag::insertAttribute(const VTHTMLAttribute::Ptr &attribute, qsizetype index)
{
    m_attributes.insert(index, attribute);
}

void VTHTMLTag::removeAttribute(const VTHTMLAttribute::Ptr &attribute)
{
    m_attributes.removeAll(attribute);
}

void VTHTMLTag::removeAttributeAtIndex(qsizetype index)
{
    m_attributes.removeAt(index);
}

VTHTMLContentType VTHTMLTag::contentType() const
{
    switch (m_contentLines.size()) {
    case 0:
        return VTHTMLContentType::Empty;
    case 1:
        return VTHTMLContentType::SingleLine;
    default:
        return VTHTMLContentType::MultiLine;
    }
}

void VTHTMLTag::setContent(const QString &line)
{
    m_contentLines = QStringList{line};
}

void VTHTMLTag::setContentLines(const QStringList &lines)
{
    m_contentLines = lines;
}

void VTHTMLTag::addContentLines(const QStringList &lines)
{
    m_contentLines.append(lines);
}

void VTHTMLTag::insertContentLines(const QStringList &lines, qsizetype index)
{
    qls_insertObjects(m_contentLines, lines, index);
}

void VTHTMLTag::removeContentLineAtIndex(qsizetype index)
{
    m_contentLines.removeAt(index);
}

void VTHTMLTag::clearContentLines()
{
    m_contentLines.clear();
}

// Reaches the children present at the time of the call. A child added afterwards keeps its own
// flag, so set this once the tree is complete.
void VTHTMLTag::setEscapeContents(bool escape)
{
    m_escapeContents = escape;
    for (const Ptr &child : std::as_const(m_children))
        child->setEscapeContents(escape);
}

void VTHTMLTag::setEscapeSelf(bool escape)
{
    m_escapeSelf = escape;
    for (const Ptr &child : std::as_const(m_children))
        child->setEscapeSelf(escape);
}

QString VTHTMLTag::concatenatedContentLinesWithIndent(int indent) const
{
    if (m_contentLines.isEmpty())
        return QString(QLatin1String(""));
    // A lone line gets no newline or tabs, so it sits directly between the opening and closing
    // tags.
    if (m_contentLines.size() == 1)
        return m_contentLines.first();
    QString result;
    // Each line brings its own leading newline: "a" and "b" at indent 1 give "\n\ta\n\tb". The
    // first line thus starts below the opening tag, and the closing tag must add its own newline.
    for (const QString &line : m_contentLines)
        result += VTHTMLUtilities::addPrefixNewlineAndTabsToString(line, indent);
    return result;
}

QString VTHTMLTag::HTMLStringWithIndent(int indent) const
{
    const QString name = HTMLTagStringFromType(m_type);
    // The document skeleton is not indented, so a page's real content starts at the left margin.
    const bool skeleton = m_type == VTHTMLTagTypeHTML || m_type == VTHTMLTagTypeHead || m_type == VTHTMLTagTypeBody;
    // Skeleton tags ignore the indent passed in and restart their children at 0. Any other tag at
    // indent 2 puts its lines and children at 3 and its closing tag back at 2.
    const int innerIndent = skeleton ? 0 : indent + 1;
    const int closingIndent = skeleton ? 0 : indent;

    QString html = VTHTMLUtilities::addPrefixTabsToString(QLatin1String("<") + name, skeleton ? 0 : indent);
    for (const VTHTMLAttribute::Ptr &attribute : m_attributes) {
        const QString attributeString = attribute->HTMLString();
        // The second escaping covers the whole attribute text, so an "&lt;" already in it becomes
        // "&amp;lt;" and reads as "&lt;" when shown.
        html += QLatin1Char(' ') + (m_escapeSelf ? VTHTMLUtilities::escapeAmpersand(attributeString) : attributeString);
    }

    QString content = concatenatedContentLinesWithIndent(innerIndent);
    // A single empty line (what addChildTagOfType gives) counts as no content, so that an empty
    // element reads the same however it was made.
    if (content.isEmpty() && m_children.isEmpty()) {
        if (m_type == VTHTMLTagTypeLink || m_type == VTHTMLTagTypeMeta || m_type == VTHTMLTagTypeImg)
            return html + QLatin1String(" />");
        return html + QLatin1String("></") + name + QLatin1Char('>');
    }

    html += QLatin1Char('>');
    // Escaping the joined text works because escapeHTML leaves the newlines and tabs added above
    // alone. With m_escapeContents, "<" becomes "&lt;" and then "&amp;lt;"; the order matters, as
    // the second step has to see the entities made by the first. Script and style skip both steps,
    // whatever the flag says.
    if (tagTypeRequiresContentEscaping(m_type)) {
        content = VTHTMLUtilities::escapeHTML(content);
        if (m_escapeContents)
            content = VTHTMLUtilities::escapeAmpersand(content);
    }
    html += content;
    // The call is virtual, so a subclass among the children writes itself its own way. A child's
    // text starts with its tabs but no newline, which is why one is added here.
    for (const Ptr &child : m_children)
        html += QLatin1Char('\n') + child->HTMLStringWithIndent(innerIndent);
    // A single line without children closes on the same line, as in "<p>text</p>". After several
    // lines or a child the closing tag goes on its own line, at the indent of the opening one.
    if (!isContentMultiLine() && m_children.isEmpty())
        html += QLatin1String("</") + name + QLatin1Char('>');
    else
        html += VTHTMLUtilities::addPrefixNewlineAndTabsToString(QLatin1String("</") + name + QLatin1Char('>'),
                                                                 closingIndent);
    return html;
}
