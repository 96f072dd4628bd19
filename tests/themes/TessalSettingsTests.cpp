// Tessal's forty settings as the loaded bundle answers them: defaults, the settings archive
// and its rules for missing keys, one named undo step per change, copying, and the two header
// checkboxes that never both end up off.

#include "TessalTestSupport.h"

#include "platform/VTKeyedArchiver.h"
#include "themehost/contract/VTPlugInSettingsSection.h"

#include <QColor>

namespace {

using namespace TessalTest;

struct SettingCase {
    const char *property;
    QVariant defaultValue;
    QVariant otherValue;
    const char *actionName;
};

QVariant colour(const char *name)
{
    return QVariant::fromValue(QColor(QLatin1String(name)));
}

QVariant integer(qint64 value)
{
    return QVariant(value);
}

// What a user sees: the defaults, a value that differs, and the Edit menu's name of the step.
const std::vector<SettingCase> &settingCases()
{
    static const std::vector<SettingCase> cases = {
        {"gridBackgroundColour", colour("#f3f1f0"), colour("#102030"), "Grid Background Color"},
        {"gridBackgroundOpacity", QVariant(0.9f), QVariant(0.5f), "Grid Background Opacity"},
        {"headerBackgroundColour", colour("#fafafa"), colour("#112233"), "Header Background Color"},
        {"headerBackgroundOpacity", QVariant(0.9f), QVariant(0.25f), "Header Background Opacity"},
        {"headerButtonColour", colour("#858081"), colour("#010203"), "Header Button Color"},
        {"headerButtonBackgroundColour", colour("#d2c8c8"), colour("#040506"), "Header Button Background Color"},
        {"headerButtonBackgroundOpacity", QVariant(0.1f), QVariant(0.75f), "Header Button Background Opacity"},
        {"headerButtonHoverColour", colour("#800000"), colour("#070809"), "Header Button Hover Color"},
        {"headerButtonDisabledColour", colour("#aaaaaa"), colour("#0a0b0c"), "Header Button Disabled Color"},
        {"headerFont", QVariant(QStringLiteral("Palatino")), QVariant(QStringLiteral("Georgia")), "Header Font"},
        {"headerFontSize", integer(20), integer(31), "Header Font Size"},
        {"headerFontColour", colour("#858081"), colour("#0d0e0f"), "Header Font Color"},
        {"initialThumbStackShown", QVariant(true), QVariant(false), "Show Initial Thumbnail Stack"},
        {"initialThumbBorderColour", colour("#ffffff"), colour("#101112"), "Initial Thumbnail Border Color"},
        {"initialThumbBorderSize", integer(2), integer(7), "Initial Thumbnail Border Size"},
        {"initialThumbShadowColour", colour("#bebebe"), colour("#131415"), "Initial Thumbnail Shadow Color"},
        {"initialThumbShadowAngle", integer(180), integer(45), "Initial Thumbnail Shadow Angle"},
        {"initialThumbShadowOffset", integer(1), integer(6), "Initial Thumbnail Shadow Offset"},
        {"initialThumbShadowBlur", integer(3), integer(9), "Initial Thumbnail Shadow Blur"},
        {"showThumbs", QVariant(true), QVariant(false), "Skip Thumbnails"},
        {"showImages", QVariant(true), QVariant(false), "Skip Images"},
        {"thumbBorderSize", integer(2), integer(11), "Thumbnail Border Size"},
        {"thumbBorderRadius", integer(0), integer(14), "Thumbnail Border Radius"},
        {"thumbBorderColour", colour("#fafaff"), colour("#161718"), "Thumbnail Border Color"},
        {"thumbTitlesEnabled", QVariant(true), QVariant(false), "Enable Thumbnail Titles"},
        {"thumbTitleFont", QVariant(QStringLiteral("Palatino")), QVariant(QStringLiteral("Verdana")), "Thumbnail Title Font"},
        {"thumbTitleFontSize", integer(20), integer(12), "Thumbnail Title Font Size"},
        {"thumbTitleFontColour", colour("#858081"), colour("#191a1b"), "Thumbnail Title Font Color"},
        {"imageBackgroundColour", colour("#fafaff"), colour("#1c1d1e"), "Image Background Color"},
        {"imageBorderSize", integer(2), integer(8), "Image Border Size"},
        {"imageBorderRadius", integer(0), integer(10), "Image Border Radius"},
        {"imageShadowColour", colour("#dddddd"), colour("#1f2021"), "Image Shadow Color"},
        {"imageShadowAngle", integer(180), integer(90), "Image Shadow Angle"},
        {"imageShadowOffset", integer(1), integer(4), "Image Shadow Offset"},
        {"imageShadowBlur", integer(3), integer(12), "Image Shadow Blur"},
        {"imageDescriptionsEnabled", QVariant(true), QVariant(false), "Enable Image Captions"},
        {"imageDescriptionBackgroundColour", colour("#edece9"), colour("#222324"), "Image Caption Background Color"},
        {"imageDescriptionFont", QVariant(QStringLiteral("Palatino")), QVariant(QStringLiteral("Arial")), "Image Caption Font"},
        {"imageDescriptionFontSize", integer(16), integer(22), "Image Caption Font Size"},
        {"imageDescriptionFontColour", colour("#647e71"), colour("#252627"), "Image Caption Font Color"},
    };
    return cases;
}

// Colours compare by their hex text: a colour read back from an archive is the same colour,
// whatever QColor's internal form.
QString text(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>().name(QColor::HexArgb);
    return value.toString() + QLatin1Char('/') + QLatin1String(value.metaType().name());
}

void expectSetting(const QObject &document, const char *property, const QVariant &expected, const char *context)
{
    EXPECT_EQ(text(document.property(property)).toStdString(), text(expected).toStdString()) << property << " (" << context << ")";
}

void setEverySettingToItsOtherValue(QObject &document)
{
    for (const SettingCase &c : settingCases())
        ASSERT_TRUE(document.setProperty(c.property, c.otherValue)) << c.property;
}

QByteArray archiveWithVersion(const QVariant &version, const std::function<void(VTKeyedArchiver &)> &more = {})
{
    VTKeyedArchiver archiver;
    if (version.isValid())
        archiver.encodeInt32(version.toInt(), QStringLiteral("TSDocumentVersionKey"));
    if (more)
        more(archiver);
    return archiver.finishEncoding();
}

TEST(TessalPrincipal, AnswersTheThemesConstants)
{
    VTPlugInInterface *principal = tessalPrincipal();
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
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(principal->plugInIcon().cacheKey(), icon.cacheKey());

    const auto document = newTessalDocument();
    EXPECT_EQ(document->themeId(), VTThemeIdentifierTessal);
    EXPECT_FALSE(document->thumbAndImagePropertiesLinked());
    EXPECT_EQ(document->thumbnailScaling(), 0);
    EXPECT_EQ(document->imageScaling(), 0);
}

TEST(TessalSettings, NewDocumentsHaveTheDefaults)
{
    const auto document = newTessalDocument();
    ASSERT_TRUE(document);
    for (const SettingCase &c : settingCases())
        expectSetting(*document, c.property, c.defaultValue, "default");
}

TEST(TessalSettings, ArchiveReadsBackEverySetting)
{
    const auto written = newTessalDocument();
    ASSERT_TRUE(written);
    setEverySettingToItsOtherValue(*written);
    const QByteArray data = written->data();

    const auto read = newTessalDocument();
    ASSERT_TRUE(read->readFromData(data));
    for (const SettingCase &c : settingCases())
        expectSetting(*read, c.property, c.otherValue, "read back");
}

TEST(TessalSettings, MissingKeysFollowTheirOwnRules)
{
    const auto document = newTessalDocument();
    setEverySettingToItsOtherValue(*document);
    // An archive of this version holding nothing but one setting.
    const QByteArray data = archiveWithVersion(1, [](VTKeyedArchiver &archiver) {
        archiver.encodeInteger(33, QStringLiteral("TSHeaderFontSizeKey"));
    });
    ASSERT_TRUE(document->readFromData(data));

    struct Expectation {
        const char *property;
        QVariant value;
    };
    const Expectation expectations[] = {
        {"headerFontSize", integer(33)},
        // The border sizes of archives that predate them read as 15.
        {"thumbBorderSize", integer(15)},
        {"imageBorderSize", integer(15)},
        // These keep what the document had.
        {"showThumbs", QVariant(false)},
        {"showImages", QVariant(false)},
        {"thumbTitlesEnabled", QVariant(false)},
        {"imageDescriptionsEnabled", QVariant(false)},
        {"thumbBorderColour", colour("#161718")},
        // Everything else reads as nothing.
        {"gridBackgroundColour", QVariant::fromValue(QColor())},
        {"gridBackgroundOpacity", QVariant(0.0f)},
        {"headerFont", QVariant(QString())},
        {"initialThumbStackShown", QVariant(false)},
        {"imageShadowBlur", integer(0)},
    };
    for (const Expectation &e : expectations)
        expectSetting(*document, e.property, e.value, "missing key");
}

TEST(TessalSettings, ArchivesItCannotReadChangeNothing)
{
    const struct {
        const char *name;
        QByteArray data;
        bool read;
    } cases[] = {
        {"a newer version", archiveWithVersion(2), false},
        {"bytes that are no archive", QByteArray("not a keyed archive"), false},
        {"no version key: read as version 0", archiveWithVersion(QVariant()), true},
    };
    for (const auto &c : cases) {
        const auto document = newTessalDocument();
        document->setProperty("headerFontSize", integer(42));
        EXPECT_EQ(document->readFromData(c.data), c.read) << c.name;
        EXPECT_EQ(document->property("headerFontSize").toLongLong(), c.read ? 0 : 42) << c.name;
    }
}

TEST(TessalSettings, EachChangeIsOneNamedUndoStep)
{
    AttachedTessal attached;
    ASSERT_TRUE(attached.theme);
    VTUndoManager &undo = attached.gallery.undo;
    for (const SettingCase &c : settingCases()) {
        undo.beginUndoGrouping();
        attached.theme->setProperty(c.property, c.otherValue);
        undo.endUndoGrouping();
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.actionName)) << c.property;

