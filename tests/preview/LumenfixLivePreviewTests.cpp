// The Lumenfix theme's preview page in the real engine: the page the theme writes, served by the
// preview scheme (control images from the theme bundle's Resources), its slides opened, and the
// settings and gallery changes reaching the computed style and the list in place.

#include "ThemeLivePreview.h"

#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "model/VTDocumentData.h"
#include "themehost/export/VTImageInformation.h"
#include "themes/LumenfixTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

// The description as the host passes it to the theme, with the line break already written as a br
// tag. Only that tag may act as markup: the first test expects the i tags and the ampersand to
// arrive as visible text.
const QString TwoLineDescription = QStringLiteral("First <i>line</i><br/>second & more");

// `titles.size()` images; the harness serves each at its cell size.
QVariantList thumbnails(const QStringList &titles)
{
    // The index is the position in `titles`, so passing the same titles in another order renumbers
    // the images. The move test relies on this.
    QVariantList list;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        list.append(QVariantMap{{VTImageInfoIndexKey, i},
                                {VTImageInfoTitleKey, titles[i]},
                                {VTImageInfoDescriptionKey, TwoLineDescription},
                                {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(i)},
                                {VTImageInfoWillOutputDoubleSizeKey, false}});
    }
    return list;
}

// Each test starts from a fresh page with three images and a started gallery. Tests then change
// the theme or the images and read the result back from the page as text, so numbers and booleans
// are compared as strings such as "1" and "true".
class LumenfixLivePreview : public ThemeLivePreviewTest
{
protected:
    // The first argument equals the longest list shown by a test here, three titles.
    LumenfixLivePreview()
        : ThemeLivePreviewTest(3, QStringLiteral("lumenfix-doc"), QStringLiteral("Lumenfix.vtplugin"))
    {
    }

    // The steps depend on each other: the gallery data needs the theme, `showImages` needs the
    // data, and the page is written from the thumbnails that `showImages` leaves behind. A failed
    // ASSERT here ends the set-up, and GoogleTest then skips the test body.
    void SetUp() override
    {
        theme = LumenfixTest::newLumenfixDocument();
        ASSERT_TRUE(theme) << "the Lumenfix bundle did not load from " VISTREL_PLUGINS_DIR;
        data = ThemeTest::galleryData(VTThemeIdentifierLumenfix, theme, QStringLiteral(VISTREL_PLUGINS_DIR),
                                      QStringLiteral("vistid"));
        // The first title carries tags and double quotes, so a title written into the page
        // unescaped would show up as a changed text or a broken attribute.
        showImages({QStringLiteral("<b>First</b> & \"one\""), QStringLiteral("Second"), QStringLiteral("Third")});
        gallery.setDocumentData(data);
        // The same list serves as thumbnails and as large images.
        ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails(gallery.thumbs, gallery.thumbs, true)));
        theme->previewLoadedAsVisible(true);
        // `updateGroup` becomes a function only once jQuery's ready handlers have run, as the
        // held-back test below shows. Waiting for it here keeps the tests from calling into a
        // gallery that has not started.
        ASSERT_EQ(poll("typeof window.updateGroup", "function"), "function");
        watchScriptErrors();
    }

    // The gallery holds real images titled `titles`, as the host describes them in `gallery.thumbs`.
    void showImages(const QStringList &titles)
    {
        // The document side gets the description as plain text with a newline, while the
        // thumbnails carry the same text with a br tag. Both take the same titles in the same
        // order. This does not tell the theme anything: the tests call `imagesAdded`,
        // `imagesRemoved` or `imagesMoved` afterwards.
        files.fill(*data, titles, QStringLiteral("First <i>line</i>\nsecond & more"));
        gallery.thumbs = thumbnails(titles);
    }

    // Members are destroyed in reverse order, so this fixture lets go of the theme first, then the
    // data, then the image files, and this one last.
    ThemeTest::SingleSizeOutput singleSize;
    ThemeTest::GalleryImageFiles files;
    std::shared_ptr<VTDocumentData> data;
    std::shared_ptr<VTPlugInDocument> theme;
};

