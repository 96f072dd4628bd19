// The PhotoSwipe theme's preview page in the real engine: the page the theme writes, served by the
// preview scheme with real renders, the overlay opened and closed, and the settings and gallery
// changes reaching the computed style and the grid in place.

#include "ThemeLivePreview.h"

#include "model/VTDocumentData.h"
#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/ThemeConformanceSupport.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// Holds tags and an ampersand, so a page that inserted it unescaped would show an italic word
// instead of the literal tag characters, which the overlay test looks for in the visible text.
const QString Description = QStringLiteral("First <i>line</i><br/>second & more");

// The host's information on `titles.size()` images: the harness serves each at its cell size.
QVariantList thumbnails(const QStringList &titles)
{
    // Index and cell size follow the position in the list, not the title. When a test passes the
    // same titles in a new order, a title therefore gets a new index and the size of its new
    // place.
    QVariantList list;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        list.append(QVariantMap{{VTImageInfoIndexKey, i},
                                {VTImageInfoTitleKey, titles[i]},
                                {VTImageInfoDescriptionKey, Description},
                                {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(int(i))},
                                {VTImageInfoWillOutputDoubleSizeKey, false}});
    }
    return list;
}

// Large images carry a fixed source size of 400 by 300 and, unlike the thumbnails, no title or
// description. A test that changes a title has to insert that key itself. A count of 0 gives an
// empty list.
QVariantList largeImages(qsizetype count)
{
    QVariantList list;
    for (qsizetype i = 0; i < count; ++i) {
        list.append(QVariantMap{{VTImageInfoIndexKey, i},
                                {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(int(i))},
                                {VTImageInfoSourceSizeKey, QSizeF(400, 300)},
                                {VTImageInfoWillOutputDoubleSizeKey, false}});
    }
    return list;
}

// Three images, indexes 0 to 2. Had the first title been parsed as HTML, its tags would be missing
// from the caption's textContent, so comparing the two shows whether it reached the page as plain
// characters.
const QStringList Titles{QStringLiteral("<b>First</b> & \"one\""), QStringLiteral("Second"), QStringLiteral("Third")};

// Fixture that puts one theme document and its gallery data behind the base class's preview. SetUp
// loads the page, open and change drive it as a click and the host would, and the tests read the
// outcome back from the running page.
class PhotoSwipeLivePreview : public ThemeLivePreviewTest
{
protected:
    PhotoSwipeLivePreview()
        : ThemeLivePreviewTest(4, QStringLiteral("photoswipe-doc"), QStringLiteral("PhotoSwipe.vtplugin"))
    {
    }

    // The order matters: the data is made from the theme document, the image files are filled in
    // before the gallery receives the data, and the page is written last. A fatal failure here,
    // also one inside loadPage, makes GoogleTest skip the test body, so no test runs with null
    // data.
    void SetUp() override
    {
        VTPlugInInterface *principal =
            ThemeTest::principal(VTThemeIdentifierPhotoSwipe, QStringLiteral(VISTREL_PLUGINS_DIR));
        ASSERT_TRUE(principal) << "the PhotoSwipe bundle did not load from " VISTREL_PLUGINS_DIR;
        theme = principal->createPlugInDocument();
        data = ThemeTest::galleryData(VTThemeIdentifierPhotoSwipe, theme, QStringLiteral(VISTREL_PLUGINS_DIR),
                                      QStringLiteral("vistid"));
        ASSERT_TRUE(data);
        files.fill(*data, Titles, Description);
        gallery.setDocumentData(data);
        loadPage();
    }

    // The theme is told that its page is visible after the load has succeeded; a failed load
    // leaves at the assertion, before either later call.
    void loadPage()
    {
        ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails(thumbnails(Titles), largeImages(Titles.size()), true)));
        theme->previewLoadedAsVisible(true);
        watchScriptErrors();
    }

    // Clicks a link of the grid, with the index counting from 0. It does not wait for the overlay,
    // so what follows has to poll. An index past the last link would call click on undefined and
    // throw in the page.
    void open(int index)
    {
        preview.evaluate(QStringLiteral("document.querySelectorAll('.vt_photoswipe li figure > a')[%1].click()").arg(index));
    }

    // The gallery holds `titles`, and the theme hears of it as the host tells it.
    void change(const QStringList &titles, void (VTPlugInDocument::*how)(const QVariantList &))
    {
        // The data is refilled before the call, so it already holds the new titles while the theme
        // handles the change. The list is the whole gallery after the change, also for a removal:
        // one title passed with imagesRemoved means one image is left. The raw pointer is needed
        // because shared_ptr has no operator for member pointers.
        files.fill(*data, titles, Description);
        (theme.get()->*how)(thumbnails(titles));
    }

    ThemeTest::SingleSizeOutput singleSize;
    ThemeTest::GalleryImageFiles files;
    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTDocumentData> data;
};

