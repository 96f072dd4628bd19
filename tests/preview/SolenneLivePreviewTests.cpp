// The Solenne theme's preview page in the real engine: the page the theme writes, served by the
// preview scheme with real renders, the slideshow laid out by jmpress and moved by its buttons,
// and the settings and image changes reaching the computed style and the slides in place.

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

// The index doubles as the cell number: image 1 is exported at 50 by 35, the size
// TestPreviewDocument lays out for it. An empty link, the default, stands for an image without
// one.
QVariantMap image(int index, const QString &title, const QString &description, const QString &link = QString())
{
    return {{VTImageInfoIndexKey, index},
            {VTImageInfoTitleKey, title},
            {VTImageInfoDescriptionKey, description},
            {VTImageInfoLinkURLKey, link},
            {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(index)},
            {VTImageInfoWillOutputDoubleSizeKey, false}};
}

// Only image 0 carries a link, so one list covers linked and unlinked slides. A count of 0 gives
// an empty list, and a count of 1 gives a single linked image.
QVariantList images(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(image(i, QStringLiteral("Image %1").arg(i), QStringLiteral("Line one<br/>line two"),
                          i == 0 ? QStringLiteral("https://example.org/0") : QString()));
    return list;
}

// Each test starts with three slides already loaded and the theme's settings applied. A test that
// needs another gallery calls loadPage again, which replaces the page but keeps the same theme
// document, so settings made earlier in the test carry over.
class SolenneLivePreview : public ThemeLivePreviewTest
{
protected:
    SolenneLivePreview() : ThemeLivePreviewTest(6, QStringLiteral("solenne-doc"), QStringLiteral("Solenne.vtplugin")) {}

    void SetUp() override
    {
        // The bundle is checked before a document is made from it, because the next line
        // dereferences the pointer.
        VTPlugInInterface *principal = ThemeTest::principal(VTThemeIdentifierSolenne, QStringLiteral(VISTREL_PLUGINS_DIR));
        ASSERT_TRUE(principal) << "the Solenne bundle did not load from " VISTREL_PLUGINS_DIR;
        theme = principal->createPlugInDocument();
        data = ThemeTest::galleryData(VTThemeIdentifierSolenne, theme, QStringLiteral(VISTREL_PLUGINS_DIR),
                                      QStringLiteral("vistid"));
        ASSERT_TRUE(data);
        // The gallery gets its data before the first page is written, so the theme is attached to
        // a complete document when it produces HTML.
        gallery.setDocumentData(data);
        loadPage(images(3));
    }

    // What the host does on a reload: the page asked for again with the current list.
    void loadPage(const QVariantList &list)
    {
        // The autoplay test passes gallery.thumbs itself as the list, and this then assigns the
        // list to itself, which leaves it unchanged.
        gallery.thumbs = list;
        // The list goes in as the large images and the thumbnails stay empty. The assertion leaves
        // only this function, so a failed load skips the two calls below.
        ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails({}, list, true)));
        theme->previewLoadedAsVisible(true);
        // A load replaces the page and its script state, so this is repeated for every load and
        // not done once in SetUp.
        watchScriptErrors();
    }

    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTDocumentData> data;
};

// Gives null while no slide is active, so polling can begin before jmpress has started without
// reading the id of a missing element.
const char *const Active = "document.querySelector('.step.active') && document.querySelector('.step.active').id";

