/*
 * Checks the text that the theme output helpers generate: JavaScript array literals, loader
 * scripts, and link tags for Google fonts. Fixed inputs are compared character for character. A
 * string full of special characters is instead evaluated by the node program, which must be
 * installed, and comes back as JSON, so the comparison is with what a script engine really reads.
 * For the live page, a recording view stands in and keeps the scripts sent to it in order.
 */
#include "platform/VTException.h"
#include "themehost/html/VTDOMDocument.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themehost/contract/VTWebView.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Keeps the scripts in call order for comparison. Another test source has a class of this name;
// the unnamed namespaces keep the two apart when linked together.
class RecordingWebView : public VTWebView
{
public:
    void evaluateScript(const QString &js) override { scripts.append(js); }
    void evaluateScript(const QString &js, std::function<void(const QVariant &)> callback) override
    {
        scripts.append(js);
        // Answers at once, within the call, with an invalid QVariant, as no page is there to
        // compute a result.
        callback(QVariant());
    }
    void loadHTML(const QString &, const QUrl &) override {}
    void reload() override {}

    QStringList scripts;
};

// The quotes, backslash and newline can end or alter a string literal, and the backtick and ${
// matter in template literals. An HTML parser reacts to </script> and <!-- even inside a script
// string. U+2028 and U+2029 counted as line ends in older JavaScript.
const QString hostile = QStringLiteral("a\"b'c\\d\ne</script><!--\u2028f\u2029g`${h}");

// The web font and the plain font of the shipped list the tests use.
const QString webFont = QStringLiteral("Open Sans");
// Needs no style sheet, so the helpers are expected to answer a null tag, an empty string or no
// new link for it.
const QString plainFont = QStringLiteral("Arial");
const QString webFontSheet = QStringLiteral("https://fonts.googleapis.com/css?family=Open+Sans:400,700");

// Evaluates a script expression in node and answers its value as JSON text.
QString evaluateInNode(const QString &expression)
{
    QProcess node;
    // The expression is passed as a process argument with no shell between, so its quotes and
    // backslashes reach node unchanged.
    node.start(QStringLiteral("node"),
               {QStringLiteral("-e"), QStringLiteral("process.stdout.write(JSON.stringify(%1))").arg(expression)});
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        // ASSERT macros need a function that returns void, so the failure is recorded here and the
        // empty result then fails the caller's comparison too.
        ADD_FAILURE() << "node failed: " << node.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(node.readAllStandardOutput());
}