const char *const Thumbs = ".vt_photoswipe li img";
// PhotoSwipe can lay a stretched placeholder under the large picture. Without the exclusion a
// loaded placeholder could pass for the large image.
const char *const OverlayImage = ".pswp--open img.pswp__img:not(.pswp__img--placeholder)";

TEST_F(PhotoSwipeLivePreview, EveryImageLoadsInTheGridAndTheOverlay)
{
    EXPECT_EQ(loaded(Thumbs), "true");
    EXPECT_EQ(now("document.querySelectorAll('.vt_photoswipe li').length"), "3");
    screenshot(QStringLiteral("photoswipe-live-page.png"));

    open(0);
    EXPECT_EQ(poll(QStringLiteral("document.querySelectorAll(%1).length > 0")
                       .arg(VTJavaScript::stringLiteral(QLatin1String(OverlayImage))),
                   QStringLiteral("true")),
              "true");
    EXPECT_EQ(loaded(OverlayImage), "true");
    // PhotoSwipe keeps a second caption, marked as fake, to measure heights, so the selector
    // leaves it out.
    EXPECT_EQ(poll("document.querySelector('.pswp__caption:not(.pswp__caption--fake) .vtps-title').textContent",
                   "<b>First</b> & \"one\""),
              "<b>First</b> & \"one\"");
    // A substring is enough, as the description goes on after it. innerText holds what is
    // rendered, so finding the tags in it means they are shown as characters and not applied.
    EXPECT_EQ(now("document.querySelector('.pswp__caption:not(.pswp__caption--fake) .pswp__caption__center').innerText"
                  ".indexOf('First <i>line</i>') >= 0"),
              "true");
    screenshot(QStringLiteral("photoswipe-live-overlay.png"));

    // Every call the host makes is answered with the overlay open.
    theme->setProperty("enableShare", false);
    theme->setProperty("shareTextHoverColor", QVariant::fromValue(QColor(0x10, 0x20, 0x30)));
    theme->setProperty("enableTitle", false);
    theme->setProperty("galleryClosing", qint32(0));
    EXPECT_EQ(poll("window.__errors.length", "0"), "0");
}

