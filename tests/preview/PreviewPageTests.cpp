/*
 * Loads small hand-written pages through the preview's own URL scheme into a real web engine and
 * checks what arrives: rendered images, theme resources, the helper script, navigation decisions
 * and live edits. Image tests write tags whose handlers record success or failure on the element,
 * wait until no image is pending, and compare the outcome with the document behind the harness.
 * Tests of preview images also show the page in a widget, because those images are not requested
 * until they come near the view. Each test builds its own harness, so no page or document carries
 * over to the next.
 */
#include "PreviewTestSupport.h"

#include "preview/VTPreviewImageLoading.h"
#include "support/TestSupport.h"
#include "themehost/html/VTDOMDocument.h"
#include "themehost/preview/VTStringAdditions.h"
#include "themehost/html/VTThemeOutputUtilities.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace {

// The handlers write the outcome into data-state; an image with neither outcome yet has no such
// attribute. The three values are passed to one arg call, which replaces the markers in a single
// pass. With chained calls, a name holding an escape such as %2E or %2F would have its %2 taken
// for a marker, and the resource test passes such names.
QString imageTag(const QString &id, const QString &name)
{
    return QStringLiteral("<img id=\"%1\" src=\"%2?%3\" onload=\"this.dataset.state='loaded'\" "
                          "onerror=\"this.dataset.state='error'\">")
        .arg(id, name, VTStringAdditions::resourceUUID());
}

// The state and natural size of every image, once none is still loading.
QJsonObject imageStates(PreviewHarness &preview)
{
    // The result crosses from the page as one JSON string and is keyed by element id, so ids have
    // to be unique within a page: a second image with the same id would overwrite the first.
    const QString js = QStringLiteral(
        "(function () { var out = {}; var images = document.images;"
        " for (var i = 0; i < images.length; i++) { var im = images[i];"
        "  out[im.id] = {state: im.dataset.state || 'pending', width: im.naturalWidth, height: im.naturalHeight}; }"
        " return JSON.stringify(out); })()");
    // Lives outside the lambda so that a timeout still returns the last reading. An image that
    // never settled then appears as pending and fails the caller's comparison.
    QJsonObject states;
    VTTest::waitUntil(
        [&] {
            states = QJsonDocument::fromJson(preview.evaluate(js).toString().toUtf8()).object();
            for (const QJsonValue &state : states)
                if (state.toObject().value("state").toString() == QLatin1String("pending"))
                    return false;
            // An empty object means the page had no images to report or the script gave no result,
            // so the wait goes on instead of taking it for a finished page.
            return !states.isEmpty();
        },
        20000);
    return states;
}

// The harness has three images, indexes 0 to 2, so image 3 is the first index without one. The
// file photo.jpg does not follow the naming of preview images at all. Both have to end in an error
// and not stay pending, or imageStates would run into its timeout.
TEST(PreviewPageTest, ImagesArriveAtTheirCellSizeAndUnknownOnesFail)
{
    PreviewHarness preview(3);
    // Shown: the page's images wait until they come near the view.
    QWebEngineView widget;
    widget.setPage(preview.page.get());
    widget.resize(600, 400);
    widget.show();
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>")
                         + imageTag("t0", "ts_oc_theme_thumb_0.vistrel") + imageTag("t2", "ts_oc_theme_thumb_2.vistrel")
                         + imageTag("i1", "ts_oc_theme_image_1.vistrel")
                         + imageTag("past", "ts_oc_theme_image_3.vistrel") // one past the last image
                         + imageTag("other", "photo.jpg") + QStringLiteral("</body></html>");
    ASSERT_TRUE(preview.load(html));

    // Thumbnails and a large image go through the same check: the natural size has to be the cell
    // size of the index in the name, which would expose a picture served for the wrong index.
    const QJsonObject states = imageStates(preview);
    for (const auto &[id, index] : {std::pair{"t0", 0}, std::pair{"t2", 2}, std::pair{"i1", 1}}) {
        SCOPED_TRACE(id);
        const QJsonObject state = states.value(id).toObject();
        EXPECT_EQ(state.value("state").toString(), "loaded");
        EXPECT_EQ(state.value("width").toInt(), TestPreviewDocument::cellSize(index).width());
        EXPECT_EQ(state.value("height").toInt(), TestPreviewDocument::cellSize(index).height());
    }
    // Rendering on the GUI thread would block the preview while images are made, so the counter
    // has to stay at zero.
    EXPECT_EQ(rendersOnGUIThread.load(), 0);
    EXPECT_EQ(states.value("past").toObject().value("state").toString(), "error");
    EXPECT_EQ(states.value("other").toObject().value("state").toString(), "error");

    // The document hears of each image it answered, and of no other.
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview.document.finished.size() >= 3; }));
    // Images can finish in any order, so a sorted copy is compared. The wait ends at three or more
    // entries, and comparing the whole list then catches a name too many as well as a wrong one.
    QStringList finished = preview.document.finished;
    finished.sort();
    EXPECT_EQ(finished, (QStringList{"ts_oc_theme_image_1.vistrel", "ts_oc_theme_thumb_0.vistrel",
                                     "ts_oc_theme_thumb_2.vistrel"}));
    widget.setPage(nullptr);
}

