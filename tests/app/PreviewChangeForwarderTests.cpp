// Model changes reaching the theme: batched per event-loop turn, stashed while updates are off.

#include "app/document/VTPreviewChangeForwarder.h"
#include "app/document/VTPreviewChangeRouting.h"
#include "model/VTDocument.h"
#include "model/VTPropertyChange.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <memory>

namespace {

// A gallery of named images as the forwarder reads it; the theme calls it receives, recorded.
class RecordingGallery : public VTPreviewChangeForwarder::Client
{
public:
    // The starting order gives the indexes used in the tests: 0 is "a", 1 is "b" and 2 is "c".
    RecordingGallery()
    {
        for (const char *name : {"a", "b", "c"})
            addImage(QString::fromLatin1(name));
    }

    // A negative position appends; any other inserts before that index and moves the later images
    // up by one, so adding "new" at 0 to a, b, c gives new, a, b, c.
    void addImage(const QString &name, qsizetype at = -1)
    {
        // A plain QObject is enough, since the client interface hands images over as QObject
        // pointers; the name is kept as the object name.
        auto image = std::make_shared<QObject>();
        image->setObjectName(name);
        images.insert(at < 0 ? images.size() : at, image);
    }
    // The list holds the only owning pointer, so the object is destroyed here and indexOfImage can
    // no longer find it.
    void removeImage(qsizetype index) { images.removeAt(index); }

    bool themeRequiresThumbnails() const override { return requiresThumbnails; }
    bool themeChangeInProgress() const override { return changingTheme; }
    bool isUndoingOrRedoing() const override { return undoing; }
    // An empty result means the image is not on the page, either because the index is out of range
    // or because a test has put it in missing.
    std::optional<QVariantMap> exportedImageInfo(qsizetype index, bool asThumb) const override
    {
        if (index < 0 || index >= images.size() || missing.contains(index))
            return std::nullopt;
        return QVariantMap{{QStringLiteral("name"), images.at(index)->objectName()},
                           {QStringLiteral("thumb"), asThumb}};
    }
    // Dereferences each entry unchecked: the loop keeps the index in range, but missing must be
    // empty. A test that fills missing may therefore cause only changes that are told image by
    // image, such as a title.
    QVariantList exportedImageInfoArray(bool forThumbs) const override
    {
        QVariantList all;
        for (qsizetype i = 0; i < images.size(); ++i)
            all.append(*exportedImageInfo(i, forThumbs));
        return all;
    }
    QObject *imageAtIndex(qsizetype index) const override
    {
        return index >= 0 && index < images.size() ? images.at(index).get() : nullptr;
    }
    // Matches by address, not by name or position, so an image keeps its identity when others are
    // inserted or removed around it; -1 says it is gone.
    qsizetype indexOfImage(const QObject *image) const override
    {
        for (qsizetype i = 0; i < images.size(); ++i) {
            if (images.at(i).get() == image)
                return i;
        }
        return -1;
    }
    void warnUserIfInvalidForPassthrough() override { ++passthroughWarnings; }

    void imagesAdded(const QVariantList &thumbnails) override { calls.append({"imagesAdded", thumbnails}); }
    void imagesRemoved(const QVariantList &thumbnails) override { calls.append({"imagesRemoved", thumbnails}); }
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override { calls.append({"thumbs", thumbnails}); }
    void imagesDidPropertyChange(const QVariantList &images) override { calls.append({"images", images}); }
    void documentDidPropertyChange(const QVariantMap &changes) override
    {
        // Wrapped in a list of one so that every recorded call has the same shape; tests read the
        // map back with argument.first().toMap().
        calls.append({"document", QVariantList{changes}});
    }

    // The names of the images a recorded call carried.
    static QStringList names(const QVariantList &infos)
    {
        QStringList result;
        for (const QVariant &info : infos)
            result.append(info.toMap().value(QStringLiteral("name")).toString());
        return result;
    }

    struct Call {
        QString name;
        QVariantList argument;
    };
    QList<Call> calls;
    QList<std::shared_ptr<QObject>> images;
    // Holds positions, not images, so the entries do not follow an image when addImage or
    // removeImage shifts the list.
    QSet<qsizetype> missing;
    bool requiresThumbnails = true;
    bool changingTheme = false;
    bool undoing = false;
    int passthroughWarnings = 0;
};

class PreviewChangeForwarderTest : public ::testing::Test
{
protected:
    // Without an owner the change belongs to the fixture's document; passing another one makes a
    // change the forwarder has to ignore. The old and new values matter for file status, where the
    // pair decides what is told, and are left invalid where a test needs only the type.
    QVariantMap imageChange(qsizetype index, const QString &type, const QVariant &oldValue = {},
                            const QVariant &newValue = {}, VTDocument *owner = nullptr)
    {
        return {{VTPropertyChangeDocumentKey, QVariant::fromValue(owner ? owner : &document)},
                {VTPropertyChangeTypeKey, type},
                {VTPropertyChangeOldKey, oldValue},
                {VTPropertyChangeNewKey, newValue},
                {VTPropertyChangeImageIndexKey, quint64(index)}};
    }
    // Carries no image index, and the old value is left invalid because these tests look only at
    // the new one.
    QVariantMap documentChange(const QString &type, const QVariant &newValue, VTDocument *owner = nullptr)
    {
        return {{VTPropertyChangeDocumentKey, QVariant::fromValue(owner ? owner : &document)},
                {VTPropertyChangeTypeKey, type},
                {VTPropertyChangeOldKey, QVariant()},
                {VTPropertyChangeNewKey, newValue}};
    }
    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : gallery.calls)
            names.append(call.name);
        return names;
    }

    VTDocument document;
    RecordingGallery gallery;
    // Declared last because it is built from the two members above; it is also destroyed first,
    // while both still exist.
    VTPreviewChangeForwarder forwarder{&document, gallery};
};

