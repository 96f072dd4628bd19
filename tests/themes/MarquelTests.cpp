// The Marquel theme as the host drives it: its constants, its own archive rules, the page it
// builds, the calls it sends the live page and the gallery it exports. The settings table itself
// (keys, defaults, undo names, archive round trip) is checked by the conformance suite.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "platform/VTKeyedArchiver.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSizeF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the Marquel theme by calling it as a host would and searching the text it produces:
// preview pages, scripts sent to a live page, style sheets and exported tags. Tests of a single
// answer use a bare document. Tests of live changes attach it to a gallery document with an undo
// manager and a page that records scripts, cleared after the first preview so that what remains
// belongs to the test. Exports add their resources first, then read tags and files between
// beginExport and endExport. Expected sizes follow from the image information passed in.
VTPlugInInterface *marquelPrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierMarquel, QStringLiteral(VISTREL_PLUGINS_DIR));
}

// Returns null when the bundle did not load, so callers assert the pointer before using it. Each
// call creates a new document with default settings.
std::shared_ptr<VTPlugInDocument> newMarquel()
{
    VTPlugInInterface *principal = marquelPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

// Attaches the theme to a gallery and brings the page to a known state. SingleSizeOutput is the
// first base, so it is constructed before the theme is attached and destroyed after it is gone.
struct AttachedMarquel : ThemeTest::SingleSizeOutput, ThemeTest::AttachedTheme
{
    AttachedMarquel() : AttachedTheme(VTThemeIdentifierMarquel, QStringLiteral(VISTREL_PLUGINS_DIR))
    {
        if (data) {
            // The id has to be set before the preview is built, because the script object's name
            // is made from it: vistid gives vistidMarquel, the name the expected scripts use.
            data->setHtmlOutputId(QStringLiteral("vistid"));
            theme->previewHTMLWithThumbnails({}, {}, true);
            // Both clearings come after the setup, so undo steps and scripts found later were
            // caused by the test itself.
            gallery.undo.removeAllActions();
            page.scripts.clear();
        }
    }
    // Joins the scripts in the order they were sent. A position in the text therefore tells what
    // came first, and startsWith and endsWith look at the first and last script.
    QString sent() const { return page.scripts.join(u'\n'); }
};

// Makes the information of one image as the host passes it, for thumbnails and large images alike.
// The defaults give a 200 x 150 image with no description, no link and no double-size output.
QVariantMap info(qint64 index, const QString &title, const QString &description = QString(),
                 const QString &link = QString(), QSizeF size = QSizeF(200, 150), bool retina = false)
{
    QVariantMap result{{VTImageInfoIndexKey, index},
                       {VTImageInfoTitleKey, title},
                       {VTImageInfoDescriptionKey, description},
                       {VTImageInfoExportSizeKey, size},
                       {VTImageInfoWillOutputDoubleSizeKey, retina}};
    // Tests for null, not empty: a null link leaves the key out altogether, as for an image
    // without a link, while an empty but non-null string would still be passed on.
    if (!link.isNull())
        result.insert(VTImageInfoLinkURLKey, link);
    return result;
}

// Gives an empty string for a null resource or one of another kind. Callers can thus pass value(0)
// of a possibly empty file list and see a failed text check, not a crash.
QString createdText(const std::shared_ptr<VTPlugInResource> &resource)
{
    auto created = std::dynamic_pointer_cast<VTPlugInCreatedResource>(resource);
    return created ? QString::fromUtf8(created->data()) : QString();
}

// Drops the head, where the style sheet and scripts may name the same classes the tests look for
// in the markup. If there is no body tag, indexOf gives -1 and the whole page is returned.
QString bodyOf(const QString &page)
{
    return page.mid(page.indexOf(QStringLiteral("<body>")));
}

// The values are written out as literals, so a change to one of the theme's constants has to be
// made here on purpose too.
TEST(MarquelPrincipal, AnswersTheThemesConstants)
{
    VTPlugInInterface *principal = marquelPrincipal();
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->plugInName(), QStringLiteral("Marquel"));
    EXPECT_EQ(principal->plugInDescription(), QStringLiteral("A responsive slideshow with thumbnails. Uses jQuery."));
    EXPECT_EQ(principal->priority(), 3);
    EXPECT_EQ(principal->thumbnailSize(), QSizeF(200, 200));
    EXPECT_EQ(principal->thumbnailDisplaySize(), QSizeF(250, 250));
    EXPECT_EQ(principal->imageSize(), QSizeF(500, 500));
    EXPECT_EQ(principal->minimumThumbnailExportSize(), QSizeF(200, 0));
    EXPECT_TRUE(principal->thumbnailExportSizeDiffers());
    EXPECT_TRUE(principal->requiresThumbnails());
    EXPECT_TRUE(principal->requiresImages());
    EXPECT_FALSE(principal->padImages());
    EXPECT_TRUE(principal->userSpecifiesImageSize());
    EXPECT_TRUE(principal->userSpecifiesThumbnailSize());
    // Lumenfix answers false to this question. Here the answer goes with the link tests below,
    // where an image is wrapped in its link and can open in a new window.
    EXPECT_TRUE(principal->supportsHyperlinks());
    EXPECT_FALSE(principal->plugInIcon().isNull());
}

