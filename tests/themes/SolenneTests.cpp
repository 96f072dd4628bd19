// The Solenne theme as the host drives it: its own document rules, the slides it writes, the
// slideshow options of both pages, the live updates it sends to the preview and the gallery it
// exports. The settings table itself (keys, defaults, undo names, archive, panels, copy) is
// checked by the conformance suite.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "platform/VTKeyedArchiver.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSizeF>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Drives one theme through the plug-in document interface and compares what comes back with
// literal fragments of HTML, CSS and script. Tests about undo, reloads or live updates use
// AttachedSolenne, whose recording page and undo manager start out empty; tests about archives and
// exports use a bare document from newSolenneDocument(), which learns its output id through
// documentDidPropertyChange() where the id matters. Image data enters as maps built by info(), and
// slideMarkup() cuts a single slide out of a page. In the export tests the tags and files are
// fetched between beginExport() and endExport(), and the collected results are examined
// afterwards.
VTPlugInInterface *solennePrincipal()
{
    return ThemeTest::principal(VTThemeIdentifierSolenne, QStringLiteral(VISTREL_PLUGINS_DIR));
}

// The document belongs to no gallery, so nothing records its undo steps or page calls. A principal
// that could not be found gives null instead of a crash, which is why each caller asserts the
// pointer before using it.
std::shared_ptr<VTPlugInDocument> newSolenneDocument()
{
    VTPlugInInterface *principal = solennePrincipal();
    return principal ? principal->createPlugInDocument() : nullptr;
}

// Bases are constructed in the order listed and destroyed in reverse, so SingleSizeOutput is in
// place before AttachedTheme's constructor runs and stays until AttachedTheme has been torn down.
struct AttachedSolenne : ThemeTest::SingleSizeOutput, ThemeTest::AttachedTheme
{
    AttachedSolenne() : AttachedTheme(VTThemeIdentifierSolenne, QStringLiteral(VISTREL_PLUGINS_DIR))
    {
        // A constructor cannot stop a test with ASSERT, so a failed attachment is passed over here
        // and shows up in the test's own check of theme. The order inside matters: setting the id
        // and rendering may themselves leave undo steps or scripts, and clearing both last lets a
        // test count just what it causes itself.
        if (data) {
            data->setHtmlOutputId(QStringLiteral("vistid"));
            theme->previewHTMLWithThumbnails({}, {}, true);
            gallery.undo.removeAllActions();
            page.scripts.clear();
        }
    }
    QString sent() const { return page.scripts.join(u'\n'); }
};

// The default height has a half pixel, which makes the rounding of the slide's height attribute
// visible: 487.5 is expected as 488. A null link leaves its key out of the map, while an empty but
// non-null one would be inserted.
QVariantMap info(qint64 index, const QString &title, const QString &description = QString(),
                 const QString &link = QString(), QSizeF size = QSizeF(650, 487.5))
{
    QVariantMap result{{VTImageInfoIndexKey, index},
                       {VTImageInfoTitleKey, title},
                       {VTImageInfoDescriptionKey, description},
                       {VTImageInfoExportSizeKey, size}};
    if (!link.isNull())
        result.insert(VTImageInfoLinkURLKey, link);
    return result;
}

QByteArray createdData(const std::shared_ptr<VTPlugInResource> &resource)
{
    auto created = std::dynamic_pointer_cast<VTPlugInCreatedResource>(resource);
    return created ? created->data() : QByteArray();
}

// The markup of slide `n` in a preview page: from its id to the next slide or the list's end.
QString slideMarkup(const QString &page, qint64 n)
{
    // The closing quote belongs to the search text: without it, the id of slide 1 would also match
    // slide 10.
    const qsizetype start = page.indexOf(QStringLiteral("id=\"sn_entry_%1\"").arg(n));
    if (start < 0)
        return QString();
    // Slides must follow each other in index order without gaps. For the last one there is no next
    // id, so the cut falls back to the tags that close the list, the container and the body.
    qsizetype end = page.indexOf(QStringLiteral("id=\"sn_entry_%1\"").arg(n + 1), start);
    if (end < 0)
        end = page.indexOf(QStringLiteral("</div></div></body>"), start);
    return page.mid(start, end - start);
}

