// The recipe theme's preview page in the real engine: what a theme built by the recipe gets from
// the shared code alone — its bundle's control image through theme-resources/, rule edits,
// page-object calls and the shared DOM builder.

#include "PreviewTestSupport.h"

#include "model/VTDocument.h"
#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "themes/RecipeTestSupport.h"
#include "themes/ThemeConformanceSupport.h"

#include <gtest/gtest.h>

namespace {

class RecipeGalleryDocument : public VTDocument
{
public:
    VTWebView *preview() const override { return view; }

    VTWebView *view = nullptr;
    QVariantList thumbs;
};

QVariantList thumbnails(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        list.append(QVariantMap{{VTImageInfoIndexKey, qint64(i)},
                                {VTImageInfoTitleKey, QStringLiteral("<b>Photo %1</b>").arg(i)},
                                {VTImageInfoDescriptionKey, QStringLiteral("a\"b<br/>c")},
                                {VTImageInfoExportSizeKey, TestPreviewDocument::cellSize(i)}});
    }
    return list;
}

// The page's value of `js` as a string once it equals `expected`, or its last value.
QString poll(PreviewHarness &preview, const QString &js, const QString &expected)
{
    QString value;
    VTTest::waitUntil(
        [&] {
            value = preview.evaluate(QStringLiteral("String(%1)").arg(js)).toString();
            return value == expected;
        },
        10000);
    return value;
}

// The control image's state once it is no longer loading: "<file name> <natural width>", or "error".
const QString ControlImage = QStringLiteral(
    "(function () { var image = document.querySelector('.recipe-controls');"
    " if (!image.complete) return 'loading';"
    " return image.naturalWidth ? image.src.split('/').pop() + ' ' + image.naturalWidth : 'error'; })()");

TEST(RecipeLivePreview, TheThemeDrawsWithItsBundleAndFollowsItsSettings)
{
    const auto theme = RecipeTest::newRecipeDocument();
    ASSERT_TRUE(theme) << "the recipe bundle did not load from " VISTREL_RECIPE_THEME_DIR;
    PreviewHarness preview(4, QStringLiteral("recipe-doc"));
    preview.document.resourcesFolder = QStringLiteral(VISTREL_RECIPE_THEME_DIR "/RecipeTheme.vtplugin/Resources");
    RecipeGalleryDocument gallery;
    gallery.view = preview.view.get();
    gallery.thumbs = thumbnails(2);
    gallery.setDocumentData(
        ThemeTest::galleryData(RecipeTest::RecipeId, theme, QStringLiteral(VISTREL_RECIPE_THEME_DIR), QStringLiteral("vistid")));

    ASSERT_TRUE(preview.load(theme->previewHTMLWithThumbnails(gallery.thumbs, {}, true)));
    theme->previewLoadedAsVisible(true);
    EXPECT_EQ(poll(preview, "typeof window.vistidRecipe", "object"), "object");
    EXPECT_EQ(poll(preview, "document.querySelectorAll('.recipe-entry').length", "2"), "2");
    // User text arrives as text.
    EXPECT_EQ(poll(preview, "document.querySelector('.recipe-entry a').title", "<b>Photo 0</b>"), "<b>Photo 0</b>");

    // The control image comes from the bundle, and the style setting swaps it.
    EXPECT_EQ(poll(preview, ControlImage, "controls-light.png 16"), "controls-light.png 16");
    theme->setProperty("controlStyle", QVariant(qint32(1)));
    EXPECT_EQ(poll(preview, ControlImage, "controls-dark.png 16"), "controls-dark.png 16");

    // A rule edit and a page-object call.
    theme->setProperty("frameWidth", QVariant(qint64(9)));
    EXPECT_EQ(poll(preview, "getComputedStyle(document.querySelector('.recipe-entry img')).borderTopWidth", "9px"), "9px");
    EXPECT_EQ(poll(preview, "document.getElementById('vistid').dataset.frameWidth", "9"), "9");
    theme->setProperty("captions", false);
    EXPECT_EQ(poll(preview, "document.getElementById('vistid').classList.contains('recipe-no-captions')", "true"), "true");

    // New images are built by the shared DOM builder.
    gallery.thumbs = thumbnails(3);
    theme->imagesAdded(gallery.thumbs);
    EXPECT_EQ(poll(preview, "document.querySelectorAll('.recipe-entry').length", "3"), "3");
    EXPECT_EQ(poll(preview, "document.querySelectorAll('.recipe-entry img')[2].alt", "a\"b c"), "a\"b c");
    preview.handler.waitForRenders();
}

} // namespace
