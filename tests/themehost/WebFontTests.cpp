/*
 * Checks the fonts offered for pages, from their text records to the CSS and stylesheet addresses
 * made from them. VTHTMLFontManager parses a list into records, and each becomes a plain
 * VTHTMLFont or, when it has usable weights, a web font with a stylesheet path. The tests go from
 * single fonts through single records and list texts to a manager that reads a file. The last one
 * uses the shared manager and the real font list, so it needs the application's bundle in place.
 */
#include "platform/VTBundle.h"
#include "platform/VTException.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLGoogleFont.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// "name|families|stylesheet" per font, for comparing whole lists at once.
QStringList describe(const QList<VTHTMLFont::Ptr> &fonts)
{
    // A font without a stylesheet has a null path, which leaves the last field empty, as in
    // "Arial|Arial,sans-serif|".
    QStringList lines;
    for (const VTHTMLFont::Ptr &font : fonts)
        lines << font->name() + u'|' + font->cssFontFamily() + u'|' + font->stylesheetPath();
    return lines;
}

const QString openSansSheet = QStringLiteral("https://fonts.googleapis.com/css?family=Open+Sans:400,700");

} // namespace

TEST(WebFontTests, InvalidInitialisersRaise)
{
    try {
        VTHTMLFont font;
        // Reached when the constructor returns without throwing. FAIL leaves the whole test, so
        // the second block would then not run.
        FAIL() << "no exception";
    } catch (const VTException &e) {
        EXPECT_EQ(e.name(), VTInternalInconsistencyException);
        EXPECT_EQ(e.reason(), "VTHTMLFont no-arg init called");
    }
    try {
        // A web font needs weights, so the form that takes just a name and families is rejected.
        VTHTMLGoogleFont font("Lato", {"Lato"});
        FAIL() << "no exception";
    } catch (const VTException &e) {
        EXPECT_EQ(e.name(), VTInternalInconsistencyException);
        EXPECT_EQ(e.reason(), "VTHTMLGoogleFont initWithName:fonts: superclass initialiser is not valid");
    }
}

TEST(WebFontTests, StylesheetPathEscapesTheFamilyNameForTheQuery)
{
    struct Case {
        QString name;
        QList<qint64> weights;
        QString expected;
    };
    // The space turns into "+", while a "+" in the name has to become "%2B": "A+B Sans" gives
    // "A%2BB+Sans". Other characters are escaped byte by byte in UTF-8, so "è" becomes "%C3%A8".
    // The colon before the weights and the commas between them stay literal.
    const QList<Case> cases = {
        {"Lato", {400}, "https://fonts.googleapis.com/css?family=Lato:400"},
        {"Open Sans", {400, 700}, openSansSheet},
        // A literal "+" must not read as the space separator, nor "&", "#" or ":" as query syntax.
        {"A+B Sans", {300}, "https://fonts.googleapis.com/css?family=A%2BB+Sans:300"},
        {"X&y=1#z:w", {400}, "https://fonts.googleapis.com/css?family=X%26y%3D1%23z%3Aw:400"},
        {"Crème", {400}, "https://fonts.googleapis.com/css?family=Cr%C3%A8me:400"},
    };
    for (const Case &c : cases) {
        // The families differ from the name by an added "serif", which must not appear in the
        // path.
        const VTHTMLGoogleFont font(c.name, {c.name, "serif"}, c.weights);
        EXPECT_EQ(font.stylesheetPath(), c.expected) << c.name.toStdString();
    }
    // A plain font has a null path, not merely an empty one.
    EXPECT_TRUE(VTHTMLFont("Arial", {"Arial", "sans-serif"}).stylesheetPath().isNull());
}

TEST(WebFontTests, FontFamilyPropertyTakesAFontOrThePointerTheManagerGives)
{
    const auto font = std::make_shared<const VTHTMLFont>("Georgia", QStringList{"Georgia", "Times New Roman", "serif"});
    // The families are joined with commas and no spaces, and "Times New Roman" is written without
    // quotes. Passing the font or a shared pointer to it must give the same text.
    EXPECT_EQ(VTCSSProperty::fontFamilyPropertyWithFont(*font).css(),
              "font-family: Georgia,Times New Roman,serif;");
    EXPECT_EQ(VTCSSProperty::fontFamilyPropertyWithFont(font).css(),
              "font-family: Georgia,Times New Roman,serif;");
}