TEST(SolennePrincipal, AnswersItsConstants)
{
    VTPlugInInterface *principal = solennePrincipal();
    ASSERT_TRUE(principal);
    EXPECT_EQ(principal->plugInInterfaceVersion(), 1);
    EXPECT_EQ(principal->plugInName(), QStringLiteral("Solenne"));
    EXPECT_EQ(principal->plugInDescription(), QStringLiteral("An animated slider. Uses jQuery."));
    EXPECT_FALSE(principal->plugInIcon().isNull());
    EXPECT_EQ(principal->priority(), 4);
    EXPECT_FALSE(principal->requiresThumbnails());
    EXPECT_FALSE(principal->thumbnailExportSizeDiffers());
    EXPECT_TRUE(principal->requiresImages());
    EXPECT_EQ(principal->imageSize(), QSizeF(650, 650));
    EXPECT_FALSE(principal->padImages());
    EXPECT_FALSE(principal->userSpecifiesImageSize());
    EXPECT_FALSE(principal->userSpecifiesThumbnailSize());
    EXPECT_TRUE(principal->supportsHyperlinks());
    EXPECT_TRUE(principal->thumbnailSize().isEmpty());
}

TEST(SolenneDocument, FourSectionsAndOnlyTheSlideshowHasASwitch)
{
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    const auto sections = solenne.theme->createViews();
    ASSERT_EQ(sections.size(), 4);
    const QStringList titles{QStringLiteral("Container"), QStringLiteral("Images"), QStringLiteral("Title & Captions"),
                             QStringLiteral("Slideshow")};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i]->title(), titles[i]);
        EXPECT_EQ(sections[i]->wantsSectionCheckbox(), i == 3) << i;
    }
    // A section number is the position in the list from createViews(), so 3 is Slideshow. Each
    // round attaches a new theme; otherwise the reload and undo name from one section could be
    // mistaken for the answer of another. For 0 to 2 the call has to leave no trace: setting off,
    // no reload, empty undo name.
    for (quint64 section = 0; section < 4; ++section) {
        AttachedSolenne each;
        each.theme->checkboxChangedState(true, section);
        EXPECT_EQ(each.theme->property("imageSlideshow").toBool(), section == 3) << section;
        EXPECT_EQ(each.page.reloads, section == 3 ? 1 : 0) << section;
        EXPECT_EQ(each.gallery.undo.undoActionName(), section == 3 ? QStringLiteral("Image Slideshow") : QString())
            << section;
    }
}

TEST(SolenneDocument, TheSlideshowCheckboxFollowsTheSettingAndAClickIsOneStep)
{
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    QCheckBox box;
    solenne.theme->checkboxCreated(&box, 3);
    // clicked is emitted for a user's click and for click(), but not for setChecked(). When undo
    // sets the box back, the theme is therefore not told a second time; with toggled, that would
    // come back as a new change.
    QObject::connect(&box, &QCheckBox::clicked, [&](bool state) { solenne.theme->checkboxChangedState(state, 3); });
    EXPECT_FALSE(box.isChecked());

    box.click();
    EXPECT_TRUE(solenne.theme->property("imageSlideshow").toBool());
    EXPECT_EQ(solenne.page.scripts, QStringList{QStringLiteral("<reload>")});
    EXPECT_EQ(solenne.gallery.undo.undoActionName(), QStringLiteral("Image Slideshow"));

    solenne.gallery.undo.undo();
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(solenne.gallery.undo.canUndo());
}