// Used before and after the list is rebuilt, so it names the thumbnails by their link class and
// not by an id.
const char *const Thumb = "a.thumb img";

// Walks through one visit: the thumbnails and stack appear, a click opens slide 0, its texts and
// control images are checked, and the keys move on and close.
TEST_F(LumenfixLivePreview, PageLoadsWithItsStackAndOpensSlidesWithControlImages)
{
    EXPECT_EQ(loaded(Thumb), "true");
    // The class has the extra word "group" while there are several images. With a single image it
    // is plain "lumenfix", as the last test checks.
    EXPECT_EQ(poll("document.getElementById('__lx_thumb_list__').className", "lumenfix group"), "lumenfix group");
    EXPECT_EQ(now("document.querySelectorAll('#__lx_thumb_stack__').length"), "1");
    // Loading again brings no second stack.
    theme->previewLoadedAsVisible(true);
    EXPECT_EQ(poll("document.querySelectorAll('#__lx_thumb_stack__').length", "1"), "1");

    // A real click on the link, so the page's own handler opens the slide, where other tests call
    // `showSlide` directly.
    preview.evaluate(QStringLiteral("document.querySelector('a.thumb').click()"));
    EXPECT_EQ(poll("window.lxIndex", "0"), "0");
    EXPECT_EQ(loaded(".lumenfix-image"), "true");
    // `textContent` gives back the tags as characters only if the title was written as text. Had
    // it been parsed as HTML, the b tags would be missing here.
    EXPECT_EQ(poll("document.querySelector('.lumenfix-title').textContent", "<b>First</b> & \"one\""),
              "<b>First</b> & \"one\"");
    // `innerHTML` tells escaped text from real elements: the i tags come back as entities, while
    // the line break is a genuine br element.
    EXPECT_EQ(now("document.querySelector('.lumenfix-caption').innerHTML"), "First &lt;i&gt;line&lt;/i&gt;<br>second &amp; more");

    // The control images come from the bundle through the preview scheme, and load.
    const char *controls = "getComputedStyle(document.querySelector('.lumenfix-close')).backgroundImage";
    // The computed value has the form url("..."), so the file name can never sit at position 0,
    // and a missing name gives -1. The light images are expected because this test leaves
    // `controlStyle` alone.
    EXPECT_EQ(poll(QStringLiteral("%1.indexOf('theme-resources/controls-light.png') > 0").arg(QLatin1String(controls)),
                   QStringLiteral("true")),
              "true");
    // A computed style names the image but does not prove that it loads, so the address is fetched
    // again through an Image object. `slice(5, -2)` cuts the five characters url(" from the front
    // and the two characters ") from the end, which turns url("a.png") into a.png.
    preview.evaluate(QStringLiteral("(function () { var image = new Image();"
                                    " image.onload = function () { window.controlState = 'loaded'; };"
                                    " image.onerror = function () { window.controlState = 'error'; };"
                                    " image.src = %1.slice(5, -2); })()")
                         .arg(QLatin1String(controls)));
    // A failed load sets "error", so the failure message tells it apart from a load that never
    // finished, which leaves the variable undefined.
    EXPECT_EQ(poll("window.controlState", "loaded"), "loaded");
    screenshot(QStringLiteral("lumenfix-live-slide.png"));

    // Keys move and close, as in the export.
    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}))"));
    EXPECT_EQ(poll("window.lxIndex", "1"), "1");
    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))"));
    // Closing clears the index instead of keeping the last slide, so "undefined" is the sign that
    // no slide is open.
    EXPECT_EQ(poll("window.lxIndex", "undefined"), "undefined");
}