TEST(WebFontTests, RecordsMakePlainOrWebFonts)
{
    struct Case {
        const char *what;
        // A null weights text gives a plain font. So does a text in which no weight survives
        // parsing, as with "0,abc,-100".
        QString name, families, weights; // a null weights text: no weights line
        QString expected;                 // describe() of the font, empty for none
    };
    // Weights are read part by part: "400bold,x" yields 400 from its leading digits and drops "x".
    // Families are trimmed and empty parts removed, and if nothing remains, as with " , ", there
    // is no font.
    const QList<Case> cases = {
        {"plain", "Arial", "Arial, Helvetica ,\tsans-serif", QString(), "Arial|Arial,Helvetica,sans-serif|"},
        {"web", "Open Sans", "Open Sans,sans-serif", "400, 700", "Open Sans|Open Sans,sans-serif|" + openSansSheet},
        {"bad weights dropped", "Lato", "Lato", "0,abc,-100", "Lato|Lato|"},
        {"leading digits count", "Lato", "Lato", "400bold,x", "Lato|Lato|https://fonts.googleapis.com/css?family=Lato:400"},
        {"empty family parts dropped", "Cardo", "Cardo,,serif,", QString(), "Cardo|Cardo,serif|"},
        {"no name", "", "Arial", QString(), ""},
        {"no families", "Arial", "", QString(), ""},
        {"only separators", "Arial", " , ", QString(), ""},
    };
    for (const Case &c : cases) {
        const VTHTMLFont::Ptr font = VTHTMLFontManager::fontWithName(c.name, c.families, c.weights);
        // A refused record gives a null pointer, which must not reach describe(), since that
        // dereferences each font.
        EXPECT_EQ(font ? describe({font}).first() : QString(), c.expected) << c.what;
    }
}