TEST(MarquelDocument, ACopyKeepsBothSizesAndTheReelSwitch)
{
    std::shared_ptr<VTPlugInDocument> original = newMarquel();
    ASSERT_TRUE(original);
    const QVariantMap image = info(0, QStringLiteral("a"), {}, {}, QSizeF(640, 420));
    // Thumbnails come first and large images second. The two lists have different sizes, 230 x 150
    // and 640 x 420, so mixing them up would show in the copied values.
    original->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, QSizeF(230, 150))}, {image}, true);
    // Set to the opposite of its default, so a copy that merely starts fresh would not pass.
    original->setProperty("showThumbs", false);
    const std::shared_ptr<VTPlugInDocument> copy = original->copy();
    // The thumbnail size is taken from the width, 230, not from the height of 150. The copy has
    // shown no page of its own, so the number must come from the original.
    EXPECT_EQ(copy->property("thumbSize").toULongLong(), 230u);
    // The smallest large-image height seen, never more than it was.
    EXPECT_EQ(copy->property("imageSize").toULongLong(), 420u);
    EXPECT_FALSE(copy->property("showThumbs").toBool());
    const QString page = original->previewHTMLWithThumbnails({info(0, QStringLiteral("a"))}, {}, true);
    // The doctype has to be the very first thing in the page, as text ahead of it can put a
    // browser into quirks mode.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">"))) << page.left(80).toStdString();
}

TEST(MarquelDocument, ArchiveNumbersNoPanelMakesAreBroughtIntoRange)
{
    // Numbers go to the nearest end of their range: a border of 1000000 becomes 20, a title size
    // of 0 becomes 6, a caption size of 500 becomes 72. Infinity is the exception, ending as
    // opacity 0.0 and not as the nearer 1.0.
    const struct {
        const char *property;
        // The type held here decides how the value is archived further down: a float goes through
        // encodeFloat, anything else through encodeInteger.
        QVariant stored;
        QVariant read;
    } cases[] = {
        {"thumbBorderSize", qint64(-4), qint64(0)},
        {"imageBorderSize", qint64(1000000), qint64(20)},
        {"UIPadding", qint64(-1), qint64(0)},
        {"titleFontSize", qint64(0), qint64(6)},
        {"captionFontSize", qint64(500), qint64(72)},
        {"UIBackgroundOpacity", 3.0f, 1.0f},
        {"slideshowBackgroundOpacity", -0.5f, 0.0f},
        {"UIBackgroundOpacity", std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto &c : cases) {
        std::shared_ptr<VTPlugInDocument> document = newMarquel();
        ASSERT_TRUE(document);
        VTKeyedArchiver archiver;
        archiver.encodeInt32(1, QStringLiteral("MQDocumentVersionKey"));
        QString key = QLatin1String(c.property);
        // The archive key is derived from the property: thumbBorderSize becomes
        // MQThumbBorderSizeKey. UIPadding already starts with a capital and gives MQUIPaddingKey.
        // A setting whose key does not follow this pattern cannot be added to the cases.
        key[0] = key[0].toUpper();
        key = QStringLiteral("MQ%1Key").arg(key);
        if (c.stored.metaType() == QMetaType::fromType<float>())
            archiver.encodeFloat(c.stored.toFloat(), key);
        else
            archiver.encodeInteger(c.stored.toLongLong(), key);
        // An odd number does not make the archive fail: it is still read, and the value is
        // corrected on the way in.
        ASSERT_TRUE(document->readFromData(archiver.finishEncoding())) << c.property;
        EXPECT_EQ(document->property(c.property), c.read) << c.property;
    }
}

TEST(MarquelDocument, OnlyTheThumbnailsSectionHasACheckboxAndOneClickIsOneStep)
{
    AttachedMarquel marquel;
    ASSERT_TRUE(marquel.theme);
    const QList<std::shared_ptr<VTPlugInSettingsSection>> sections = marquel.theme->createViews();
    ASSERT_EQ(sections.size(), 4);
    const QStringList titles{QStringLiteral("Controls"), QStringLiteral("Thumbnails"), QStringLiteral("Images"),
                             QStringLiteral("Titles & Captions")};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i]->title(), titles[i]);
        // The thumbnails are section 1, so the calls below that pass 1 mean the reel switch.
        EXPECT_EQ(sections[i]->wantsSectionCheckbox(), i == 1) << i;
    }
    // Reports "off" for the sections without a checkbox. The reel must stay shown and no undo step
    // may appear.
    for (const quint64 index : {0u, 2u, 3u}) {
        marquel.theme->checkboxChangedState(false, index);
        EXPECT_TRUE(marquel.theme->property("showThumbs").toBool()) << index;
        EXPECT_FALSE(marquel.gallery.undo.canUndo()) << index;
    }

    QCheckBox box;
    marquel.theme->checkboxCreated(&box, 1);
    // Connected to clicked, which Qt emits for a click but not for setChecked. When undo puts the
    // box back, no second state change is reported and no new undo step is made.
    QObject::connect(&box, &QCheckBox::clicked, [&](bool state) { marquel.theme->checkboxChangedState(state, 1); });
    EXPECT_TRUE(box.isChecked());
    box.click();
    EXPECT_FALSE(marquel.theme->property("showThumbs").toBool());
    EXPECT_EQ(marquel.gallery.undo.undoActionName(), QStringLiteral("Show/Hide Thumbnails"));
    // The reel is switched in the page, not by a reload.
    EXPECT_EQ(marquel.sent(), QStringLiteral("vistidMarquel.editSettings({showThumbs: 0})\nvistidMarquel.adjustGallery()"));
    // One undo returns the box to checked and leaves the stack empty, so the click made exactly
    // one step although it sent two scripts.
    marquel.gallery.undo.undo();
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(marquel.gallery.undo.canUndo());
}

