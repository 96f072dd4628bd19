/*
 * Exercises the settings object of a gallery document: its creation, its defaults, the undo steps
 * and notifications a change causes, and its copying for export. Data is built against the test
 * themes and, where undo or preview calls matter, attached to a recording document. Recorders are
 * set up before the action under test, and actions and calls left from the setup are cleared
 * first, so what is counted afterwards comes from that action alone. Work that is put off until
 * the event loop runs is brought about by spinning the loop by hand.
 */
#include "DocumentFixtures.h"
#include "ModelTestDoubles.h"
#include "support/TestSupport.h"

#include "model/VTPropertyChange.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTError.h"
#include "platform/VTException.h"
#include "platform/VTValue.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "model/VTTheme.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace VTTest;

namespace {

// A failed creation is reported with the error's text but does not stop the test, so the result
// can be null and a caller that wants to stop early has to assert on it. Without a collection the
// data is created from a null one.
std::shared_ptr<VTDocumentData> newData(const QString &themeId = TestThemeId,
                                        std::shared_ptr<VTImageCollection> collection = nullptr)
{
    VTError error;
    auto data = VTDocumentData::create(std::move(collection), themeId, &error, &testThemes());
    EXPECT_TRUE(data) << error.localizedDescription().toStdString();
    return data;
}

// Reads a setting that belongs to the theme, by name, so the tests can tell whether a theme's own
// values survive undo and copying.
int columnsOf(const std::shared_ptr<VTPlugInDocument> &themeDocument)
{
    return themeDocument->property("columns").toInt();
}

} // namespace

TEST(DocumentData, NewDataTakesTheFirstThemeAndDefaultsAndIsQuiet)
{
    // Listening starts before the data exists, so a notification sent from within creation would
    // be caught too.
    NotificationRecorder posted(VTDocumentPropertyChangedNotification);
    auto data = newData(QString());
    ASSERT_TRUE(data);
    // An empty identifier selects the theme at index 0 instead of failing, in contrast to an
    // unknown identifier.
    EXPECT_EQ(data->themeId(), testThemes().themeIdentifierAtIndex(0));
    EXPECT_EQ(data->htmlOutputId(), "vistid");
    EXPECT_EQ(data->thumbOutputScale(), 1.0f);
    EXPECT_EQ(data->imageOptimiseForOption(), 101);
    EXPECT_EQ(data->imageOptimiseForSize(), QSizeF(1024, 1024));
    EXPECT_TRUE(data->shouldPostNotifications());
    EXPECT_TRUE(posted.notifications.empty());

    // The test theme scales thumbnails to fill their cells and pads large images.
    auto themed = newData(TestThemeId);
    EXPECT_EQ(themed->thumbnailScaling(), VTScalingModeScaleAndTrim);
    EXPECT_EQ(themed->imageScaling(), VTScalingModeScaleAndPad);
    EXPECT_TRUE(themed->userSpecifiesImageSize());
    EXPECT_TRUE(themed->themeSupportsHyperlinks());
    // Constructing the object directly throws; instances come from create, which can report a
    // missing theme through its error.
    EXPECT_THROW(VTDocumentData(), VTException);
}

// Two failures are kept apart by code: 1003 when there is no theme to fall back on, and 1001 when
// a named theme is not found. The same error object serves both calls, so the second must replace
// what the first stored.
TEST(DocumentData, CreationWithoutAUsableThemeFailsWithAClearError)
{
    QTemporaryDir empty;
    const VTPlugInManager noThemes(QStringList{empty.path()});
    VTError error;
    EXPECT_FALSE(VTDocumentData::create(nullptr, QString(), &error, &noThemes));
    EXPECT_EQ(error.code(), 1003);
    EXPECT_EQ(error.localizedDescription(), "No theme is installed that can be used for a gallery.");

    EXPECT_FALSE(VTDocumentData::create(nullptr, QStringLiteral("app.example.gone"), &error, &testThemes()));
    EXPECT_EQ(error.code(), 1001);
    EXPECT_TRUE(error.localizedDescription().contains("app.example.gone"));
}

// Values outside the known options, here 0 and 7, give an empty size rather than an error, and so
// do 104 and 105. The default option 101 gives the 1024 x 1024 that new data starts with.
TEST(DocumentData, OptimiseForTable)
{
    const std::pair<int, QSizeF> cases[] = {{101, {1024, 1024}}, {102, {480, 480}}, {103, {2048, 2048}},
                                            {104, {0, 0}},       {105, {0, 0}},     {0, {0, 0}},
                                            {7, {0, 0}}};
    for (const auto &[option, size] : cases)
        EXPECT_EQ(VTDocumentData::sizeForImageOptimiseOption(option), size) << option;
}