TEST_F(SolenneLivePreview, SlidesArePlacedAndTheButtonsMoveBetweenThem)
{
    EXPECT_EQ(loaded("#vistid img"), "true");
    // Waiting for the first active slide comes before the single reads below, which do not retry
    // and would otherwise race with the slideshow's start.
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
    EXPECT_EQ(now("document.querySelectorAll('#vistid .step').length"), "3");
    // jmpress placed the second slide by its data attributes.
    EXPECT_NE(now("document.getElementById('sn_entry_1').style.transform"), "");
    // The arrows are images of the bundle, loaded through the preview scheme.
    EXPECT_EQ(poll("getComputedStyle(document.querySelector('.solenne-next')).backgroundImage.indexOf('arrow_right.png') > 0",
                   "true"),
              "true");
    // A computed background image looks like url("address"), and the replace strips the wrapper to
    // leave the address. Loading it into an Image object gives access to its natural size, which a
    // CSS background does not offer. The objects are kept on window so that the next poll can
    // watch them finish.
    preview.evaluate(QStringLiteral(
        "window.__arrows = ['.solenne-previous', '.solenne-next'].map(function (selector) {"
        " var image = new Image(); image.src = getComputedStyle(document.querySelector(selector)).backgroundImage"
        ".replace(/^url\\(\"?|\"?\\)$/g, ''); return image; });"));
    // An image still loading contributes false and a failed one 0, so "20,20" appears only when
    // both arrows have arrived 20 pixels wide.
    EXPECT_EQ(poll("window.__arrows.map(function (image) { return image.complete && image.naturalWidth; }).join()",
                   "20,20"),
              "20,20");
    EXPECT_EQ(poll("document.getElementById('vistid').classList.contains('solenne-stepcolor')", "true"), "true");
    screenshot(QStringLiteral("solenne-live-page.png"));

    preview.evaluate(QStringLiteral("document.querySelector('.solenne-next').click()"));
    // The move has to be seen before the next click, otherwise two clicks could fall into one
    // transition and the test would not know which of them had worked.
    EXPECT_EQ(poll(Active, "sn_entry_1"), "sn_entry_1");
    preview.evaluate(QStringLiteral("document.querySelector('.solenne-previous').click()"));
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
    preview.evaluate(QStringLiteral("document.querySelector('.solenne-previous').click()"));
    // With three slides, going back from the first one wraps round to the last, sn_entry_2.
    EXPECT_EQ(poll(Active, "sn_entry_2"), "sn_entry_2");
}

