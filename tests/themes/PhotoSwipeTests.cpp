// The PhotoSwipe theme as the host drives it: the trim it asks the host for, what a ratio change
// tells the host and the page, its ratio panel, the overlay sizes its page names and the options
// object its page starts the overlay with. The settings table itself (keys, defaults, undo names,
// archive) is checked by the conformance suite.

#include "ThemeConformanceSupport.h"

#include "model/VTImageInfoKeys.h"
#include "platform/VTNotificationCenter.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/contract/VTDocumentInfoKeys.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QAbstractSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString PlugIns = QStringLiteral(VISTREL_PLUGINS_DIR);

std::shared_ptr<VTPlugInDocument> newPhotoSwipeDocument()
{
    VTPlugInInterface *principal = ThemeTest::principal(VTThemeIdentifierPhotoSwipe, PlugIns);
    return principal ? principal->createPlugInDocument() : nullptr;
}

struct AttachedPhotoSwipe : ThemeTest::SingleSizeOutput, ThemeTest::AttachedTheme
{
    AttachedPhotoSwipe() : AttachedTheme(VTThemeIdentifierPhotoSwipe, PlugIns)
    {
        if (data) {
            data->setHtmlOutputId(QStringLiteral("vistid"));
            theme->previewHTMLWithThumbnails({}, {}, true);
            gallery.undo.removeAllActions();
            page.scripts.clear();
        }
    }
};

QSizeF ratioOf(const VTPlugInDocument &document)
{
    return document.property("aspectRatio").toSizeF();
}

// 3.215's portrait test and trim ratio: landscape of the user's ratio, twice as high for an
// image standing upright, never zero.
TEST(PhotoSwipeTrim, EveryImageIsTrimmedToTheRatioOrToACellTwoRowsHigh)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        QSizeF ratio;
        QSizeF source;
        qint64 rotation;
        QSizeF trim;
    } cases[] = {
        {{6, 4}, {400, 300}, 0, {6, 4}},
        {{6, 4}, {300, 400}, 0, {6, 8}},
        {{6, 4}, {300, 400}, 180, {6, 8}},
        {{6, 4}, {300, 400}, 90, {6, 4}},
        {{6, 4}, {400, 300}, 90, {6, 8}},
        {{6, 4}, {400, 300}, 270, {6, 8}},
        // An odd rotation turns nothing upright.
        {{6, 4}, {300, 400}, 45, {6, 4}},
        {{6, 4}, {400, 400}, 0, {6, 4}},
        // A portrait ratio is turned landscape first.
        {{4, 6}, {400, 300}, 0, {6, 4}},
        {{4, 6}, {300, 400}, 0, {6, 8}},
        {{16, 9}, {300, 400}, 0, {16, 18}},
        // A square ratio trims every image square.
        {{1, 1}, {300, 400}, 0, {1, 1}},
        {{3, 3}, {400, 300}, 90, {3, 3}},
        // A ratio the host could not divide by reads as 6 x 4.
        {{0, 0}, {300, 400}, 0, {6, 8}},
        {{nan, 4}, {400, 300}, 0, {6, 4}},
        {{-2, 4}, {400, 300}, 0, {6, 4}},
    };
    const auto document = newPhotoSwipeDocument();
    ASSERT_TRUE(document);
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2, %3 x %4 at %5").arg(c.ratio.width()).arg(c.ratio.height())
                         .arg(c.source.width()).arg(c.source.height()).arg(c.rotation).toStdString());
        ASSERT_TRUE(document->setProperty("aspectRatio", c.ratio));
        EXPECT_EQ(document->thumbnailTrimAspectRatioForThumbnailWithSourceSize(c.source, c.rotation), c.trim);
        EXPECT_EQ(document->imageTrimAspectRatioForImageWithSourceSize(c.source, c.rotation), c.trim);
    }
}

TEST(PhotoSwipeTrim, NewDocumentsScaleAndTrimBothRenditions)
{
    const auto document = newPhotoSwipeDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->thumbnailScaling(), VTScalingModeScaleAndTrim);
    EXPECT_EQ(document->imageScaling(), VTScalingModeScaleAndTrim);
    EXPECT_TRUE(document->thumbAndImagePropertiesLinked());
}

