// The Pebblo theme as the host drives it: its own document rules, the page it builds, the live
// updates it sends to the preview and the gallery it exports. The settings table itself (keys,
// defaults, undo names, archive) is checked by the conformance suite.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSizeF>

#include <gtest/gtest.h>

namespace {

// Looks the theme up by its identifier in the plug-in directory. VISTREL_PLUGINS_DIR has to expand
// to a string literal, since QStringLiteral takes nothing else. The result can be null, so
// newPebbloDocument() tests it before use.
VTPlugInInterface *pebbloPrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierPebblo, QStringLiteral(VISTREL_PLUGINS_DIR));
}

// Makes a document that is attached to no page or gallery, which is enough for tests that read the
// returned HTML or the exported files. It is null when the principal is missing, so callers check
// it before the first call.
std::shared_ptr<VTPlugInDocument> newPebbloDocument()
{
    VTPlugInInterface *principal = pebbloPrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

// A theme wired to a recording page, gallery and document data, all inherited. SingleSizeOutput
// stands first in the base list, so it is constructed before the theme is attached and destroyed
// after it.
struct AttachedPebblo : ThemeTest::SingleSizeOutput, ThemeTest::AttachedTheme
{
    AttachedPebblo() : AttachedTheme(VTThemeIdentifierPebblo, QStringLiteral(VISTREL_PLUGINS_DIR))
    {
        // data may be null when attaching failed. The constructor then does nothing, and the test
        // stops at its own ASSERT_TRUE on theme.
        if (data) {
            // The id has to be set before the page is built: the page object takes its name from
            // it, and the live update tests look for "vistidPebblo".
            data->setHtmlOutputId(QStringLiteral("vistid"));
            theme->previewHTMLWithThumbnails({}, {}, true);
            // Drops whatever the setup registered, so that an undo name or canUndo() seen later
            // can come from the test's own action alone.
            gallery.undo.removeAllActions();
        }
    }
    // A reload is recorded in the same list as the scripts, as "<reload>", so it shows up in this
    // text as well.
    QString sent() const { return page.scripts.join(u'\n'); }
};

// Builds one image entry as the host would hand it over. The height is three quarters of the
// width, so the default 160 gives 160 x 120, and a width of 0 gives an empty size.
QVariantMap info(qint64 index, const QString &title, const QString &description = QString(),
                 const QString &link = QString(), double width = 160, bool retina = false)
{
    QVariantMap result{{VTImageInfoIndexKey, index},
                       {VTImageInfoTitleKey, title},
                       {VTImageInfoDescriptionKey, description},
                       {VTImageInfoExportSizeKey, QSizeF(width, width * 0.75)},
                       {VTImageInfoWillOutputDoubleSizeKey, retina}};
    // Tests for null, not for empty: a caller who leaves the link out gets a map without the key,
    // while an empty but non-null string would still be stored.
    if (!link.isNull())
        result.insert(VTImageInfoLinkURLKey, link);
    return result;
}

// Returns the first capture group of each match, in text order and with duplicates kept, so the
// size of the list counts occurrences. The pattern needs one group; without it the results would
// be empty strings.
QStringList matches(const QString &text, const QString &pattern)
{
    QStringList result;
    for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(text))
        result.append(m.captured(1));
    return result;
}

// Gives an empty array for a null resource or one of another type. A "does not contain" check
// passes on empty data, so callers also need a check that something is there.
QByteArray createdData(const std::shared_ptr<VTPlugInResource> &resource)
{
    auto created = std::dynamic_pointer_cast<VTPlugInCreatedResource>(resource);
    return created ? created->data() : QByteArray();
}

TEST(PebbloDocument, CopyKeepsTheCellSizeButNotTheScalings)
{
    std::shared_ptr<VTPlugInDocument> original = newPebbloDocument();
    ASSERT_TRUE(original);
    // The cell size is not set directly. It follows from the entry's export width, here 212, while
    // the preview is built.
    original->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, 212)}, {}, true);
    // Both scalings get values other than 0, so the zeros expected in the copy show that they were
    // left behind.
    original->setThumbnailScaling(2);
    original->setImageScaling(1);
    const std::shared_ptr<VTPlugInDocument> copy = original->copy();
    EXPECT_EQ(copy->property("thumbSize").toULongLong(), 212u);
    EXPECT_EQ(copy->thumbnailScaling(), 0);
    EXPECT_EQ(copy->imageScaling(), 0);
}

