// Lumenfix's preview page as the loaded bundle builds it, and what each change sends to a
// recording page: the list rebuilt by the stack rule, the shown slide kept within the gallery,
// a changed double-size flag reloading instead of editing, and the captions switch bringing
// the texts the page was built without. The real page runs these scripts in the WebEngine
// checks; here the order and the values are what is checked.

#include "LumenfixTestSupport.h"

#include <QRegularExpression>

namespace {

using namespace LumenfixTest;

// Checks Lumenfix's preview as text, in two ways. The page tests set up a new document, have it
// build the whole page through this helper and search the string. The live tests use an
// AttachedLumenfix, whose page records each script and reload, change a property or the gallery on
// its theme, and then read what was recorded. As the recording grows with each change, a test that
// cares about only one step clears it first.
QString page(VTPlugInDocument &theme, const QVariantList &thumbnails, const QVariantList &images = {})
{
    return theme.previewHTMLWithThumbnails(thumbnails, images, true);
}

TEST(LumenfixPreviewPage, FillsTheScriptAndTheStyleSheet)
{
    const auto theme = newLumenfixDocument();
    ASSERT_TRUE(theme);
    // Set before the page is built, because the id is written into the selectors of the style
    // sheet as well as into the markup.
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
    // The fractional width shows that the size reaches the sheet as whole pixels: 204.4 becomes
    // "max-width: 204px;". No images are passed, and the page then has RETINA at 0.
    const QString html = page(*theme, gallery(2, QSizeF(204.4, 150)));

    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>Lumenfix</title><style>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<style title=\"lx_loader\">")));
    // The preview's window functions stand where the template keeps their place.
    EXPECT_FALSE(html.contains(QStringLiteral("__LX_JS_PLACEHOLDER")));
    // These functions are what the live updates call later, so the names here must match those in
    // the scripts the theme sends. An export must not contain setOption.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "window.updateGroup = function() { $group = $$this.find(\"a\"); $group.click(groupOnClickHandler); };")));
    EXPECT_TRUE(html.contains(QStringLiteral("window.setOption = function(option,value){settings[option] = value; "
                                             "console.log(settings[option]);}")));
    EXPECT_TRUE(html.contains(QStringLiteral("var RETINA = 0;")));
    // jQuery's text is in the page itself, not linked as in the export.
    EXPECT_TRUE(html.contains(QStringLiteral("jQuery v3.7.1")));
    // The special selectors stay for the live page; the thumbnail size is the first thumbnail's.
    EXPECT_TRUE(html.contains(QStringLiteral("\n,#__LX_THUMB_SETTINGS__")));
    EXPECT_TRUE(html.contains(QStringLiteral("max-width: 204px;")));
    EXPECT_FALSE(html.contains(QStringLiteral("__lx_div_identifier__")));
    EXPECT_TRUE(html.contains(QStringLiteral("#vistid .lumenfix-thumb-container")));
    // The container is addressed both by the gallery's id and by a special selector, which the
    // later width change uses to find this rule.
    EXPECT_TRUE(html.contains(QStringLiteral("<style>#vistid, #__LX_DIV_CONTAINER__ { position:relative;top:50px;margin:auto;} </style>")));
    EXPECT_TRUE(html.contains(QStringLiteral("lumenfix({ \"hideCaptions\": 1, \"captions\": 1 } )")));
}

