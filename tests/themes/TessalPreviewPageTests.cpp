// The preview page the loaded Tessal bundle writes: its gallery markup, the constructor call
// with its options, the style sheet's filled regions, and user text escaped wherever it lands.

#include "TessalTestSupport.h"

#include <QRegularExpression>

namespace {

using namespace TessalTest;

const QString HostileTitle = QStringLiteral("<b>&\"'</b>");
// Line breaks arrive as "<br/>" between the lines the user typed.
const QString TwoLineDescription = QStringLiteral("first <i>line</i><br/>second & \"last\" </script>");

QString bodyOf(const QString &page)
{
    const qsizetype start = page.indexOf(QStringLiteral("<body>"));
    return start < 0 ? QString() : page.mid(start);
}

QVariantList smallGallery()
{
    return {imageInformation(0, HostileTitle, TwoLineDescription, QStringLiteral("https://example.org/a?b=1&c=2")),
            imageInformation(1, QString(), QStringLiteral("plain"), QString(), QSizeF(191.6, 100.4))};
}

TEST(TessalPreviewPage, SmallGalleryMarkupWithEverythingEscaped)
{
    AttachedTessal attached;
    ASSERT_TRUE(attached.theme);
    const QString body = bodyOf(attached.theme->previewHTMLWithThumbnails(smallGallery(), {}, true));

    const QString expected =
        QStringLiteral("<a id=\"ts_oc_theme_image_0\" href=\"ts_oc_theme_image_0.vistrel\" class=\"thumb tessal-group thumb-title\""
                       " title=\"&lt;b&gt;&amp;&quot;'&lt;/b&gt;\""
                       // The description's lines are escaped once as HTML and once more as an
                       // attribute: the page script gets text whose only markup is the line break.
                       " data-content=\"first &amp;lt;i&amp;gt;line&amp;lt;/i&amp;gt;&lt;br/&gt;second &amp;amp; "
                       "&amp;quot;last&amp;quot; &amp;lt;/script&amp;gt;\""
                       " data-thumb=\"ts_oc_theme_thumb_0.vistrel\" data-width=\"192\" data-height=\"144\""
                       " data-url=\"https://example.org/a?b=1&amp;c=2\">");
    EXPECT_TRUE(body.startsWith(QStringLiteral("<body><div id=\"vistid\"><div class=\"tessal-thumb-container\">\n\t<a id=")));
    EXPECT_TRUE(body.contains(expected)) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("id=\"__ts_thumb_image__\" class=\"tessal-thumb-initial\" "
                                             "src=\"ts_oc_theme_thumb_0.vistrel\" title=\"&lt;b&gt;&amp;&quot;'&lt;/b&gt;\"")))
        << body.toStdString();
    // The second image: no title class, an empty title, no link, its size rounded.
    EXPECT_TRUE(body.contains(QStringLiteral("<a class=\"hidden\" id=\"ts_oc_theme_image_1\" href=\"ts_oc_theme_image_1.vistrel\" "
                                             "title=\"\" data-content=\"plain\" data-thumb=\"ts_oc_theme_thumb_1.vistrel\" "
                                             "data-width=\"192\" data-height=\"100\">")))
        << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("data-url=\"\"")));
    // Nothing the user typed reaches the page as markup.
    EXPECT_FALSE(body.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(body.contains(QStringLiteral("<i>")));
    EXPECT_EQ(body.count(QStringLiteral("</script>")), 1);
    // The page carries no stack image: it is added once the page has loaded.
    EXPECT_FALSE(body.contains(QStringLiteral("__ts_thumb_stack__")));
    EXPECT_TRUE(body.endsWith(QStringLiteral("<script>window.vistidTessal = new Tessal(document.getElementById(\"vistid\"), "
                                             "{imageBorderWidth:2});</script></div></body></html>")))
        << body.toStdString();
}

TEST(TessalPreviewPage, OptionsListOnlyWhatDiffersFromTheDefaults)
{
    const struct {
        const char *name;
        std::vector<std::pair<const char *, QVariant>> settings;
        bool openLinks;
        QString options;
    } cases[] = {
        // The script's image border is none; the theme's is 2 pixels.
        {"defaults", {}, false, QStringLiteral("imageBorderWidth:2")},
        {"no image border", {{"imageBorderSize", qint64(0)}}, false, QString()},
        {"no thumbnails, no captions, a wide border",
         {{"showThumbs", false}, {"imageDescriptionsEnabled", false}, {"imageBorderSize", qint64(40)}},
         false,
         QStringLiteral("showThumbs:false, captions:false, imageBorderWidth:40")},
        {"everything",
         {{"showThumbs", false}, {"showImages", false}, {"thumbTitlesEnabled", false}, {"imageDescriptionsEnabled", false}},
         true,
         QStringLiteral("showThumbs:false, showImages:false, openLinksInNewWindow:true, thumbTitles:false, captions:false, "
                        "imageBorderWidth:2")},
    };
    for (const auto &c : cases) {
        AttachedTessal attached;
        attached.data->setOpenLinksInNewWindow(c.openLinks);
        for (const auto &[property, value] : c.settings)
            attached.theme->setProperty(property, value);
        const QString page = attached.theme->previewHTMLWithThumbnails(smallGallery(), {}, true);
        EXPECT_TRUE(page.contains(QStringLiteral("new Tessal(document.getElementById(\"vistid\"), {%1});").arg(c.options)))
            << c.name;
    }
}