TEST(PebbloDocument, OnlyTheImagesSectionHasASwitch)
{
    for (quint64 section = 0; section < 4; ++section) {
        // A fresh fixture for each section keeps the reload count and undo name of one round out
        // of the next. showImages starts as true, so passing false is a real change for section 2.
        AttachedPebblo pebblo;
        ASSERT_TRUE(pebblo.theme);
        pebblo.theme->checkboxChangedState(false, section);
        EXPECT_EQ(pebblo.theme->property("showImages").toBool(), section != 2) << section;
        EXPECT_EQ(pebblo.page.reloads, section == 2 ? 1 : 0) << section;
        EXPECT_EQ(pebblo.gallery.undo.undoActionName(), section == 2 ? QStringLiteral("Show Images") : QString())
            << section;
    }
}

TEST(PebbloDocument, TheImagesCheckboxFollowsTheSettingAndAClickSetsItOnce)
{
    AttachedPebblo pebblo;
    ASSERT_TRUE(pebblo.theme);
    // Declared after pebblo and so destroyed before it: the connection below ends with the box,
    // and its lambda cannot outlive the theme it refers to.
    QCheckBox box;
    pebblo.theme->checkboxCreated(&box, 2);
    // clicked is emitted for a click but not for setChecked(), so when the theme moves the box
    // itself, for instance on undo, the change does not come back as a second one.
    QObject::connect(&box, &QCheckBox::clicked, [&](bool state) { pebblo.theme->checkboxChangedState(state, 2); });
    EXPECT_TRUE(box.isChecked());

    // Leaves just the scripts of the click. The exact list comparison below then proves a single
    // reload.
    pebblo.page.scripts.clear();
    box.click();
    EXPECT_FALSE(pebblo.theme->property("showImages").toBool());
    EXPECT_EQ(pebblo.page.scripts, QStringList{QStringLiteral("<reload>")});
    EXPECT_EQ(pebblo.gallery.undo.undoActionName(), QStringLiteral("Show Images"));

    // One undo both restores the box and empties the stack, so the click registered one action and
    // not two.
    pebblo.gallery.undo.undo();
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(pebblo.gallery.undo.canUndo());
}

TEST(PebbloStyleSheet, PreviewKeepsTheElevenSelectorsAndTheExportDropsThem)
{
    std::shared_ptr<VTPlugInDocument> theme = newPebbloDocument();
    ASSERT_TRUE(theme);
    const QString page = theme->previewHTMLWithThumbnails({}, {}, true);
    // Preview and export come from the same document, so differences between the two sheets stem
    // from the mode and not from the settings.
    const auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
    theme->beginExport(information);
    // The sheet is fetched and copied to a string between beginExport() and endExport(). value(0)
    // yields a null pointer if the list is empty, which createdData() turns into an empty text.
    const QString exported = QString::fromUtf8(createdData(theme->cssFiles().value(0)));
    theme->endExport();
    const QStringList roles{"THUMB_LIST", "THUMB_IMAGE", "THUMB_IMAGE_HOVER", "OVERLAY", "IMAGE_CONTAINER", "IMAGE",
                            "UI", "UI_TEXT", "INFO_TEXT", "TITLE_TEXT", "CAPTION_TEXT"};
    // Without this, an export that produced nothing would pass each EXPECT_FALSE below.
    ASSERT_FALSE(exported.isEmpty());
    for (const QString &role : roles) {
        // The role is followed directly by _SETTINGS__, so "UI" cannot be satisfied by the
        // selector for "UI_TEXT". The leading line break and comma show that the selector is
        // appended to the list of an existing rule.
        const QString selector = QStringLiteral("\n,#__PB_%1_SETTINGS__").arg(role);
        EXPECT_TRUE(page.contains(selector)) << role.toStdString();
        EXPECT_FALSE(exported.contains(selector)) << role.toStdString();
        EXPECT_FALSE(exported.contains(QStringLiteral("__PB_USER_EDITABLE_%1_SETTINGS").arg(role))) << role.toStdString();
    }
    // Text sizes in em of a 16 px page; the export's translucent backgrounds have the fallback.
    EXPECT_TRUE(exported.contains(QStringLiteral("font-size: 0.81em"))) << exported.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("progid:DXImageTransform")));
    EXPECT_FALSE(page.contains(QStringLiteral("progid:DXImageTransform")));
    // These two are placeholders of the template; finding one in the exported sheet would mean
    // that its substitution was skipped.
    EXPECT_FALSE(exported.contains(QStringLiteral("__pb_div_identifier__")));
    EXPECT_FALSE(exported.contains(QStringLiteral("__clear_path__")));
}