// The page's markup names every photo of a gallery; the engine would ask for them all at once,
// each holding shared-memory descriptors of this process until it arrived.
TEST(PreviewPageTest, PreviewImagesInTheMarkupWaitForTheView)
{
    const QString uuid = QStringLiteral("?5C6F1E0A-0000-4000-8000-000000000000");
    // An image waits by having its src renamed to data-vt-src, which the engine does not load. The
    // rename applies to img tags naming a .vistrel file, whatever the letter case and with or
    // without a query. Text inside scripts, style sheets and comments has to come through
    // unchanged, and a bare less-than sign in a script must not hide the real tag after it.
    const struct {
        const char *what;
        QString html;
        QString expected;
    } cases[] = {
        {"a thumbnail", "<li><img id=\"t\" src=\"ts_oc_theme_thumb_3.vistrel" + uuid + "\" alt=\"x\"></li>",
         "<li><img id=\"t\" data-vt-src=\"ts_oc_theme_thumb_3.vistrel" + uuid + "\" alt=\"x\"></li>"},
        {"a large image, upper case, self-closed", "<IMG width=\"4\" SRC=\"pb_oc_theme_image_0.vistrel" + uuid + "\" />",
         "<IMG width=\"4\" data-vt-src=\"pb_oc_theme_image_0.vistrel" + uuid + "\" />"},
        {"a theme resource", "<img src=\"theme-resources/controls-dark.png\">",
         "<img src=\"theme-resources/controls-dark.png\">"},
        {"another attribute ending in src", "<img data-src=\"ts_oc_theme_thumb_0.vistrel\">",
         "<img data-src=\"ts_oc_theme_thumb_0.vistrel\">"},
        {"in a script", "<script>var s = '<img src=\"ts_oc_theme_thumb_0.vistrel\">';</script>",
         "<script>var s = '<img src=\"ts_oc_theme_thumb_0.vistrel\">';</script>"},
        {"in a style sheet and a comment",
         "<style>/* <img src=\"a.vistrel\"> */</style><!-- <img src=\"b.vistrel\"> -->",
         "<style>/* <img src=\"a.vistrel\"> */</style><!-- <img src=\"b.vistrel\"> -->"},
        {"after a script", "<script>x<y</script><img src=\"ts_oc_theme_thumb_1.vistrel\">",
         "<script>x<y</script><img data-vt-src=\"ts_oc_theme_thumb_1.vistrel\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as std::string so that a failure prints readable markup.
        EXPECT_EQ(VTPreviewImageLoading::withImagesWaitingForView(c.html).toStdString(), c.expected.toStdString());
    }

    // In the engine: of a long column of images only those near the view are asked for.
    constexpr int Count = 400;
    PreviewHarness preview(Count);
    QWebEngineView widget;
    widget.setPage(preview.page.get());
    widget.resize(600, 400);
    widget.show();
    QString html = QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>");
    // Each row is at least 100 px high and the view 400 px, so about four of the 400 rows are
    // visible at a time and the whole column is some 40,000 px long.
    for (int i = 0; i < Count; ++i)
        html += QStringLiteral("<div style=\"height: 100px\">%1</div>")
                    .arg(imageTag(QStringLiteral("t%1").arg(i), QStringLiteral("ts_oc_theme_thumb_%1.vistrel").arg(i)));
    ASSERT_TRUE(preview.load(html + QStringLiteral("</body></html>")));
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview.evaluate(QStringLiteral("document.getElementById('t0').dataset.state"))
                                                   == QStringLiteral("loaded"); }));
    // The condition is never true, so this simply keeps events running for half a second, giving
    // requests for far too many images time to show up in the count.
    VTTest::waitUntil([] { return false; }, 500);
    // Fewer than 40 images, that is less than the first 4,000 px or so of the column, leaves room
    // for loading a little ahead of the view.
    EXPECT_LT(preview.document.finished.size(), Count / 10);
    // Jumps straight to the last row, id t399. That image has to load now, while the total stays
    // below 80: the rows skipped by the jump must not be requested on the way.
    preview.evaluate(QStringLiteral("document.getElementById('t%1').scrollIntoView()").arg(Count - 1));
    EXPECT_TRUE(VTTest::waitUntil([&] {
        return preview.evaluate(QStringLiteral("document.getElementById('t%1').dataset.state").arg(Count - 1))
               == QStringLiteral("loaded");
    }));
    EXPECT_LT(preview.document.finished.size(), Count / 5);
    widget.setPage(nullptr);
}

