// The Marquel theme's preview page in the real engine: the page the theme writes, served by the
// preview scheme with real renders, the slideshow driven by its controls, and the settings and
// gallery changes reaching the computed style and the markup in place.

#include "ThemeLivePreview.h"

#include "model/VTDocumentData.h"
#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themes/ThemeConformanceSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QWidget>

namespace {

// Each part would break out of a different context: the img tag would run its handler if parsed as
// HTML, the closing script tag would end an inline script, the apostrophe would end a quoted
// string, and U+2028 counts as a line end in older JavaScript string literals. If the handler
// runs, it sets `window.__hit`, which `TearDown` checks.
const QString HostileTitle = QStringLiteral("<img src=x onerror=\"window.__hit=1\"></script>'\u2028");

// Image 0 gets the hostile title and the others a plain "Picture n". Without a link argument the
// link is empty, which stands for an unlinked image.
QVariantMap thumbnail(int index, const QString &link = QString())
{
    return {{VTImageInfoIndexKey, index},
            {VTImageInfoTitleKey, index == 0 ? HostileTitle : QStringLiteral("Picture %1").arg(index)},
            {VTImageInfoDescriptionKey, QStringLiteral("Line <b>one</b><br/>line two")},
            {VTImageInfoLinkURLKey, link},
            {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(index)},
            {VTImageInfoWillOutputDoubleSizeKey, false}};
}

QVariantList thumbnails(int count)
{
    QVariantList list;
    // Only image 1 has a link, so moving through the slides passes from an unlinked image to a
    // linked one and back.
    for (int i = 0; i < count; ++i)
        list.append(thumbnail(i, i == 1 ? QStringLiteral("https://example.org/1") : QString()));
    return list;
}

// Each test starts on a loaded page with three images, the first of them shown. Since that image
// carries the hostile title, each test also exercises the escaping, and the check in `TearDown`
// covers them all.
class MarquelLivePreview : public ThemeLivePreviewTest
{
protected:
    // The first argument equals the longest list used here, the four images of the rebuild test.
    MarquelLivePreview() : ThemeLivePreviewTest(4, QStringLiteral("marquel-doc"), QStringLiteral("Marquel.vtplugin")) {}

    // The theme must exist before the gallery data, and the thumbnails before the page is written
    // from them. A failed ASSERT stops the set-up and GoogleTest skips the test body, but
    // `TearDown` still runs.
    void SetUp() override
    {
        VTPlugInInterface *principal = ThemeTest::principal(VTThemeIdentifierMarquel, QStringLiteral(VISTREL_PLUGINS_DIR));
        ASSERT_TRUE(principal) << "the Marquel bundle did not load from " VISTREL_PLUGINS_DIR;
        // The fixture shares ownership of the document; the principal object is only borrowed for
        // this call.
        theme = principal->createPlugInDocument();
        gallery.thumbs = thumbnails(3);
        data = ThemeTest::galleryData(VTThemeIdentifierMarquel, theme, QStringLiteral(VISTREL_PLUGINS_DIR),
                                      QStringLiteral("vistid"));
        ASSERT_TRUE(data);
        gallery.setDocumentData(data);
        // The thumbnails also serve as the large images, so both lists have the same titles, links
        // and order.
        ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails(gallery.thumbs, gallery.thumbs, true)));
        theme->previewLoadedAsVisible(true);
        watchScriptErrors();
    }

    void TearDown() override
    {
        // No title, description or link ran as script.
        EXPECT_EQ(now("window.__hit"), "undefined");
        // The base fixture is torn down last, so that the page can still be asked for the flag
        // above.
        ThemeLivePreviewTest::TearDown();
    }

    // A settings panel as the host shows it beside the page.
    void panelScreenshot(QWidget &panel, const QString &name)
    {
        // The condition is never true, so this runs to its limit of 200 and leaves time between
        // showing the panel and grabbing it.
        VTTest::waitUntil([] { return false; }, 200);
        const QString folder = QStringLiteral(VISTREL_BUILD_DIR "/preview-checks");
        // Creates missing parent folders as well, and does no harm when the folder already exists.
        QDir().mkpath(folder);
        // `save` returns false if the file can't be written, which fails the test instead of
        // silently leaving no picture.
        EXPECT_TRUE(panel.grab().save(folder + u'/' + name));
    }

    // The data member is declared after the theme, so this fixture releases its hold on the data
    // first.
    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTDocumentData> data;
};