// The image gets the cell less 5 pixels, but at least 0: 120 gives 115, 5 gives 0, and 3 gives 0
// instead of -2. The rule has to hold both in the style sheet of the page and in the script sent
// once the page is loaded.
TEST(PebbloStyleSheet, ThumbnailsInsideSmallCellsNeverGetANegativeSize)
{
    const struct {
        double cell;
        const char *image;
    } cases[] = {{120, "max-width: 115px"}, {5, "max-width: 0px"}, {3, "max-width: 0px"}, {0, "max-width: 0px"}};
    for (const auto &c : cases) {
        AttachedPebblo pebblo;
        ASSERT_TRUE(pebblo.theme);
        const QString page = pebblo.theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, c.cell)}, {}, true);
        EXPECT_TRUE(page.contains(QLatin1String(c.image))) << c.cell;
        // Makes sure that the size call found below was sent by previewLoadedAsVisible() and not
        // while the page was built.
        pebblo.page.scripts.clear();
        pebblo.theme->previewLoadedAsVisible(true);
        // Works the limit out again independently of the table, so the script's second argument is
        // checked against the same rule as the style sheet.
        const qint64 inner = std::max<qint64>(qint64(c.cell) - 5, 0);
        EXPECT_TRUE(pebblo.sent().contains(QStringLiteral("thumbSizeCSSChanged(%1, %2)").arg(qint64(c.cell)).arg(inner)))
            << c.cell;
    }
}

TEST(PebbloPreviewPage, EntriesShareOnePostfixAndEachBuildGetsNewOnes)
{
    std::shared_ptr<VTPlugInDocument> theme = newPebbloDocument();
    ASSERT_TRUE(theme);
    const QVariantList thumbs{info(0, QStringLiteral("a")), info(1, QStringLiteral("b"))};
    const QString first = theme->previewHTMLWithThumbnails(thumbs, {}, true);
    // The postfix is 36 characters of upper-case hexadecimal digits and hyphens, the length of a
    // UUID in text form.
    const QStringList images = matches(first, QStringLiteral("pb_oc_theme_image_0\\.vistrel\\?([0-9A-F-]{36})"));
    const QStringList thumbnails = matches(first, QStringLiteral("pb_oc_theme_thumb_0\\.vistrel\\?([0-9A-F-]{36})"));
    // Has to be fatal, because images[0] is read further down. It also fixes that the large image
    // of an entry is named once in the page.
    ASSERT_EQ(images.size(), 1);
    ASSERT_EQ(thumbnails, images);
    EXPECT_NE(matches(first, QStringLiteral("pb_oc_theme_image_1\\.vistrel\\?([0-9A-F-]{36})")).value(0), images[0]);
    // Same document, same entries: a postfix that survived here would let the preview show a
    // cached picture under the old address.
    const QString second = theme->previewHTMLWithThumbnails(thumbs, {}, true);
    EXPECT_FALSE(second.contains(images[0]));
}