// A title change goes to both the thumbnail and the image batch, a thumbnail crop only to the
// first. One title and ten crops thus give 11 thumbnail entries but a single image entry, "b", and
// the two document changes share one map.
TEST_F(PreviewChangeForwarderTest, ChangesOfOneTurnReachTheThemeAsOneCallPerBatchOnTheNextTurn)
{
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeTitle));
    for (int i = 0; i < 10; ++i)
        forwarder.imagePropertyChanged(imageChange(2, VTImagePropertyChangeTypeThumbCrop));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeHtmlOutputId, "gal"));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeOpenLinksInNewWindow, true));
    EXPECT_TRUE(gallery.calls.isEmpty()) << "nothing is delivered in the turn of the change";

    // Nothing is delivered until the event loop runs. The second turn gives a surplus call the
    // chance to show up and fail the comparison of names.
    VTTest::spinEventLoopOnce();
    VTTest::spinEventLoopOnce();
    QStringList names = callNames();
    // Sorted because this test fixes how many calls are made, not the order of the three batches.
    names.sort();
    EXPECT_EQ(names, (QStringList{"document", "images", "thumbs"}));
    for (const auto &call : gallery.calls) {
        if (call.name == QLatin1String("thumbs")) {
            EXPECT_EQ(RecordingGallery::names(call.argument).size(), 11) << "one title and ten crops, as they came";
        } else if (call.name == QLatin1String("images")) {
            EXPECT_EQ(RecordingGallery::names(call.argument), QStringList{"b"});
        }
        if (call.name == QLatin1String("document")) {
            // Only one document call was allowed above, so both keys have to be found in this one
            // map.
            const QVariantMap changes = call.argument.first().toMap();
            EXPECT_EQ(changes.value(VTDocumentInfoHtmlOutputIdKey).toString(), "gal");
            EXPECT_EQ(changes.value(VTDocumentInfoOpenLinksInNewWindowKey).toBool(), true);
        }
    }
}

// The title change would fill both batches for a theme with thumbnails; here only its image half
// is left. The thumbnail scale concerns thumbnails alone and so must cause no call.
TEST_F(PreviewChangeForwarderTest, ThemesWithoutThumbnailsHearOnlyOfLargeImages)
{
    gallery.requiresThumbnails = false;
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeTitle));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeThumbScale, 1.5f));
    VTTest::waitUntil([&] { return !gallery.calls.isEmpty(); });
    // The wait ends at the first call; one more turn lets a wrongly sent thumbnail batch arrive
    // before the names are compared.
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(callNames(), QStringList{"images"});
}

// The zoom of image 0 adds "a", then the scale adds "a", "b" and "c". The batch keeps the order of
// arrival and does not merge the repeated "a".
TEST_F(PreviewChangeForwarderTest, DocumentWideChangesAddEveryImageEntryToTheBatch)
{
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeThumbZoom));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeThumbScale, 1.5f));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !gallery.calls.isEmpty(); }));
    // The entries themselves, not the array as one entry.
    EXPECT_EQ(RecordingGallery::names(gallery.calls.first().argument), (QStringList{"a", "a", "b", "c"}));
}

// Photos found or gone are told with the whole thumbnail array, once per kind for all the changes
// of a turn (a disk taken away takes a thousand photos at once), and before any batch.
TEST_F(PreviewChangeForwarderTest, FileStatusChangesOfATurnGoOncePerKindBeforeTheBatches)
{
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeTitle));
    for (int i = 0; i < 100; ++i) {
        // Going from 1 to 0 counts as added and from 0 to 1 as removed, so the loop makes 100
        // changes of each kind for what must end as one call each.
        forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeFileStatus, 1, 0));
        forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeFileStatus, 0, 1));
    }
    // From 0 to 2 is neither added nor removed, so it must not bring a fifth call.
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeFileStatus, 0, 2));
    EXPECT_TRUE(gallery.calls.isEmpty()) << "not before the next turn";
    ASSERT_TRUE(VTTest::waitUntil([&] { return gallery.calls.size() >= 4; }));
    VTTest::spinEventLoopOnce();
    // Here the order counts: the title change was raised first, yet its two batches come after
    // both file status calls.
    ASSERT_EQ(callNames(), (QStringList{"imagesAdded", "imagesRemoved", "thumbs", "images"}));
    // Only image 1 changed its status, but the call carries all three images.
    EXPECT_EQ(RecordingGallery::names(gallery.calls.first().argument), (QStringList{"a", "b", "c"}));
}