// Compact output has no spaces, like JSON.stringify's, so the two can be compared as plain text:
// ["a","b"].
QString jsonOf(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

// The first helper inserts its entries as script code, so f() stays a call; the second turns each
// entry into a quoted string.
TEST(ThemeOutputUtilitiesTests, ScriptArrayLiterals)
{
    EXPECT_EQ(VTThemeOutputUtilities::JSArrayWithContents({}), "[]");
    EXPECT_EQ(VTThemeOutputUtilities::JSArrayWithContents({"1", "a.b", "f()"}), "[1, a.b, f()]");
    EXPECT_EQ(VTThemeOutputUtilities::JSArrayWithJSStringContents({}), "[]");
    EXPECT_EQ(VTThemeOutputUtilities::JSArrayWithJSStringContents({"css/a.css", "b c.css"}),
              "[\"css/a.css\", \"b c.css\"]");
}

TEST(ThemeOutputUtilitiesTests, LoaderLinesAreExact)
{
    // The generated function loops over the paths and appends one link element for each to the
    // head.
    EXPECT_EQ(VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths({"css/a.css", webFontSheet}),
              QStringList({
                  "(function(s,t,y,l,e){",
                  "\ty=[].concat(y);for(l=0;l<y.length;l++){e=s.createElement(t);e.rel=\"stylesheet\";e.href=y[l];"
                  "s.getElementsByTagName(\"head\")[0].appendChild(e)};",
                  "})(document,\"link\",[\"css/a.css\", \"" + webFontSheet + "\"]);",
              }));
    // Called with window as ex and "vt_photoswipe" as e, the script first sets up
    // window.vt_photoswipe, unless it exists, as a function that queues its arguments in .a. Then
    // it adds a script element for each path and stores it under that path, where a later run
    // finds it instead of creating another.
    EXPECT_EQ(VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths({"js/a.js", "js/b.js"},
                                                                                   "vt_photoswipe"),
              QStringList({
                  "(function(ex,h,i,b,e,o){",
                  "\tex[e]=ex[e]||function(){(ex[e].a=ex[e].a||[]).push(arguments)};b=[].concat(b);"
                  "for(var l=0;l<b.length;l++){o=ex[e][b[l]]||h.createElement(i);o.async=1;o.src=b[l];"
                  "h.getElementsByTagName(\"head\")[0].appendChild(o);ex[e][b[l]]=o;}",
                  "})(window,document,\"script\",[\"js/a.js\", \"js/b.js\"],\"vt_photoswipe\");",
              }));
    // \x3C and \x3E are < and > to JavaScript but not to the HTML parser, so the written closing
    // tag does not end the surrounding script element.
    EXPECT_EQ(VTThemeOutputUtilities::asyncJQueryLoader(),
              "window.jQuery||document.write(\"\\x3Cscript "
              "src=\\\"https://ajax.googleapis.com/ajax/libs/jquery/3.7.1/jquery.min.js\\\"\\x3E\\x3C/script\\x3E\");");
}

// Paths and identifiers come from file names and settings: whatever they hold must reach the
// page as the same string, and nothing in them may end an inline script element.
TEST(ThemeOutputUtilitiesTests, HostileValuesArriveIntactInScripts)
{
    const QString array = VTThemeOutputUtilities::JSArrayWithJSStringContents({hostile, "plain"});
    EXPECT_EQ(evaluateInNode(array), jsonOf({hostile, "plain"}));

    const QStringList styleLoader = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths({hostile});
    const QStringList scriptLoader =
        VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths({hostile}, hostile);
    // Node would not notice a closing script tag inside a string, since only an HTML parser acts
    // on it, so the lines are searched for it separately.
    for (const QString &line : styleLoader + scriptLoader)
        EXPECT_FALSE(line.contains("</script", Qt::CaseInsensitive) || line.contains('\n')) << line.toStdString();

    // The loader's call, "})(window,document,…);", with a function that hands its arguments back.
    QString arguments = scriptLoader.at(2).mid(2).chopped(1);
    // Node has no window or document, and naming them would raise an error. By now the leading })
    // and the final semicolon are cut off, which leaves the bare argument list.
    arguments.replace("(window,document,", "(0,0,");
    EXPECT_EQ(evaluateInNode("(function(ex,h,i,b,e){return [i,b,e];})" + arguments),
              jsonOf({"script", QJsonArray{hostile}, hostile}));
}

TEST(ThemeOutputUtilitiesTests, WebFontLinkTags)
{
    const VTHTMLTag::Ptr tag =
        VTThemeOutputUtilities::tagForGoogleFontStylesheetLinkForFontNamed(webFont, "__ts_header_google_font_link__");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->HTMLStringWithIndent(0), "<link href=\"" + webFontSheet
                                                + "\" rel=\"stylesheet\" type=\"text/css\" "
                                                  "id=\"__ts_header_google_font_link__\" />");
    EXPECT_EQ(VTThemeOutputUtilities::tagForGoogleFontStylesheetLinkForFontNamed(plainFont, "x"), nullptr);
    EXPECT_EQ(VTThemeOutputUtilities::tagForGoogleFontStylesheetLinkForFontNamed("No Such Font", "x"), nullptr);

    // The tag list leaves plain fonts out; the string list keeps their places with empty strings.
    const QList<VTHTMLTag::Ptr> tags =
        VTThemeOutputUtilities::tagsForGoogleFontStylesheetLinksForFontsNamed({plainFont, webFont}, {"p", "w"});
    // Identifiers belong to fonts by position. With the plain font first, the one remaining tag
    // must carry "w"; pairing after the plain font was dropped would give it "p".
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.first()->HTMLStringWithIndent(0),
              "<link href=\"" + webFontSheet + "\" rel=\"stylesheet\" type=\"text/css\" id=\"w\" />");
    // The order is reversed here, so the empty string for the plain font is expected in second
    // place.
    EXPECT_EQ(VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed({webFont, plainFont}, {"w", "p"}),
              QStringList({tags.first()->HTMLStringWithIndent(0), ""}));
}

TEST(ThemeOutputUtilitiesTests, LinkListsRaiseOnDifferingCounts)
{
    // The tag list is expected to raise this same text, although it names the string list's
    // method.
    const QString reason = "VTThemeOutputUtilities googleFontStylesheetLinksForFontsNamed:linkIdentifiers called "
                           "with differing count of font names and link identifiers";
    // One call has a font too many, the other an identifier too many.
    const std::function<void()> calls[] = {
        [] { VTThemeOutputUtilities::tagsForGoogleFontStylesheetLinksForFontsNamed({webFont}, {}); },
        [] { VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed({}, {"a"}); },
    };
    for (const auto &call : calls) {
        try {
            call();
            // Reached only if the call returned normally; the exception would have left the block
            // before it.
            ADD_FAILURE() << "no exception";
        } catch (const VTException &e) {
            EXPECT_EQ(e.name(), VTInvalidArgumentException);
            EXPECT_EQ(e.reason(), reason);
        }
    }
}

TEST(ThemeOutputUtilitiesTests, LivePageLinkIsReplaced)
{
    RecordingWebView webView;
    VTDOMDocument document(webView);

    VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(webFont, "__lx_title__", document);
    // Comparing whole lists checks the order too: the old link is removed before the new one with
    // the same id is added, so the page never holds both.
    EXPECT_EQ(webView.scripts,
              QStringList({VTDOMDocument::removeElementWithIdScript("__lx_title__"),
                           VTDOMDocument::appendLinkElementScript(webFontSheet, "stylesheet", "text/css",
                                                                  "__lx_title__")}));

    // A plain font needs no style sheet: the old link goes and none comes.
    webView.scripts.clear();
    VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(plainFont, "__lx_title__", document);
    EXPECT_EQ(webView.scripts, QStringList({VTDOMDocument::removeElementWithIdScript("__lx_title__")}));
}