// The accepted range is 0.5 to 60 seconds: 0.01 becomes 0.5 and 1e9 becomes 60. NaN compares false
// with both bounds, so a clamp made of plain comparisons can let it through; here it has to end at
// the lower bound, like negative infinity. The expected values are exact in binary, so EXPECT_EQ
// can compare the floats.
TEST(SolenneDocument, ADurationThatIsNoUsableNumberIsBroughtIntoThePanelsRange)
{
    const struct {
        double stored;
        float read;
    } cases[] = {{2.5, 2.5f},
                 {0.5, 0.5f},
                 {0, 0.5f},
                 {-3, 0.5f},
                 {0.01, 0.5f},
                 {1e9, 60.0f},
                 {std::numeric_limits<double>::quiet_NaN(), 0.5f},
                 {-std::numeric_limits<double>::infinity(), 0.5f}};
    for (const auto &c : cases) {
        // The archive holds no more than the version and the duration. Reading must still succeed,
        // so absent keys are no error, and an unusable duration is corrected rather than making
        // the document unreadable.
        VTKeyedArchiver archiver;
        archiver.encodeInt32(1, QStringLiteral("SNDocumentVersionKey"));
        archiver.encodeFloat(float(c.stored), QStringLiteral("SNImageSlideshowDurationKey"));
        std::shared_ptr<VTPlugInDocument> theme = newSolenneDocument();
        ASSERT_TRUE(theme);
        ASSERT_TRUE(theme->readFromData(archiver.finishEncoding())) << c.stored;
        EXPECT_EQ(theme->property("imageSlideshowDuration").toFloat(), c.read) << c.stored;
    }
}

TEST(SolennePreviewPage, SlidesAreLaidOutByFivesWithTheirTextsAndLinks)
{
    const QVariantList images{info(0, QStringLiteral("Zero"), QStringLiteral("first"), QStringLiteral("https://a.example/")),
                              info(1, QString(), QString()),
                              info(2, QStringLiteral("Two"), QString(), QStringLiteral("javascript:alert(1)")),
                              info(3, QString(), QStringLiteral("only a description")),
                              info(4, QStringLiteral("Four"), QString(), QStringLiteral("../about.html")),
                              info(5, QStringLiteral("Five"))};
    // Positions repeat every five slides, so slide 5 has the same empty position as slide 0.
    // Slides 1 and 3 tell text block and heading apart: without title and description there is no
    // block, while a description alone gives a block without a heading. Slide 2 has a link that is
    // refused, slide 4 a relative one that is kept.
    const struct {
        qint64 n;
        const char *position; // the attributes after data-color, up to the tag's end
        bool textBlock;
        const char *heading;
        const char *link; // the anchor, or null for none
    } cases[] = {
        {0, "\">", true, "<h3>Zero</h3>", "<a href=\"https://a.example/\" target=\"_blank\">"},
        {1, "\" data-x=\"500\" data-y=\"-1500\" data-rotate=\"45\">", false, nullptr, nullptr},
        {2, "\" data-x=\"2000\" data-y=\"2000\" data-rotate=\"170\">", true, "<h3>Two</h3>", nullptr},
        {3, "\" data-x=\"3000\">", true, nullptr, nullptr},
        {4, "\" data-x=\"4500\" data-rotate=\"45\">", true, "<h3>Four</h3>", "<a href=\"../about.html\" target=\"_blank\">"},
        {5, "\">", true, "<h3>Five</h3>", nullptr},
    };
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    solenne.data->setOpenLinksInNewWindow(true);
    const QString page = solenne.theme->previewHTMLWithThumbnails({}, images, true);
    for (const auto &c : cases) {
        const QString slide = slideMarkup(page, c.n);
        ASSERT_FALSE(slide.isEmpty()) << c.n;
        // Each position text begins with the quote that closes data-color and ends with the tag's
        // bracket, so one prefix comparison also proves that no further attribute is present:
        // slide 3 may carry data-x and nothing after it.
        EXPECT_TRUE(slide.startsWith(QStringLiteral("id=\"sn_entry_%1\" class=\"step\" data-color=\"solenne-stepcolor")
                                         .arg(c.n)
                                     + QLatin1String(c.position)))
            << slide.toStdString();
        EXPECT_EQ(slide.contains(QStringLiteral("class=\"solenne-content\"")), c.textBlock) << c.n;
        EXPECT_EQ(slide.contains(QStringLiteral("class=\"solenne-image solenne-has-content\"")), c.textBlock) << c.n;
        // The closing quote right after the name keeps this from matching the longer class list
        // checked before it, so exactly one of the two forms must be present.
        EXPECT_EQ(slide.contains(QStringLiteral("class=\"solenne-image\"")), !c.textBlock) << c.n;
        EXPECT_EQ(slide.contains(QStringLiteral("<h3")), c.heading != nullptr) << c.n;
        if (c.heading)
            EXPECT_TRUE(slide.contains(QLatin1String(c.heading))) << slide.toStdString();
        EXPECT_EQ(slide.contains(QStringLiteral("<a ")), c.link != nullptr) << slide.toStdString();
        if (c.link)
            EXPECT_TRUE(slide.contains(QLatin1String(c.link))) << slide.toStdString();
        // Whole pixels, no unit; a fresh postfix per entry.
        EXPECT_TRUE(slide.contains(QStringLiteral("width=\"650\" height=\"488\""))) << slide.toStdString();
        EXPECT_TRUE(slide.contains(QRegularExpression(
            QStringLiteral("src=\"sn_oc_theme_image_%1\\.vistrel\\?[0-9A-F-]{36}\"").arg(c.n))))
            << slide.toStdString();
    }
    EXPECT_FALSE(page.contains(QStringLiteral("javascript:")));
    // No slide: the element is there, empty.
    const QString empty = solenne.theme->previewHTMLWithThumbnails({}, {}, true);
    EXPECT_TRUE(empty.contains(QStringLiteral(
        "<body><div class=\"container\"><div id=\"vistid\" class=\"solenne-slideshow\"></div></div></body>")));
}

