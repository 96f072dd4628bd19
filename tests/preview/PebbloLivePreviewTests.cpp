// The Pebblo theme's preview page in the real engine: the page the theme writes, served by the
// preview scheme with real renders, its overlay opened, and the settings and gallery changes
// reaching the computed style and the list in place.

#include "ThemeLivePreview.h"

#include "model/VTDocumentData.h"
#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themes/ThemeConformanceSupport.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// The host's form of the description, where the br tag is the one piece of real markup. The
// overlay test expects the i tags to be shown as characters.
const QString TwoLineDescription = QStringLiteral("First <i>line</i><br/>second & more");

// Image 0 has a title with tags and quotes, the others read "Image n". Each image has its own
// link, which the last test counts on when it expects three link targets.
QVariantList thumbnails(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        list.append(QVariantMap{{VTImageInfoIndexKey, i},
                                {VTImageInfoTitleKey, i == 0 ? QStringLiteral("<b>First</b> & \"one\"")
                                                             : QStringLiteral("Image %1").arg(i)},
                                {VTImageInfoDescriptionKey, TwoLineDescription},
                                {VTImageInfoLinkURLKey, QStringLiteral("https://example.org/%1").arg(i)},
                                {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(i)},
                                {VTImageInfoWillOutputDoubleSizeKey, false}});
    }
    return list;
}

// The page shows a list of thumbnails and an overlay that opens from them. Each test starts with
// three images and works on the live page, except the last, which changes a setting and loads the
// page anew.
class PebbloLivePreview : public ThemeLivePreviewTest
{
protected:
    PebbloLivePreview() : ThemeLivePreviewTest(4, QStringLiteral("pebblo-doc"), QStringLiteral("Pebblo.vtplugin")) {}

    // The data needs the theme, and `loadPage` needs both the thumbnails and the data, so it comes
    // last. If an ASSERT fails here, GoogleTest skips the test body.
    void SetUp() override
    {
        VTPlugInInterface *principal = ThemeTest::principal(VTThemeIdentifierPebblo, QStringLiteral(VISTREL_PLUGINS_DIR));
        ASSERT_TRUE(principal) << "the Pebblo bundle did not load from " VISTREL_PLUGINS_DIR;
        theme = principal->createPlugInDocument();
        gallery.thumbs = thumbnails(3);
        data = ThemeTest::galleryData(VTThemeIdentifierPebblo, theme, QStringLiteral(VISTREL_PLUGINS_DIR),
                                      QStringLiteral("vistid"));
        ASSERT_TRUE(data);
        gallery.setDocumentData(data);
        loadPage();
    }

    // Writes the page from the theme's current settings, so it can be called again after a setting
    // that changes the page's structure. ASSERT_TRUE leaves only this function: a test that calls
    // it carries on after a failed load.
    void loadPage()
    {
        ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails(gallery.thumbs, gallery.thumbs, true)));
        theme->previewLoadedAsVisible(true);
        watchScriptErrors();
    }

    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTDocumentData> data;
};

const char *const Thumbs = "ul.vt-pebblo_thumbs img";

// Opens the overlay from the first thumbnail, checks that its image and texts are those of image
// 0, then moves on and closes it by keyboard.
TEST_F(PebbloLivePreview, PageLoadsEveryImageAndOpensTheOverlay)
{
    EXPECT_EQ(loaded(Thumbs), "true");
    EXPECT_EQ(now("document.querySelectorAll('ul.vt-pebblo_thumbs li').length"), "3");
    screenshot(QStringLiteral("pebblo-live-page.png"));

    // Clicks the link itself, so the page's own handler has to open the overlay.
    preview.evaluate(QStringLiteral("document.getElementById('pb_oc_theme_thumb_a_0').click()"));
    EXPECT_EQ(poll("window.pbIndex", "0"), "0");
    EXPECT_EQ(loaded(".pebblo-image"), "true");
    // The tags and quotes come back as characters only if the title was inserted as text.
    EXPECT_EQ(poll("document.querySelector('.pebblo-title').textContent", "<b>First</b> & \"one\""),
              "<b>First</b> & \"one\"");
    // `innerText` shows the br element as a newline, so this checks the line break and the escaped
    // i tags together.
    EXPECT_EQ(now("document.querySelector('.pebblo-caption').innerText"), "First <i>line</i>\nsecond & more");
    screenshot(QStringLiteral("pebblo-live-overlay.png"));

    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}))"));
    EXPECT_EQ(poll("window.pbIndex", "1"), "1");
    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))"));
    // Closing removes the index, so "undefined" means that the overlay is no longer open.
    EXPECT_EQ(poll("window.pbIndex", "undefined"), "undefined");
}