// The rows run in order on one page with the overlay open, and their settings add up. The opacity
// row relies on this: it expects rgba(32, 48, 64, 0.5), the colour 0x20, 0x30, 0x40 set by the row
// before it, now with the new opacity.
TEST_F(PhotoSwipeLivePreview, SettingsReachTheComputedStyle)
{
    open(0);
    EXPECT_EQ(loaded(OverlayImage), "true");
    // The row for linkBackgroundForegroundColors reads no style, its expression being the constant
    // true; it applies the change ahead of foregroundColor. The foreground row compares the start
    // of the string, which leaves the alpha open. Font sizes are rounded because two decimals of
    // em lose a little: where 1em is 16 px, 21 px is 1.3125em, is written as 1.31em and computes
    // to 20.96 px.
    const struct
    {
        const char *property;
        QVariant value;
        const char *expression;
        const char *expected;
    } cases[] = {
        {"backgroundColor", QVariant::fromValue(QColor(0x20, 0x30, 0x40)),
         "getComputedStyle(document.querySelector('.pswp__bg')).backgroundColor", "rgb(32, 48, 64)"},
        {"backgroundOpacity", QVariant(0.5f), "getComputedStyle(document.querySelector('.pswp__bg')).backgroundColor",
         "rgba(32, 48, 64, 0.5)"},
        {"linkBackgroundForegroundColors", QVariant(false), "true", "true"},
        {"foregroundColor", QVariant::fromValue(QColor(0x40, 0x50, 0x60)),
         "getComputedStyle(document.querySelector('.pswp__top-bar')).backgroundColor.indexOf('rgba(64, 80, 96') === 0",
         "true"},
        {"counterTextColor", QVariant::fromValue(QColor(0, 0, 0xff)),
         "getComputedStyle(document.querySelector('.pswp__counter')).color", "rgb(0, 0, 255)"},
        // Sizes are written in em, two decimals.
        {"counterTextFontSize", QVariant(qint64(21)),
         "Math.round(parseFloat(getComputedStyle(document.querySelector('.pswp__counter')).fontSize))", "21"},
        {"titleTextColor", QVariant::fromValue(QColor(0xff, 0, 0)),
         "getComputedStyle(document.querySelector('.pswp__caption:not(.pswp__caption--fake) .vtps-title')).color",
         "rgb(255, 0, 0)"},
        {"titleTextFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.pswp__caption:not(.pswp__caption--fake) .vtps-title'))"
         ".fontFamily.indexOf('Georgia') === 0",
         "true"},
        {"captionTextFontSize", QVariant(qint64(19)),
         "Math.round(parseFloat(getComputedStyle(document.querySelector("
         "'.pswp__caption:not(.pswp__caption--fake) .pswp__caption__center')).fontSize))",
         "19"},
        {"shareTextColor", QVariant::fromValue(QColor(0, 0x80, 0)),
         "getComputedStyle(document.querySelector('.pswp__share-tooltip a')).color", "rgb(0, 128, 0)"},
        {"iconColor", QVariant(qint32(1)),
         "getComputedStyle(document.querySelector('.pswp__button--close')).backgroundImage.indexOf('default-skin-black') "
         ">= 0",
         "true"},
        {"enableZoom", QVariant(false),
         "getComputedStyle(document.querySelector('.pswp__button--zoom')).display", "none"},
        {"enableCounter", QVariant(false), "getComputedStyle(document.querySelector('.pswp__counter')).display", "none"},
        {"enableClose", QVariant(false),
         "getComputedStyle(document.querySelector('.pswp__button--close')).display", "none"},
    };
    // A setting may take a moment to show in the page, hence a poll for each row. The property
    // name goes into the message because all rows fail at the same line.
    for (const auto &c : cases) {
        theme->setProperty(c.property, c.value);
        EXPECT_EQ(poll(QLatin1String(c.expression), QLatin1String(c.expected)), c.expected) << c.property;
    }
    screenshot(QStringLiteral("photoswipe-live-settings.png"));
}

TEST_F(PhotoSwipeLivePreview, ClosingOneHidesTheGridAndOpensTheOverlayZeroRestoresIt)
{
    EXPECT_EQ(loaded(Thumbs), "true");
    // The overlay has to open from the setting alone, without a click on the grid. 'vistid' is the
    // identifier SetUp gave the gallery data, and the page uses it as the id of the element that
    // gets hidden.
    theme->setProperty("galleryClosing", qint32(1));
    EXPECT_EQ(poll("getComputedStyle(document.getElementById('vistid')).display", "none"), "none");
    EXPECT_EQ(poll("!!document.querySelector('.pswp--open')", "true"), "true");
    EXPECT_EQ(loaded(OverlayImage), "true");
    screenshot(QStringLiteral("photoswipe-live-never-closes.png"));

    theme->setProperty("galleryClosing", qint32(0));
    EXPECT_EQ(poll("getComputedStyle(document.getElementById('vistid')).display", "block"), "block");
    // The close button follows its setting again, live as on a rebuilt page.
    theme->setProperty("enableClose", false);
    EXPECT_EQ(poll("getComputedStyle(document.querySelector('.pswp__button--close')).display", "none"), "none");
}