// Moves through the slides in three ways, by button, by key and by thumbnail, and checks the
// position, counter and link wrapper after the moves.
TEST_F(MarquelLivePreview, PageLoadsEveryImageAndTheControlsMove)
{
    EXPECT_EQ(loaded("img"), "true");
    // The spacer image the style sheet names comes through the theme's resource path.
    EXPECT_EQ(poll("(function () { var i = new Image(); i.src = 'theme-resources/clear.gif';"
                   " return i.decode().then(function () { window.__clear = i.naturalWidth; }); })() && window.__clear",
                   "1"),
              "1");
    EXPECT_EQ(now("document.querySelectorAll('ul.vt-marquel_thumbs li').length"), "3");
    // The first image is shown as soon as the page has loaded, without a click.
    EXPECT_EQ(now("window.mqIndex"), "0");
    // The counter starts at one while `mqIndex` starts at zero, so index 0 of three images reads
    // "1 / 3".
    EXPECT_EQ(now("document.querySelector('.vt-marquel_info').textContent"), "1 / 3");
    // Hostile text is text.
    EXPECT_EQ(now("document.querySelector('.vt-marquel_title').textContent === document.getElementById("
                  "'mq_oc_theme_thumb_img_0').title"),
              "true");
    // `innerText` renders the br element as a newline, where `textContent` would run the two lines
    // together. The b tags appear as characters because only the line break acts as markup.
    EXPECT_EQ(now("document.querySelector('.vt-marquel_caption').innerText"), "Line <b>one</b>\nline two");
    screenshot(QStringLiteral("marquel-live-page.png"));

    preview.evaluate(QStringLiteral("document.querySelector('.vt-marquel_next').click()"));
    EXPECT_EQ(poll("window.mqIndex", "1"), "1");
    // The second image links out: the large image is wrapped.
    EXPECT_EQ(poll("document.querySelector('.vt-marquel_image > a.vt-marquel_image-link > img') !== null", "true"),
              "true");
    preview.evaluate(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}))"));
    // The arrow key goes from index 1 to index 2, which is the last image and reads "3 / 3".
    EXPECT_EQ(poll("document.querySelector('.vt-marquel_info').textContent", "3 / 3"), "3 / 3");
    // The slideshow does not wrap round: at the last image the next button is disabled.
    EXPECT_EQ(now("document.querySelector('.vt-marquel_next').disabled"), "true");
    // A thumbnail jumps straight to its own slide, here from index 2 back to 0.
    preview.evaluate(QStringLiteral("document.getElementById('mq_oc_theme_thumb_a_0').click()"));
    EXPECT_EQ(poll("window.mqIndex", "0"), "0");
    EXPECT_EQ(loaded(".vt-marquel_image img"), "true");
}