        undo.undo();
        expectSetting(*attached.theme, c.property, c.defaultValue, "undone");
        EXPECT_EQ(undo.redoActionName(), QString::fromUtf8(c.actionName)) << c.property;
        undo.redo();
        expectSetting(*attached.theme, c.property, c.otherValue, "redone");
    }
}

TEST(TessalSettings, SettingTheSameValueStillRegistersAStep)
{
    AttachedTessal attached;
    VTUndoManager &undo = attached.gallery.undo;
    undo.beginUndoGrouping();
    attached.theme->setProperty("thumbBorderSize", integer(2));
    undo.endUndoGrouping();
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Thumbnail Border Size"));
}

TEST(TessalSettings, CopyCarriesSettingsAndOptionsButNotScalingsOrUndo)
{
    AttachedTessal attached;
    attached.data->setHtmlOutputId(QStringLiteral("gallery_one"));
    attached.data->setOpenLinksInNewWindow(true);
    setEverySettingToItsOtherValue(*attached.theme);
    attached.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("gallery_one")},
                                               {QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    attached.theme->setImageScaling(2);
    attached.theme->setThumbnailScaling(1);
    // The retina flag follows the large images the preview page is built from.
    attached.theme->previewHTMLWithThumbnails(
        {}, {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, true}}}, true);
    attached.gallery.undo.removeAllActions();

    const std::shared_ptr<VTPlugInDocument> copy = attached.theme->copy();
    for (const SettingCase &c : settingCases())
        expectSetting(*copy, c.property, c.otherValue, "copy");
    // The copy has no bridge, so its page shows the options it was given.
    const QString page = copy->previewHTMLWithThumbnails({}, {}, true);
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"gallery_one\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("openLinksInNewWindow:true")));
    EXPECT_TRUE(page.contains(QStringLiteral("var RETINA = 1;")));
    EXPECT_EQ(copy->imageScaling(), 0);
    EXPECT_EQ(copy->thumbnailScaling(), 0);
    EXPECT_FALSE(attached.gallery.undo.canUndo());

    // What the copy writes is what the original writes.
    EXPECT_EQ(copy->data(), attached.theme->data());
}