TEST_F(SolenneLivePreview, SettingsReachTheComputedStyle)
{
    // The cases run on one page and their effects add up. Colours are compared in the form the
    // engine computes: 0x20, 0x30, 0x40 reads back as rgb(32, 48, 64). The container's border
    // colour is set opaque but expected with an alpha of 0.9, so the opacity comes from the theme
    // and not from the value set here.
    const struct {
        const char *property;
        QVariant value;
        const char *expression;
        const char *expected;
    } cases[] = {
        {"containerBackgroundColour", QVariant::fromValue(QColor(0x20, 0x30, 0x40)),
         "getComputedStyle(document.getElementById('vistid')).backgroundColor", "rgb(32, 48, 64)"},
        {"containerBorderSize", QVariant(qint64(4)), "getComputedStyle(document.getElementById('vistid')).borderTopWidth",
         "4px"},
        {"containerBorderColour", QVariant::fromValue(QColor(0, 0, 0xff)),
         "getComputedStyle(document.getElementById('vistid')).borderTopColor", "rgba(0, 0, 255, 0.9)"},
        {"containerShadowBlur", QVariant(qint64(12)),
         "getComputedStyle(document.getElementById('vistid')).boxShadow.indexOf(' 12px') > 0", "true"},
        {"imageBorderSize", QVariant(qint64(3)),
         "getComputedStyle(document.querySelector('#sn_entry_0 img')).borderTopWidth", "3px"},
        {"imageBorderColour", QVariant::fromValue(QColor(0xff, 0, 0)),
         "getComputedStyle(document.querySelector('#sn_entry_0 img')).borderTopColor", "rgb(255, 0, 0)"},
        {"imageShadowOffset", QVariant(qint64(9)),
         "getComputedStyle(document.querySelector('#sn_entry_0 img')).boxShadow.indexOf('9px') > 0", "true"},
        {"titleFontSize", QVariant(qint64(40)), "getComputedStyle(document.querySelector('#sn_entry_0 h3')).fontSize",
         "40px"},
        {"titleFontColour", QVariant::fromValue(QColor(0, 0x80, 0)),
         "getComputedStyle(document.querySelector('#sn_entry_0 h3')).color", "rgb(0, 128, 0)"},
        {"titleFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('#sn_entry_0 h3')).fontFamily.indexOf('Georgia') === 0", "true"},
        {"descriptionFontSize", QVariant(qint64(24)), "getComputedStyle(document.querySelector('#sn_entry_0 p')).fontSize",
         "24px"},
        {"descriptionFontColour", QVariant::fromValue(QColor(0x70, 0x80, 0x90)),
         "getComputedStyle(document.querySelector('#sn_entry_0 p')).color", "rgb(112, 128, 144)"},
        {"descriptionFont", QVariant(QStringLiteral("Georgia")),
         "getComputedStyle(document.querySelector('#sn_entry_0 p')).fontFamily.indexOf('Georgia') === 0", "true"},
    };
    // The slideshow must be up before the first setting changes, since many of the expressions
    // read elements inside slide 0.
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
    for (const auto &c : cases) {
        theme->setProperty(c.property, c.value);
        // The page is not reloaded between cases, so the expected value can only come from an edit
        // to the live page. When it never arrives, poll returns the last value seen and the
        // failure shows it beside the property name.
        EXPECT_EQ(poll(QLatin1String(c.expression), QLatin1String(c.expected)), c.expected) << c.property;
    }
    screenshot(QStringLiteral("solenne-live-settings.png"));
    // The panels, as the settings window shows them.
    const QString folder = QStringLiteral(VISTREL_BUILD_DIR "/preview-checks");
    // Creates missing parent folders as well, and an existing folder is no obstacle.
    QDir().mkpath(folder);
    const auto sections = theme->createViews();
    ASSERT_FALSE(sections.isEmpty());
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // The cast gives null for a content view that is not a widget, and the assertion then
        // names the section by its position.
        auto *view = qobject_cast<QWidget *>(sections[i]->contentView());
        ASSERT_TRUE(view) << i;
        view->resize(360, 320);
        view->show();
        // The condition is never true, so this waits out its 100 ms and gives the panel time to be
        // laid out and painted before it is grabbed.
        VTTest::waitUntil([] { return false; }, 100);
        EXPECT_TRUE(view->grab().save(folder + QStringLiteral("/solenne-panel-%1.png").arg(i)));
    }
}

// Nothing is clicked here. The polls follow the slides in the order 0, 1, 2, 0, which covers the
// wrap from the last slide to the first as well as the single steps.
TEST_F(SolenneLivePreview, AutoplayMovesOnByItself)
{
    theme->setProperty("imageSlideshowDuration", 0.5f);
    theme->setProperty("imageSlideshow", true);
    // Both settings are in place before the page is written again, so the slideshow starts with
    // autoplay on.
    loadPage(gallery.thumbs);
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
    EXPECT_EQ(poll(Active, "sn_entry_1"), "sn_entry_1");
    EXPECT_EQ(poll(Active, "sn_entry_2"), "sn_entry_2");
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
}

TEST_F(SolenneLivePreview, AddedAndRemovedImagesGiveThatManySlides)
{
    // Going from 0 to 2 checks that an empty gallery can be filled again. The buttons are expected
    // only when there is somewhere to move: none for 1 or 0 slides, two for 5 or 2.
    for (const int count : {5, 1, 0, 2}) {
        loadPage(images(count));
        EXPECT_EQ(poll("document.querySelectorAll('#vistid .step').length", std::to_string(count).c_str()),
                  std::to_string(count));
        EXPECT_EQ(poll("document.querySelectorAll('.solenne-controls button').length", count > 1 ? "2" : "0"),
                  count > 1 ? "2" : "0");
    }
    EXPECT_EQ(loaded("#vistid img"), "true");
}