TEST(MarquelPreviewPage, StartsTheGalleryWithTheDocumentsOptions)
{
    // The image border too: the script sizes the shown image with it from the first view on.
    const struct {
        bool showThumbs;
        bool openLinks;
        qint64 imageBorder;
        const char *options;
    } cases[] = {{true, false, 0, "imageBorderWidth\": 0, \"showThumbs\": 1, \"openLinksInNewWindow\": false"},
                 {false, true, 14, "imageBorderWidth\": 14, \"showThumbs\": 0, \"openLinksInNewWindow\": true"}};
    for (const auto &c : cases) {
        AttachedMarquel marquel;
        ASSERT_TRUE(marquel.theme);
        // Opening links in a new window belongs to the gallery's data, whereas the other two
        // options are properties of the theme. All three are set before the page is built, since
        // they are written into it.
        marquel.data->setOpenLinksInNewWindow(c.openLinks);
        marquel.theme->setProperty("showThumbs", c.showThumbs);
        marquel.theme->setProperty("imageBorderSize", c.imageBorder);
        const QString page = marquel.theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"))}, {}, true);
        // The reel switch is written as 1 or 0, the link switch as true or false. The expected
        // text depends on the exact order and spacing of the options.
        EXPECT_TRUE(page.contains(QStringLiteral("window.vistidMarquel = $vt(document.getElementById(\"vistid\"))"
                                                 ".vtMarquel({showCaptions: 1, showControls: 1, showInfo: 1, \"")
                                  + QLatin1String(c.options) + QStringLiteral("});")))
            << page.toStdString();
        // Neither placeholder may be left in the page, as their places have to be filled when it
        // is built.
        EXPECT_FALSE(page.contains(QStringLiteral("__mq_retina__")));
        EXPECT_FALSE(page.contains(QStringLiteral("/*__MQ_JS_PLACEHOLDER__*/")));
        // The live updates further down call functions of this object, so a preview page without
        // it could not follow changes.
        EXPECT_TRUE(page.contains(QStringLiteral("window.marquelPreview")));
        EXPECT_TRUE(page.contains(QStringLiteral("window.vtThemePreview")));
    }
}

