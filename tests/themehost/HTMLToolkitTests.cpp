/*
 * Pins down, character by character, the text made from a tree of HTML tags, and the string
 * helpers around it. Trees are put together in memory with factories and child-adding calls, then
 * written out by HTMLStringWithIndent, whose argument is the tab depth of the outermost tag. The
 * document test starts from a ready-made skeleton and also checks the encoded bytes. The last
 * tests cover file names, URL paths and indentation. Expected strings hold exact tabs and
 * newlines, so a change in layout shows up here.
 */
#include "themehost/html/VTDOMUtilities.h"
#include "themehost/html/VTHTMLCDATA.h"
#include "themehost/html/VTHTMLComment.h"
#include "themehost/html/VTHTMLDocument.h"
#include "themehost/html/VTHTMLStringAdditions.h"
#include "themehost/html/VTHTMLTag.h"
#include "themehost/html/VTHTMLUtilities.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each row carries a function rather than a finished tag, because some trees take several
// statements to build; name labels the row when it fails.
struct SerialisationCase {
    const char *name;
    std::function<VTHTMLTag::Ptr()> build;
    int indent;
    QString expected;
};

// Builds a tag with both text lines and children in one expression; in the output the text comes
// before the children.
VTHTMLTag::Ptr withChildren(VTHTMLTagType type, const QStringList &lines, const QList<VTHTMLTag::Ptr> &children)
{
    auto tag = VTHTMLTag::tagWithType(type, lines);
    tag->addChildTags(children);
    return tag;
}

} // namespace