// The host takes every trim at the old ratio on Will and refits it on Did; only then does the
// page reload, so it shows images of the new shape.
TEST(PhotoSwipeAspectRatio, WillHearsTheOldRatioDidTheNewThenThePageReloadsOnce)
{
    AttachedPhotoSwipe attached;
    ASSERT_TRUE(attached.theme);
    struct Heard
    {
        QString name;
        QSizeF ratio;
        int reloads;
    };
    std::vector<Heard> heard;
    std::vector<VTObserverToken> tokens;
    const QStringList names{VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification,
                            VTScaleAndTrimCalculatorWillChangeImageCalculationNotification,
                            VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                            VTScaleAndTrimCalculatorDidChangeImageCalculationNotification};
    for (const QString &name : names) {
        tokens.push_back(VTNotificationCenter::defaultCenter().addObserver(
            name, attached.theme.get(), [&](const VTNotification &notification) {
                heard.push_back({notification.name(), ratioOf(*attached.theme), attached.page.reloads});
            }));
    }
    const int reloads = attached.page.reloads;
    VTUndoManager &undo = attached.gallery.undo;

    undo.beginUndoGrouping();
    attached.theme->setProperty("aspectRatio", QSizeF(16, 9));
    undo.endUndoGrouping();
    ASSERT_EQ(heard.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(heard[i].name, names[i]);
        EXPECT_EQ(heard[i].ratio, i < 2 ? QSizeF(6, 4) : QSizeF(16, 9)) << i;
        EXPECT_EQ(heard[i].reloads, reloads) << i;
    }
    EXPECT_EQ(attached.page.reloads, reloads + 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Aspect Ratio"));

    // Undo goes the same way back.
    heard.clear();
    undo.undo();
    EXPECT_EQ(ratioOf(*attached.theme), QSizeF(6, 4));
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].ratio, QSizeF(16, 9));
    EXPECT_EQ(heard[3].ratio, QSizeF(6, 4));
    EXPECT_EQ(attached.page.reloads, reloads + 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST(PhotoSwipeAspectRatio, ReadingAnArchiveTellsNobodyAndACopyKeepsTheRatio)
{
    const auto saved = newPhotoSwipeDocument();
    ASSERT_TRUE(saved);
    saved->setProperty("aspectRatio", QSizeF(4, 3));
    int heard = 0;
    const VTObserverToken token = VTNotificationCenter::defaultCenter().addObserver(
        VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, {}, [&](const VTNotification &) { ++heard; });
    const auto read = newPhotoSwipeDocument();
    ASSERT_TRUE(read->readFromData(saved->data()));
    EXPECT_EQ(ratioOf(*read), QSizeF(4, 3));
    EXPECT_EQ(ratioOf(*read->copy()), QSizeF(4, 3));
    EXPECT_EQ(heard, 0);
}

// A linked background change takes the foreground along: the background rule and the three
// bar rules, one undo group that takes back both colours.
TEST(PhotoSwipeLiveUpdates, ALinkedBackgroundChangeSetsFourRulesAndUndoesBothColours)
{
    AttachedPhotoSwipe attached;
    ASSERT_TRUE(attached.theme);
    ASSERT_TRUE(attached.theme->property("linkBackgroundForegroundColors").toBool());
    VTUndoManager &undo = attached.gallery.undo;
    undo.beginUndoGrouping();
    attached.theme->setProperty("backgroundColor", QVariant::fromValue(QColor(QStringLiteral("#336699"))));
    undo.endUndoGrouping();
    EXPECT_EQ(attached.theme->property("foregroundColor").value<QColor>(), QColor(QStringLiteral("#336699")));
    const QString sent = attached.page.all();
    for (const char *selector : {"__PS_BACKGROUND_SETTINGS__", "__PS_BUTTON_ARROW_SETTINGS__", "__PS_TOP_BAR_SETTINGS__",
                                 "__PS_UI_FIT_TOP_BAR_SETTINGS__"})
        EXPECT_TRUE(sent.contains(QLatin1String(selector))) << selector;

    undo.undo();
    EXPECT_EQ(attached.theme->property("backgroundColor").value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(attached.theme->property("foregroundColor").value<QColor>(), QColor(Qt::black));

    // Unlinked, the foreground stays.
    attached.theme->setProperty("linkBackgroundForegroundColors", false);
    attached.theme->setProperty("backgroundColor", QVariant::fromValue(QColor(QStringLiteral("#112233"))));
    EXPECT_EQ(attached.theme->property("foregroundColor").value<QColor>(), QColor(Qt::black));
}

// Undo and redo replay each colour's own step: the linked copy is made only by the user's change,
// so a foreground the user set apart from the background survives undoing a background change.
TEST(PhotoSwipeLiveUpdates, UndoAndRedoOfALinkedBackgroundChangeKeepTheForegroundsOwnValue)
{
    AttachedPhotoSwipe attached;
    ASSERT_TRUE(attached.theme);
    VTUndoManager &undo = attached.gallery.undo;
    const auto colour = [&](const char *property) { return attached.theme->property(property).value<QColor>(); };
    // One user action a turn of the event loop, which closes its undo step.
    const auto step = [&](const char *property, const QVariant &value) {
        attached.theme->setProperty(property, value);
        VTTest::spinEventLoopOnce();
    };
    const QVariant red = QVariant::fromValue(QColor(Qt::red));
    VTTest::spinEventLoopOnce();
    step("foregroundColor", red);
    step("backgroundColor", QVariant::fromValue(QColor(Qt::blue)));
    ASSERT_EQ(colour("foregroundColor"), QColor(Qt::blue));

    undo.undo();
    EXPECT_EQ(colour("backgroundColor"), QColor(Qt::black));
    EXPECT_EQ(colour("foregroundColor"), QColor(Qt::red));
    undo.redo();
    EXPECT_EQ(colour("backgroundColor"), QColor(Qt::blue));
    EXPECT_EQ(colour("foregroundColor"), QColor(Qt::blue));
    undo.undo();
    undo.undo();
    EXPECT_EQ(colour("foregroundColor"), QColor(Qt::black));

    // Switching the link on again copies; undoing the switch gives the foreground back.
    step("linkBackgroundForegroundColors", false);
    step("foregroundColor", red);
    step("linkBackgroundForegroundColors", true);
    EXPECT_EQ(colour("foregroundColor"), QColor(Qt::black));
    undo.undo();
    EXPECT_EQ(colour("foregroundColor"), QColor(Qt::red));
    EXPECT_FALSE(attached.theme->property("linkBackgroundForegroundColors").toBool());
}

// The link switch governs the bar's colours: switching it shows the overlay's controls, as every
// colour change does.
TEST(PhotoSwipeLiveUpdates, TheLinkSwitchWakesTheControls)
{
    for (const bool linked : {false, true}) {
        AttachedPhotoSwipe attached;
        ASSERT_TRUE(attached.theme);
        attached.theme->setProperty("linkBackgroundForegroundColors", !linked);
        attached.page.scripts.clear();
        attached.theme->setProperty("linkBackgroundForegroundColors", linked);
        EXPECT_TRUE(attached.page.all().contains(QLatin1String("vtPhotoSwipePreview.wake(false,false)")))
            << linked << attached.page.all().toStdString();
    }
}

// The skin's two rules are found by their markers as the browser keeps element names: in lower case.
TEST(PhotoSwipeLiveUpdates, TheIconColourReachesBothSkinRules)
{
    AttachedPhotoSwipe attached;
    ASSERT_TRUE(attached.theme);
    attached.theme->setProperty("iconColor", qint32(1));
    const QString sent = attached.page.all();
    EXPECT_TRUE(sent.contains(QLatin1String("\"__ps_button_png_settings__\""))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("\"__ps_button_svg_settings\""))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QLatin1String("default-skin-black.png")));
    EXPECT_TRUE(sent.contains(QLatin1String("default-skin-black.svg")));
}