TEST(MarquelPreviewPage, AnIdThatIsNoNameReachesScriptAndStylesAsData)
{
    std::shared_ptr<VTPlugInDocument> theme = newMarquel();
    ASSERT_TRUE(theme);
    // An id with a quote, a closing script tag, an opening style tag and braces, each of which
    // would end or start something if written as it is.
    const QString id = QStringLiteral("g\"</script><style>x{}");
    // No gallery document is attached here, so the id reaches the theme through the change notice
    // and has to take effect in the next page.
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), id}});
    const QString page = theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"))}, {}, true);
    EXPECT_FALSE(page.contains(QStringLiteral("</script><style>x"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("window[\"g\\\"\\u003c/script\\u003e\\u003cstyle\\u003ex{}Marquel\"] = ")));
    // The same id in an attribute needs HTML entities, so the two places cannot share one escaped
    // form.
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"g&quot;&lt;/script&gt;&lt;style&gt;x{}\">")));
}

TEST(MarquelPreviewPage, EntriesAndTheLargeImage)
{
    const struct {
        const char *name;
        bool openLinks;
        // The single image passed to the preview. One row's link has a leading space and mixed
        // case, JavaScript with a space before it, so the check of the scheme must see past both.
        QVariantMap image;
        // Texts the body must contain. In the first row 150.4 x 99.6 must come out as 150 and 100,
        // so sizes are rounded and not cut off. In the alt text a line break tag becomes a new
        // line, while other tags appear as escaped text.
        QStringList expected;
        // Texts the body must not contain. These catch an empty attribute or a leftover wrapper,
        // which the expected texts alone would let pass.
        QStringList absent;
    } cases[] = {
        {"sizes are whole pixels", false, info(0, QStringLiteral("T"), {}, {}, QSizeF(150.4, 99.6)),
         {QStringLiteral("data-width=\"150\" data-height=\"100\"")}, {}},
        {"no link: the img stands in the container", false, info(0, QStringLiteral("T")),
         {QStringLiteral("<div class=\"vt-marquel_image\">\n\t\t\t\t<img src=\"mq_oc_theme_image_0.vistrel?")},
         {QStringLiteral("vt-marquel_image-link")}},
        {"a link wraps the image, in the same window", false, info(0, QStringLiteral("T"), {}, QStringLiteral("https://a.example/")),
         {QStringLiteral("<a class=\"vt-marquel_image-link\" href=\"https://a.example/\">"),
          QStringLiteral("data-url=\"https://a.example/\"")},
         {QStringLiteral("target=")}},
        {"or in a new one", true, info(0, QStringLiteral("T"), {}, QStringLiteral("mailto:me@example.org")),
         {QStringLiteral("href=\"mailto:me@example.org\" target=\"_blank\">")}, {}},
        {"a script link is written nowhere", true, info(0, QStringLiteral("T"), {}, QStringLiteral(" JavaScript:alert(1)")),
         {}, {QStringLiteral("alert"), QStringLiteral("vt-marquel_image-link")}},
        {"alt is the description's lines as text", false,
         info(0, QStringLiteral("T"), QStringLiteral("one <b>x</b><br/>two")),
         {QStringLiteral("alt=\"one &lt;b&gt;x&lt;/b&gt;\ntwo\"")}, {QStringLiteral("&lt;br/&gt;")}},
        {"without texts the image is named by its number", false, info(0, QString()),
         {QStringLiteral("alt=\"Image 1\"")}, {QStringLiteral("title=")}},
    };
    for (const auto &c : cases) {
        AttachedMarquel marquel;
        ASSERT_TRUE(marquel.theme);
        marquel.data->setOpenLinksInNewWindow(c.openLinks);
        // The list of large images is empty, so the shown image, its link and its alt text must
        // come from the thumbnail's information.
        const QString body = bodyOf(marquel.theme->previewHTMLWithThumbnails({c.image}, {}, true));
        for (const QString &text : c.expected)
            EXPECT_TRUE(body.contains(text)) << c.name << ": " << text.toStdString() << "\n" << body.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(body.contains(text)) << c.name << ": " << text.toStdString() << "\n" << body.toStdString();
    }
}