TEST(VTHTMLTag, SerialisesExactly)
{
    // The rows fix the layout rules: a single line of text stays on the start tag's line, while
    // several lines or a child go one tab deeper and send the end tag to a line of its own.
    const SerialisationCase cases[] = {
        {"escaped single line", [] { return VTHTMLTag::tagWithType(VTHTMLTagTypeDiv, QStringLiteral("a<b")); }, 1,
         "\t<div>a&lt;b</div>"},
        {"list with children",
         [] {
             auto ul = VTHTMLTag::tagWithType(VTHTMLTagTypeUL);
             ul->addChildTagOfType(VTHTMLTagTypeLI, "x");
             ul->addChildTagOfType(VTHTMLTagTypeLI, "y");
             return ul;
         },
         0, "<ul>\n\t<li>x</li>\n\t<li>y</li>\n</ul>"},
        {"nested indentation",
         [] {
             auto outer = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
             // addChildTagOfType returns the new child, not the parent, so each chained call goes
             // one level down. Starting at one tab, the inner div gets two and the p three.
             outer->addChildTagOfType(VTHTMLTagTypeDiv)->addChildTagOfType(VTHTMLTagTypeP, "deep");
             return outer;
         },
         1, "\t<div>\n\t\t<div>\n\t\t\t<p>deep</p>\n\t\t</div>\n\t</div>"},
        {"void element with attribute",
         [] {
             auto img = VTHTMLTag::tagWithType(VTHTMLTagTypeImg);
             img->addAttributeOfHTMLType(VTHTMLAttributeTypeSrc, "a.jpg");
             return img;
         },
         2, "\t\t<img src=\"a.jpg\" />"},
        {"empty non-void has an end tag", [] { return VTHTMLTag::tagWithType(VTHTMLTagTypeDiv); }, 0, "<div></div>"},
        {"one empty line reads like no content (p)",
         [] { return VTHTMLTag::tagWithType(VTHTMLTagTypeP, QString("")); }, 0, "<p></p>"},
        {"one empty line reads like no content (link)",
         [] {
             // An empty string makes one content line, not zero. It must still not count as
             // content, so the link closes itself.
             auto link = VTHTMLTag::tagWithType(VTHTMLTagTypeLink, QString(""));
             link->addAttributeOfHTMLType(VTHTMLAttributeTypeHref, "s.css");
             return link;
         },
         1, "\t<link href=\"s.css\" />"},
        {"meta made by addChildTagOfType self-closes",
         [] {
             // Despite its name this is a div, so the meta is indented by one tab. In a real head
             // it would get none, as the title in the document test shows.
             auto head = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
             head->addChildTagOfType(VTHTMLTagTypeMeta)->addAttributeOfHTMLType(VTHTMLAttributeTypeCharset, "utf-8");
             return head;
         },
         0, "<div>\n\t<meta charset=\"utf-8\" />\n</div>"},
        {"multi-line content",
         [] { return VTHTMLTag::tagWithType(VTHTMLTagTypePre, QStringList{"one", "two"}); }, 1,
         "\t<pre>\n\t\tone\n\t\ttwo\n\t</pre>"},
        {"single line and a child close on a new line",
         [] { return withChildren(VTHTMLTagTypeDiv, {"text"}, {VTHTMLTag::tagWithType(VTHTMLTagTypeP, "c")}); }, 1,
         "\t<div>text\n\t\t<p>c</p>\n\t</div>"},
        {"text escaping keeps single quotes",
         [] { return VTHTMLTag::tagWithType(VTHTMLTagTypeP, QStringLiteral("\"Tom & Jerry's\" <b>")); }, 0,
         "<p>&quot;Tom &amp; Jerry's&quot; &lt;b&gt;</p>"},
        {"attribute escaping in order",
         [] {
             auto a = VTHTMLTag::tagWithType(VTHTMLTagTypeA, "t");
             // The ampersand must be replaced before the quotes. The other way round, the "&" of a
             // new "&quot;" would be escaped again, giving "&amp;quot;".
             a->addAttributeOfType("href", "x?a=1&b=\"2\"");
             a->addAttributeOfHTMLType(VTHTMLAttributeTypeTitle, "<q>");
             return a;
         },
         0, "<a href=\"x?a=1&amp;b=&quot;2&quot;\" title=\"&lt;q&gt;\">t</a>"},
        {"script content is never escaped",
         [] {
             auto script = VTHTMLTag::tagWithType(VTHTMLTagTypeScript, QStringList{"if (a < b && c) {", "}"});
             // The flag must have no effect here: HTML does not decode entities inside a script,
             // so an escaped "a &lt; b" would break the code.
             script->setEscapeContents(true);
             return script;
         },
         0, "<script>\n\tif (a < b && c) {\n\t}\n</script>"},
        {"style content is never escaped",
         [] { return VTHTMLTag::tagWithType(VTHTMLTagTypeStyle, QStringLiteral("a > b { content: \"&\"; }")); }, 0,
         "<style>a > b { content: \"&\"; }</style>"},
        {"escapeContents adds a level of ampersand escaping",
         [] {
             auto p = VTHTMLTag::tagWithType(VTHTMLTagTypeP, QStringLiteral("a&b<"));
             // This adds to the normal escaping instead of switching it on: "<" first becomes
             // "&lt;", then its ampersand is escaped as well, giving "&amp;lt;".
             p->setEscapeContents(true);
             return p;
         },
         0, "<p>a&amp;amp;b&amp;lt;</p>"},
        {"escapeSelf adds a level to attributes of every descendant",
         [] {
             auto div = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
             div->addChildTagOfType(VTHTMLTagTypeA, "x")->addAttributeOfHTMLType(VTHTMLAttributeTypeHref, "a&b");
             // Set on the div after the child was added, the flag still reaches the child's href:
             // "a&b" becomes "a&amp;b", then "a&amp;amp;b". The markup of the tags stays as it is.
             div->setEscapeSelf(true);
             return div;
         },
         0, "<div>\n\t<a href=\"a&amp;amp;b\">x</a>\n</div>"},
        {"comment at indent",
         [] { return VTHTMLComment::commentWithContent("note"); }, 1, "\t<!-- note -->"},
        {"comment is not escaped",
         [] { return VTHTMLComment::commentWithContent("a & <b>"); }, 0, "<!-- a & <b> -->"},
        {"CDATA is raw and unwrapped",
         [] { return VTHTMLCDATA::CDATAWithContent("<b>raw & </script></b>"); }, 3, "<b>raw & </script></b>"},
        {"multi-line CDATA inside a div",
         [] {
             auto div = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
             auto raw = VTHTMLCDATA::CDATA();
             // The blank line after the opening div belongs to the expected text. The raw lines
             // sit at the block's own depth of one tab, not one deeper as in the pre above.
             raw->setContentLines({"<i>", "</i>"});
             div->addChildTag(raw);
             return div;
         },
         0, "<div>\n\n\t<i>\n\t</i>\n</div>"},
        {"skeleton tags are not indented",
         [] {
             // The indent of 3 is ignored for body, and its child starts without tabs too.
             auto body = VTHTMLTag::tagWithType(VTHTMLTagTypeBody, QString(""));
             body->addChildTagOfType(VTHTMLTagTypeDiv, "x");
             return body;
         },
         3, "<body>\n<div>x</div>\n</body>"},
    };
    for (const SerialisationCase &c : cases)
        EXPECT_EQ(c.build()->HTMLStringWithIndent(c.indent), c.expected) << c.name;
}