// Each case gets a fresh document and fresh data, so its old value is the default and the undo
// stack holds no step from an earlier case. The value is set by property name, then undone and
// redone.
TEST(DocumentData, EverySettingIsOneNamedUndoStepAndOneNotification)
{
    struct Case {
        const char *key;
        QVariant value;
        QVariant oldValue;
        QString actionName;
        QString changeType;
    };
    const Case cases[] = {
        {"thumbOutputScale", VTValue::fromFloat(1.5f), VTValue::fromFloat(1.0f), "Change Thumbnail Output Scale",
         VTDocumentPropertyChangeTypeThumbScale},
        {"htmlOutputId", QStringLiteral("gallery"), QStringLiteral("vistid"), "Change HTML Output ID",
         VTDocumentPropertyChangeTypeHtmlOutputId},
        // The same value still makes a step and a notification.
        {"htmlOutputId", QStringLiteral("vistid"), QStringLiteral("vistid"), "Change HTML Output ID",
         VTDocumentPropertyChangeTypeHtmlOutputId},
        {"imagePassthrough", true, false, "Change Image Passthrough", VTDocumentPropertyChangeTypeImagePassthrough},
        {"removeGeolocation", true, false, "Change Remove Geolocation", VTDocumentPropertyChangeTypeRemoveGeolocation},
        {"imageOptimiseForOption", VTValue::fromInteger(103), VTValue::fromInteger(101),
         "Change Image Optimise for Option", VTDocumentPropertyChangeTypeOptimiseOption},
        {"openLinksInNewWindow", true, false, "Change Open Links in New Window",
         VTDocumentPropertyChangeTypeOpenLinksInNewWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        RecordingDocument document;
        auto data = newData();
        document.setDocumentData(data);
        NotificationRecorder posted(VTDocumentPropertyChangedNotification);

        ASSERT_TRUE(data->setProperty(c.key, c.value));
        document.undo.setGroupsByEvent(false);
        // Asserted rather than expected, because the next line reads the first element.
        ASSERT_EQ(posted.notifications.size(), 1u);
        const QVariantMap info = posted.notifications[0].userInfo();
        EXPECT_EQ(info.value(VTPropertyChangeTypeKey).toString(), c.changeType);
        EXPECT_TRUE(VTValue::equal(info.value(VTPropertyChangeOldKey), c.oldValue));
        EXPECT_TRUE(VTValue::equal(info.value(VTPropertyChangeNewKey), c.value));
        // The notification names the document the data is attached to, which lets a listener tell
        // several open documents apart.
        EXPECT_EQ(info.value(VTPropertyChangeDocumentKey).value<VTDocument *>(), &document);
        EXPECT_EQ(document.undo.undoActionName(), c.actionName);

        document.undo.undo();
        // Undo has to bring back the exact old value, and the redo below must work from the step
        // that undo itself registered.
        EXPECT_TRUE(VTValue::equal(data->property(c.key), c.oldValue));
        document.undo.redo();
        EXPECT_TRUE(VTValue::equal(data->property(c.key), c.value));
    }
}

// Characters other than ASCII letters, digits and underscores each become one underscore, so the
// umlaut in the sixth case yields one and not one per encoded byte. A leading digit is kept but
// gets an underscore in front, and an empty string falls back to the default.
TEST(DocumentData, HtmlOutputIdIsAlwaysAnIdentifier)
{
    const std::pair<QString, QString> cases[] = {
        {"gallery_2", "gallery_2"}, {"my gallery", "my_gallery"}, {"1st", "_1st"},
        {"a-b.c", "a_b_c"},         {"x\";alert(1)//", "x__alert_1___"}, {"Zürich", "Z_rich"},
        {"", "vistid"},
    };
    auto data = newData();
    for (const auto &[given, stored] : cases) {
        data->setHtmlOutputId(given);
        EXPECT_EQ(data->htmlOutputId(), stored) << given.toStdString();
    }
}

TEST(DocumentData, ThemeChangeIsOneStepThatRestoresTheThemeAndItsSettings)
{
    RecordingDocument document;
    document.undo.setGroupsByEvent(false);
    auto data = newData(TestThemeId);
    document.setDocumentData(data);
    const std::shared_ptr<VTPlugInDocument> original = data->themeDocument();
    original->setProperty("columns", 6);
    // Clears what the setup registered. Without this, the later checks that nothing is left to
    // undo could not show that the theme change was a single step.
    document.undo.removeAllActions();

    VTUndoableOperationTracker tracker(VTThemeChangedNotification, &document.undo);
    NotificationRecorder themeChanges(VTThemeChangedNotification);
    NotificationRecorder documentChanges(VTDocumentPropertyChangedNotification);

    // The tracked operation sits wholly inside the undo group: the group is opened first and
    // closed last, so what is registered in between is undone together.
    document.undo.beginUndoGrouping();
    tracker.beginOperation();
    data->setThemeId(NoThumbnailsThemeId);
    tracker.endOperation();
    document.undo.endUndoGrouping();

    EXPECT_EQ(data->themeId(), NoThumbnailsThemeId);
    // Each theme has its own document object, so changing the theme swaps the object instead of
    // altering the old one.
    EXPECT_NE(data->themeDocument(), original);
    EXPECT_EQ(themeChanges.notifications.size(), 1u);
    EXPECT_EQ(document.undo.undoActionName(), "Change Theme");
    // The new theme does not answer thumbnailScaling: unbound at 0, and nothing is announced.
    EXPECT_EQ(data->thumbnailScaling(), 0);
    EXPECT_TRUE(documentChanges.notifications.empty());

    document.undo.undo();
    EXPECT_EQ(data->themeId(), TestThemeId);
    // Undo brings back the same object, not an equal one, which is how the column count of 6
    // returns with it.
    EXPECT_EQ(data->themeDocument(), original);
    EXPECT_EQ(columnsOf(data->themeDocument()), 6);
    EXPECT_EQ(data->thumbnailScaling(), VTScalingModeScaleAndTrim);
    // Undo and redo each announce the theme change as well, taking the count from 1 to 2 and then
    // to 3.
    EXPECT_EQ(themeChanges.notifications.size(), 2u);
    EXPECT_FALSE(document.undo.canUndo());

    document.undo.redo();
    EXPECT_EQ(data->themeId(), NoThumbnailsThemeId);
    EXPECT_EQ(themeChanges.notifications.size(), 3u);

    // The same identifier again is no change at all.
    data->setThemeId(NoThumbnailsThemeId);
    // One undo is enough to get back to the first theme and leaves nothing behind. Had the
    // repeated identifier registered a step, there would still be something to undo.
    document.undo.undo();
    EXPECT_EQ(data->themeId(), TestThemeId);
    EXPECT_FALSE(document.undo.canUndo());
}

// The scaling lives in the theme document and the data mirrors it. Setting the same value twice is
// announced once, unlike the data's own settings, which announce an unchanged value too.
TEST(DocumentData, ScalingsFollowTheThemeDocumentAndAnnounceChanges)
{
    RecordingDocument document;
    auto data = newData(TestThemeId);
    document.setDocumentData(data);
    NotificationRecorder posted(VTDocumentPropertyChangedNotification);

    data->themeDocument()->setThumbnailScaling(VTScalingModeScaleAndPad);
    EXPECT_EQ(data->thumbnailScaling(), VTScalingModeScaleAndPad);
    data->themeDocument()->setThumbnailScaling(VTScalingModeScaleAndPad);
    ASSERT_EQ(posted.notifications.size(), 1u);
    const QVariantMap info = posted.notifications[0].userInfo();
    EXPECT_EQ(info.value(VTPropertyChangeTypeKey).toString(), VTDocumentPropertyChangeTypeThumbScaling);
    // Trimming, the test theme's starting mode, is 1 and padding is 0.
    EXPECT_TRUE(VTValue::equal(info.value(VTPropertyChangeOldKey), 1));
    EXPECT_TRUE(VTValue::equal(info.value(VTPropertyChangeNewKey), 0));
    // A change made through the theme document is announced but registers no undo step on the
    // document here.
    EXPECT_FALSE(document.undo.canUndo());
}

// The first change switches preview updates off and the following ones find them off already, so
// four changes make one call. Switching on again waits for the event loop, which joins a whole
// drag of the slider into one refresh.
TEST(DocumentData, ScaleSliderSwitchesThePreviewBackOnOnceAfterTheLastChange)
{
    RecordingDocument document;
    auto data = newData();
    document.setDocumentData(data);

    for (float scale : {0.6f, 0.8f, 1.2f, 1.6f})
        data->setThumbOutputScale(scale);
    EXPECT_EQ(document.calls, QStringList({"disable"}));
    spinEventLoopOnce();
    EXPECT_EQ(document.calls, QStringList({"disable", "enable"}));
    // A second turn of the loop shows that no further switch-on was queued by the other three
    // changes.
    spinEventLoopOnce();
    EXPECT_EQ(document.calls.size(), 2);

    // Switched off by someone else: theirs to switch on again.
    document.calls.clear();
    // With updates already off beforehand, the data neither switches them off nor takes on the
    // duty of switching them on again.
    document.previewUpdatesEnabled = false;
    data->setThumbOutputScale(1.1f);
    spinEventLoopOnce();
    EXPECT_TRUE(document.calls.isEmpty());
    EXPECT_FALSE(document.previewUpdatesEnabled);
}

// A copy carries over the settings and points to the same document, yet nothing done to it may
// reach that document's undo stack, its preview or its listeners.
TEST(DocumentData, ExportCopyIsDetachedFromTheLiveDocument)
{
    QTemporaryDir folder;
    RecordingDocument document;
    document.setThumbAndImagePropertiesLinked(true); // copies would re-sync their framings
    auto data = newData(TestThemeId, sampleCollection(folder.path()));
    data->setHtmlOutputId(QStringLiteral("exported"));
    data->setThumbOutputScale(1.5f);
    document.setDocumentData(data);
    data->themeDocument()->setProperty("columns", 9);
    // Setting up the live data registered steps and calls of its own; both are emptied so that the
    // checks below see the copy's effects alone.
    document.undo.removeAllActions();
    document.calls.clear();

    NotificationRecorder documentChanges(VTDocumentPropertyChangedNotification);
    NotificationRecorder imageChanges(VTImagePropertyChangedNotification);
    NotificationRecorder privateChanges(VTPrivateImagePropertyChangedNotification);

    // The recorders are already listening, so the act of copying is covered as well as the later
    // use of the copy.
    const std::shared_ptr<VTDocumentData> copy = data->copy();
    ASSERT_TRUE(copy);
    // What an export does with its copy: look for the files and measure them.
    for (const auto &image : copy->imageCollection()->images()) {
        // Called for their effect on the image, not their result: finding a file or measuring it
        // must not be announced as a change.
        image->fileURL();
        image->ensureSourceSize();
    }
    // Settings changed on the copy stay with the copy.
    copy->setThumbOutputScale(0.7f);
    // Gives a preview switch-on that the scale change might have queued the chance to run, so that
    // it would show in the recorded calls.
    spinEventLoopOnce();

    EXPECT_FALSE(document.undo.canUndo());
    EXPECT_TRUE(documentChanges.notifications.empty());
    EXPECT_TRUE(imageChanges.notifications.empty());
    EXPECT_TRUE(privateChanges.notifications.empty());
    EXPECT_TRUE(document.calls.isEmpty()) << document.calls.join(", ").toStdString();

    EXPECT_EQ(copy->document(), &document);
    EXPECT_EQ(copy->htmlOutputId(), "exported");
    // The theme document is duplicated along with its values: a different object, but still with 9
    // columns.
    EXPECT_NE(copy->themeDocument(), data->themeDocument());
    EXPECT_EQ(columnsOf(copy->themeDocument()), 9);
    const auto live = data->imageCollection()->images();
    const auto copied = copy->imageCollection()->images();
    // Both lists are indexed together below, so a different length has to stop the test here.
    ASSERT_EQ(copied.size(), live.size());
    for (qsizetype i = 0; i < live.size(); ++i) {
        EXPECT_NE(copied[i], live[i]);
        // The bookmark must be a separate one too, since sharing it would tie the copy to the live
        // image even though the images differ.
        EXPECT_NE(copied[i]->fileBookmark(), live[i]->fileBookmark());
        EXPECT_EQ(copied[i]->fileURL(), live[i]->fileURL());
        EXPECT_EQ(copied[i]->title(), live[i]->title());
        EXPECT_EQ(copied[i]->largeOffset(), live[i]->largeOffset());
    }
    // The 0.7 set on the copy has not touched the live data.
    EXPECT_EQ(data->thumbOutputScale(), 1.5f);
}