// Later scripts name the gallery by its id: a new id reloads the page, so the page has it.
TEST(PhotoSwipeLiveUpdates, ANewHtmlIdReloadsThePage)
{
    AttachedPhotoSwipe attached;
    ASSERT_TRUE(attached.theme);
    const int reloads = attached.page.reloads;
    attached.theme->documentDidPropertyChange({{VTDocumentInfoHtmlOutputIdKey, QStringLiteral("renamed")}});
    EXPECT_EQ(attached.page.reloads, reloads + 1);
}

QVariantMap thumbnail(qint64 index, const QString &title, QSizeF exportSize = {120, 90})
{
    return {{VTImageInfoIndexKey, index}, {VTImageInfoTitleKey, title}, {VTImageInfoExportSizeKey, exportSize}};
}

QVariantMap image(qint64 index, QSizeF exportSize, bool doubleSize, bool originalSize, QSizeF source = {400, 300})
{
    return {{VTImageInfoIndexKey, index},
            {VTImageInfoExportSizeKey, exportSize},
            {VTImageInfoSourceSizeKey, source},
            {VTImageInfoWillOutputDoubleSizeKey, doubleSize},
            {VTImageInfoWillOutputOriginalSizeKey, originalSize}};
}

QStringList captures(const QString &text, const QString &pattern)
{
    QStringList result;
    for (const QRegularExpressionMatch &m : QRegularExpression(pattern).globalMatch(text))
        result.append(m.captured(1));
    return result;
}