TEST_F(MarquelLivePreview, SettingsReachTheComputedStyle)
{
    // Not the shown one, which wears the hover border.
    const char *const thumb = "getComputedStyle(document.getElementById('mq_oc_theme_thumb_img_1'))";
    // The rows run in order and keep their values. The background colour row expects alpha 0
    // because the opacity is still at its default, and the opacity row then expects the same
    // colour with 0.5. Rows without a property only read the page as it is. For the caption size,
    // 18 / 16 = 1.125 is rounded to 1.13em, and 1.13 * 16 gives 18.08px. The thumbnails are
    // switched off and on again, so the screenshot after the loop includes them.
    const struct {
        const char *property;
        QVariant value;
        QString expression;
        const char *expected;
    } cases[] = {
        // The cell follows the first thumbnail's width; the slideshow's height follows the cell.
        {nullptr, {}, "getComputedStyle(document.querySelector('ul.vt-marquel_thumbs li')).width", "40px"},
        {nullptr, {}, "document.querySelector('.vt-marquel_slideshow').style.minHeight", "60px"},
        {"thumbBorderSize", QVariant(qint64(3)), QStringLiteral("%1.borderTopWidth").arg(thumb), "3px"},
        {"thumbBorderColor", QVariant::fromValue(QColor(0x10, 0x20, 0x30)), QStringLiteral("%1.borderTopColor").arg(thumb),
         "rgb(16, 32, 48)"},
        // The shown thumbnail wears the hover border.
        {"thumbHoverBorderColor", QVariant::fromValue(QColor(0, 0x80, 0)),
         "getComputedStyle(document.querySelector('li.vt-marquel_current img')).borderTopColor", "rgb(0, 128, 0)"},
        {"slideshowBackgroundColor", QVariant::fromValue(QColor(0x20, 0x30, 0x40)),
         "getComputedStyle(document.querySelector('.vt-marquel_slideshow')).backgroundColor", "rgba(32, 48, 64, 0)"},
        {"slideshowBackgroundOpacity", QVariant(0.5f),
         "getComputedStyle(document.querySelector('.vt-marquel_slideshow')).backgroundColor", "rgba(32, 48, 64, 0.5)"},
        {"imageBorderSize", QVariant(qint64(9)),
         "getComputedStyle(document.querySelector('.vt-marquel_image img')).borderTopWidth", "9px"},
        {"imageBorderColor", QVariant::fromValue(QColor(0xff, 0, 0)),
         "getComputedStyle(document.querySelector('.vt-marquel_image img')).borderTopColor", "rgb(255, 0, 0)"},
        {"UIBackgroundColor", QVariant::fromValue(QColor(0x40, 0x50, 0x60)),
         "getComputedStyle(document.querySelector('.vt-marquel_ui')).backgroundColor", "rgba(64, 80, 96, 0.5)"},
        {"UIBackgroundOpacity", QVariant(0.75f),
         "getComputedStyle(document.querySelector('.vt-marquel_ui')).backgroundColor", "rgba(64, 80, 96, 0.75)"},
        {"UIPadding", QVariant(qint64(22)), "getComputedStyle(document.querySelector('.vt-marquel_ui')).paddingTop", "22px"},
        {"UITextColor", QVariant::fromValue(QColor(0x50, 0x60, 0x70)),
         "getComputedStyle(document.querySelector('.vt-marquel_info')).color", "rgb(80, 96, 112)"},
        {"UIInfoTextFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.vt-marquel_info')).fontFamily.indexOf('Georgia') === 0", "true"},
        {"titleFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.vt-marquel_title')).fontFamily.indexOf('Georgia') === 0", "true"},
        {"titleFontSize", QVariant(qint64(20)), "getComputedStyle(document.querySelector('.vt-marquel_title')).fontSize", "20px"},
        {"titleColor", QVariant::fromValue(QColor(0, 0, 0xff)),
         "getComputedStyle(document.querySelector('.vt-marquel_title')).color", "rgb(0, 0, 255)"},
        {"captionFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('.vt-marquel_caption')).fontFamily.indexOf('Georgia') === 0", "true"},
        // In em with two decimals, as the exported style sheet writes it: 1.13em.
        {"captionFontSize", QVariant(qint64(18)),
         "getComputedStyle(document.querySelector('.vt-marquel_caption')).fontSize", "18.08px"},
        {"captionColor", QVariant::fromValue(QColor(0, 0xff, 0)),
         "getComputedStyle(document.querySelector('.vt-marquel_caption')).color", "rgb(0, 255, 0)"},
        {"showThumbs", QVariant(false),
         "getComputedStyle(document.querySelector('.vt-marquel_slidereel')).display", "none"},
        {"showThumbs", QVariant(true),
         "getComputedStyle(document.querySelector('.vt-marquel_slidereel')).display", "block"},
    };
    for (const auto &c : cases) {
        // Rows with a null property change nothing, and their failure message says "cell" in place
        // of a property name.
        if (c.property)
            theme->setProperty(c.property, c.value);
        EXPECT_EQ(poll(c.expression, QLatin1String(c.expected)), c.expected) << (c.property ? c.property : "cell");
    }
    screenshot(QStringLiteral("marquel-live-styled.png"));

    // The panels the host shows beside the page.
    const QList<std::shared_ptr<VTPlugInSettingsSection>> sections = theme->createViews();
    // `sections` stays alive through the loop, which matters because `contentView` hands out a
    // plain pointer to each panel.
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // `qobject_cast` gives null if the view is not a widget, so the check must come before the
        // panel is used.
        auto *panel = qobject_cast<QWidget *>(sections[i]->contentView());
        ASSERT_TRUE(panel);
        // `expandedTo` takes the larger value in each direction: a hint of 280 by 200 becomes 320
        // by 200.
        panel->resize(panel->sizeHint().expandedTo(QSize(320, 120)));
        panel->show();
        panelScreenshot(*panel, QStringLiteral("marquel-panel-%1.png").arg(i));
        // Hidden again so that the panels do not pile up on the screen while the next one is
        // grabbed.
        panel->hide();
    }
}