TEST(PebbloPreviewPage, LinksAndTextsOfAnEntry)
{
    // Each row gives the settings and one entry, then the texts that must and must not appear. The
    // script link has a leading blank and mixed case, so a plain comparison with "javascript:"
    // would miss it. In the description a br element becomes a line break in alt, while other tags
    // are escaped and stay visible as text.
    const struct {
        const char *name;
        bool showImages;
        bool openLinks;
        QString description;
        QString link;
        QStringList expected;
        QStringList absent;
    } cases[] = {
        {"large images: the anchor opens the overlay, the link rides along", true, false, QString(),
         QStringLiteral("https://example.org/"),
         {QStringLiteral("href=\"pb_oc_theme_image_0.vistrel?"), QStringLiteral("data-url=\"https://example.org/\""),
          QStringLiteral("<script>")},
         {QStringLiteral("target=")}},
        {"no large images: the thumbnail links out, in a new window when asked", false, true, QString(),
         QStringLiteral("mailto:me@example.org"),
         {QStringLiteral("href=\"mailto:me@example.org\""), QStringLiteral("target=\"_blank\"")},
         {QStringLiteral("<script"), QStringLiteral("data-url"), QStringLiteral("pb_oc_theme_image_")}},
        {"a script link never becomes a link", false, false, QString(), QStringLiteral(" JavaScript:alert(1)"), {},
         {QStringLiteral("href="), QStringLiteral("alert")}},
        {"nor does a data link in the overlay", true, false, QString(), QStringLiteral("data:text/html,<b>x</b>"), {},
         {QStringLiteral("data-url")}},
        {"a relative link stays as typed", false, false, QString(), QStringLiteral("../about.html"),
         {QStringLiteral("href=\"../about.html\"")}, {}},
        {"alt is the description's lines as text", true, false, QStringLiteral("one <b>x</b><br/>two"), QString(),
         {QStringLiteral("alt=\"one &lt;b&gt;x&lt;/b&gt;\ntwo\"")}, {QStringLiteral("&lt;br/&gt;")}},
        {"without a description alt is the title", true, false, QString(), QString(), {QStringLiteral("alt=\"Title\"")},
         {}},
    };
    for (const auto &c : cases) {
        AttachedPebblo pebblo;
        ASSERT_TRUE(pebblo.theme);
        // Both settings are made before the page is built, since the markup under test is the
        // string which that build returns.
        pebblo.data->setOpenLinksInNewWindow(c.openLinks);
        pebblo.theme->setProperty("showImages", c.showImages);
        const QString page =
            pebblo.theme->previewHTMLWithThumbnails({info(0, QStringLiteral("Title"), c.description, c.link)}, {}, true);
        // Unwanted texts are looked for in the body, as the head may mention the same words in its
        // styles. Those that begin with "<" are elements and must be missing from the whole page.
        const QString body = page.mid(page.indexOf(QStringLiteral("<body>")));
        for (const QString &text : c.expected)
            EXPECT_TRUE(page.contains(text)) << c.name << ": " << text.toStdString() << "\n" << body.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(body.contains(text) || (text.startsWith(u'<') && page.contains(text)))
                << c.name << ": " << text.toStdString() << "\n" << body.toStdString();
    }
}

TEST(PebbloLiveUpdates, ATitleChangeRefetchesTheEntryWithANewPostfix)
{
    AttachedPebblo pebblo;
    ASSERT_TRUE(pebblo.theme);
    // The fixture's own page has no entries, so one with two is built first. Changing index 1 then
    // shows that the index of the entry is used and not its position in the list passed, which is
    // 0.
    pebblo.theme->previewHTMLWithThumbnails({info(0, QStringLiteral("a")), info(1, QStringLiteral("b"))}, {}, true);
    pebblo.page.scripts.clear();
    pebblo.theme->thumbsDidPropertyChange({info(1, QStringLiteral("new"), QString(), QString())});
    const QString sent = pebblo.sent();
    const QStringList image = matches(sent, QStringLiteral("pb_oc_theme_image_1\\.vistrel\\?([0-9A-F-]{36})"));
    // A single match means the large image is addressed once in the update. The next check wants
    // the thumbnail under the same postfix, as in a full build.
    ASSERT_EQ(image.size(), 1) << sent.toStdString();
    EXPECT_EQ(matches(sent, QStringLiteral("pb_oc_theme_thumb_1\\.vistrel\\?([0-9A-F-]{36})")), image);
    EXPECT_TRUE(sent.contains(QStringLiteral("\"pb_oc_theme_thumb_img_1\"")));
    EXPECT_TRUE(sent.contains(QStringLiteral("[\"title\",\"new\"]")));
    // The link was emptied: the attribute is among those the page removes, not among those it sets.
    EXPECT_FALSE(sent.contains(QStringLiteral("[\"data-url\",")));
    EXPECT_TRUE(sent.contains(QStringLiteral("[\"title\",\"alt\",\"data-url\"]")));
    EXPECT_TRUE(sent.contains(QStringLiteral("vistidPebblo.thumbPropertyChanged(1)")));
    EXPECT_EQ(pebblo.page.reloads, 0);
}