TEST(WebFontTests, ListTextParsing)
{
    struct Case {
        const char *what;
        QString text;
        QStringList expected;
    };
    // A record is a name line, a families line and an optional weights line, closed by a blank
    // line or the end of the text. A record cut after its name is dropped, and its neighbours must
    // survive. Sorting ignores case: a plain comparison would put "bodoni" after "Open Sans".
    const QList<Case> cases = {
        {"well formed, sorted ignoring case",
         "Open Sans\nOpen Sans,sans-serif\n400,700\n\nbodoni\nBodoni,serif\n\nArial\nArial,sans-serif\n\n",
         {"Arial|Arial,sans-serif|", "bodoni|Bodoni,serif|", "Open Sans|Open Sans,sans-serif|" + openSansSheet}},
        {"last record without its blank line", "Arial\nArial,sans-serif\n\nLato\nLato,sans-serif\n400",
         {"Arial|Arial,sans-serif|", "Lato|Lato,sans-serif|https://fonts.googleapis.com/css?family=Lato:400"}},
        {"last record cut after the families", "Arial\nArial,sans-serif", {"Arial|Arial,sans-serif|"}},
        {"last record cut after the name", "Arial\nArial,sans-serif\n\nLato", {"Arial|Arial,sans-serif|"}},
        {"malformed weights line", "Lato\nLato\n0,abc\n\nArial\nArial\n", {"Arial|Arial|", "Lato|Lato|"}},
        {"stray blank lines and padding",
         "\n\n  Arial \t\n Arial,sans-serif\n\n\n\nLato\nLato\n400\n\n\n",
         {"Arial|Arial,sans-serif|", "Lato|Lato|https://fonts.googleapis.com/css?family=Lato:400"}},
        {"CRLF line ends", "Lato\r\nLato\r\n400\r\n\r\nArial\r\nArial\r\n\r\n",
         {"Arial|Arial|", "Lato|Lato|https://fonts.googleapis.com/css?family=Lato:400"}},
        {"record with an empty families line dropped", "Arial\n\n\nLato\nLato\n\n", {"Lato|Lato|"}},
        {"empty text", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(VTHTMLFontManager::fontsFromText(c.text)), c.expected) << c.what;
}

TEST(WebFontTests, ManagerLooksFontsUpByName)
{
    QTemporaryDir dir;
    QFile list(dir.filePath("VTFontList.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // UTF-8 with a byte-order mark, and a name outside ASCII.
    list.write("\xEF\xBB\xBFOpen Sans\nOpen Sans,sans-serif\n400,700\n\nCr\xC3\xA8me\nCr\xC3\xA8me,serif\n");
    // Closing flushes what QFile still buffers, so the manager below reads the complete list.
    list.close();

    const VTHTMLFontManager manager(list.fileName());
    // Must stop the test, because at(1) below needs two fonts.
    ASSERT_EQ(manager.fonts().size(), 2);
    // "Crème" sorts ahead of "Open Sans", although the file lists it second.
    EXPECT_EQ(manager.defaultFont()->name(), QString::fromUtf8("Crème"));
    // Compares pointers, so the lookup must return the very object in the list. It also shows that
    // the byte-order mark did not stay attached to the first name, which would then not match.
    EXPECT_EQ(manager.fontWithName("Open Sans"), manager.fonts().at(1));
    EXPECT_EQ(manager.cssFontFamilyWithName(QString::fromUtf8("Crème")), QString::fromUtf8("Crème,serif"));
    EXPECT_EQ(manager.stylesheetPathForFontWithName("Open Sans"), openSansSheet);
    EXPECT_TRUE(manager.stylesheetPathForFontWithName(QString::fromUtf8("Crème")).isNull());
    // Names are matched exactly.
    EXPECT_EQ(manager.fontWithName("open sans"), nullptr);
    EXPECT_TRUE(manager.cssFontFamilyWithName("Nope").isNull());
    // Null is also the answer for "Crème" above, a known font without a stylesheet, so it does not
    // tell an unknown name from a plain font.
    EXPECT_TRUE(manager.stylesheetPathForFontWithName("Nope").isNull());

    // A file that cannot be read gives an empty manager and no exception. Its default font is then
    // null, so callers have to allow for that.
    const VTHTMLFontManager missing(dir.filePath("nothing.txt"));
    EXPECT_TRUE(missing.fonts().isEmpty());
    EXPECT_EQ(missing.defaultFont(), nullptr);
    EXPECT_EQ(missing.fontWithName("Open Sans"), nullptr);
}

// The tests run from build/bin: the main bundle must be the one the build assembles in
// build/share/vistrel, with the shipped font list in it, every record of it readable.
TEST(WebFontTests, SharedManagerReadsTheShippedListFromTheMainBundle)
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
    EXPECT_EQ(bundle->bundleIdentifier(), "app.vistrel.Vistrel");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(VTBundle::NameKey).toString(), "Vistrel");
    const QString listPath = bundle->pathForResource("VTFontList", "txt");
    ASSERT_FALSE(listPath.isNull());

    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Every record starts after a blank line: as many fonts as such lines, or one was lost.
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n');
    qsizetype records = 0;
    // Adds one for a non-empty line that is first or follows an empty one: "Arial",
    // "Arial,sans-serif", "", "Lato" counts 2. The test for emptiness is strict, so the count
    // relies on a list with plain LF line ends and no lines made of spaces.
    for (qsizetype i = 0; i < lines.size(); ++i)
        records += !lines.at(i).isEmpty() && (i == 0 || lines.at(i - 1).isEmpty());
    const VTHTMLFontManager &manager = VTHTMLFontManager::sharedFontManager();
    EXPECT_EQ(manager.fonts().size(), records);
    for (const VTHTMLFont::Ptr &font : manager.fonts())
        EXPECT_FALSE(font->fonts().isEmpty()) << font->name().toStdString();
    // Ties the test to the content of the shipped list: "Open Sans" must be there with exactly the
    // weights 400 and 700.
    EXPECT_EQ(manager.stylesheetPathForFontWithName("Open Sans"), openSansSheet);
    EXPECT_TRUE(manager.stylesheetPathForFontWithName("Arial").isNull());
    // Comparing addresses shows that both calls return the same instance.
    EXPECT_EQ(&VTHTMLFontManager::sharedFontManager(), &manager);
}