TEST(SolennePreviewPage, UserTextStaysText)
{
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    // The output id is written outside the slides, so its effect is looked for in the whole page
    // further down, whereas title and description are checked in the cut-out slide. Inserted raw,
    // this value would close an attribute with its quote and a style element with its end tag.
    solenne.data->setHtmlOutputId(QStringLiteral("a\"b</style><script>x()</script>"));
    const QString page = solenne.theme->previewHTMLWithThumbnails(
        {}, {info(0, QStringLiteral("<img src=x onerror=alert(1)>"), QStringLiteral("one <b>two</b><br/>three </script>"))},
        true);
    const QString slide = slideMarkup(page, 0);
    EXPECT_TRUE(slide.contains(QStringLiteral("<h3>&lt;img src=x onerror=alert(1)&gt;</h3>"))) << slide.toStdString();
    // The description arrives with its lines already joined by break tags. Those stay markup,
    // while the bold tags and the script end tag typed by the user come out escaped.
    EXPECT_TRUE(slide.contains(QStringLiteral("one &lt;b&gt;two&lt;/b&gt;<br/>three &lt;/script&gt;"))) << slide.toStdString();
    EXPECT_TRUE(slide.contains(QStringLiteral("alt=\"&lt;img src=x onerror=alert(1)&gt;\""))) << slide.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("<script>x()")));
    EXPECT_FALSE(page.contains(QStringLiteral("</style><script>")));
}