TEST_F(SolenneLivePreview, ChangedTextsAndLinksArePatchedInPlace)
{
    EXPECT_EQ(poll(Active, "sn_entry_0"), "sn_entry_0");
    const char *const heading = "document.querySelectorAll('#sn_entry_1 h3').length";
    const char *const textBlock = "document.querySelectorAll('#sn_entry_1 > .solenne-content').length";

    // Without a title but with a description the heading goes and the text block stays. The block
    // can be read once, without polling, because the heading's removal shows that the patch has
    // been applied.
    theme->imagesDidPropertyChange({image(1, QString(), QStringLiteral("kept"))});
    EXPECT_EQ(poll(heading, "0"), "0");
    EXPECT_EQ(now(textBlock), "1");

    // With both texts empty the block itself goes, and the image block loses the class that makes
    // room for it.
    theme->imagesDidPropertyChange({image(1, QString(), QString())});
    EXPECT_EQ(poll(textBlock, "0"), "0");
    EXPECT_EQ(now("document.querySelector('#sn_entry_1 > .solenne-image').className"), "solenne-image");

    // Back with a title: a text block like a fresh slide's, its image block classed to match.
    const QString hostile = QStringLiteral("<img src=x onerror=\"window.__errors.push('ran')\">");
    theme->imagesDidPropertyChange({image(1, hostile, QStringLiteral("a <b>b</b><br/>c"), QStringLiteral("https://example.org/1"))});
    EXPECT_EQ(poll(heading, "1"), "1");
    EXPECT_EQ(now("document.querySelector('#sn_entry_1 > .solenne-content') !== null"), "true");
    EXPECT_EQ(now("document.querySelector('#sn_entry_1 > .solenne-image').className"), "solenne-image solenne-has-content");
    // Comparing the two strings inside the page avoids quoting the markup again. The title has to
    // arrive unchanged both as element text and as an attribute value.
    EXPECT_EQ(now("document.querySelector('#sn_entry_1 h3').textContent === document.querySelector('#sn_entry_1 img').alt"),
              "true");
    // Had the title or the description been parsed as HTML, the slide would now hold an img in its
    // heading or a b in its paragraph.
    EXPECT_EQ(now("document.querySelectorAll('#sn_entry_1 h3 img, #sn_entry_1 p b').length"), "0");
    // The slide is not the one shown, so its text is read as it would render (line break included).
    EXPECT_EQ(now("(p => { const step = p.closest('.step'); step.style.transition = 'none';"
                  " step.style.visibility = 'visible'; const text = p.innerText; step.style.visibility = '';"
                  " step.style.transition = ''; return text; })(document.querySelector('#sn_entry_1 p'))"),
              "a <b>b</b>\nc");
    EXPECT_EQ(now("document.querySelector('#sn_entry_1 a').getAttribute('href')"), "https://example.org/1");
    EXPECT_EQ(loaded("#vistid img"), "true");

    // A script link never becomes one; the old link is dissolved.
    theme->imagesDidPropertyChange({image(1, QStringLiteral("t"), QString(), QStringLiteral("javascript:alert(1)"))});
    EXPECT_EQ(poll("document.querySelectorAll('#sn_entry_1 a').length", "0"), "0");
    // Dissolving the link must keep the image that was inside it.
    EXPECT_EQ(now("document.querySelectorAll('#sn_entry_1 img').length"), "1");
}

TEST_F(SolenneLivePreview, OpenLinksSetsAndClearsTheTargets)
{
    // Two of the three images have links, which is where the expected count of 2 comes from.
    loadPage({image(0, QStringLiteral("a"), QString(), QStringLiteral("https://example.org/a")),
              image(1, QStringLiteral("b"), QString()),
              image(2, QStringLiteral("c"), QString(), QStringLiteral("https://example.org/c"))});
    // The document data changes before the notice goes out, so a theme that looks at the data when
    // notified finds the new value.
    data->setOpenLinksInNewWindow(true);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    EXPECT_EQ(poll("document.querySelectorAll('a[target=_blank]').length", "2"), "2");
    data->setOpenLinksInNewWindow(false);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), false}});
    // Matches any target attribute, so a link left with an empty or different target would fail
    // too.
    EXPECT_EQ(poll("document.querySelectorAll('a[target]').length", "0"), "0");
}

} // namespace
