// The text machinery every theme shares: style-sheet markers and special selectors, the names
// themes write into pages, and user text on its way into them; and the panels' number field.

#include "themes/common/VTNumberField.h"
#include "themes/common/VTThemeElement.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeText.h"
#include "themehost/html/VTJavaScript.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The markers are written out in full and not built with the functions under test, so a change to
// the marker format shows up here instead of moving both sides of the comparison.
const QString Root = QStringLiteral("__XX_USER_EDITABLE_THUMB_SETTINGS");
const QString Begin = QStringLiteral("/*__XX_USER_EDITABLE_THUMB_SETTINGS_BEGIN__*/");
const QString End = QStringLiteral("/*__XX_USER_EDITABLE_THUMB_SETTINGS_END__*/");

TEST(ThemeStyleSheet, MarkersAreCommentsMadeFromTheRoot)
{
    EXPECT_EQ(VTThemeStyleSheet::beginMarkerForMarkerRoot(Root), Begin);
    EXPECT_EQ(VTThemeStyleSheet::endMarkerForMarkerRoot(Root), End);
}

TEST(ThemeStyleSheet, ReplacingARegionTakesTheMarkersAlongAndHappensOnce)
{
    const QString css = QStringLiteral(".a {\n") + Begin + QStringLiteral("width: 1px;") + End + QStringLiteral("\n}");
    const QString once = VTThemeStyleSheet::replaceStylesForMarkerRoot(Root, QStringLiteral("\twidth: 9px;"), css);
    // The markers go with the old text, and the new text is put in exactly as given, with no line
    // break or indent added.
    EXPECT_EQ(once, QStringLiteral(".a {\n\twidth: 9px;\n}"));
    // With the markers gone a second call finds no region and returns its input. A region can
    // therefore be filled only once, and a caller that wants other values must start again from
    // the template.
    EXPECT_EQ(VTThemeStyleSheet::replaceStylesForMarkerRoot(Root, QStringLiteral("x"), once), once);
}