TEST(LumenfixPreviewPage, EdgeCases)
{
    // Passed as the images, not as the thumbnails: in this table it is the images' flag that turns
    // RETINA to 1.
    const QVariantList retina{QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, true}}};
    // Empty settings mean the theme's defaults, so the rows also fix those: stack on, captions on,
    // autohide on. The gallery of none falls back to a width of 200px.
    const struct {
        const char *name;
        QVariantMap settings;
        QVariantList thumbnails;
        QVariantList images;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"one image with the stack on", {}, gallery(1), {}, {QStringLiteral("class=\"lumenfix\">")},
         {QStringLiteral("lumenfix group")}},
        {"two images with the stack on", {}, gallery(2), {}, {QStringLiteral("class=\"lumenfix group\">")}, {}},
        {"two images with the stack off", {{QStringLiteral("thumbStackShown"), false}}, gallery(2), {},
         {QStringLiteral("class=\"lumenfix\">")}, {QStringLiteral("lumenfix group")}},
        {"captions off", {{QStringLiteral("captions"), false}}, gallery(2), {},
         {QStringLiteral("\"captions\": 0"), QStringLiteral("alt=\"\"")},
         {QStringLiteral("title=\""), QStringLiteral("data-content"), QStringLiteral("Title 0")}},
        {"captions on", {}, gallery(2), {},
         {QStringLiteral("title=\"Title 0\" data-content=\"Line one&lt;br/&gt;line two\""),
          QStringLiteral("alt=\"Line one line two\"")},
         {}},
        {"no images", {}, {}, {}, {QStringLiteral("<ul id=\"__lx_thumb_list__\" class=\"lumenfix\"></ul>"),
                                   QStringLiteral("max-width: 200px;")},
         {QStringLiteral("<li>")}},
        {"autohide off", {{QStringLiteral("captionsAutohide"), false}}, gallery(1), {},
         {QStringLiteral("\"hideCaptions\": 0")}, {}},
        {"double-size images", {}, gallery(1), retina, {QStringLiteral("var RETINA = 1;")}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each row, so that a setting from one row cannot carry over into the
        // next.
        const auto theme = newLumenfixDocument();
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            theme->setProperty(it.key().toLatin1().constData(), it.value());
        const QString html = page(*theme, c.thumbnails, c.images);
        // The scripts the page inlines name the same classes and attributes: absent means
        // absent from the body.
        const QString body = html.mid(html.indexOf(QStringLiteral("<body>")));
        // Searched in the whole page, since some of these texts, such as the max-width, stand in
        // the style sheet and not in the body.
        for (const QString &text : c.present)
            EXPECT_TRUE(html.contains(text)) << text.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(body.contains(text)) << text.toStdString();
        // The built page never carries the stack: it comes when the page has loaded.
        EXPECT_FALSE(body.contains(QStringLiteral("__lx_thumb_stack__")));
    }
}

TEST(LumenfixPreviewPage, AnyGalleryIdStaysInsideItsSelectorsAndScript)
{
    const auto theme = newLumenfixDocument();
    // The id tries to end the attribute, close the div and open a script. The page must hold it as
    // one escaped attribute value, and the first check covers the style sheet and scripts too, as
    // it searches the whole page.
    theme->documentDidPropertyChange(
        {{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("x\"></div><script>alert(1)</script>")}});
    const QString html = page(*theme, gallery(1));
    EXPECT_FALSE(html.contains(QStringLiteral("<script>alert(1)")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div id=\"x&quot;&gt;&lt;/div&gt;&lt;script&gt;alert(1)&lt;/script&gt;\">")));
}

TEST(LumenfixLiveUpdates, LoadedPageTakesEverySettingAndTheStackByOneRule)
{
    // The same rule as in the export: the stack needs the setting and at least two images, so one
    // image with the setting on still sends setStack(false).
    const struct {
        qsizetype images;
        bool stackShown;
        bool stack;
    } cases[] = {{1, true, false}, {2, true, true}, {3, false, false}};
    for (const auto &c : cases) {
        AttachedLumenfix attached(c.images);
        attached.theme->setProperty("thumbStackShown", c.stackShown);
        // Setting the property may already have sent scripts; clearing them leaves only what the
        // loaded page is sent.
        attached.page.scripts.clear();
        attached.theme->previewLoadedAsVisible(true);
        const QString all = attached.page.all();
        EXPECT_TRUE(all.contains(QStringLiteral("lumenfixPreview.setStack(%1)").arg(c.stack ? "true" : "false")))
            << c.images << all.toStdString();
        // Nothing but the stack setting was touched, yet each of these rules must be sent, so the
        // loaded page does not depend on earlier changes having reached it.
        for (const char *selector : {"#__LX_CONTROLS_IMAGE_PATH__", "#__LX_RETINA_CONTROLS_IMAGE_PATH__",
                                     "#__LX_OVERLAY_SETTINGS__", "#__LX_THUMB_SETTINGS__", "#__LX_IMAGE_SETTINGS__",
                                     "#__LX_TITLE_SETTINGS__", "#__LX_CAPTION_SETTINGS__"})
            EXPECT_TRUE(all.contains(QLatin1String(selector))) << selector;
        EXPECT_TRUE(all.contains(QStringLiteral("theme-resources/controls-light.png")));
    }
}