TEST(TessalPreviewPage, GroupClassAndThumbnailSizeFollowTheGallery)
{
    AttachedTessal attached;
    const QString empty = bodyOf(attached.theme->previewHTMLWithThumbnails({}, {}, true));
    EXPECT_EQ(empty, QStringLiteral("<body><div id=\"vistid\"><script>window.vistidTessal = new Tessal("
                                    "document.getElementById(\"vistid\"), {imageBorderWidth:2});</script></div></body></html>"));

    const QString one = attached.theme->previewHTMLWithThumbnails(
        {imageInformation(0, QString(), QString(), QString(), QSizeF(120, 90))}, {}, true);
    EXPECT_TRUE(one.contains(QStringLiteral("class=\"thumb\" title=\"\"")));
    // The thumbnail size regions take the first thumbnail's size; the initial container adds
    // the initial thumbnail's border on both sides.
    EXPECT_TRUE(one.contains(QStringLiteral("\twidth: 120px;\n\theight: 90px;")));
    EXPECT_TRUE(one.contains(QStringLiteral("\tmax-width: 124px;")));
    EXPECT_FALSE(one.contains(QStringLiteral("_USER_EDITABLE_THUMB_SIZE_SETTINGS")));
    // Regions the live page fills stay as the template has them, and so do the special
    // selectors the live page finds its rules by.
    EXPECT_TRUE(one.contains(QStringLiteral("/*__TS_USER_EDITABLE_GRID_COLOUR_SETTINGS_BEGIN__*/")));
    EXPECT_TRUE(one.contains(QStringLiteral("\n,#__TS_GRID_COLOUR_SETTINGS__")));

    const QString fallback = attached.theme->previewHTMLWithThumbnails({}, {}, true);
    EXPECT_TRUE(fallback.contains(QStringLiteral("\tmax-width: 196px;")));
}

TEST(TessalPreviewPage, HeadCarriesScriptsStylesAndTheRetinaFlag)
{
    AttachedTessal attached;
    attached.theme->setProperty("imageBorderSize", qint64(7));
    const QString page = attached.theme->previewHTMLWithThumbnails(
        smallGallery(), {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, true}}}, true);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>Tessal</title>"
                                               "<style title=\"ts_loader\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("var RETINA = 1;")));
    // The preview's own helpers are spliced into the script.
    EXPECT_TRUE(page.contains(QStringLiteral("window.tessalPreview = {")));
    EXPECT_FALSE(page.contains(QStringLiteral("__TS_JS_PLACEHOLDER__")));
    EXPECT_FALSE(page.contains(QStringLiteral("__ts_div_identifier__")));
    EXPECT_TRUE(page.contains(QStringLiteral("<style>#vistid, #__TS_DIV_CONTAINER__ { position:relative;top:50px;margin:auto; }"
                                             "</style>")));
    // The image region holds only the border width until the live page sets the rest.
    EXPECT_TRUE(page.contains(QStringLiteral(",#__TS_IMAGE_SETTINGS__ {\n\tposition: relative;\n\tdisplay: inline-block;\n"
                                             "\tborder-style: solid;\n\tline-height: 0;\n\tborder-width: 7px;\n}")))
        << page.toStdString();
}

TEST(TessalPreviewPage, AnOddGalleryIdCannotBreakOutOfThePage)
{
    // A gallery's own id is always an identifier; an id handed to a theme document without a
    // gallery is not checked by anyone.
    const std::shared_ptr<VTPlugInDocument> theme = newTessalDocument();
    ASSERT_TRUE(theme);
    theme->documentDidPropertyChange(
        {{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("x\"><script>alert(1)</script>")}});
    const QString page = theme->previewHTMLWithThumbnails(smallGallery(), {}, true);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>alert(1)")));
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("window[\"x\\\"\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003eTessal\"] = "
                                             "new Tessal(document.getElementById(\"x\\\"\\u003e\\u003cscript\\u003ealert(1)"
                                             "\\u003c/script\\u003e\"), {imageBorderWidth:2});")))
        << bodyOf(page).toStdString();
}

} // namespace