TEST(TessalSettings, HeaderCheckboxesNeverLeaveBothSwitchesOff)
{
    constexpr quint64 Thumbnails = 3;
    constexpr quint64 Images = 4;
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
        attached.theme->setProperty("showThumbs", c.showThumbs);
        attached.theme->setProperty("showImages", c.showImages);
        attached.theme->checkboxChangedState(c.state, c.section);
        EXPECT_EQ(attached.theme->property("showThumbs").toBool(), c.expectThumbs) << c.section << c.state;
        EXPECT_EQ(attached.theme->property("showImages").toBool(), c.expectImages) << c.section << c.state;
    }
}

TEST(TessalSettings, PanelsAreTheFiveSectionsWithTheirControls)
{
    const auto document = newTessalDocument();
    const auto sections = document->createViews();
    ASSERT_EQ(sections.size(), 5);
    const QStringList titles{QStringLiteral("Initial Thumbnail"), QStringLiteral("Thumbnail Grid"), QStringLiteral("Header"),
                             QStringLiteral("Thumbnails"), QStringLiteral("Images")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sections[i]->title(), titles[i]);
        EXPECT_EQ(sections[i]->wantsSectionCheckbox(), i >= 3);
        EXPECT_NE(sections[i]->contentView(), nullptr);
    }
    // A control edits its setting, and the setting moves the control.
    QObject *size = sections[3]->contentView()->findChild<QObject *>(QStringLiteral("thumbBorderSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->property("value").toInt(), 2);
    size->setProperty("value", 9);
    EXPECT_EQ(document->property("thumbBorderSize").toLongLong(), 9);
    document->setProperty("thumbBorderSize", integer(4));
    EXPECT_EQ(size->property("value").toInt(), 4);
}

} // namespace