TEST(MarquelStyleSheet, PreviewKeepsTheTenSelectorsAndTheExportDropsThem)
{
    std::shared_ptr<VTPlugInDocument> theme = newMarquel();
    ASSERT_TRUE(theme);
    const QString page = theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, QSizeF(180, 120))}, {}, true);
    const auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
    // The style sheet is asked for between beginExport and endExport, the span in which the
    // document has the export's information.
    theme->beginExport(information);
    const QString exported = createdText(theme->cssFiles().value(0));
    theme->endExport();
    // Stops here on an empty sheet, because the checks for absent text below would all pass on it.
    ASSERT_FALSE(exported.isEmpty());
    const QStringList roles{"THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "BACKGROUND", "IMAGE",
                            "UI",         "UI_TEXT",     "INFO_TEXT",         "TITLE_TEXT", "CAPTION_TEXT"};
    for (const QString &role : roles) {
        // The marker is an extra selector at the end of a rule's selector list, hence the line
        // break and comma in front. Live updates use it to find the rule to change.
        const QString selector = QStringLiteral("\n,#__MQ_%1_SETTINGS__").arg(role);
        EXPECT_TRUE(page.contains(selector)) << role.toStdString();
        // Searches without the line break and comma, so a marker left in the export in some other
        // position is found as well.
        EXPECT_FALSE(exported.contains(QStringLiteral("#__MQ_%1_SETTINGS__").arg(role))) << role.toStdString();
    }
    for (const QString &text : {page, exported}) {
        EXPECT_FALSE(text.contains(QStringLiteral("USER_EDITABLE")));
        EXPECT_FALSE(text.contains(QStringLiteral("__mq_div_identifier__")));
        EXPECT_FALSE(text.contains(QStringLiteral("__clear_path__")));
        // Text sizes in em of a 16 px page: 13 px titles, 12 px captions.
        EXPECT_TRUE(text.contains(QStringLiteral("font-size: 0.81em")));
        // 12 / 16 is exactly 0.75, while 13 / 16 is 0.8125 and is written with two decimals as
        // 0.81.
        EXPECT_TRUE(text.contains(QStringLiteral("font-size: 0.75em")));
    }
    EXPECT_TRUE(page.contains(QStringLiteral("min-height: 270px;")));
    // The image's limit is the thumbnail width less 10: 180 gives 170.
    EXPECT_TRUE(page.contains(QStringLiteral("max-width: 170px;")));
    // The same file needs a different path in each place: the preview has its own resource folder,
    // while the exported sheet goes up one folder and into theme.
    EXPECT_TRUE(page.contains(QStringLiteral("url(\"theme-resources/clear.gif\")")));
    EXPECT_TRUE(exported.contains(QStringLiteral("url(\"../theme/clear.gif\")")));
    // This is the old Internet Explorer filter syntax, which is written for exported pages and
    // left out of the preview.
    EXPECT_TRUE(exported.contains(QStringLiteral("progid:DXImageTransform")));
    EXPECT_FALSE(page.contains(QStringLiteral("progid:DXImageTransform")));
}

// The exported reel is sized for the thumbnails the export wrote, not for what a preview last
// showed (a command-line export has no preview at all).
TEST(MarquelStyleSheet, TheExportSizesTheReelForTheThumbnailsItWrote)
{
    std::shared_ptr<VTPlugInDocument> theme = newMarquel();
    ASSERT_TRUE(theme);
    // Leaves a size of 180 in the document on purpose. An export that used it would write a limit
    // of 170, which the last check rules out.
    theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, QSizeF(180, 120))}, {}, true);
    const auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
    // The thumbnail is added before beginExport, so its size is there when the export starts. A
    // width of 230 gives a box of 230 x 230, despite the height of 150, and an image limit of 220.
    information->addExportedThumbResource(std::make_shared<VTExportedImageResourceInformation>(
        QStringLiteral("t0.jpg"), QSizeF(230, 150), QString(), QString(), QString(), QVariantMap()));
    theme->beginExport(information);
    const QString exported = createdText(theme->cssFiles().value(0));
    theme->endExport();
    EXPECT_TRUE(exported.contains(QStringLiteral("width: 230px;\n\theight: 230px;"))) << exported.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("max-width: 220px;")));
    EXPECT_FALSE(exported.contains(QStringLiteral("max-width: 170px;")));
}

TEST(MarquelStyleSheet, SmallThumbnailsNeverGetANegativeSize)
{
    // The limit is the width less 10 but at least 0: 12 gives 2, 10 gives 0, and 4 gives 0 instead
    // of -6. A negative max-width is invalid CSS and would be ignored by the browser.
    for (const double width : {12.0, 10.0, 4.0, 0.0}) {
        std::shared_ptr<VTPlugInDocument> theme = newMarquel();
        ASSERT_TRUE(theme);
        const QString page = theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, QSizeF(width, 9))}, {}, true);
        EXPECT_TRUE(page.contains(QStringLiteral("max-width: %1px;").arg(std::max(qint64(width) - 10, qint64(0))))) << width;
    }
}