TEST(PreviewPageTest, ThemeResourcesComeFromTheBundlesResourcesFolderOnly)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    QDir(bundle.path()).mkpath(QStringLiteral("Resources/controls"));
    // The 7 by 5 size serves as a mark: a natural width of 7 shows that this very file arrived.
    QImage control(7, 5, QImage::Format_RGB32);
    control.fill(Qt::black);
    ASSERT_TRUE(control.save(bundle.filePath(QStringLiteral("Resources/controls/dark.png"))));
    // An image beside the Resources folder: reachable only by leaving it.
    ASSERT_TRUE(control.save(bundle.filePath(QStringLiteral("outside.png"))));

    // No widget is needed here, since theme resources keep their src and do not wait for the view.
    PreviewHarness preview(0);
    preview.document.resourcesFolder = bundle.filePath(QStringLiteral("Resources"));
    // Three spellings of the way out of the folder: plain dots, escaped dots and an escaped slash.
    // A URL parser resolves dot segments before the request is made, but it does not treat %2F as
    // a separator, so that name reaches the handler with the step upwards still in it. The last
    // tag names a file that does not exist.
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>")
                         + imageTag("inside", "theme-resources/controls/dark.png")
                         + imageTag("dots", "theme-resources/controls/../../outside.png")
                         + imageTag("encoded", "theme-resources/%2E%2E/outside.png")
                         + imageTag("slash", "theme-resources/..%2Foutside.png")
                         + imageTag("missing", "theme-resources/controls/light.png") + QStringLiteral("</body></html>");
    ASSERT_TRUE(preview.load(html));

    const QJsonObject states = imageStates(preview);
    EXPECT_EQ(states.value("inside").toObject().value("state").toString(), "loaded");
    EXPECT_EQ(states.value("inside").toObject().value("width").toInt(), 7);
    for (const char *id : {"dots", "encoded", "slash", "missing"})
        EXPECT_EQ(states.value(id).toObject().value("state").toString(), "error") << id;

    // A document that names no Resources folder serves none.
    preview.document.resourcesFolder.clear();
    // Asks for the same name that loaded a moment ago, so an answer kept from the first page would
    // show up here as loaded.
    ASSERT_TRUE(preview.load(QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>")
                             + imageTag("inside", "theme-resources/controls/dark.png") + QStringLiteral("</body></html>")));
    EXPECT_EQ(imageStates(preview).value("inside").toObject().value("state").toString(), "error");
}

TEST(PreviewPageTest, PagesOfAnUnknownDocumentFail)
{
    PreviewHarness preview(1);
    // The harness serves its page under this identifier. With the document gone the handler has no
    // page to give, and the load has to report failure instead of showing the HTML passed in.
    preview.handler.removeDocument(QStringLiteral("doc-1"));
    EXPECT_FALSE(preview.load(QStringLiteral("<p>gone</p>")));
}