// The size the overlay is told: whole pixels, halved only for an image written at double size
// from its original, where it shows at half. (The host never sets both flags on a large image;
// made dictionaries show the rule holds anyway.)
TEST(PhotoSwipePreviewPage, OverlaySizesAreWholePixelsHalvedOnlyWithBothFlags)
{
    const struct
    {
        QSizeF exportSize;
        bool doubleSize;
        bool originalSize;
        const char *dataSize;
    } cases[] = {
        {{2000, 1000}, false, false, "2000x1000"}, {{2000, 1000}, true, false, "2000x1000"},
        {{2000, 1000}, false, true, "2000x1000"},  {{2000, 1000}, true, true, "1000x500"},
        {{640.9, 480.6}, false, false, "640x480"}, {{641, 481}, true, true, "320x240"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dataSize);
        const auto document = newPhotoSwipeDocument();
        ASSERT_TRUE(document);
        const QString html = document->previewHTMLWithThumbnails(
            {thumbnail(0, QStringLiteral("a"), {120.7, 90.2})}, {image(0, c.exportSize, c.doubleSize, c.originalSize)}, true);
        const QStringList sizes = captures(html, QStringLiteral("data-size=\"([0-9]+x[0-9]+)\""));
        ASSERT_EQ(sizes.size(), 2) << html.toStdString();
        EXPECT_TRUE(sizes.contains(QLatin1String(c.dataSize))) << sizes.join(u' ').toStdString();
        EXPECT_TRUE(sizes.contains(QStringLiteral("120x90"))) << "the thumbnail, rounded down";
    }
}