// The host applies the settings when the page has loaded, which can be before jQuery runs the
// page's ready handlers: the stack must not depend on the gallery having started.
TEST_F(LumenfixLivePreview, TheStackArrivesEvenBeforeTheGalleryStarts)
{
    // Writes a second page from the same theme and loads it in place of the one from `SetUp`.
    QString html = theme->previewHTMLWithThumbnails(gallery.thumbs, gallery.thumbs, true);
    // Holds jQuery's ready handlers, as a slow machine may, until the test lets them go.
    html.replace(QStringLiteral("<body>"), QStringLiteral("<body><script>$.holdReady(true);</script>"));
    // The hold has to be in the HTML before loading, because ready handlers may run as soon as the
    // document is parsed. It also needs `$` to exist by the time the body begins.
    ASSERT_TRUE(preview.load(html));
    watchScriptErrors();
    // Confirms that the hold works. Without it, the rest of the test could pass with a gallery
    // that had already started.
    ASSERT_EQ(now("typeof window.updateGroup"), "undefined");
    theme->previewLoadedAsVisible(true);
    EXPECT_EQ(poll("document.querySelectorAll('#__lx_thumb_stack__').length", "1"), "1");
    EXPECT_EQ(now("document.getElementById('__lx_thumb_list__').className"), "lumenfix group");

    // Starting the gallery late must leave the existing stack alone, neither removing it nor
    // adding another, so the count is still 1 below.
    preview.evaluate(QStringLiteral("$.holdReady(false)"));
    EXPECT_EQ(poll("typeof window.updateGroup", "function"), "function");
    EXPECT_EQ(now("document.querySelectorAll('#__lx_thumb_stack__').length"), "1");
}