TEST(PreviewPageTest, EveryPageHasTheHelperBeforeItsOwnScripts)
{
    PreviewHarness preview(0);
    int generation = 0;
    // Counts its own calls and writes the number into the page, so a test can tell which fresh
    // copy it is looking at. The first load below uses the HTML handed to load, so the first
    // reload is the one that shows 1.
    preview.view->setPageHTMLSource([&generation] {
        return QStringLiteral("<html><head><script>window.sawHelper = typeof window.vtPage;</script></head>"
                              "<body data-generation=\"%1\"></body></html>")
            .arg(++generation);
    });
    ASSERT_TRUE(preview.load(QStringLiteral("<html><head><script>window.sawHelper = typeof window.vtPage;"
                                            "</script></head><body></body></html>")));
    // The page's own head script noted the type of vtPage while it ran. Reading that note, and not
    // vtPage itself, proves the helper was there earlier and not merely by the end of the load.
    EXPECT_EQ(preview.evaluate("window.sawHelper").toString(), "object");

    // A reload asks for fresh HTML, and the fresh page has the helper too.
    const int before = preview.loadsFinished;
    preview.view->reload();
    // The old page keeps answering scripts until the new one replaces it, so the finished loads
    // are compared with the count taken before the reload.
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview.loadsFinished > before; }, 20000));
    EXPECT_EQ(preview.evaluate("document.body.dataset.generation").toString(), "1");
    EXPECT_EQ(preview.evaluate("window.sawHelper").toString(), "object");
    EXPECT_EQ(preview.evaluate("typeof window.vtPage.setStyleRuleProperties").toString(), "function");

    // So does a reload the page asks for itself.
    preview.view->evaluateScript(QStringLiteral("location.reload()"));
    // The body can still be missing while the page is being replaced; the guard in the script then
    // gives null instead of throwing, and the wait goes on until generation 2 is in place.
    EXPECT_TRUE(VTTest::waitUntil(
        [&] { return preview.evaluate("document.body && document.body.dataset.generation").toString() == "2"; },
        20000));
    EXPECT_EQ(preview.evaluate("window.sawHelper").toString(), "object");

    // And the preview's Reload action, after which edits reach the new page.
    preview.page->triggerAction(QWebEnginePage::Reload);
    EXPECT_TRUE(VTTest::waitUntil(
        [&] { return preview.evaluate("document.body && document.body.dataset.generation").toString() == "3"; },
        20000));
    preview.view->evaluateScript(QStringLiteral("document.body.dataset.edited = 'yes'"));
    EXPECT_EQ(preview.evaluate("document.body.dataset.edited").toString(), "yes");
}

// Edits sent while a new page loads reach the new page once it is there, after its helper and
// its own scripts: run at once they went to the page going away or to the new one before its
// scripts existed ("vtPage is not defined" in the console, and the edit lost).
TEST(PreviewPageTest, EditsSentWhileAPageLoadsReachTheNewPage)
{
    PreviewHarness preview(0);
    ASSERT_TRUE(preview.load(QStringLiteral("<html><body data-page=\"old\"></body></html>")));
    const int before = preview.loadsFinished;
    // Three loads follow each other without a wait, each with an edit right behind it. The edit
    // calls both the helper and a function from the page's own script, so it fails if it runs
    // before either exists.
    for (int round = 0; round < 3; ++round) {
        preview.view->loadHTML(QStringLiteral("<html><head><script>window.themeReady = function () { return "
                                              "document.body.dataset.page; };</script></head>"
                                              "<body data-page=\"new\"></body></html>"),
                               QUrl());
        preview.view->evaluateScript(QStringLiteral("document.body.dataset.edited = typeof vtPage + '/' + "
                                                    "window.themeReady();"));
    }
    // One more finished load is enough, because a load overtaken by the next one need not finish.
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview.loadsFinished >= before + 1; }, 20000));
    // The value is the type of vtPage, a slash and the page's name: object/new means the edit ran
    // in the new page with helper and script present, while in the old page themeReady would have
    // been undefined.
    EXPECT_TRUE(VTTest::waitUntil(
        [&] { return preview.evaluate("document.body.dataset.edited").toString() == "object/new"; }, 5000))
        << preview.evaluate("document.body.dataset.edited").toString().toStdString();
    EXPECT_EQ(preview.evaluate("document.body.dataset.page").toString(), "new");
    EXPECT_EQ(preview.page->takeErrors(), "");
}