TEST(VTHTMLTag, LinkTagsCarryOnlyTheGivenAttributes)
{
    // The space in the href comes out unchanged: attribute escaping is not URL escaping, so a path
    // that needs "%20" must be encoded beforehand.
    EXPECT_EQ(VTHTMLTag::cssStylesheetLinkTagWithHref("css/a b.css")->HTMLStringWithIndent(0),
              "<link href=\"css/a b.css\" rel=\"stylesheet\" type=\"text/css\" />");
    // A null string leaves its attribute out altogether instead of writing an empty one.
    EXPECT_EQ(VTHTMLTag::linkTagWithHref(QString(), "icon", QString())->HTMLStringWithIndent(0), "<link rel=\"icon\" />");
}

TEST(VTHTMLTag, EditsChildrenAttributesAndLines)
{
    auto div = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    auto first = div->addChildTagOfType(VTHTMLTagTypeP, "1");
    auto last = VTHTMLTag::tagWithType(VTHTMLTagTypeP, "3");
    div->addChildTag(last);
    // Gives 1, 2, 3; once the first is removed, "3" has moved from index 2 to 1, which the pointer
    // comparison below confirms.
    div->insertChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeP, "2"), 1);
    div->removeChildTag(first);
    ASSERT_EQ(div->childTagCount(), 2);
    EXPECT_EQ(div->childTagAtIndex(1), last);

    auto id = div->addAttributeOfHTMLType(VTHTMLAttributeTypeId, "x");
    div->addAttributeOfHTMLType(VTHTMLAttributeTypeId, "x"); // duplicates are allowed
    div->insertAttribute(VTHTMLAttribute::attributeWithType("class", "c"), 0);
    // After the insertion at 0 the list is class, id, id, so this takes away the second id and
    // leaves one.
    div->removeAttributeAtIndex(2);
    EXPECT_EQ(div->HTMLStringWithIndent(0), "<div class=\"c\" id=\"x\">\n\t<p>2</p>\n\t<p>3</p>\n</div>");

    auto p = VTHTMLTag::tagWithType(VTHTMLTagTypeP, QStringList{"a", "d"});
    p->insertContentLines({"b", "c"}, 1);
    EXPECT_EQ(p->contentLines(), (QStringList{"a", "b", "c", "d"}));
    p->removeContentLineAtIndex(0);
    EXPECT_TRUE(p->isContentMultiLine());
    // Replaces all the lines with one. An empty string still counts as a single line here,
    // although it is written like no content; only clearing the lines makes the content empty.
    p->setContent(QString(""));
    EXPECT_TRUE(p->isContentSingleLine());
    p->clearContentLines();
    EXPECT_TRUE(p->isContentEmpty());
}