// Sets one property after another on a page that is already loaded and waits for the browser's
// computed value to follow, without a reload.
TEST_F(LumenfixLivePreview, SettingsReachTheComputedStyle)
{
    // Joins three background colours with spaces, in the order bar, inactive bullet, active
    // bullet, so one comparison covers them all.
    const char *const Bullets =
        "['.lumenfix-bullets', '.lumenfix-bullets button:not(.lumenfix-active)', '.lumenfix-bullets button.lumenfix-active']"
        ".map(function (s) { return getComputedStyle(document.querySelector(s)).backgroundColor; }).join(' ')";
    // With slide 0 of three shown, one bullet is active and two are not, so both bullet selectors
    // find an element.
    preview.evaluate(QStringLiteral("window.showSlide(0)"));
    ASSERT_EQ(loaded(".lumenfix-image"), "true");
    // The rows run in order and their values stay set, so a row may build on an earlier one. The
    // overlay opacity row expects 51, 102, 153 from the colour row above it, now with alpha 0.5.
    // Parts that no row has set show the theme's defaults, such as the 1px offset in the shadows
    // or the 0.6 alpha behind the caption. Reordering rows can change what is expected.
    const struct {
        const char *property;
        QVariant value;
        const char *expression;
        const char *expected;
    } cases[] = {
        {"backgroundOverlayColour", QVariant::fromValue(QColor(0x33, 0x66, 0x99)),
         "getComputedStyle(document.querySelector('.lumenfix-overlay')).backgroundColor", "rgb(51, 102, 153)"},
        {"backgroundOverlayOpacity", QVariant(0.5f),
         "getComputedStyle(document.querySelector('.lumenfix-overlay')).backgroundColor", "rgba(51, 102, 153, 0.5)"},
        {"thumbBorderSize", QVariant(qint64(4)), "getComputedStyle(document.querySelector('#__lx_thumb_image__')).borderTopWidth",
         "4px"},
        {"thumbBorderColour", QVariant::fromValue(QColor(0xff, 0, 0)),
         "getComputedStyle(document.querySelector('#__lx_thumb_image__')).borderTopColor", "rgb(255, 0, 0)"},
        {"thumbShadowBlur", QVariant(qint64(9)),
         "getComputedStyle(document.querySelector('#__lx_thumb_image__')).boxShadow", "rgb(190, 190, 190) 0px 1px 9px 0px"},
        {"imageBorderSize", QVariant(qint64(6)), "getComputedStyle(document.querySelector('.lumenfix-image')).borderTopWidth",
         "6px"},
        {"imageShadowColour", QVariant::fromValue(QColor(0, 0x80, 0)),
         "getComputedStyle(document.querySelector('.lumenfix-image')).boxShadow", "rgb(0, 128, 0) 0px 1px 3px 0px"},
        {"titleColour", QVariant::fromValue(QColor(0, 0, 0xff)),
         "getComputedStyle(document.querySelector('.lumenfix-title')).color", "rgb(0, 0, 255)"},
        {"titleSize", QVariant(qint64(30)), "getComputedStyle(document.querySelector('.lumenfix-title')).fontSize", "30px"},
        {"titleFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.lumenfix-title')).fontFamily.indexOf('Georgia') === 0", "true"},
        {"titleBackgroundOpacity", QVariant(0.25f),
         "getComputedStyle(document.querySelector('.lumenfix-title')).backgroundColor", "rgba(255, 82, 0, 0.25)"},
        {"captionSize", QVariant(qint64(18)), "getComputedStyle(document.querySelector('.lumenfix-caption')).fontSize",
         "18px"},
        {"captionBackgroundColour", QVariant::fromValue(QColor(0x10, 0x20, 0x30)),
         "getComputedStyle(document.querySelector('.lumenfix-caption')).backgroundColor", "rgba(16, 32, 48, 0.6)"},
        {"controlStyle", QVariant(qint32(1)),
         "getComputedStyle(document.querySelector('.lumenfix-next')).backgroundImage.indexOf('controls-dark.png') > 0",
         "true"},
        // The bar of bullets, a bullet and the shown slide's bullet, in the exported sheet's colours.
        {"controlStyle", QVariant(qint32(1)), Bullets, "rgb(69, 69, 69) rgb(96, 96, 96) rgb(144, 144, 144)"},
        {"controlStyle", QVariant(qint32(0)), Bullets, "rgb(220, 220, 220) rgb(246, 246, 246) rgb(255, 255, 255)"},
        {"captionsAutohide", QVariant(false), "document.querySelector('.lumenfix-texts').className", "lumenfix-texts"},
    };
    for (const auto &c : cases) {
        // The change reaches the page asynchronously, hence the polling. The property name in the
        // message tells which row failed.
        theme->setProperty(c.property, c.value);
        EXPECT_EQ(poll(QLatin1String(c.expression), QLatin1String(c.expected)), c.expected) << c.property;
    }
    // The gallery's width follows the gallery's first thumbnail and its border on both sides.
    const qreal firstWidth = VTImageInformation::exportedImageInfoArray(*data, true)
                                 .first().toMap().value(VTImageInfoExportSizeKey).toSizeF().width();
    // The 4 is the `thumbBorderSize` set by the table above and must change with it. A first
    // thumbnail 40 wide would give 40 + 2 * 4 = 48px.
    const QString width = QStringLiteral("%1px").arg(firstWidth + 2 * 4);
    // "vistid" is the id handed to `galleryData` in `SetUp`, and the page uses it for the
    // gallery's element.
    EXPECT_EQ(poll(QStringLiteral("getComputedStyle(document.getElementById('vistid')).maxWidth"), width),
              width.toStdString());
    screenshot(QStringLiteral("lumenfix-live-settings.png"));
}