// Each change is of a type that would reach the theme otherwise, so silence shows that its own
// condition held it back: a foreign document, an image without exported info, or a theme change
// under way.
TEST_F(PreviewChangeForwarderTest, IgnoresOtherDocumentsThemeChangesAndImagesNotOnThePage)
{
    VTDocument other;
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeTitle, {}, {}, &other));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeHtmlOutputId, "x", &other));
    gallery.missing.insert(2);
    forwarder.imagePropertyChanged(imageChange(2, VTImagePropertyChangeTypeTitle));
    // Set last, so that the changes above are turned away for their own reasons; it stays set
    // while the loop runs.
    gallery.changingTheme = true;
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeTitle));
    VTTest::spinEventLoopOnce();
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(gallery.calls.isEmpty());
}

TEST_F(PreviewChangeForwarderTest, StashedChangesReplayOncePerImageAndTypeWithTheNewestValue)
{
    forwarder.disableUpdates();
    forwarder.disableUpdates();
    // Five zooms of one image, with new values from 1.0 to 5.0, must replay as one entry for "a".
    // The recorded entry holds no zoom, so the newest value is checked on the document change
    // below instead.
    for (int i = 0; i < 5; ++i)
        forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeLargeZoom, 1.0, 1.0 + i));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeHtmlOutputId, "first"));
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeHtmlOutputId, "last"));
    // Found and lost again while tracking: nothing to tell.
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeFileStatus, 1, 0));
    // Taken together the two changes lead from 1 back to 1, which is no transition, so neither
    // imagesAdded nor imagesRemoved may follow.
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeFileStatus, 0, 1));
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(gallery.calls.isEmpty());

    forwarder.enableUpdates(); // one enable ends any number of disables
    EXPECT_TRUE(forwarder.areUpdatesEnabled());
    // Exactly two calls: the zoom goes to the image batch only, and the two output id changes
    // become one document call.
    ASSERT_TRUE(VTTest::waitUntil([&] { return gallery.calls.size() == 2; }));
    for (const auto &call : gallery.calls) {
        if (call.name == QLatin1String("images")) {
            EXPECT_EQ(RecordingGallery::names(call.argument), QStringList{"a"});
        } else {
            EXPECT_EQ(call.argument.first().toMap().value(VTDocumentInfoHtmlOutputIdKey).toString(), "last");
        }
    }
}

// The stash has to remember images and not indexes. From a, b, c the list becomes new, a, b, c and
// then new, a, b; replaying the old indexes 1 and 2 would name "a" and "b" instead of "b" alone.
TEST_F(PreviewChangeForwarderTest, ReplayFollowsTheImageAfterImagesMoveOrGo)
{
    forwarder.disableUpdates();
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeLargeCrop)); // "b"
    forwarder.imagePropertyChanged(imageChange(2, VTImagePropertyChangeTypeLargeCrop)); // "c"
    gallery.addImage(QStringLiteral("new"), 0); // "b" is now at 2
    gallery.removeImage(3);                     // "c" is gone
    forwarder.enableUpdates();
    ASSERT_TRUE(VTTest::waitUntil([&] { return !gallery.calls.isEmpty(); }));
    EXPECT_EQ(RecordingGallery::names(gallery.calls.first().argument), QStringList{"b"});
}

TEST_F(PreviewChangeForwarderTest, WarnsAboutPassthroughOnlyWhenTheUserSwitchesItOn)
{
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeImagePassthrough, true));
    // Checked without running the event loop: unlike the batches, the warning is given during the
    // call itself.
    EXPECT_EQ(gallery.passthroughWarnings, 1);
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeImagePassthrough, false));
    // Undo and redo also switch the option on, but must not warn; the count stays at 1 through
    // both the switch off and this one.
    gallery.undoing = true;
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeImagePassthrough, true));
    gallery.undoing = false;
    EXPECT_EQ(gallery.passthroughWarnings, 1);

    // Switched on while tracking: warned as it happens, not again when the stash replays.
    forwarder.disableUpdates();
    forwarder.documentPropertyChanged(documentChange(VTDocumentPropertyChangeTypeImagePassthrough, true));
    forwarder.enableUpdates();
    EXPECT_EQ(gallery.passthroughWarnings, 2);
}

// Changes wait in two places, and the test fills both: "a" is in a batch due on the next turn, "b"
// is in the stash because updates are off by then. Enabling updates afterwards must find nothing
// to replay.
TEST_F(PreviewChangeForwarderTest, DiscardingDropsPendingBatchesAndTheStash)
{
    forwarder.imagePropertyChanged(imageChange(0, VTImagePropertyChangeTypeTitle));
    forwarder.disableUpdates();
    forwarder.imagePropertyChanged(imageChange(1, VTImagePropertyChangeTypeTitle));
    forwarder.discardPendingChanges();
    forwarder.enableUpdates();
    VTTest::spinEventLoopOnce();
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(gallery.calls.isEmpty());
}

} // namespace