TEST(VTHTMLDocument, WritesDoctypeAndUnindentedSkeleton)
{
    VTHTMLDocument document(0);
    EXPECT_EQ(document.HTMLDocumentAsString(), "<!DOCTYPE html>\n<html>\n<head></head>\n<body></body>\n</html>");

    document.headTag()->addChildTagOfType(VTHTMLTagTypeTitle, QStringLiteral("Café & co"));
    // The div directly in the body gets no tab; indentation begins with its own child.
    document.bodyTag()->addChildTagOfType(VTHTMLTagTypeDiv)->addChildTagOfType(VTHTMLTagTypeP, "x");
    const QString expected = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title>Café &amp; co</title>\n</head>\n"
                                            "<body>\n<div>\n\t<p>x</p>\n</div>\n</body>\n</html>");
    EXPECT_EQ(document.HTMLDocumentAsString(), expected);
    EXPECT_EQ(document.HTMLDocumentAsDataWithEncoding(QStringConverter::Utf8), expected.toUtf8());
    // "é" is one byte in Latin-1 and two in UTF-8, so the two results differ and a writer that
    // ignored the encoding would fail.
    EXPECT_EQ(document.HTMLDocumentAsDataWithEncoding(QStringConverter::Latin1), expected.toLatin1());
}

TEST(VTHTMLUtilities, EscapesFileNamesAndURLPaths)
{
    // Spaces and the listed punctuation are dropped, not replaced, while underscores and accented
    // letters stay. When nothing is left before the extension, "file" takes its place, so "#.png"
    // gives "file.png".
    const std::pair<QString, QString> filenames[] = {
        {"My Photo (1).jpg", "MyPhoto1.jpg"},
        {"#.png", "file.png"},
        {"?*", "file"},
        {"a:b/c\\d?e#f[g]h@i!j$k&l\"m(n)o*p+q,r;s=t'u%v.jpg", "abcdefghijklmnopqrstuv.jpg"},
        {"été_1.jpeg", "été_1.jpeg"},
    };
    for (const auto &[name, expected] : filenames)
        EXPECT_EQ(VTHTMLUtilities::escapeFilename(name), expected) << name.toStdString();

    // The slash stays, as it separates directories. The input counts as a plain path, so an
    // existing "%" is escaped too: "100%20" becomes "100%2520", and encoding a path twice would
    // spoil it.
    const std::pair<QString, QString> paths[] = {
        {"a b%c", "a%20b%25c"},
        {"dir/x\"<>#$&+,;=?@.jpg", "dir/x%22%3C%3E%23%24%26%2B%2C%3B%3D%3F%40.jpg"},
        {"100%20", "100%2520"},
    };
    for (const auto &[path, expected] : paths)
        EXPECT_EQ(VTHTMLUtilities::escapedPathForURLValueFromFilePath(path), expected) << path.toStdString();
}

TEST(VTHTMLUtilities, IndentationHelpers)
{
    EXPECT_EQ(VTHTMLUtilities::addPrefixTabsToString("x", 2), "\t\tx");
    // A negative depth counts as zero instead of failing.
    EXPECT_EQ(VTHTMLUtilities::addPrefixTabsToString("x", -1), "x");
    EXPECT_EQ(VTHTMLUtilities::addPrefixTabAndPostfixNewlineToString("x"), "\tx\n");
    EXPECT_EQ(VTHTMLUtilities::addPrefixNewlineAndTabsToString("x", 0), "\nx");
    EXPECT_EQ(VTDOMUtilities::idSelectorForId("gallery"), "#gallery");
    QString s = "a";
    // Unlike the calls above, these two change the string they are given. The newline goes first,
    // so the tabs land at the start of the new line.
    qls_appendNewline(s);
    qls_appendTabs(s, 3);
    EXPECT_EQ(s, "a\n\t\t\t");
}