TEST(PebbloLiveUpdates, ARetinaFlipReloadsAndCallsNothing)
{
    AttachedPebblo pebblo;
    ASSERT_TRUE(pebblo.theme);
    pebblo.page.scripts.clear();
    // The entry reports double size for the first time, which changes the density of the page.
    // Comparing the whole list proves that the reload comes without a call to the page object.
    pebblo.theme->imagesDidPropertyChange({info(0, QStringLiteral("a"), {}, {}, 160, true)});
    EXPECT_EQ(pebblo.page.scripts, QStringList{QStringLiteral("<reload>")});
    pebblo.page.scripts.clear();
    // The same report again flips nothing, so this time the change travels as a script.
    pebblo.theme->imagesDidPropertyChange({info(0, QStringLiteral("a"), {}, {}, 160, true)});
    // The open image is known only in the page: the test runs there.
    EXPECT_TRUE(pebblo.sent().contains(QStringLiteral("window.pbIndex === 0) { vistidPebblo.imagePropertyChanged(); }")))
        << pebblo.sent().toStdString();
}

TEST(PebbloLiveUpdates, OpenLinksGoesToTheScriptOrToTheAnchors)
{
    // With large images the script opens the links, so the page object is told. Without them the
    // thumbnails are the links, so their anchors are changed directly. Each case also checks that
    // the other way is not taken.
    for (const bool showImages : {true, false}) {
        AttachedPebblo pebblo;
        ASSERT_TRUE(pebblo.theme);
        pebblo.theme->setProperty("showImages", showImages);
        // Switching showImages off reloads the page, and that must not mix with what the link
        // setting sends.
        pebblo.page.scripts.clear();
        pebblo.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
        const QString sent = pebblo.sent();
        EXPECT_EQ(sent.contains(QStringLiteral("vistidPebblo.updateOpenLinksInNewWindow(true)")), showImages);
        EXPECT_EQ(sent.contains(QStringLiteral("__vt-image_link__")), !showImages) << sent.toStdString();
    }
}

// A page without large images has no page object. Calls are therefore wrapped in a typeof test,
// which yields 'undefined' for an undeclared name where a plain mention of it would throw.
TEST(PebbloLiveUpdates, PageObjectCallsAreSilentOnAPageWithoutScripts)
{
    AttachedPebblo pebblo;
    ASSERT_TRUE(pebblo.theme);
    pebblo.page.scripts.clear();
    pebblo.theme->setProperty("imageBorderSize", qint64(7));
    // A move asks the page object to rebuild and also names the thumbnail's anchor element, which
    // exists whether or not scripts do.
    pebblo.theme->imagesMoved({info(0, QStringLiteral("a"))});
    const QString sent = pebblo.sent();
    EXPECT_TRUE(sent.contains(QStringLiteral("if (typeof vistidPebblo !== 'undefined' && vistidPebblo) { "
                                             "vistidPebblo.imageBorderCSSChanged(7); }")))
        << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("vistidPebblo.rebuild(); }")));
    EXPECT_TRUE(sent.contains(QStringLiteral("pb_oc_theme_thumb_a_0")));
}

// One export of a gallery through the theme's copy, with the images the export wrote.
struct PebbloExport
{
    PebbloExport(qsizetype thumbs, qsizetype images, bool showImages, bool retina = false)
    {
        // On failure theme stays null and the other members empty, so a test has to assert theme
        // before it reads anything else.
        std::shared_ptr<VTPlugInDocument> original = newPebbloDocument();
        if (!original)
            return;
        original->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
        // Set on the original and not on the copy, so the exports below also depend on copy()
        // carrying it over.
        original->setProperty("showImages", showImages);
        // A preview that last showed other thumbnails at the other density has no say in the export.
        original->previewHTMLWithThumbnails({info(0, QStringLiteral("a"), {}, {}, 90)},
                                            {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, !retina}}}, true);
        theme = original->copy();
        information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
        // Each thumbnail is 200 x 150 and carries a javascript: link, which the markup test
        // expects to be missing from the body.
        for (qsizetype i = 0; i < thumbs; ++i)
            information->addExportedThumbResource(std::make_shared<VTExportedImageResourceInformation>(
                QStringLiteral("t%1.jpg").arg(i), QSizeF(200, 150), QStringLiteral("T%1").arg(i), QString(),
                QStringLiteral("javascript:alert(%1)").arg(i), QVariantMap()));
        // The density is given by the images alone; the thumbnails have an empty property map.
        for (qsizetype i = 0; i < images; ++i)
            information->addExportedImageResource(std::make_shared<VTExportedImageResourceInformation>(
                QStringLiteral("i%1.jpg").arg(i), QSizeF(500, 375), QString(), QString(), QString(),
                QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, retina}}));
        // The body and the three file lists are all collected before endExport(), while the theme
        // still has the export information to work from.
        theme->beginExport(information);
        for (const VTHTMLTag::Ptr &tag : theme->exportBodyTags())
            body += tag->HTMLStringWithIndent(0);
        themeResources = theme->themeResourceFiles();
        scripts = theme->javaScriptFiles();
        styles = theme->cssFiles();
        theme->endExport();
    }
    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTExportInformation> information;
    QString body;
    // Shared pointers to what the export produced, so the files can still be read after
    // endExport().
    QList<std::shared_ptr<VTPlugInResource>> themeResources, scripts, styles;
};