TEST(SolenneSlideshowOptions, BothPagesWaitTheSameMilliseconds)
{
    // Seconds are stored and milliseconds written: 2.5 becomes 2500 and 0.5 becomes 500. With the
    // slideshow off no interval is passed, although a duration is stored: the preview calls the
    // plug-in without an argument and the export passes an empty object.
    const struct {
        bool on;
        float seconds;
        const char *preview;
        const char *exported;
    } cases[] = {
        {true, 2.5f, ".jmslideshow({\n\tautoplay: true,\n\tinterval: 2500\n})", "{\nautoplay: true,\ninterval: 2500\n});"},
        {true, 0.5f, ".jmslideshow({\n\tautoplay: true,\n\tinterval: 500\n})", "{\nautoplay: true,\ninterval: 500\n});"},
        {true, 5.0f, "interval: 5000\n})", "interval: 5000\n});"},
        {false, 2.5f, ".jmslideshow()", "parentNode.id, {\n});"},
    };
    for (const auto &c : cases) {
        std::shared_ptr<VTPlugInDocument> theme = newSolenneDocument();
        ASSERT_TRUE(theme);
        theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
        theme->setProperty("imageSlideshow", c.on);
        theme->setProperty("imageSlideshowDuration", c.seconds);
        const QString page = theme->previewHTMLWithThumbnails({}, {info(0, QStringLiteral("a"))}, true);
        EXPECT_TRUE(page.contains(QLatin1String(c.preview))) << c.seconds;
        EXPECT_EQ(page.contains(QStringLiteral(".jmslideshow({\n")), c.on);

        // The copy is taken after both settings were made and is the document exported, so the
        // export half also fails if the copy loses a setting.
        const std::shared_ptr<VTPlugInDocument> copy = theme->copy();
        auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
        information->addExportedImageResource(std::make_shared<VTExportedImageResourceInformation>(
            QStringLiteral("i0.jpg"), QSizeF(650, 400), QStringLiteral("a"), QString(), QString(), QVariantMap()));
        copy->beginExport(information);
        QString body;
        for (const VTHTMLTag::Ptr &tag : copy->exportBodyTags())
            body += tag->HTMLStringWithIndent(0);
        copy->endExport();
        // The tabs depend on how deep the script sits in the body, so they are removed before
        // comparing; the line breaks stay and are part of the expected text.
        body.remove(u'\t');
        EXPECT_TRUE(body.contains(QLatin1String(c.exported))) << body.toStdString();
        EXPECT_EQ(body.contains(QStringLiteral("autoplay")), c.on);
    }
}

TEST(SolenneStyleSheet, PreviewKeepsTheFiveSelectorsAndTheExportDropsThem)
{
    std::shared_ptr<VTPlugInDocument> theme = newSolenneDocument();
    ASSERT_TRUE(theme);
    theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
    const QString page = theme->previewHTMLWithThumbnails({}, {}, true);
    const auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
    theme->beginExport(information);
    // value(0) answers a null pointer for an empty list, which createdData() turns into empty
    // bytes; the assertion after endExport() then fails instead of the test crashing. The sheet
    // has to be fetched while the export is running.
    const QString exported = QString::fromUtf8(createdData(theme->cssFiles().value(0)));
    theme->endExport();
    ASSERT_FALSE(exported.isEmpty());
    for (const char *role : {"CONTAINER", "CONTAINER_COLOUR", "IMAGE", "TITLE", "DESCRIPTION"}) {
        // The preview appends this id to a rule's selector list on a line starting with a comma,
        // and the live updates later address the rule by it. An exported gallery gets no such
        // updates, so the selector must not appear there.
        const QString selector = QStringLiteral("\n,#__SN_%1_SETTINGS__").arg(QLatin1String(role));
        EXPECT_TRUE(page.contains(selector)) << role;
        EXPECT_FALSE(exported.contains(selector)) << role;
        EXPECT_FALSE(exported.contains(QStringLiteral("__SN_USER_EDITABLE_%1_SETTINGS").arg(QLatin1String(role)))) << role;
    }
    EXPECT_FALSE(exported.contains(QStringLiteral("__sn_")));
    EXPECT_TRUE(exported.contains(QStringLiteral("url(\"../theme/arrowleft.png\")"))) << exported.toStdString();
    // No space between id and class: the rule applies to the element that carries the gallery's
    // id, not to elements inside it.
    EXPECT_TRUE(exported.contains(QStringLiteral("#vistid.solenne-stepcolor")));
    // The defaults as written: the container's border twice (hex, then 90 % opaque), its
    // background, the texts.
    for (const char *declaration : {"border: 10px solid #ffffff;", "border: 10px solid rgba(255,255,255,0.90);",
                                    "background-color: #dddddd;", "font-size: 52px;", "color: #7d7d7d;"})
        EXPECT_TRUE(exported.contains(QLatin1String(declaration))) << declaration << "\n" << exported.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("theme-resources/arrow_left.png")));
}