TEST(MarquelLiveUpdates, AChangedThumbnailWidthResizesTheReelBeforeThePageHearsOfTheChange)
{
    AttachedMarquel marquel;
    ASSERT_TRUE(marquel.theme);
    // The page was built without thumbnails, so this width of 180 is new to it and has to change
    // the rules for the reel as well as the entry for image 2.
    marquel.theme->thumbsDidPropertyChange({info(2, QStringLiteral("new"), QString(), QString(), QSizeF(180, 120))});
    const QString sent = marquel.sent();
    EXPECT_EQ(marquel.theme->property("thumbSize").toULongLong(), 180u);
    EXPECT_TRUE(sent.contains(QStringLiteral("[\"width\",\"180px\"],[\"height\",\"180px\"]"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("[\"max-width\",\"170px\"],[\"max-height\",\"170px\"]")));
    // The two arguments are the thumbnail width and the image's limit, 180 and 180 - 10. The
    // page's script is told the numbers after the rules were changed.
    const qsizetype resized = sent.indexOf(QStringLiteral("vistidMarquel.thumbSizeCSSChanged(180, 170)"));
    const qsizetype told = sent.indexOf(QStringLiteral("vistidMarquel.thumbPropertyChanged(2)"));
    // indexOf gives -1 for a missing text, and any found position is greater than that. Without
    // this check the order test would pass even if the resize was not sent.
    ASSERT_GE(resized, 0);
    EXPECT_GT(told, resized);
    // The emptied link is among the attributes the page removes, and is not set.
    EXPECT_TRUE(sent.contains(QStringLiteral("\"mq_oc_theme_thumb_img_2\"")));
    EXPECT_TRUE(sent.contains(QStringLiteral("[\"title\",\"data-url\"]")));
    EXPECT_FALSE(sent.contains(QStringLiteral("[\"data-url\",")));
    // A width change is handled within the page, without a reload.
    EXPECT_EQ(marquel.page.reloads, 0);
}

TEST(MarquelLiveUpdates, ARetinaFlipOnlyReloads)
{
    AttachedMarquel marquel;
    ASSERT_TRUE(marquel.theme);
    // The page was built without any double-size image, so this first one changes the page's
    // retina state. The reload must be the sole entry, since other updates would go to a page
    // about to be replaced.
    marquel.theme->imagesDidPropertyChange({info(0, QStringLiteral("a"), {}, QStringLiteral("https://x.example/"),
                                                 QSizeF(500, 300), true)});
    EXPECT_EQ(marquel.page.scripts, QStringList{QStringLiteral("<reload>")});
    marquel.page.scripts.clear();
    // Sent with the flag already on, so nothing flips and the ordinary updates must follow, one
    // replacement for each of the two images.
    marquel.theme->imagesDidPropertyChange({info(0, QStringLiteral("a"), {}, QStringLiteral("https://x.example/"),
                                                 QSizeF(500, 300), true),
                                            info(1, QStringLiteral("b"), {}, {}, QSizeF(500, 280), true)});
    const QString sent = marquel.sent();
    // The page replaces the image only when it is the one it shows.
    EXPECT_EQ(sent.count(QStringLiteral("window.marquelPreview.replaceShownImage(\"vistid\",")), 2) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("vt-marquel_image-link")));
    EXPECT_TRUE(sent.endsWith(QStringLiteral("vistidMarquel.imagePropertyChanged(0)")));
    // The heights are 300 and 280, and the size follows the smaller one.
    EXPECT_EQ(marquel.theme->property("imageSize").toULongLong(), 280u);
}