// A page built anew (a theme that reloads after the framing of every photo changed) asks for its
// images again: an image of the name the page before it showed is never taken from that page.
TEST(PreviewPageTest, APageBuiltAnewShowsImagesRenderedAnew)
{
    PreviewHarness preview(1);
    // Shown: the page's images wait until they come near the view.
    QWebEngineView widget;
    widget.setPage(preview.page.get());
    widget.resize(600, 400);
    widget.show();
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head><body>")
                         + imageTag("t0", "ps_oc_theme_thumb_0.vistrel") + QStringLiteral("</body></html>");
    ASSERT_TRUE(preview.load(html));
    EXPECT_EQ(imageStates(preview).value("t0").toObject().value("width").toInt(), 40);
    // The same markup is loaded twice with a larger render in between: the width goes from 40 to
    // 40 + 20 = 60, and the expected height of 40 includes the 10 added. A picture reused under
    // the same name would still be 40 wide.
    preview.document.grownBy = QSizeF(20, 10);
    ASSERT_TRUE(preview.load(html));
    EXPECT_EQ(imageStates(preview).value("t0").toObject().value("width").toInt(), 60);
    EXPECT_EQ(imageStates(preview).value("t0").toObject().value("height").toInt(), 40);
}

// Exposes the navigation decision.
class PolicyPage : public VTPreviewPage
{
public:
    using VTPreviewPage::acceptNavigationRequest;
    using VTPreviewPage::VTPreviewPage;
};