TEST(ThemeStyleSheet, BrokenRegionsKeepTheirText)
{
    // A region counts only when its begin marker is followed by its end marker. In every other
    // case the style sheet comes back unchanged, leftover marker included, and the replacement X
    // appears nowhere.
    struct Case {
        const char *name;
        QString css;
    };
    const Case cases[] = {
        {"no markers", QStringLiteral(".a { width: 1px; }")},
        {"begin only", QStringLiteral(".a { ") + Begin + QStringLiteral("width: 1px; }")},
        {"end only", QStringLiteral(".a { width: 1px; ") + End + QStringLiteral(" }")},
        // The end marker before the begin marker: nothing between them may be lost.
        {"end before begin", QStringLiteral(".a { ") + End + QStringLiteral(" width: 1px; } .b { ") + Begin
                                 + QStringLiteral(" height: 2px; }")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VTThemeStyleSheet::replaceStylesForMarkerRoot(Root, QStringLiteral("X"), c.css), c.css) << c.name;
}

TEST(ThemeStyleSheet, SpecialSelectorsGoOnlyWhereTheyStandOnTheirOwnLine)
{
    // The same selector occurs twice: once after a line break and comma, where it is only a handle
    // for finding the rule, and once as a real part of a selector. Removing the first takes the
    // break and comma along, so .a is followed directly by its brace. The second must stay, or the
    // rule for .b would match other elements.
    const QString css = QStringLiteral(".a\n,#__XX_A_SETTINGS__ { }\n#__XX_A_SETTINGS__ .b { }\n.c\n,#__XX_C_SETTINGS__ { }");
    EXPECT_EQ(VTThemeStyleSheet::removeSpecialStyleSelector(QStringLiteral("#__XX_A_SETTINGS__"), css),
              QStringLiteral(".a { }\n#__XX_A_SETTINGS__ .b { }\n.c\n,#__XX_C_SETTINGS__ { }"));
    // Each name in the list is removed in turn, so .c now loses its handle too, which the single
    // call above left alone.
    EXPECT_EQ(VTThemeStyleSheet::removeSpecialStyleSelectors(
                  {QStringLiteral("#__XX_A_SETTINGS__"), QStringLiteral("#__XX_C_SETTINGS__")}, css),
              QStringLiteral(".a { }\n#__XX_A_SETTINGS__ .b { }\n.c { }"));
    EXPECT_EQ(VTThemeStyleSheet::removeSpecialStyleSelectors({}, css), css);
    EXPECT_EQ(VTThemeStyleSheet::specialSelector(QStringLiteral("MQ"), QStringLiteral("IMAGE")),
              QStringLiteral("#__MQ_IMAGE_SETTINGS__"));
}

TEST(ThemeStyleSheet, FontDeclarationsNameOnlyAFontTheFontListKnows)
{
    // A font name read from a document file must not reach a style sheet as it stands.
    struct Case {
        const char *name;
        QString font;
        QString expected;
    };
    // The colour is written as two hex digits for each channel, so 10, 11 and 12 become 0a, 0b and
    // 0c.
    const QString sizeAndColour = QStringLiteral("font-size: 12px;color: #0a0b0c;");
    // A font that is not in the list loses its whole font-family declaration, while size and
    // colour are still written. Text then takes the family it inherits from the page.
    const Case cases[] = {
        {"known", QStringLiteral("Georgia"),
         QStringLiteral("font-family: Georgia,Times New Roman,Times,serif;") + sizeAndColour},
        {"unknown", QStringLiteral("x;}</style><script>alert(1)</script>"), sizeAndColour},
        {"empty", QString(), sizeAndColour},
    };
    for (const Case &c : cases) {
        QString css;
        // The declarations are joined without a separator, since each one's text already ends with
        // its semicolon.
        for (const VTCSSProperty &declaration : VTThemeStyleSheet::fontDeclarations(c.font, 12, QColor(10, 11, 12)))
            css += declaration.css();
        EXPECT_EQ(css, c.expected) << c.name;
    }
}

TEST(ThemeStyleSheet, IdSelectorsCannotLeaveTheRule)
{
    EXPECT_EQ(VTThemeStyleSheet::idSelector(QStringLiteral("vistid")), QStringLiteral("#vistid"));
    const QString hostile = VTThemeStyleSheet::idSelector(QStringLiteral("a{}</style><script>"));
    EXPECT_FALSE(hostile.contains(u'{'));
    EXPECT_FALSE(hostile.contains(u'<'));
    // A brace is escaped as its hex code, 7b or 7d. The space after it ends the escape; without
    // it, a following letter or digit that is also a hex digit would be read as part of the code.
    EXPECT_TRUE(hostile.startsWith(QStringLiteral("#a\\7b \\7d ")));
    // A CSS identifier cannot start with a digit, so the leading 1 is written as its code 31,
    // while the x after it stays as it is.
    EXPECT_EQ(VTThemeStyleSheet::idSelector(QStringLiteral("1x")), QStringLiteral("#\\31 x"));
}

TEST(ThemePageNames, PreviewURLsGetAFreshQueryOnlyWhenAsked)
{
    const VTThemePageNames names(QStringLiteral("ts"));
    // Without a second argument there is no question mark at all, so the name is exactly the one
    // the page markup uses.
    EXPECT_EQ(names.previewImageURL(3), QStringLiteral("ts_oc_theme_image_3.vistrel"));
    EXPECT_EQ(names.previewThumbURL(0, QStringLiteral("ABC")), QStringLiteral("ts_oc_theme_thumb_0.vistrel?ABC"));
    EXPECT_EQ(names.thumbAnchorId(2), QStringLiteral("ts_oc_theme_thumb_a_2"));
    EXPECT_EQ(names.thumbImageId(2), QStringLiteral("ts_oc_theme_thumb_img_2"));
    EXPECT_EQ(names.googleFontLinkId(QStringLiteral("title")), QStringLiteral("__ts_title_google_font_link__"));

    const QString first = VTThemePageNames::resourceUUID();
    // 32 hex digits and 4 hyphens make 36 characters. The braces Qt puts around a UUID by default
    // would make it 38.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    // Two calls must differ, since a repeated query would let the web view show the image it
    // already has in its cache.
    EXPECT_NE(first, VTThemePageNames::resourceUUID());
}

TEST(ThemePageNames, ExportLoaderCallPassesTheGalleryElementAndOptions)
{
    // Options bring their own commas, and the call adds only the line break and tab before each.
    // The caller must therefore leave the comma off the last one. The last script in the document
    // is the one running while the page is being parsed, so its parent is the gallery element.
    EXPECT_EQ(VTThemePageNames::exportLoaderCall(QStringLiteral("vt_pebblo"), {QStringLiteral("a:1,"), QStringLiteral("b:2")}),
              QStringLiteral("window.vt_pebblo(document.scripts[document.scripts.length-1].parentNode.id, {\n\ta:1,\n\tb:2\n});"));
}

TEST(ThemePageNames, PageObjectsOfOddIdsAreLookedUpAsStrings)
{
    // An id that is a valid identifier can be joined with the suffix and used as a plain name. Any
    // other id is looked up on window as a quoted string, with its quotes escaped so that it
    // cannot end the string early.
    EXPECT_EQ(VTThemePageNames::pageObjectExpression(QStringLiteral("vistid"), QStringLiteral("Tessal")),
              QStringLiteral("vistidTessal"));
    EXPECT_EQ(VTThemePageNames::pageObjectExpression(QStringLiteral("x\");alert(1);//"), QStringLiteral("Tessal")),
              QStringLiteral("window[\"x\\\");alert(1);//Tessal\"]"));
    // The rejected ids are an empty one, one starting with a digit, and ones holding a hyphen, a
    // space or a quote. None of them could stand in a script as a name.
    for (const char *bad : {"", "1abc", "a-b", "a b", "a\"b"})
        EXPECT_FALSE(VTThemePageNames::isValidHtmlOutputId(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(VTThemePageNames::isValidHtmlOutputId(QStringLiteral("_gallery_2")));
}

TEST(ThemeText, DescriptionLinesAreEscapedBeforeTheyAreJoined)
{
    // The text is split at its line breaks, each line is escaped, and the breaks are put back
    // afterwards. Escaping the whole text at once would turn the breaks into visible text.
    EXPECT_EQ(VTThemeText::descriptionHTML(QStringLiteral("one <b>&\"<br/>two</script>")),
              QStringLiteral("one &lt;b&gt;&amp;&quot;<br/>two&lt;/script&gt;"));
    EXPECT_EQ(VTThemeText::descriptionPlainText(QStringLiteral("one<br/>two")), QStringLiteral("one two"));
    EXPECT_EQ(VTThemeText::descriptionHTML(QString()), QString());
}

// A live page's list is written as text directly; it must be the node the page's builder reads.
TEST(ThemeElement, ItsNodeLiteralIsTheNodeWritten)
{
    // The values are ones where two ways of writing a string could differ: quotes, a closing tag,
    // a null string, a backslash, and U+2028, which older JavaScript does not allow unescaped
    // inside a string.
    const VTThemeElement link{VTHTMLTagTypeA,
                              {{QStringLiteral("href"), QStringLiteral("vt://image/0?a=\"b\"</a>")},
                               {QStringLiteral("title"), QString()},
                               {QStringLiteral("data-content"), QStringLiteral("line\u2028<br/>\\")}}};
    // The list item covers nested children, and its image has an empty but not null attribute,
    // next to the null title in the link.
    const VTThemeElement item{VTHTMLTagTypeLI, {}, {link, {VTHTMLTagTypeImg, {{QStringLiteral("alt"), QString("")}}}}};
    for (const VTThemeElement &element : {VTThemeElement{}, link, item}) {
        QString literal;
        // The literal is appended to the string it is given, so each element needs a fresh one.
        element.appendNodeLiteral(literal);
        // The direct text must match the general serialiser character for character, including the
        // order of the members, not just describe an equal node.
        EXPECT_EQ(literal, VTJavaScript::literal(element.node()));
    }
}

// A fraction field of 0 to 1 in steps of 0.05, as the opacity rows get. A step lands on the
// formatter's precision and within its limits, and a number typed but not yet taken is where
// the step starts: either way one change.
TEST(ThemeNumberField, AStepIsOneChangeOnTheFormattersPrecisionWithinItsLimits)
{
    VTSpecialNumberFormatter formatter;
    formatter.setMaximumFractionDigits(2);
    formatter.setMinimum(0);
    formatter.setMaximum(1);
    // From 0.98 a step would reach 1.03 and is held at 1, which is one change; from 1 it stays
    // there and reports none. Typing 0.3 over 0.5 and stepping gives 0.35 with a single change, so
    // 0.3 is never announced on its own. A typed 7 is above the maximum and is dropped, so the
    // step starts from the old 0.5 and gives 0.55.
    const struct {
        double start;
        QString typed;
        Qt::Key key;
        double expected;
        int changes;
    } cases[] = {
        {0.9, {}, Qt::Key_Up, 0.95, 1},    {0.98, {}, Qt::Key_Up, 1, 1},      {1, {}, Qt::Key_Up, 1, 0},
        {0.02, {}, Qt::Key_Down, 0, 1},    {0.5, {}, Qt::Key_PageUp, 1, 1},   {0.5, "0.3", Qt::Key_Up, 0.35, 1},
        {0.5, "7", Qt::Key_Up, 0.55, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.typed.toStdString() << " " << c.key);
        VTNumberField field(formatter);
        field.setSingleStep(0.05);
        field.setValue(c.start);
        int changes = 0;
        // Connected only after the start value is set, so that setting it is not counted as a
        // change.
        QObject::connect(&field, &VTNumberField::valueChanged, [&] { ++changes; });
        // With everything selected, the first typed character replaces the old text. Otherwise the
        // characters would be added to the number already shown.
        field.selectAll();
        for (const QChar character : c.typed) {
            // The key code is 0 because the field takes typed characters from the event's text.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(&field, &key);
        }
        QKeyEvent step(QEvent::KeyPress, c.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &step);
        // Repeated additions of 0.05 are not exact in binary, so the comparison allows a few units
        // in the last place.
        EXPECT_DOUBLE_EQ(field.value(), c.expected);
        EXPECT_EQ(changes, c.changes);
        // The field must show the formatter's text for the new value, and nothing of what was
        // typed may remain.
        EXPECT_EQ(field.text(), formatter.stringForObjectValue(c.expected).value());
        // Editing ending afterwards finds nothing new to take.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&field, &enter);
        EXPECT_EQ(changes, c.changes);
    }
}

} // namespace