// Changes the number of images in place. The shown position is kept while it still exists and
// otherwise moves to the new last image, and an empty list clears the slideshow.
TEST_F(MarquelLivePreview, AddedAndRemovedImagesRebuildAroundTheShownOne)
{
    gallery.thumbs = thumbnails(4);
    // The theme is given the complete new list, not only the added image.
    theme->imagesAdded(gallery.thumbs);
    EXPECT_EQ(poll("document.querySelectorAll('ul.vt-marquel_thumbs li').length", "4"), "4");
    // The slide stays at the first image and only the total changes, from "1 / 3" to "1 / 4".
    EXPECT_EQ(poll("document.querySelector('.vt-marquel_info').textContent", "1 / 4"), "1 / 4");
    EXPECT_EQ(loaded("img"), "true");

    // The last image is shown, then removed: the one before it is shown, with its own texts.
    preview.evaluate(QStringLiteral("document.getElementById('mq_oc_theme_thumb_a_3').click()"));
    EXPECT_EQ(poll("window.mqIndex", "3"), "3");
    gallery.thumbs = thumbnails(3);
    theme->imagesRemoved(gallery.thumbs);
    // Index 3 is gone with three images left, so index 2 takes its place.
    EXPECT_EQ(poll("window.mqIndex", "2"), "2");
    EXPECT_EQ(poll("document.querySelector('.vt-marquel_title').textContent", "Picture 2"), "Picture 2");
    // Position 0 means that the address starts with this name. The attribute is read because it
    // holds the address as written, where the `src` property would give the full resolved one.
    // What follows the question mark is left open.
    EXPECT_EQ(now("document.querySelector('.vt-marquel_image img').getAttribute('src').indexOf('mq_oc_theme_image_2.vistrel?')"),
              "0");
    EXPECT_EQ(loaded(".vt-marquel_image img"), "true");

    // With no images the holder must be empty, with no leftover img or link inside, and the
    // counter is blank instead of showing a zero.
    theme->imagesRemoved({});
    EXPECT_EQ(poll("document.querySelectorAll('.vt-marquel_image *').length", "0"), "0");
    EXPECT_EQ(now("document.querySelector('.vt-marquel_info').textContent"), "");
}

// Image 0 starts without a link. It gains one, then a target, and then loses the link again, all
// while it is shown.
TEST_F(MarquelLivePreview, LinksWrapAndUnwrapTheShownImage)
{
    EXPECT_EQ(loaded(".vt-marquel_image img"), "true");
    // The child combinator matters: it finds the link only when it sits directly inside the image
    // holder.
    const char *const link = "document.querySelector('.vt-marquel_image > a.vt-marquel_image-link')";
    // Unlike the add and remove calls, this one gets only the image that changed.
    theme->imagesDidPropertyChange({thumbnail(0, QStringLiteral("https://example.org/new"))});
    // Until the wrapper exists the query gives null, and the first half of the expression keeps
    // `getAttribute` from being called on it. `arg` fills in both places marked %1.
    EXPECT_EQ(poll(QStringLiteral("%1 && %1.getAttribute('href')").arg(QLatin1String(link)),
                   QStringLiteral("https://example.org/new")),
              "https://example.org/new");
    // The document is changed first and the theme is told afterwards, with the same value in both,
    // as a host would do it.
    data->setOpenLinksInNewWindow(true);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    EXPECT_EQ(poll(QStringLiteral("%1.getAttribute('target')").arg(QLatin1String(link)), QStringLiteral("_blank")), "_blank");

    // A script link is never written, so it unwraps the image as an empty one does.
    theme->imagesDidPropertyChange({thumbnail(0, QStringLiteral("javascript:window.__hit=1"))});
    EXPECT_EQ(poll(QStringLiteral("%1 === null").arg(QLatin1String(link)), QStringLiteral("true")), "true");
    // The image must be a direct child of the holder again, which shows that the wrapper was
    // removed and the image kept.
    EXPECT_EQ(now("document.querySelector('.vt-marquel_image > img') !== null"), "true");

    // A title emptied on a thumbnail takes its attribute with it.
    QVariantMap untitled = thumbnail(1);
    // `thumbnail(1)` was called without a link, so this update empties the link of image 1 as well
    // as its title.
    untitled.insert(VTImageInfoTitleKey, QString());
    theme->thumbsDidPropertyChange({untitled});
    // Asks whether the attribute exists, since an empty title attribute would also read as an
    // empty text.
    EXPECT_EQ(poll("document.getElementById('mq_oc_theme_thumb_img_1').hasAttribute('title')", "false"), "false");
    EXPECT_EQ(now("document.getElementById('mq_oc_theme_thumb_img_1').hasAttribute('data-url')"), "false");
    EXPECT_EQ(loaded("img"), "true");
}

} // namespace