TEST(LumenfixLiveUpdates, SettingsReachTheirRules)
{
    // One changed property often sends more than its own value, because a rule is sent whole: a
    // new shadow blur comes with the 1px border, and a new title size with the title's colour. The
    // image border also fires a resize event in the page. For the thumbnail border, 206px is a
    // 200px thumbnail plus 2 * 3. The @ in an image name is sent as %40.
    const struct {
        const char *property;
        QVariant value;
        QStringList sent;
    } cases[] = {
        // The bullets take the control style's colours too, as the exported style sheet has them.
        {"controlStyle",
         QVariant(qint32(1)),
         {QStringLiteral("theme-resources/controls-dark%402x.png"), QStringLiteral("#__LX_BULLET_BAR_SETTINGS__"),
          QStringLiteral("#454545"), QStringLiteral("#__LX_BULLET_SETTINGS__"), QStringLiteral("#606060"),
          QStringLiteral("#__LX_ACTIVE_BULLET_SETTINGS__"), QStringLiteral("#909090")}},
        {"backgroundOverlayOpacity", QVariant(0.5f), {QStringLiteral("rgba(204,204,204,0.50)")}},
        {"thumbShadowBlur", QVariant(qint64(7)), {QStringLiteral("#ffffff 1px solid"), QStringLiteral("7px #bebebe")}},
        {"imageBorderSize", QVariant(qint64(4)),
         {QStringLiteral("#ffffff 4px solid"), QStringLiteral("initEvent('resize', true, false)")}},
        {"titleSize", QVariant(qint64(30)), {QStringLiteral("30px"), QStringLiteral("rgba(255,82,0,0.50)")}},
        {"captionColour", QVariant::fromValue(QColor(QStringLiteral("#123456"))), {QStringLiteral("#123456")}},
        {"captionFont", QVariant(QStringLiteral("Bitter")),
         {QStringLiteral("#__LX_CAPTION_GOOGLE_FONT_LINK__"), QStringLiteral("Bitter")}},
        {"thumbBorderSize", QVariant(qint64(3)), {QStringLiteral("#__LX_DIV_CONTAINER__"), QStringLiteral("206px")}},
    };
    for (const auto &c : cases) {
        // Attached anew for each row, so a text sent for an earlier property cannot satisfy a
        // later one.
        AttachedLumenfix attached;
        attached.theme->setProperty(c.property, c.value);
        for (const QString &text : c.sent)
            EXPECT_TRUE(attached.page.all().contains(text)) << c.property << ": " << text.toStdString() << "\n"
                                                            << attached.page.all().toStdString();
    }
}

TEST(LumenfixLiveUpdates, GalleryChangesRebuildTheListAndKeepTheSlideInside)
{
    // The number is the gallery's size after the change, and it is also how many entries the
    // rebuilt list must have.
    const struct {
        const char *name;
        void (VTPlugInDocument::*change)(const QVariantList &);
        qsizetype images;
    } cases[] = {
        {"added", &VTPlugInDocument::imagesAdded, 4},
        {"moved", &VTPlugInDocument::imagesMoved, 3},
        {"removed", &VTPlugInDocument::imagesRemoved, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AttachedLumenfix attached;
        // Must come before the change is announced, because the thumbnails passed on the next line
        // are those of the new gallery.
        attached.setImageCount(c.images);
        (attached.theme.get()->*c.change)(attached.thumbnails);
        const QString all = attached.page.all();
        EXPECT_TRUE(all.contains(QStringLiteral("lumenfixPreview.rebuildList(")));
        // Each entry of the new list has one such id, so the count shows that the list is sent
        // complete, not just the entries that changed.
        EXPECT_EQ(all.count(QStringLiteral("[\"id\",\"lx_oc_theme_image_")), c.images);
        EXPECT_TRUE(all.contains(QStringLiteral("window.updateGroup()")));
        // The index the page shows is read and clamped in the page, in the same script.
        EXPECT_TRUE(all.contains(QStringLiteral("var i = window.lxIndex;")));
        // With 2 links left and slide 2 showing, i becomes 1 and is stored back, so that lxIndex
        // does not point past the end when the slide is shown again.
        EXPECT_TRUE(all.contains(QStringLiteral("if (i > links.length - 1) { i = links.length - 1; window.lxIndex = i; }")));
        EXPECT_TRUE(all.contains(QStringLiteral("window.removeBulletNav();")));
        EXPECT_TRUE(all.contains(QStringLiteral("window.showSlide(i);")));
        // These changes are made in the live page; a reload would lose the slide being shown.
        EXPECT_EQ(attached.page.reloads, 0);
    }
}

TEST(LumenfixLiveUpdates, RemovingEveryImageReloads)
{
    AttachedLumenfix attached;
    // An empty list is a case of its own: with no links, the clamp used for other changes would
    // come to -1, so the page is reloaded and no slide is shown.
    attached.theme->imagesRemoved({});
    EXPECT_EQ(attached.page.reloads, 1);
    EXPECT_FALSE(attached.page.all().contains(QStringLiteral("showSlide")));
}

TEST(LumenfixLiveUpdates, AChangedDoubleSizeFlagReloadsAndAppliesNothingElse)
{
    AttachedLumenfix attached;
    // Image 0 with its flag turned on, sent together with an unchanged image 1 in one call.
    QVariantMap changed = gallery(1).first().toMap();
    changed.insert(VTImageInfoWillOutputDoubleSizeKey, true);
    QVariantMap other = gallery(2).last().toMap();
    attached.theme->imagesDidPropertyChange({changed, other});
    // The recording page notes a reload as an entry among the scripts, so comparing the whole list
    // shows one reload and no edit for either image, not even before it.
    EXPECT_EQ(attached.page.scripts, QStringList{QStringLiteral("<reload>")});

    AttachedLumenfix unchanged;
    unchanged.theme->imagesDidPropertyChange({gallery(2).last()});
    const QString all = unchanged.page.all();
    EXPECT_TRUE(all.contains(QStringLiteral("\"lx_oc_theme_image_1\"")));
    // The slide is shown again only if the page is on that image; a change to another image must
    // not move the viewer.
    EXPECT_TRUE(all.contains(QStringLiteral("if (window.lxIndex === 1)")));
    EXPECT_TRUE(all.contains(QStringLiteral("window.showSlide(1)")));
}

TEST(LumenfixLiveUpdates, AnyThumbnailChangeRefreshesTheFirstThumbnail)
{
    AttachedLumenfix attached;
    // The third thumbnail is reported as changed, yet the script expected below is for thumbnail
    // 0, the one the page shows.
    attached.theme->thumbsDidPropertyChange({gallery(3).last()});
    const QString all = attached.page.all();
    // The 36 characters after the question mark are a new identifier, which makes the address
    // differ from the last one so that the browser loads the image again instead of reusing the
    // old one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\"__lx_thumb_image__\",\\[\\[\"src\",\"lx_oc_theme_thumb_0\\.vistrel\\?[0-9A-F-]{36}\"\\]\\]"))
                    .match(all)
                    .hasMatch())
        << all.toStdString();
    // Only the first thumbnail sets the gallery's width.
    EXPECT_FALSE(all.contains(QStringLiteral("__LX_DIV_CONTAINER__")));
}