TEST(PhotoSwipePreviewPage, PortraitCellsAndTextsOfAnEntry)
{
    const auto document = newPhotoSwipeDocument();
    ASSERT_TRUE(document);
    QVariantMap described = thumbnail(1, QString());
    described.insert(VTImageInfoDescriptionKey, QStringLiteral("first <b>line</b><br/>second"));
    const QString html = document->previewHTMLWithThumbnails(
        {thumbnail(0, QStringLiteral("<i>Tall</i> \"one\"")), described},
        {image(0, {300, 400}, false, false, {300, 400}), image(1, {400, 300}, false, false)}, true);
    EXPECT_EQ(captures(html, QStringLiteral("<li( class=\"vtps_portrait\")?>")), QStringList({QStringLiteral(" class=\"vtps_portrait\""), QString()}));
    // Titles and descriptions as text, each line of a description on its own; the alt text is
    // the title, else the plain description.
    EXPECT_FALSE(html.contains(QLatin1String("<i>Tall"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QLatin1String("<b>line"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("alt=\"&lt;i&gt;Tall&lt;/i&gt; &quot;one&quot;\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<figcaption>\\s*first &lt;b&gt;line&lt;/b&gt;\\s+second\\s*</figcaption>"))))
        << html.mid(html.indexOf(QLatin1String("<figcaption")), 200).toStdString();
    EXPECT_TRUE(html.contains(QLatin1String("alt=\"first &lt;b&gt;line&lt;/b&gt; second\""))) << "the plain description";
}

// The options object as a browser reads it: the page's own script, run by node.
QJsonObject optionsAsParsed(const QString &html, const QString &identifier)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(\\S*%1Options = \\{.*?\\n\\t\\t\\};)").arg(identifier),
                           QRegularExpression::DotMatchesEverythingOption)
            .match(html);
    if (!match.hasMatch()) {
        ADD_FAILURE() << "no options object in the page";
        return {};
    }
    QProcess node;
    const QString script = QStringLiteral("var window = globalThis;\n") + match.captured(1)
                           + QStringLiteral("\nprocess.stdout.write(JSON.stringify(window[%1], (k, v) => "
                                            "typeof v === 'function' ? 'function' : v));")
                                 .arg(QStringLiteral("'%1Options'").arg(identifier));
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), script});
    if (!node.waitForFinished(20000) || node.exitCode() != 0) {
        ADD_FAILURE() << "node did not take the options: " << node.readAllStandardError().toStdString()
                      << script.toStdString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

TEST(PhotoSwipePreviewPage, TheOptionsObjectFollowsTheSettings)
{
    const struct
    {
        const char *name;
        QVariantMap settings;
        QVariantMap expected; // options and their values; a null value: the option is absent
    } cases[] = {
        {"defaults", {}, {{"counterEl", true}, {"zoomEl", true}, {"shareEl", true}, {"closeEl", true}, {"captionEl", true},
                          {"addCaptionHTMLFn", "function"}, {"closable", QVariant()}, {"mainClass", QVariant()}}},
        {"never closes", {{"galleryClosing", qint32(1)}},
         {{"closeEl", false}, {"escKey", false}, {"closable", false}, {"history", false}}},
        {"no close button", {{"enableClose", false}}, {{"closeEl", false}, {"closable", QVariant()}}},
        {"no captions", {{"enableTitle", false}, {"enableCaption", false}},
         {{"captionEl", false}, {"addCaptionHTMLFn", QVariant()}}},
        {"titles only", {{"enableCaption", false}}, {{"captionEl", true}, {"showTitles", true}, {"showDescriptions", false}}},
        {"no buttons",
         {{"enableCounter", false}, {"enableZoom", false}, {"enableFullscreen", false}, {"enableShare", false},
          {"enableClose", false}},
         {{"mainClass", "pswp--minimal--dark"}, {"counterEl", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = newPhotoSwipeDocument();
        ASSERT_TRUE(document);
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            ASSERT_TRUE(document->setProperty(it.key().toLatin1().constData(), it.value())) << it.key().toStdString();
        document->documentDidPropertyChange({{VTDocumentInfoHtmlOutputIdKey, QStringLiteral("my_gallery")}});
        const QJsonObject options =
            optionsAsParsed(document->previewHTMLWithThumbnails({thumbnail(0, QStringLiteral("a"))},
                                                                {image(0, {400, 300}, false, false)}, true),
                            QStringLiteral("my_gallery"));
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            if (!it.value().isValid())
                EXPECT_FALSE(options.contains(it.key())) << it.key().toStdString();
            else
                EXPECT_EQ(options.value(it.key()).toVariant(), it.value()) << it.key().toStdString();
        }
    }
}

// 3.218's panel, driven as a user drives it.
class PhotoSwipePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(attached.theme);
        sections = attached.theme->createViews();
        ASSERT_EQ(sections.size(), 4);
        panel = qobject_cast<QWidget *>(sections.at(1)->contentView());
        ASSERT_TRUE(panel);
        control = panel->findChild<QWidget *>(QStringLiteral("aspectRatio"));
        ASSERT_TRUE(control);
        // The theme's widgets carry their own copies of the kit's classes: Qt's classes reach them.
        popUp = control->findChild<QComboBox *>(QStringLiteral("aspectRatioPopUp"));
        horizontal = control->findChild<QAbstractSpinBox *>(QStringLiteral("horizontalAspectRatioComponent"));
        vertical = control->findChild<QAbstractSpinBox *>(QStringLiteral("verticalAspectRatioComponent"));
        ASSERT_TRUE(popUp && horizontal && vertical);
        panel->show();
        attached.gallery.undo.removeAllActions();
    }

    // Keys as a user types them, then Return.
    static void type(QAbstractSpinBox *field, const QString &text)
    {
        field->selectAll();
        for (const QChar character : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(field, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
    }

    QSizeF ratio() const { return ratioOf(*attached.theme); }

    AttachedPhotoSwipe attached;
    QList<std::shared_ptr<VTPlugInSettingsSection>> sections;
    QWidget *panel = nullptr;
    QWidget *control = nullptr;
    QComboBox *popUp = nullptr;
    QAbstractSpinBox *horizontal = nullptr;
    QAbstractSpinBox *vertical = nullptr;
};

TEST_F(PhotoSwipePanel, ThePopUpSetsARatioInOneStepAndFollowsEveryChange)
{
    EXPECT_EQ(popUp->currentText(), QStringLiteral("6 x 4"));
    EXPECT_EQ(QStringList({popUp->itemText(0), popUp->itemText(1), popUp->itemText(2), popUp->itemText(3), popUp->itemText(4)}),
              QStringList({QStringLiteral("Square"), QStringLiteral("4 x 3"), QStringLiteral("6 x 4"), QStringLiteral("16 x 9"),
                           QStringLiteral("Other")}));
    VTUndoManager &undo = attached.gallery.undo;

    popUp->setCurrentIndex(3);
    EXPECT_EQ(ratio(), QSizeF(16, 9));
    EXPECT_EQ(horizontal->text(), QStringLiteral("16"));
    EXPECT_EQ(vertical->text(), QStringLiteral("9"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Aspect Ratio"));
    undo.undo();
    EXPECT_FALSE(undo.canUndo()) << "more than one step";
    EXPECT_EQ(ratio(), QSizeF(6, 4));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("6 x 4"));
    undo.redo();

    // "Other" leaves the ratio as it is: the user types its sides.
    popUp->setCurrentIndex(4);
    EXPECT_EQ(ratio(), QSizeF(16, 9));

    // The document's ratio changed another way: the pop-up follows, exactly.
    attached.theme->setProperty("aspectRatio", QSizeF(16, 4));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Other"));
    attached.theme->setProperty("aspectRatio", QSizeF(2, 2));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Square"));
    attached.theme->setProperty("aspectRatio", QSizeF(8, 6));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Other"));
}

TEST_F(PhotoSwipePanel, TheFieldsTakeWholeNumbersFromOneToThirty)
{
    attached.theme->setProperty("aspectRatio", QSizeF(16, 4));
    type(vertical, QStringLiteral("9"));
    EXPECT_EQ(ratio(), QSizeF(16, 9));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("16 x 9"));
    type(vertical, QStringLiteral("5"));
    EXPECT_EQ(ratio(), QSizeF(16, 5));
    EXPECT_EQ(popUp->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(attached.gallery.undo.undoActionName(), QStringLiteral("Aspect Ratio"));

    for (const char *refused : {"0", "31", "1.5", "six"}) {
        SCOPED_TRACE(refused);
        type(horizontal, QLatin1String(refused));
        EXPECT_EQ(ratio(), QSizeF(16, 5));
        EXPECT_EQ(horizontal->text(), QStringLiteral("16"));
        EXPECT_FALSE(horizontal->property("errorDescription").toString().isEmpty());
    }
    type(horizontal, QStringLiteral("30"));
    EXPECT_EQ(ratio(), QSizeF(30, 5));
    EXPECT_TRUE(horizontal->property("errorDescription").toString().isEmpty());

    panel->resize(420, panel->sizeHint().height());
    const QString folder = QStringLiteral(VISTREL_PLUGINS_DIR "/../../panel-checks");
    QDir().mkpath(folder);
    EXPECT_TRUE(panel->grab().save(folder + QStringLiteral("/photoswipe-thumbnails-and-images.png")));
}

} // namespace
