// What only Tessal does with its settings: its constants, a step for an unchanged value, the
// document options a copy carries, its five sections and the two header checkboxes that never
// both end up off. What every theme does alike (defaults, archive, undo, copy, panel controls)
// is checked by the conformance suite from tests/themes/cases/TessalCases.cpp.

#include "TessalTestSupport.h"

#include "themehost/contract/VTPlugInSettingsSection.h"

namespace {

using namespace TessalTest;

// Gives the variant the 64-bit integer type that qint64 names. A bare literal such as 2 would make
// an int variant instead, so integer settings go through here to have one fixed type.
QVariant integer(qint64 value)
{
    return QVariant(value);
}

TEST(TessalPrincipal, AnswersTheThemesConstants)
{
    VTPlugInInterface *principal = tessalPrincipal();
    // Every line below dereferences the principal, so a bundle that failed to load has to end the
    // test here instead of crashing it.
    ASSERT_NE(principal, nullptr) << "the Tessal bundle did not load from " << VISTREL_PLUGINS_DIR;
    EXPECT_EQ(principal->plugInName(), QStringLiteral("Tessal"));
    EXPECT_EQ(principal->plugInDescription(), QStringLiteral("A lightbox style thumbnail gallery."));
    EXPECT_EQ(principal->plugInInterfaceVersion(), 1);
    EXPECT_EQ(principal->priority(), 2);
    EXPECT_EQ(principal->thumbnailSize(), QSizeF(192, 192));
    EXPECT_EQ(principal->thumbnailDisplaySize(), QSizeF(250, 250));
    EXPECT_EQ(principal->minimumThumbnailExportSize(), QSizeF(192, 0));
    EXPECT_TRUE(principal->thumbnailExportSizeDiffers());
    EXPECT_EQ(principal->imageSize(), QSizeF(1024, 1024));
    EXPECT_TRUE(principal->supportsHyperlinks());
    EXPECT_FALSE(principal->padImages());

    const QImage icon = principal->plugInIcon();
    // Null images all share the cache key 0, so without this check the comparison below would also
    // pass for an icon that was never found.
    ASSERT_FALSE(icon.isNull());
    // Equal cache keys mean both calls returned the same image data. An icon decoded again for
    // each call would get a new key.
    EXPECT_EQ(principal->plugInIcon().cacheKey(), icon.cacheKey());

    const auto document = newTessalDocument();
    EXPECT_EQ(document->themeId(), VTThemeIdentifierTessal);
    EXPECT_FALSE(document->thumbAndImagePropertiesLinked());
    EXPECT_EQ(document->thumbnailScaling(), 0);
    EXPECT_EQ(document->imageScaling(), 0);
}

TEST(TessalSettings, SettingTheSameValueStillRegistersAStep)
{
    AttachedTessal attached;
    VTUndoManager &undo = attached.gallery.undo;
    undo.beginUndoGrouping();
    // The setter must not return early when the new value equals the current one. If it did, the
    // group would close without a step and without the action name checked below.
    attached.theme->setProperty("thumbBorderSize", integer(2));
    undo.endUndoGrouping();
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Thumbnail Border Size"));
}

TEST(TessalSettings, CopyCarriesTheDocumentOptionsButNotTheScalings)
{
    AttachedTessal attached;
    attached.data->setHtmlOutputId(QStringLiteral("gallery_one"));
    attached.data->setOpenLinksInNewWindow(true);
    // The gallery data and the theme document hold these options separately. This call hands them
    // to the document itself, which is where the copy has to get them from.
    attached.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("gallery_one")},
                                               {QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    // Both scalings start at 0, so they are moved to 2 and 1 first. Otherwise the zeros expected
    // of the copy would prove nothing.
    attached.theme->setImageScaling(2);
    attached.theme->setThumbnailScaling(1);
    // The retina flag follows the large images the preview page is built from.
    attached.theme->previewHTMLWithThumbnails(
        {}, {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, true}}}, true);

    // The copy must come after the preview call above, because that call is what turns the retina
    // flag on. The copy's own page is then built from empty lists, so its RETINA value of 1 can
    // only have been carried over.
    const std::shared_ptr<VTPlugInDocument> copy = attached.theme->copy();
    // The copy has no bridge, so its page shows the options it was given.
    const QString page = copy->previewHTMLWithThumbnails({}, {}, true);
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"gallery_one\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("openLinksInNewWindow:true")));
    EXPECT_TRUE(page.contains(QStringLiteral("var RETINA = 1;")));
    EXPECT_EQ(copy->imageScaling(), 0);
    EXPECT_EQ(copy->thumbnailScaling(), 0);
}

TEST(TessalSettings, HeaderCheckboxesNeverLeaveBothSwitchesOff)
{
    // The numbers are positions in the list createViews returns, counted from 0, so reordering the
    // panels means changing these too.
    constexpr quint64 Thumbnails = 3;
    constexpr quint64 Images = 4;
    // Clearing the only switch that is on turns the other one on: with thumbnails on and images
    // off, clearing section 3 ends with images only. Clearing one of two leaves the other alone,
    // and setting one never clears the other. Section 0 has no header checkbox, so its state
    // changes nothing.
    const struct {
        bool showThumbs, showImages;
        quint64 section;
        bool state;
        bool expectThumbs, expectImages;
    } cases[] = {
        {true, false, Thumbnails, false, false, true},
        {false, true, Images, false, true, false},
        {true, true, Thumbnails, false, false, true},
        {true, true, Images, false, true, false},
        {false, true, Thumbnails, true, true, true},
        {true, true, 0, false, true, true},
    };
    for (const auto &c : cases) {
        AttachedTessal attached;
        // Plain property writes do not enforce the rule, and both switches can be turned off this
        // way. Only checkboxChangedState keeps one of them on.
        attached.theme->setProperty("showThumbs", c.showThumbs);
        attached.theme->setProperty("showImages", c.showImages);
        attached.theme->checkboxChangedState(c.state, c.section);
        EXPECT_EQ(attached.theme->property("showThumbs").toBool(), c.expectThumbs) << c.section << c.state;
        EXPECT_EQ(attached.theme->property("showImages").toBool(), c.expectImages) << c.section << c.state;
    }
}

TEST(TessalSettings, PanelsAreTheFiveSections)
{
    const auto document = newTessalDocument();
    const auto sections = document->createViews();
    // The loop below indexes up to 4, so a shorter list has to stop the test here.
    ASSERT_EQ(sections.size(), 5);
    const QStringList titles{QStringLiteral("Initial Thumbnail"), QStringLiteral("Thumbnail Grid"), QStringLiteral("Header"),
                             QStringLiteral("Thumbnails"), QStringLiteral("Images")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sections[i]->title(), titles[i]);
        // Only the last two panels, at positions 3 and 4, have a header checkbox. These are the
        // same numbers checkboxChangedState receives as its section.
        EXPECT_EQ(sections[i]->wantsSectionCheckbox(), i >= 3);
        EXPECT_NE(sections[i]->contentView(), nullptr);
    }
}

} // namespace