TEST(MarquelLiveUpdates, SettingsReachTheirRulesAndTheOptionReachesEveryImageLink)
{
    const struct {
        const char *property;
        QVariant value;
        // Parts of the scripts that must be sent. Changing one part of a rule sends the whole
        // value: a new border colour comes with its unchanged width of 2px, and a new opacity with
        // the unchanged colour 9,24,29.
        QStringList expected;
    } cases[] = {
        {"thumbBorderColor", QVariant::fromValue(QColor(QStringLiteral("#102030"))),
         {QStringLiteral("#__MQ_THUMB_IMAGE_SETTINGS__"), QStringLiteral("2px solid #102030"),
          QStringLiteral("vistidMarquel.thumbBorderCSSChanged(2, 2)")}},
        {"slideshowBackgroundOpacity", 0.25f, {QStringLiteral("#__MQ_BACKGROUND_SETTINGS__"), QStringLiteral("rgba(9,24,29,0.25)")}},
        {"imageBorderSize", qint64(7), {QStringLiteral("#__MQ_IMAGE_SETTINGS__"), QStringLiteral("vistidMarquel.imageBorderCSSChanged(7)")}},
        {"titleFontSize", qint64(13), {QStringLiteral("#__MQ_TITLE_TEXT_SETTINGS__"), QStringLiteral("\"0.81em\"")}},
        {"captionFont", QStringLiteral("Bitter"), {QStringLiteral("__mq_caption_google_font_link__"),
                                                   QStringLiteral("#__MQ_CAPTION_TEXT_SETTINGS__")}},
    };
    for (const auto &c : cases) {
        // A new page for each setting, so a text sent for an earlier one cannot satisfy a later
        // check.
        AttachedMarquel marquel;
        ASSERT_TRUE(marquel.theme);
        marquel.theme->setProperty(c.property, c.value);
        for (const QString &text : c.expected)
            EXPECT_TRUE(marquel.sent().contains(text)) << c.property << ": " << text.toStdString() << "\n"
                                                       << marquel.sent().toStdString();
    }
    AttachedMarquel marquel;
    ASSERT_TRUE(marquel.theme);
    // This option belongs to the gallery document and not to the theme's properties, so it arrives
    // as a change notice instead of through setProperty.
    marquel.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    EXPECT_TRUE(marquel.sent().contains(QStringLiteral("window.marquelPreview.setOpenLinksInNewWindow(\"vistid\",true)")))
        << marquel.sent().toStdString();
}

TEST(MarquelLiveUpdates, ARebuildSendsEveryImageForThePageToPickFrom)
{
    AttachedMarquel marquel;
    ASSERT_TRUE(marquel.theme);
    // Both entries passed here must appear in the rebuilt list, so the argument holds the images
    // the page is to show.
    marquel.theme->imagesRemoved({info(0, QStringLiteral("a")), info(1, QStringLiteral("b"))});
    const QString sent = marquel.sent();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("window.marquelPreview && window.marquelPreview.regenerate(\"vistid\",")))
        << sent.toStdString();
    EXPECT_EQ(sent.count(QStringLiteral("mq_oc_theme_thumb_a_")), 2);
    // The script object is told last, after the new entries are in the page for it to read.
    EXPECT_TRUE(sent.endsWith(QStringLiteral("vistidMarquel.rebuild()")));
}

// One export through the theme's copy, with the files the export wrote.
struct MarquelExport
{
    MarquelExport(VTExportTarget target, qsizetype thumbs, qsizetype images, bool showThumbs = true)
    {
        std::shared_ptr<VTPlugInDocument> original = newMarquel();
        // Without the bundle the theme stays null and the texts empty, and the tests stop at their
        // check of the theme.
        if (!original)
            return;
        // Id, switch and font are set on the original, so the export can show them only if the
        // copy took them over.
        original->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
        original->setProperty("showThumbs", showThumbs);
        // A web font is chosen so that the export has a second style sheet to load besides its
        // own.
        original->setProperty("titleFont", QStringLiteral("Bitter"));
        theme = original->copy();
        information = std::make_shared<VTExportInformation>(target, QStringLiteral("vistid_"));
        // The thumbnails get script links and the large images web links. A link in the output
        // therefore shows which list it came from, and whether script links were dropped.
        for (qsizetype i = 0; i < thumbs; ++i)
            information->addExportedThumbResource(std::make_shared<VTExportedImageResourceInformation>(
                QStringLiteral("t%1.jpg").arg(i), QSizeF(200, 150), QStringLiteral("T%1").arg(i), QString(),
                QStringLiteral("javascript:alert(%1)").arg(i), QVariantMap()));
        for (qsizetype i = 0; i < images; ++i)
            information->addExportedImageResource(std::make_shared<VTExportedImageResourceInformation>(
                QStringLiteral("i%1.jpg").arg(i), QSizeF(500, 375), QStringLiteral("I%1").arg(i), QString(),
                QStringLiteral("https://example.org/%1").arg(i), QVariantMap()));
        // Tags and files are asked for from here until endExport. The results are kept as text, so
        // tests can look at them after the export has ended.
        theme->beginExport(information);
        for (const VTHTMLTag::Ptr &tag : theme->exportBodyTags())
            body += tag->HTMLStringWithIndent(0);
        for (const VTHTMLTag::Ptr &tag : theme->exportHeadTags())
            head += tag->HTMLStringWithIndent(0);
        script = createdText(theme->javaScriptFiles().value(0));
        theme->endExport();
    }
    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTExportInformation> information;
    QString head;
    QString body;
    QString script;
};