TEST(PreviewPageTest, ThePreviewOnlyShowsItsOwnPage)
{
    PreviewHarness preview(0);
    // Nothing is loaded into this page; the test calls its navigation decision directly. The page
    // URL has to be set first, as it is what the decision compares requests with.
    PolicyPage page(preview.profile.get());
    page.setPageURL(VTPreviewScheme::pageURL(QStringLiteral("doc-1")));
    // Three of the accepted rows below count as reloads: the plain reload, the redirect to the
    // page's own URL, and the reload with a fragment. The other accepted rows are ordinary loads
    // and must not raise the number.
    int reloads = 0;
    QObject::connect(&page, &VTPreviewPage::reloading, [&reloads] { ++reloads; });

    const QUrl own = VTPreviewScheme::pageURL(QStringLiteral("doc-1"));
    struct Case {
        const char *what;
        QUrl url;
        QWebEnginePage::NavigationType type;
        bool mainFrame;
        bool accepted;
    };
    // Address, kind and frame decide together. The page's own URL is accepted when typed, reloaded
    // or redirected to in the main frame, but refused as a clicked link, as a form or in a
    // subframe. A later load's URL still counts as the own page, whereas an added query does not.
    // The engine reports location.reload() as a redirect, so that kind cannot be refused outright;
    // a redirect elsewhere still is.
    const Case cases[] = {
        {"own page", own, QWebEnginePage::NavigationTypeTyped, true, true},
        {"own page, other", own, QWebEnginePage::NavigationTypeOther, true, true},
        {"own page, a later load", VTPreviewScheme::pageURL(QStringLiteral("doc-1"), 3), QWebEnginePage::NavigationTypeOther,
         true, true},
        {"own page with a query", QUrl(own.toString() + QStringLiteral("?x=1")), QWebEnginePage::NavigationTypeOther, true,
         false},
        {"blank frame", QUrl("about:blank"), QWebEnginePage::NavigationTypeOther, false, true},
        {"link to the web", QUrl("https://example.org/"), QWebEnginePage::NavigationTypeLinkClicked, true, false},
        {"link to own page", own, QWebEnginePage::NavigationTypeLinkClicked, true, false},
        {"other document", VTPreviewScheme::pageURL(QStringLiteral("doc-2")), QWebEnginePage::NavigationTypeTyped,
         true, false},
        {"form", own, QWebEnginePage::NavigationTypeFormSubmitted, true, false},
        {"own page in a frame", own, QWebEnginePage::NavigationTypeTyped, false, false},
        {"redirect elsewhere", QUrl("https://example.org/"), QWebEnginePage::NavigationTypeRedirect, true, false},
        {"reload", own, QWebEnginePage::NavigationTypeReload, true, true},
        {"reload in a frame", own, QWebEnginePage::NavigationTypeReload, false, false},
        {"location.reload()", own, QWebEnginePage::NavigationTypeRedirect, true, true},
        {"reload after a link into the page", QUrl(own.toString() + QStringLiteral("#top")),
         QWebEnginePage::NavigationTypeReload, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(page.acceptNavigationRequest(c.url, c.type, c.mainFrame), c.accepted) << c.what;
    // Each reload let through asked for a fresh page first.
    EXPECT_EQ(reloads, 3);
}

TEST(PreviewPageTest, StyleRuleEditsReachTheLivePageIntact)
{
    PreviewHarness preview(0);
    ASSERT_TRUE(preview.load(QStringLiteral(
        "<html><head><style>p { color: rgb(0, 0, 0); }"
        "@media screen { #gallery .caption { color: rgb(1, 2, 3); } }</style></head>"
        "<body><div id=\"gallery\"><p class=\"caption\" id=\"caption\">x</p></div></body></html>")));
    VTDOMDocument dom(*preview.view);

    // A rule inside a media rule, found by a fragment of its selector.
    const QString hostile = QStringLiteral("\"a'b</script><script>window.pwned=1</script>\\\\ c\"");
    // The fragment .caption has to find the rule for #gallery .caption although it sits inside a
    // media rule. The second property carries quotes, backslashes and a closing script tag, which
    // would break out of a script that pasted the value in unescaped.
    dom.setStyleRuleProperties(VTStyleRuleMatch::ContainingSelector, QStringLiteral(".caption"),
                               {VTCSSProperty(QStringLiteral("color"), QStringLiteral("rgb(200, 100, 50)")),
                                VTCSSProperty(QStringLiteral("--vt-note"), hostile)});
    const QString computed = QStringLiteral("getComputedStyle(document.getElementById('caption'))");
    EXPECT_TRUE(VTTest::waitUntil(
        [&] { return preview.evaluate(computed + ".color").toString() == "rgb(200, 100, 50)"; }, 10000));
    // Custom properties keep their text as written, so the value can be compared character by
    // character; trim removes white space that may be kept in front of it.
    EXPECT_EQ(preview.evaluate(computed + ".getPropertyValue('--vt-note').trim()").toString(), hostile);

    // Hostile text to match against finds nothing and runs nothing.
    auto ruleText = std::make_shared<std::optional<QString>>();
    // The answer comes through a callback, possibly after a timeout has ended the test, so the
    // lambda holds its own share of the result. The optional tells no answer yet from an answer
    // with a null string, which stands for no matching rule.
    dom.styleRuleText(VTStyleRuleMatch::ContainingSelector, QStringLiteral("');window.pwned=2;('</script>\\"),
                      [ruleText](const QString &text) { *ruleText = text; });
    ASSERT_TRUE(VTTest::waitUntil([&] { return ruleText->has_value(); }, 10000));
    EXPECT_TRUE(ruleText->value().isNull());
    // The two texts would set window.pwned to 1 or 2 if run as script, so undefined rules out
    // both.
    EXPECT_EQ(preview.evaluate("typeof window.pwned").toString(), "undefined");
}

TEST(PreviewPageTest, WebFontLinkIsSwappedInTheLivePage)
{
    PreviewHarness preview(0);
    ASSERT_TRUE(preview.load(QStringLiteral(
        "<html><head><link id=\"vt_title_font\" rel=\"stylesheet\" href=\"data:text/css,\"></head>"
        "<body><p>x</p></body></html>")));
    VTDOMDocument dom(*preview.view);
    // Collects all elements with the id, not just the first, so a new link added beside the old
    // one would give two entries and fail the size check. The data URL in the page gives the old
    // link an empty style sheet without using the network.
    const QString links = QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('#vt_title_font')).map(function (l) { return l.href; }))");

    // A web font replaces the link under the same identifier; a font every browser has needs none.
    VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(QStringLiteral("Cormorant Garamond"),
                                                                  QStringLiteral("vt_title_font"), dom);
    // The space in the font name has to appear as a plus sign in the link's query. The href is all
    // that is read, so the result does not depend on the font being downloaded.
    EXPECT_TRUE(VTTest::waitUntil(
        [&] {
            const QJsonArray hrefs = QJsonDocument::fromJson(preview.evaluate(links).toString().toUtf8()).array();
            return hrefs.size() == 1 && hrefs.at(0).toString().contains(QLatin1String("family=Cormorant+Garamond"));
        },
        10000));
    VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(QStringLiteral("Arial"),
                                                                  QStringLiteral("vt_title_font"), dom);
    // An empty array means the element itself is gone, not merely that its address was cleared.
    EXPECT_TRUE(VTTest::waitUntil([&] { return preview.evaluate(links).toString() == QLatin1String("[]"); }, 10000));
}

} // namespace