// Captions are switched while slide 1 is open. Its title has to come back with its text and the
// slide must not change.
TEST_F(LumenfixLivePreview, CaptionsSwitchedOffAndOnShowTheTextsAgain)
{
    preview.evaluate(QStringLiteral("window.showSlide(1)"));
    EXPECT_EQ(poll("document.querySelector('.lumenfix-title').textContent", "Second"), "Second");
    theme->setProperty("captions", false);
    EXPECT_EQ(poll("getComputedStyle(document.querySelector('.lumenfix-title')).display", "none"), "none");
    // The thumbnail links lose their title attributes too, so hovering shows no caption either.
    EXPECT_EQ(now("document.querySelectorAll('#__lx_thumb_list__ a[title]').length"), "0");
    theme->setProperty("captions", true);
    EXPECT_EQ(poll("getComputedStyle(document.querySelector('.lumenfix-title')).display", "inline-block"), "inline-block");
    // Checks that the title was hidden and shown again, not emptied, and that the gallery did not
    // jump to another slide.
    EXPECT_EQ(now("document.querySelector('.lumenfix-title').textContent"), "Second");
    EXPECT_EQ(now("window.lxIndex"), "1");
}

// The open slide is tracked by position. When the list shrinks below it the position moves to the
// new last image, and otherwise it stays, whichever image is there now.
TEST_F(LumenfixLivePreview, GalleryChangesRebuildTheListAndKeepTheShownSlideInside)
{
    preview.evaluate(QStringLiteral("window.showSlide(2)"));
    EXPECT_EQ(poll("window.lxIndex", "2"), "2");

    // The shown last slide goes: the new last one is shown.
    showImages({QStringLiteral("First"), QStringLiteral("Second")});
    // The theme receives the images that remain, not those that went.
    theme->imagesRemoved(gallery.thumbs);
    // Counts direct children only, so items nested deeper would not be mistaken for images.
    EXPECT_EQ(poll("document.querySelectorAll('#__lx_thumb_list__ > li').length", "2"), "2");
    // Index 2 no longer exists among two images, so the gallery falls back to index 1, and the
    // title and bullets must follow.
    EXPECT_EQ(poll("window.lxIndex", "1"), "1");
    EXPECT_EQ(poll("document.querySelector('.lumenfix-title').textContent", "Second"), "Second");
    EXPECT_EQ(poll("document.querySelectorAll('.lumenfix-bullets button').length", "2"), "2");
    EXPECT_EQ(loaded(Thumb), "true");

    showImages({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("New")});
    // Again the full new list is passed, not just the added image.
    theme->imagesAdded(gallery.thumbs);
    EXPECT_EQ(poll("document.querySelectorAll('#__lx_thumb_list__ > li').length", "3"), "3");
    EXPECT_EQ(poll("document.querySelectorAll('.lumenfix-bullets button').length", "3"), "3");
    // Moving from index 1 to 2 shows that the open gallery can reach the new image without being
    // reopened.
    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}))"));
    EXPECT_EQ(poll("document.querySelector('.lumenfix-title').textContent", "New"), "New");

    showImages({QStringLiteral("New"), QStringLiteral("First"), QStringLiteral("Second")});
    // "New" was shown at index 2 and has moved to index 0. The gallery stays at index 2, where
    // "Second" now sits, so that title is expected.
    theme->imagesMoved(gallery.thumbs);
    // The number in the element id is the position in the list, so after the move id 0 belongs to
    // "New".
    EXPECT_EQ(poll("document.getElementById('lx_oc_theme_image_0').title", "New"), "New");
    EXPECT_EQ(poll("document.querySelector('.lumenfix-title').textContent", "Second"), "Second");
    // The list has now been rebuilt three times; a rebuild that left the old stack behind would
    // raise this count.
    EXPECT_EQ(now("document.querySelectorAll('#__lx_thumb_stack__').length"), "1");

    // One image left: no stack, no group.
    showImages({QStringLiteral("Only")});
    theme->imagesRemoved(gallery.thumbs);
    EXPECT_EQ(poll("document.getElementById('__lx_thumb_list__').className", "lumenfix"), "lumenfix");
    EXPECT_EQ(now("document.querySelectorAll('#__lx_thumb_stack__').length"), "0");
    // From index 2 of three images to the only one left.
    EXPECT_EQ(poll("window.lxIndex", "0"), "0");
    screenshot(QStringLiteral("lumenfix-live-one-image.png"));
}

} // namespace