// No thumbnail is clicked here: the overlay's elements are read from the page as it loaded.
TEST_F(PebbloLivePreview, SettingsReachTheComputedStyle)
{
    const char *const thumb = "getComputedStyle(document.getElementById('pb_oc_theme_thumb_img_0'))";
    // Rows run in order and keep their values, so the overlay opacity row expects the colour set
    // just before it, with 0.5 in place of 0.8. The hover border has no computed value without a
    // pointer over the image, so that row looks up the rule in the first style sheet; testing
    // `selectorText` first skips rules that have none. The caption size of 18 becomes 18 / 16 =
    // 1.125, rounded to 1.13em, which is 18.08px.
    const struct {
        const char *property;
        QVariant value;
        QString expression;
        const char *expected;
    } cases[] = {
        // The cell follows the first thumbnail's width.
        {nullptr, {}, "getComputedStyle(document.querySelector('ul.vt-pebblo_thumbs li')).width", "40px"},
        {"thumbBorderSize", QVariant(qint64(3)), QStringLiteral("%1.borderTopWidth").arg(thumb), "3px"},
        {"thumbBorderColor", QVariant::fromValue(QColor(0x10, 0x20, 0x30)), QStringLiteral("%1.borderTopColor").arg(thumb),
         "rgb(16, 32, 48)"},
        {"thumbHoverBorderColor", QVariant::fromValue(QColor(0, 0x80, 0)),
         "Array.from(document.styleSheets[0].cssRules).find(function (r) { return r.selectorText && "
         "r.selectorText.indexOf('__PB_THUMB_IMAGE_HOVER_SETTINGS__') >= 0; }).style.borderColor",
         "rgb(0, 128, 0)"},
        {"overlayBackgroundColor", QVariant::fromValue(QColor(0x20, 0x30, 0x40)),
         "getComputedStyle(document.querySelector('.pebblo-overlay')).backgroundColor", "rgba(32, 48, 64, 0.8)"},
        // The image container takes the overlay's colour in the preview.
        {"overlayBackgroundOpacity", QVariant(0.5f),
         "getComputedStyle(document.querySelector('.pebblo-image-container')).backgroundColor", "rgba(32, 48, 64, 0.5)"},
        {"imageBorderSize", QVariant(qint64(9)), "getComputedStyle(document.querySelector('.pebblo-image')).borderTopWidth",
         "9px"},
        {"UIBackgroundColor", QVariant::fromValue(QColor(0x40, 0x50, 0x60)),
         "getComputedStyle(document.querySelector('.pebblo-ui')).backgroundColor", "rgba(64, 80, 96, 0.5)"},
        {"UIPadding", QVariant(qint64(22)), "getComputedStyle(document.querySelector('.pebblo-ui')).paddingTop", "22px"},
        {"UITextColor", QVariant::fromValue(QColor(0x50, 0x60, 0x70)),
         "getComputedStyle(document.querySelector('.pebblo-info')).color", "rgb(80, 96, 112)"},
        {"UIInfoTextFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.pebblo-info')).fontFamily.indexOf('Georgia') === 0", "true"},
        {"titleFontSize", QVariant(qint64(20)), "getComputedStyle(document.querySelector('.pebblo-title')).fontSize", "20px"},
        {"titleColor", QVariant::fromValue(QColor(0, 0, 0xff)),
         "getComputedStyle(document.querySelector('.pebblo-title')).color", "rgb(0, 0, 255)"},
        {"captionFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.pebblo-caption')).fontFamily.indexOf('Georgia') === 0", "true"},
        // In em with two decimals, as the exported style sheet writes it: 1.13em.
        {"captionFontSize", QVariant(qint64(18)), "getComputedStyle(document.querySelector('.pebblo-caption')).fontSize",
         "18.08px"},
    };
    for (const auto &c : cases) {
        // A row without a property only reads the loaded page and is reported as "cell".
        if (c.property)
            theme->setProperty(c.property, c.value);
        EXPECT_EQ(poll(c.expression, QLatin1String(c.expected)), c.expected) << (c.property ? c.property : "cell");
    }
    // A style could end up right although a script threw on the way, so the error count is checked
    // as well.
    EXPECT_EQ(poll("window.__errors.length", "0"), "0");
}