TEST(SolenneLiveUpdates, EachGroupWritesItsRulesAndUndoWritesThemAgain)
{
    // One row for each of the five rule groups. The pairs are property and value as the page's
    // script receives them: a container border of 4 is sent as 4px with the 0.90 opacity, while
    // the image border stays plain hex.
    const struct {
        const char *property;
        QVariant value;
        const char *selector;
        const char *expected;
    } cases[] = {
        {"containerBorderSize", qint64(4), "#__SN_CONTAINER_SETTINGS__", "[\"border\",\"4px solid rgba(255,255,255,0.90)\"]"},
        {"containerBackgroundColour", QVariant::fromValue(QColor(0x20, 0x30, 0x40)), "#__SN_CONTAINER_COLOUR_SETTINGS__",
         "[\"background-color\",\"#203040\"]"},
        {"imageBorderSize", qint64(3), "#__SN_IMAGE_SETTINGS__", "[\"border\",\"3px solid #ffffff\"]"},
        {"titleFontSize", qint64(40), "#__SN_TITLE_SETTINGS__", "[\"font-size\",\"40px\"]"},
        {"descriptionFontColour", QVariant::fromValue(QColor(0x70, 0x80, 0x90)), "#__SN_DESCRIPTION_SETTINGS__",
         "[\"color\",\"#708090\"]"},
    };
    for (const auto &c : cases) {
        AttachedSolenne solenne;
        ASSERT_TRUE(solenne.theme);
        const QVariant before = solenne.theme->property(c.property);
        solenne.theme->setProperty(c.property, c.value);
        EXPECT_TRUE(solenne.sent().contains(QLatin1String(c.selector))) << c.property;
        EXPECT_TRUE(solenne.sent().contains(QLatin1String(c.expected))) << c.property << "\n" << solenne.sent().toStdString();
        EXPECT_EQ(solenne.page.reloads, 0);
        // Emptied before the undo, so the selector found afterwards can come from the undo alone
        // and not from the first change.
        solenne.page.scripts.clear();
        solenne.gallery.undo.undo();
        EXPECT_EQ(solenne.theme->property(c.property), before) << c.property;
        EXPECT_TRUE(solenne.sent().contains(QLatin1String(c.selector))) << c.property;
    }
}