// A large image's new title, text and size reach the open overlay and the grid without a reload.
TEST_F(PhotoSwipeLivePreview, ALargeImageChangeReachesTheOpenOverlayInPlace)
{
    open(0);
    EXPECT_EQ(loaded(OverlayImage), "true");
    // Starts from the entry the page was built with, so the index stays 0; inserting the export
    // size replaces the old cell size under the same key.
    QVariantMap changed = largeImages(1).first().toMap();
    changed.insert(VTImageInfoTitleKey, QStringLiteral("Renamed <b>"));
    changed.insert(VTImageInfoExportSizeKey, QSizeF(64, 48));
    theme->imagesDidPropertyChange({changed});
    // Waits for the first sign of the change. The two reads after it do not wait, so the item's
    // size and the grid's title have to arrive no later than the item's title.
    EXPECT_EQ(poll("window.vt_photoswipe.items[0].title", "Renamed <b>"), "Renamed <b>");
    EXPECT_EQ(now("window.vt_photoswipe.items[0].w + 'x' + window.vt_photoswipe.items[0].h"), "64x48");
    EXPECT_EQ(now("document.getElementById('ps_oc_theme_thumb_0').title"), "Renamed <b>");
    EXPECT_EQ(poll("document.querySelector('.pswp__caption:not(.pswp__caption--fake) .vtps-title').textContent",
                   "Renamed <b>"),
              "Renamed <b>");
}

TEST_F(PhotoSwipeLivePreview, AddedRemovedAndMovedImagesRebuildTheGrid)
{
    EXPECT_EQ(loaded(Thumbs), "true");
    change({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"), QStringLiteral("New")},
           &VTPlugInDocument::imagesAdded);
    EXPECT_EQ(poll("document.querySelectorAll('.vt_photoswipe li').length", "4"), "4");
    EXPECT_EQ(loaded(Thumbs), "true");

    change({QStringLiteral("New"), QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")},
           &VTPlugInDocument::imagesMoved);
    // Element ids go by position: after the move, thumb_0 belongs to New, which was fourth. The
    // title is read because a move leaves the number of cells at four.
    EXPECT_EQ(poll("document.getElementById('ps_oc_theme_thumb_0').title", "New"), "New");
    // The overlay follows the rebuilt grid.
    open(0);
    EXPECT_EQ(poll("document.querySelector('.pswp__caption:not(.pswp__caption--fake) .vtps-title').textContent", "New"),
              "New");
    EXPECT_EQ(loaded(OverlayImage), "true");
    // PhotoSwipe animates its closing, so the class is polled until it is gone before the grid is
    // changed again.
    preview.evaluate(QStringLiteral("window.vt_photoswipe.close()"));
    EXPECT_EQ(poll("!!document.querySelector('.pswp--open')", "false"), "false");

    // A crop turned a thumbnail upright: its cell spans two rows of the rebuilt grid.
    QVariantList turned = thumbnails({QStringLiteral("New"), QStringLiteral("First"), QStringLiteral("Second"),
                                      QStringLiteral("Third")});
    // toMap returns a copy, so the edited map has to be written back into the list.
    QVariantMap upright = turned[1].toMap();
    upright.insert(VTImageInfoThumbRotationKey, 90);
    turned[1] = upright;
    // Sent as a move with the titles in the same order, so the rotation is the one difference from
    // the last list and the image files need no refill.
    theme->imagesMoved(turned);
    EXPECT_EQ(poll("document.querySelectorAll('.vt_photoswipe li.vtps_portrait').length", "1"), "1");
    EXPECT_EQ(now("getComputedStyle(document.querySelectorAll('.vt_photoswipe li')[1]).gridRowStart"), "span 2");
    EXPECT_EQ(loaded(Thumbs), "true");
    // The cell spans two rows and the gap between them; its picture is shown whole, at its own
    // aspect, not cut to the cell's.
    EXPECT_EQ(poll("(function () { var image = document.querySelectorAll('.vt_photoswipe li img')[1];"
                   " var box = image.getBoundingClientRect();"
                   " return Math.abs(box.height / box.width - image.naturalHeight / image.naturalWidth) * box.width < 1"
                   " && box.height <= image.parentNode.getBoundingClientRect().height; })()",
                   "true"),
              "true");
    screenshot(QStringLiteral("photoswipe-live-portrait-cell.png"));

    // The new list is built from a single title and has no rotation key, so the upright cell
    // disappears together with the removed images.
    change({QStringLiteral("First")}, &VTPlugInDocument::imagesRemoved);
    EXPECT_EQ(poll("document.querySelectorAll('.vt_photoswipe li').length", "1"), "1");
    EXPECT_EQ(loaded(Thumbs), "true");
    screenshot(QStringLiteral("photoswipe-live-one-image.png"));
}

} // namespace