TEST(LumenfixLiveUpdates, CaptionSwitchesRebuildTheEntriesThenReshowTheSlide)
{
    AttachedLumenfix attached;
    // Off and on again, because a page rebuilt without texts has none to show: the second switch
    // must bring them back.
    attached.theme->setProperty("captions", false);
    attached.theme->setProperty("captions", true);
    const QStringList &scripts = attached.page.scripts;
    // Gives the position of the first script at or after from that holds the text, or -1;
    // positions are what let the test compare order.
    const auto index = [&](const QString &text, qsizetype from = 0) {
        for (qsizetype i = from; i < scripts.size(); ++i) {
            if (scripts[i].contains(text))
                return i;
        }
        return qsizetype(-1);
    };
    // Starting at the script that sets captions to 0 passes over any rebuild sent before it, so
    // the one found belongs to switching captions back on.
    const qsizetype rebuild = index(QStringLiteral("rebuildList"), index(QStringLiteral("\"captions\", 0")));
    ASSERT_GE(rebuild, 0) << attached.page.all().toStdString();
    // Switched back on, the rebuilt entries carry the texts again, before the option is set.
    EXPECT_TRUE(scripts[rebuild].contains(QStringLiteral("\"title\",\"Title 0\"")));
    const qsizetype option = index(QStringLiteral("window.setOption(\"captions\", 1);"), rebuild);
    // Also stops the test when the option was not found, since -1 is not greater than rebuild, and
    // so guards the lookup on the next line.
    ASSERT_GT(option, rebuild);
    // A slide is shown again only when one is open; i is undefined otherwise.
    EXPECT_TRUE(scripts[option].contains(QStringLiteral("if (i !== undefined) { window.showSlide(i); }")));

    // Without this the rebuilds from the caption switches above would still be recorded, and the
    // last check would fail.
    attached.page.scripts.clear();
    attached.theme->setProperty("captionsAutohide", false);
    EXPECT_TRUE(attached.page.all().contains(QStringLiteral("window.setOption(\"hideCaptions\", 0);")));
    // Autohide changes no entry's texts, so setting the option is enough.
    EXPECT_FALSE(attached.page.all().contains(QStringLiteral("rebuildList")));
}

} // namespace