// A thumbnail's address must change with its texts, because an unchanged address would let the
// browser keep the picture it already has.
TEST_F(PebbloLivePreview, ATitleChangeRefetchesTheThumbnail)
{
    EXPECT_EQ(loaded(Thumbs), "true");
    const std::string before = now("document.getElementById('pb_oc_theme_thumb_img_1').getAttribute('src')");
    // `toMap` returns a copy, so the edits below leave `gallery.thumbs` as it was.
    QVariantMap changed = gallery.thumbs[1].toMap();
    changed.insert(VTImageInfoTitleKey, QStringLiteral("Renamed"));
    changed.insert(VTImageInfoLinkURLKey, QString());
    theme->thumbsDidPropertyChange({changed});
    EXPECT_EQ(poll("document.getElementById('pb_oc_theme_thumb_img_1').title", "Renamed"), "Renamed");
    // Read only after the new title has arrived, so that the address belongs to the updated
    // thumbnail.
    const std::string after = now("document.getElementById('pb_oc_theme_thumb_img_1').getAttribute('src')");
    EXPECT_NE(after, before);
    // The thumbnail and the large image it links to must carry the same query. The position of the
    // question mark in the thumbnail's address is used for both, so the two names in front of it
    // must be equally long.
    EXPECT_EQ(after.substr(after.find('?')),
              now("document.getElementById('pb_oc_theme_thumb_a_1').getAttribute('href')").substr(after.find('?')));
    // The emptied link is gone from the page.
    EXPECT_EQ(now("document.getElementById('pb_oc_theme_thumb_img_1').hasAttribute('data-url')"), "false");
    EXPECT_EQ(loaded(Thumbs), "true");
}

// Each call passes the whole list in its new order, and the page's items are rewritten from it.
TEST_F(PebbloLivePreview, AddedRemovedAndMovedImagesRewriteTheList)
{
    gallery.thumbs = thumbnails(4);
    theme->imagesAdded(gallery.thumbs);
    EXPECT_EQ(poll("document.querySelectorAll('ul.vt-pebblo_thumbs li').length", "4"), "4");
    // The double negation turns an element or null into true or false, which gives a plain text to
    // compare.
    EXPECT_EQ(now("!!document.getElementById('pb_oc_theme_thumb_a_3')"), "true");
    EXPECT_EQ(loaded(Thumbs), "true");

    // Only the positions change: the entry now first still holds index 2 and the title "Image 2".
    // The check below finds it under id 0, so the ids follow the position in the list and not the
    // stored index.
    std::swap(gallery.thumbs[0], gallery.thumbs[2]);
    theme->imagesMoved(gallery.thumbs);
    EXPECT_EQ(poll("document.getElementById('pb_oc_theme_thumb_img_0').title", "Image 2"), "Image 2");
    // The overlay follows the rewritten list.
    preview.evaluate(QStringLiteral("document.getElementById('pb_oc_theme_thumb_a_0').click()"));
    EXPECT_EQ(poll("document.querySelector('.pebblo-title').textContent", "Image 2"), "Image 2");

    // Builds the first two entries afresh, which also undoes the swap.
    gallery.thumbs = thumbnails(2);
    theme->imagesRemoved(gallery.thumbs);
    EXPECT_EQ(poll("document.querySelectorAll('ul.vt-pebblo_thumbs li').length", "2"), "2");
}

// With large images switched off, the thumbnails link to the images' own addresses and the page
// carries no script, yet the link targets must still follow the document setting in place.
TEST_F(PebbloLivePreview, WithoutLargeImagesOpenLinksSetsAndClearsTargets)
{
    // Set before the page is written again, since this setting decides whether the page has
    // scripts and where its links lead.
    theme->setProperty("showImages", false);
    loadPage();
    EXPECT_EQ(now("document.scripts.length"), "0");
    EXPECT_EQ(now("document.getElementById('pb_oc_theme_thumb_a_0').getAttribute('href')"), "https://example.org/0");
    data->setOpenLinksInNewWindow(true);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    // All three thumbnails have a link, so three targets are expected.
    EXPECT_EQ(poll("document.querySelectorAll('a[target=_blank]').length", "3"), "3");
    data->setOpenLinksInNewWindow(false);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), false}});
    // The selector matches a target with any value, so the attribute must be gone and not merely
    // emptied.
    EXPECT_EQ(poll("document.querySelectorAll('a[target]').length", "0"), "0");
}

} // namespace