// The exported page takes its cells and its density from the images the export wrote: 200-pixel
// thumbnails get 200-pixel cells whatever the preview last showed, and no theme file is written
// that nothing names.
TEST(PebbloExport, CellsAndDensityFollowTheImagesWrittenNotThePreview)
{
    for (const bool retina : {false, true}) {
        SCOPED_TRACE(retina);
        const PebbloExport pebblo(2, 2, true, retina);
        ASSERT_TRUE(pebblo.theme);
        // Fatal because the list is indexed next. The first script is the theme's own, with the
        // density written in as 0 or 1.
        ASSERT_EQ(pebblo.scripts.size(), 2);
        EXPECT_TRUE(createdData(pebblo.scripts[0]).contains(retina ? "var RETINA = 1;" : "var RETINA = 0;"));
        ASSERT_EQ(pebblo.styles.size(), 1);
        const QByteArray css = createdData(pebblo.styles[0]);
        // The 200-pixel thumbnails give 200-pixel cells and 195-pixel images, the same 5 pixels
        // less as in the preview. A 90 here would have leaked from the earlier preview.
        EXPECT_TRUE(css.contains("width: 200px;\n\theight: 200px;")) << css.constData();
        EXPECT_TRUE(css.contains("max-width: 195px;\n\tmax-height: 195px;"));
        EXPECT_TRUE(pebblo.themeResources.isEmpty());
        EXPECT_FALSE(pebblo.theme->outputsThemeResourceFiles());
    }
}

TEST(PebbloExport, GalleryMarkupFollowsTheImagesWritten)
{
    // With large images on, a thumbnail needs its image to become an entry: 3 thumbnails and 2
    // images give 2. With them off, the 3 thumbnails are listed without images and no launch
    // script is written.
    const struct {
        qsizetype thumbs, images;
        bool showImages;
        int entries;
        bool launches;
    } cases[] = {{3, 3, true, 3, true}, {3, 2, true, 2, true}, {3, 0, false, 3, false}};
    for (const auto &c : cases) {
        const PebbloExport pebblo(c.thumbs, c.images, c.showImages);
        ASSERT_TRUE(pebblo.theme);
        EXPECT_EQ(pebblo.body.count(QStringLiteral("<li>")), c.entries) << pebblo.body.toStdString();
        EXPECT_EQ(pebblo.body.contains(QStringLiteral("window.vt_pebblo(")), c.launches);
        EXPECT_EQ(pebblo.body.contains(QStringLiteral("\"openLinksInNewWindow\": false")), c.launches);
        // The jQuery the export writes is the one the page loads.
        EXPECT_TRUE(pebblo.body.contains(QStringLiteral("jquery-3.7.1.min.js")));
        EXPECT_FALSE(pebblo.body.contains(QStringLiteral("javascript:")));
        // The preview's elements carry ids beginning with pb_oc for the live updates; the exported
        // markup must not.
        EXPECT_FALSE(pebblo.body.contains(QStringLiteral(" id=\"pb_oc")));
        // pebblo.js and jQuery are written either way.
        ASSERT_EQ(pebblo.scripts.size(), 2);
        EXPECT_FALSE(createdData(pebblo.scripts[0]).contains("__PB_JS_PLACEHOLDER__"));
        EXPECT_FALSE(createdData(pebblo.scripts[0]).contains("__pb_retina__"));
        EXPECT_FALSE(createdData(pebblo.scripts[0]).contains("__VT_LIGHTBOX__"));
        // The placeholder checks above would also pass on an empty file; this one proves that the
        // script has content and that the lightbox code was put in.
        EXPECT_TRUE(createdData(pebblo.scripts[0]).contains("\tvar vtLightbox = {"));
    }
}

} // namespace