TEST(MarquelExport, EachTargetLoadsItsStylesOnce)
{
    const struct {
        VTExportTarget target;
        // Whether this target loads its style sheets with link tags in the head. The other targets
        // load them from the script at the start of the body.
        bool linksInHead;
    } cases[] = {{VTExportTargetWebSite, false}, {VTExportTargetBrimlock, false}, {VTExportTargetKestrix, true}};
    for (const auto &c : cases) {
        const MarquelExport marquel(c.target, 2, 2);
        ASSERT_TRUE(marquel.theme);
        // Takes the body up to the end of its first script, the block that names the files to
        // load.
        const QString scripts = marquel.body.section(QStringLiteral("</script>"), 0, 0);
        // Two links are expected, the theme's own sheet and the web font's. Checking both head and
        // script makes sure the styles are loaded in one place and not in both.
        EXPECT_EQ(marquel.head.count(QStringLiteral("rel=\"stylesheet\"")), c.linksInHead ? 2 : 0) << c.target;
        EXPECT_EQ(scripts.contains(QStringLiteral("marquel-styles.css")), !c.linksInHead) << c.target;
        EXPECT_EQ(scripts.contains(QStringLiteral("fonts.googleapis.com")), !c.linksInHead) << c.target;
        // The jQuery the export writes, not one from the network.
        EXPECT_TRUE(scripts.contains(QStringLiteral("jquery-3.7.1.min.js"))) << c.target;
        EXPECT_FALSE(marquel.body.contains(QStringLiteral("ajax.googleapis.com")));
        const QString launch = marquel.body.section(QStringLiteral("<script>"), -1);
        // While a page is being parsed, the last script in the document is the one running, so its
        // parent is this gallery's container. The launch thus needs no fixed id and works with
        // several galleries on one page.
        EXPECT_TRUE(launch.contains(QStringLiteral("window.vt_marquel(document.scripts[document.scripts.length-1]"
                                                   ".parentNode.id, {\n\t\t\t\"imageBorderWidth\": 0,\n\t\t\t"
                                                   "\"showThumbs\": 1,\n\t\t\t"
                                                   "\"openLinksInNewWindow\": false\n\t\t});")))
            << launch.toStdString();
        EXPECT_FALSE(marquel.script.isEmpty());
        // Placeholders must have been filled in, and the helper for live previews must not be part
        // of an exported script.
        for (const char *left : {"__MQ_JS_PLACEHOLDER__", "__mq_retina__", "__mq_div_identifier__", "marquelPreview"})
            EXPECT_FALSE(marquel.script.contains(QLatin1String(left))) << left;
    }
}

TEST(MarquelExport, TheBodyReadsNoFurtherThanBothLists)
{
    const struct {
        qsizetype thumbs, images;
        // The number of entries is the smaller of the two counts: 3 thumbnails with 1 image give
        // 1, and 2 thumbnails with no image give none.
        int entries;
        bool largeImage;
    } cases[] = {{3, 3, 3, true}, {3, 1, 1, true}, {1, 3, 1, true}, {2, 0, 0, false}};
    for (const auto &c : cases) {
        // The reel is switched off here, yet the list entries must still be written; the switch
        // appears only as an option of 0.
        const MarquelExport marquel(VTExportTargetWebSite, c.thumbs, c.images, false);
        ASSERT_TRUE(marquel.theme);
        EXPECT_EQ(marquel.body.count(QStringLiteral("<li>")), c.entries) << marquel.body.toStdString();
        // The large image is the first of the exported images, so it is missing when there are
        // none, even though thumbnails exist.
        EXPECT_EQ(marquel.body.contains(QStringLiteral("<img src=\"image/i0.jpg\" title=\"I0\"")), c.largeImage);
        EXPECT_TRUE(marquel.body.contains(QStringLiteral("\"showThumbs\": 0,")));
        // The large image's link comes from its own information; thumbnails' script links are dropped.
        EXPECT_EQ(marquel.body.contains(QStringLiteral("class=\"vt-marquel_image-link\" href=\"https://example.org/0\"")),
                  c.largeImage);
        EXPECT_FALSE(marquel.body.contains(QStringLiteral("javascript:")));
        // These ids let live updates find elements in the preview. An exported page has no use for
        // them, and they would repeat with two galleries on a page.
        EXPECT_FALSE(marquel.body.contains(QStringLiteral(" id=\"mq_oc")));
    }
}

} // namespace