TEST(SolenneLiveUpdates, ThreeDurationChangesInOneTurnAreThreeStepsAndOneReload)
{
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    // Each value a slider commits is a step of its own, all within one turn of the event loop.
    QCoreApplication::processEvents();
    // Grouping by event would merge all three changes into one step, since they happen in the same
    // turn. It is switched off once pending events have run, and the assertion makes sure no group
    // is still open into which the explicit groups below would be nested.
    solenne.gallery.undo.setGroupsByEvent(false);
    ASSERT_EQ(solenne.gallery.undo.groupingLevel(), 0);
    for (const float seconds : {2.0f, 3.0f, 4.5f}) {
        solenne.gallery.undo.beginUndoGrouping();
        solenne.theme->setProperty("imageSlideshowDuration", seconds);
        solenne.gallery.undo.endUndoGrouping();
    }
    // The reload is put off until the event loop runs, which is what lets several changes share
    // it. Two passes follow, so that a second reload queued during the first would be counted too.
    EXPECT_EQ(solenne.page.reloads, 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(solenne.page.reloads, 1);
    int steps = 0;
    while (solenne.gallery.undo.canUndo()) {
        EXPECT_EQ(solenne.gallery.undo.undoActionName(), QStringLiteral("Image Slideshow Duration"));
        solenne.gallery.undo.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // The setting went from its default 5 to 2, 3 and 4.5; three undos lead back over 3 and 2 to
    // 5.
    EXPECT_EQ(solenne.theme->property("imageSlideshowDuration").toFloat(), 5.0f);
}

TEST(SolenneLiveUpdates, ImagesAddedRemovedOrMovedReloadAndChangedOnesArePatchedAsText)
{
    AttachedSolenne solenne;
    ASSERT_TRUE(solenne.theme);
    solenne.theme->imagesAdded({info(0, QStringLiteral("a"))});
    solenne.theme->imagesRemoved({});
    solenne.theme->imagesMoved({info(0, QStringLiteral("a"))});
    EXPECT_EQ(solenne.page.reloads, 3);

    // Empties the recorded scripts; the reload count stays at 3, so the same 3 at the end means
    // that neither the changed document property nor the changed image caused a reload.
    solenne.page.scripts.clear();
    solenne.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    // The slide to patch is named by the index in the map, not by its place in this list: index 2
    // as the single entry gives sn_entry_2.
    solenne.theme->imagesDidPropertyChange({info(2, QStringLiteral("<b>T</b>"), QStringLiteral("x <i>y</i><br/>z"),
                                                 QStringLiteral("javascript:alert(1)"))});
    const QString sent = solenne.sent();
    EXPECT_TRUE(sent.contains(QStringLiteral("window.vtSolennePreview.updateOpenLinks(true)"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("window.vtSolennePreview.patchSlide(\"sn_entry_2\""))) << sent.toStdString();
    // The lines escaped, the line break the only markup; "<" and ">" travel as script escapes.
    EXPECT_TRUE(sent.contains(QStringLiteral("\"description\":\"x &lt;i&gt;y&lt;/i&gt;\\u003cbr/\\u003ez\"")))
        << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("\"openLinksInNewWindow\":true")));
    EXPECT_FALSE(sent.contains(QStringLiteral("javascript:")));
    EXPECT_TRUE(sent.contains(QStringLiteral("\"link\":\"\"")));
    EXPECT_EQ(solenne.page.reloads, 3);
}

TEST(SolenneExport, WritesTheArrowsScriptsAndSlidesWithoutIds)
{
    std::shared_ptr<VTPlugInDocument> original = newSolenneDocument();
    ASSERT_TRUE(original);
    original->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
    const std::shared_ptr<VTPlugInDocument> theme = original->copy();
    auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("vistid_"));
    for (int i = 0; i < 3; ++i)
        information->addExportedImageResource(std::make_shared<VTExportedImageResourceInformation>(
            QStringLiteral("i%1.jpg").arg(i), QSizeF(650, 400), QStringLiteral("T%1").arg(i), QString(),
            QStringLiteral("javascript:alert(%1)").arg(i), QVariantMap()));
    theme->beginExport(information);
    QString body;
    for (const VTHTMLTag::Ptr &tag : theme->exportBodyTags())
        body += tag->HTMLStringWithIndent(0);
    QString head;
    for (const VTHTMLTag::Ptr &tag : theme->exportPreviewHeadTags())
        head += tag->HTMLStringWithIndent(0);
    const auto resources = theme->themeResourceFiles();
    const auto scripts = theme->javaScriptFiles();
    theme->endExport();

    EXPECT_EQ(body.count(QStringLiteral("class=\"step\"")), 3);
    EXPECT_FALSE(body.contains(QStringLiteral("sn_entry_")));
    EXPECT_FALSE(body.contains(QStringLiteral("javascript:")));
    EXPECT_TRUE(body.startsWith(QStringLiteral("<div id=\"vistid\" class=\"solenne-slideshow\">"))) << body.toStdString();
    // jQuery from the export's own copy; the CDN is not needed.
    EXPECT_TRUE(body.contains(QStringLiteral("jquery-3.7.1.min.js"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("googleapis")));
    EXPECT_TRUE(body.contains(QStringLiteral("\"js/jquery.jmslideshow.js\"")));
    // While a page is being parsed, the last entry of document.scripts is the script that is
    // running, so its parent is the gallery's element. This holds as long as the script is written
    // inside that element and runs in place rather than deferred.
    EXPECT_TRUE(body.contains(QStringLiteral("window.vt_solenne(document.scripts[document.scripts.length-1].parentNode.id")));
    EXPECT_EQ(head, QStringLiteral("<style>#vistid { width: 80% }</style>"));

    ASSERT_EQ(resources.size(), 2);
    QStringList names;
    for (const auto &resource : resources)
        names << QFileInfo(std::dynamic_pointer_cast<VTPlugInCopiedResource>(resource)->filePath()).fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("arrow_left.png"), QStringLiteral("arrow_right.png")}));
    ASSERT_EQ(scripts.size(), 2);
    // A copied resource refers to a source file; the check is that this source is there, not that
    // anything was written.
    for (const auto &script : scripts)
        EXPECT_TRUE(QFileInfo::exists(std::dynamic_pointer_cast<VTPlugInCopiedResource>(script)->filePath()));
}

} // namespace
