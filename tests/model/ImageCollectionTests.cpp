/*
 * Checks that an image collection keeps its order, its images' documents, the undo history, the
 * controller's calls and the posted notifications in step as its list is edited. The tests work on
 * a Gallery, whose images have one-letter titles, so the whole list reads as a short string and a
 * character's position is its image's index. List edits go in through the collection and are
 * checked from the outside: by that string, by the name of the undo step and by the log of the
 * recording controller. Changes to a single image take another path: the image announces them, and
 * the collection posts them again with the image's index. Undo and redo are run as well as the
 * first edit, since they have to produce the same orders and tell the controller too.
 */
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTPropertyChange.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTException.h"
#include "platform/VTValue.h"

#include "ModelTestDoubles.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <string>

using VTTest::DocumentWithUndo;
using VTTest::NotificationRecorder;
using VTTest::RecordingController;

namespace {

// A collection of images titled "A", "B", ... in a document with undo, watched by a recording
// controller.
struct Gallery {
    DocumentWithUndo doc;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();

    explicit Gallery(int count)
    {
        VTImageCollection::Images images;
        for (int i = 0; i < count; ++i)
            images.append(VTImage::create(nullptr, QString(QChar('A' + i))));
        // The document is set before the images go in, and the controller only after the history
        // is emptied. A test therefore starts with nothing to undo and an empty call log, and can
        // compare both exactly.
        collection->setDocument(&doc.document);
        collection->insertImages(images, VTIndexSet::range(0, count), false);
        doc.undo.removeAllActions();
        collection->setController(controller);
    }

    // Joins the titles in list order. Images without a title add nothing to the string, so tests
    // that insert such images check the count instead.
    QString order() const
    {
        QString titles;
        for (const std::shared_ptr<VTImage> &image : collection->images())
            titles += image->title();
        return titles;
    }
};

// The order a move should give, worked out from what it means rather than from the algorithm:
// the images left in front of the destination, then the moved ones, then the rest.
QString movedOrder(const QString &order, const VTIndexSet &indexes, qsizetype toIndex)
{
    // toIndex counts positions in the list before the move. With "ABCDE", {1, 3} and toIndex 4, B
    // and D are lifted out, A and C stay in front, E follows, and the result is "ACBDE".
    QString front, moved, back;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (indexes.contains(i))
            moved += order[i];
        else if (i < toIndex)
            front += order[i];
        else
            back += order[i];
    }
    return front + moved + back;
}

} // namespace

TEST(VTImageCollection, EveryMoveOfFiveImagesUndoesAndRedoesToTheSameOrders)
{
    const QString original = QStringLiteral("ABCDE");
    // Each mask from 1 to 31 is one non-empty subset of the five images, bit i standing for index
    // i. With six destinations each, that makes 186 moves, including those whose destination lies
    // inside or next to the moved images.
    for (int mask = 1; mask < 32; ++mask) {
        VTIndexSet indexes;
        for (int i = 0; i < 5; ++i) {
            if (mask & (1 << i))
                indexes.add(i);
        }
        for (qsizetype toIndex = 0; toIndex <= 5; ++toIndex) {
            SCOPED_TRACE(indexes.toString().toStdString() + " to " + std::to_string(toIndex));
            // A new gallery for each move keeps the history and the call log to that move alone,
            // so the four calls below can be counted.
            Gallery gallery(5);
            const QString expected = movedOrder(original, indexes, toIndex);
            // Where the moved run starts once its images are lifted out. For {1, 3} to 4, both
            // indexes lie below 4, so the run lands at 4 - 2 = 2.
            const qsizetype landing = toIndex - indexes.countOfIndexesBelow(toIndex);

            gallery.collection->moveImages(indexes, toIndex);
            ASSERT_EQ(gallery.order(), expected);
            EXPECT_EQ(gallery.doc.undo.undoActionName(), "Move Images");

            gallery.doc.undo.undo();
            ASSERT_EQ(gallery.order(), original);
            gallery.doc.undo.redo();
            ASSERT_EQ(gallery.order(), expected);
            gallery.doc.undo.undo();
            ASSERT_EQ(gallery.order(), original);

            const std::string set = RecordingController::str(indexes);
            // One call each for the move, undo, redo and second undo. The assertion stops the test
            // before the log is indexed if any is absent.
            ASSERT_EQ(gallery.controller->calls.size(), 4u);
            EXPECT_EQ(gallery.controller->calls[0], "didMove " + set + " to " + std::to_string(toIndex));
            // An undo is told as the opposite kind of move: a run that starts at the landing index
            // is spread back to the original indexes.
            EXPECT_EQ(gallery.controller->calls[1], "didMove from " + std::to_string(landing) + " to " + set);
            // For the redo only the moved set is compared. The destination it reports is left
            // open, while the resulting order was already checked above.
            EXPECT_EQ(gallery.controller->calls[2].rfind("didMove " + set + " to ", 0), 0u)
                << gallery.controller->calls[2];
            EXPECT_EQ(gallery.controller->calls[3], gallery.controller->calls[1]);
        }
    }
}

TEST(VTImageCollection, RemovingAndUndoingRestoresOrderAndDocuments)
{
    Gallery gallery(4);
    // Holding the images here keeps them alive after they leave the list, so their documents can
    // be read and the undo can be shown to bring back the same objects, not copies.
    const std::shared_ptr<VTImage> b = gallery.collection->imageAtIndex(1);
    const std::shared_ptr<VTImage> d = gallery.collection->imageAtIndex(3);

    gallery.collection->removeImages({1, 3});
    EXPECT_EQ(gallery.order(), "AC");
    EXPECT_EQ(b->document(), nullptr);
    EXPECT_EQ(d->document(), nullptr);
    EXPECT_EQ(gallery.doc.undo.undoActionName(), "Remove Images");

    gallery.doc.undo.undo();
    EXPECT_EQ(gallery.order(), "ABCD");
    EXPECT_EQ(gallery.collection->imageAtIndex(1), b);
    EXPECT_EQ(b->document(), &gallery.doc.document);
    EXPECT_EQ(d->document(), &gallery.doc.document);

    gallery.doc.undo.redo();
    EXPECT_EQ(gallery.order(), "AC");
    // The undo of a removal shows up as a single didAdd at the old indexes, while the redo runs
    // through the same willRemove and didRemove pair as the first removal.
    const std::vector<std::string> expected = {"willRemove {1, 3}", "didRemove {1, 3}", "didAdd 2 at {1, 3}",
                                               "willRemove {1, 3}", "didRemove {1, 3}"};
    EXPECT_EQ(gallery.controller->calls, expected);
}

TEST(VTImageCollection, CountsAreAnnouncedAfterEveryChangeEvenOfAnEmptyCollection)
{
    Gallery gallery(0);
    QStringList announced;
    // Both handlers read the collection when the signal arrives, not a value passed along, so the
    // texts also show that the list is already up to date by then.
    QObject::connect(gallery.collection.get(), &VTImageCollection::hasImagesChanged,
                     [&] { announced << QStringLiteral("has %1").arg(gallery.collection->hasImages()); });
    QObject::connect(gallery.collection.get(), &VTImageCollection::imageCountChanged,
                     [&] { announced << QStringLiteral("count %1").arg(gallery.collection->imageCount()); });

    // There is nothing to remove, yet both signals are expected and an undo step is named.
    gallery.collection->removeAllImages(true);
    EXPECT_EQ(announced, QStringList({"has 0", "count 0"}));
    EXPECT_EQ(gallery.doc.undo.undoActionName(), "Remove Images");

    // A null alias still makes an image, so two of them give a count of 2, announced once for the
    // whole insertion and not once per image.
    gallery.collection->insertFileAliases({nullptr, nullptr}, 0);
    EXPECT_EQ(announced.mid(2), QStringList({"has 1", "count 2"}));
    EXPECT_EQ(gallery.doc.undo.undoActionName(), "Insert Images");
}

TEST(VTImageCollection, InsertedReferencesTakeTheirPropertiesAndUndoRemovesThem)
{
    Gallery gallery(2);
    const QVariantMap properties{
        {VTImageInfoTitleKey, QStringLiteral("dropped")},
        {VTImageInfoThumbScaleKey, 0.1},
        {VTImageInfoThumbOffsetKey, QPointF(3, 4)},
        {VTImageInfoThumbRotationKey, 90},
        {VTImageInfoThumbCropKey, QSizeF(100, 50)},
        {VTImageInfoLargeScaleKey, 0},
        {VTImageInfoLinkURLKey, 12}, // not a string: taken as absent
    };
    // One map goes with each alias, in order: the first image takes the properties and the second
    // gets an empty map, which leaves its title null.
    gallery.collection->insertFileAliases({nullptr, nullptr}, 1, {properties, {}}, true);

    EXPECT_EQ(gallery.collection->imageCount(), 4u);
    const std::shared_ptr<VTImage> dropped = gallery.collection->imageAtIndex(1);
    EXPECT_EQ(dropped->title(), "dropped");
    // The scale passes through single precision, so 0.1 comes back as the double nearest to 0.1f,
    // and a comparison with 0.1 would fail.
    EXPECT_EQ(dropped->thumbZoom(), double(0.1f));
    EXPECT_EQ(dropped->thumbOffset(), QPointF(3, 4));
    EXPECT_EQ(dropped->thumbRotation(), 90);
    EXPECT_EQ(dropped->thumbCrop(), QSizeF(100, 50));
    // A scale of 0 in the map gives a zoom of 1.
    EXPECT_EQ(dropped->largeZoom(), 1.0);
    EXPECT_EQ(dropped->largeCrop(), QSizeF(0, 0));
    EXPECT_TRUE(dropped->linkURL().isNull());
    EXPECT_EQ(dropped->document(), &gallery.doc.document);
    EXPECT_EQ(dropped->fileStatus(), VTImageFileStatusMissing);
    EXPECT_TRUE(gallery.collection->imageAtIndex(2)->title().isNull());
    // The two images the gallery started with have no file either, so they count as missing along
    // with the two inserted ones.
    EXPECT_EQ(gallery.collection->missingImageCount(), 4);

    gallery.doc.undo.undo();
    EXPECT_EQ(gallery.order(), "AB");
    const std::vector<std::string> expected = {"didAdd 2 at {1, 2}", "willRemove {1, 2}", "didRemove {1, 2}"};
    EXPECT_EQ(gallery.controller->calls, expected);
}

TEST(VTImageCollection, QuietChangesTellTheControllerNothing)
{
    Gallery gallery(3);
    // Index 3 equals the count, which is the last place an insertion may go. One image in and one
    // out leave the count at 3, and the false at the end of each call is what keeps the controller
    // out of it.
    gallery.collection->insertFileAliases({nullptr}, 3, {}, false);
    gallery.collection->moveImages({0}, 2, false);
    gallery.collection->moveImages(1, {0}, false);
    gallery.collection->removeImages({0}, false);
    EXPECT_TRUE(gallery.controller->calls.empty());
    EXPECT_EQ(gallery.collection->imageCount(), 3u);
}

TEST(VTImageCollection, IndexesOutsideTheListAreRefusedWithoutAChange)
{
    struct Case { const char *name; std::function<void(VTImageCollection &)> run; };
    // With three images the valid indexes are 0 to 2, and 3 is valid only as a destination. Some
    // cases mix good and bad indexes: removing {1, 3} must not take out image 1 before 3 is
    // refused, and a run of two from 2 would need index 3.
    const Case cases[] = {
        {"insert past the end", [](VTImageCollection &c) { c.insertFileAliases({nullptr}, 4); }},
        {"insert with too few indexes", [](VTImageCollection &c) { c.insertFileAliases({nullptr, nullptr}, VTIndexSet{0}); }},
        {"insert with mismatched properties",
         [](VTImageCollection &c) { c.insertFileAliases({nullptr, nullptr}, 0, {QVariantMap()}, true); }},
        {"remove past the end", [](VTImageCollection &c) { c.removeImages({1, 3}); }},
        {"move past the end", [](VTImageCollection &c) { c.moveImages({0}, 4); }},
        {"move a run past the end", [](VTImageCollection &c) { c.moveImages(2, {0, 1}); }},
        {"spread to past the end", [](VTImageCollection &c) { c.moveImages(0, {2, 3}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Gallery gallery(3);
        EXPECT_THROW(c.run(*gallery.collection), VTException);
        EXPECT_EQ(gallery.order(), "ABC");
        EXPECT_FALSE(gallery.doc.undo.canUndo());
        EXPECT_TRUE(gallery.controller->calls.empty());
    }
}

TEST(VTImageCollection, RepostsChangesOfItsOwnImagesWithTheirIndex)
{
    Gallery gallery(3);
    Gallery other(2);
    // Listens for the notification from any sender, so the total at the end also shows that the
    // loose image caused none.
    NotificationRecorder reposts(VTImagePropertyChangedNotification);

    gallery.collection->imageAtIndex(2)->setThumbRotation(90);
    other.collection->imageAtIndex(0)->setTitle(QStringLiteral("elsewhere"));
    // This image shares the gallery's document but is not in its list; belonging to the document
    // alone must not lead to a re-post.
    const std::shared_ptr<VTImage> loose = VTImage::create();
    loose->setDocument(&gallery.doc.document);
    loose->setTitle(QStringLiteral("not in any collection"));

    std::vector<VTNotification> fromGallery;
    for (const VTNotification &n : reposts.notifications) {
        if (n.object() == VTNotificationSender(gallery.collection))
            fromGallery.push_back(n);
    }
    ASSERT_EQ(fromGallery.size(), 1u);
    const QVariantMap &info = fromGallery[0].userInfo();
    EXPECT_EQ(info.size(), 5);
    EXPECT_EQ(info.value(VTPropertyChangeImageIndexKey).toULongLong(), 2u);
    EXPECT_EQ(info.value(VTPropertyChangeTypeKey).toString(), VTImagePropertyChangeTypeThumbRotation);
    EXPECT_TRUE(VTValue::equal(info.value(VTPropertyChangeNewKey), VTValue::fromInteger(90)));
    EXPECT_EQ(reposts.notifications.size(), 2u) << "only the two collections' own images are re-posted";
}

TEST(VTImageCollection, RepostedIndexesFollowInsertionsRemovalsMovesAndUndo)
{
    // Every image's re-posted index, and indexOfImage, after each change of the list: an index
    // remembered from before the change would name another image.
    Gallery gallery(5);
    const auto image = [](const char *title) { return VTImage::create(nullptr, QString::fromLatin1(title)); };
    struct Step {
        const char *name;
        std::function<void()> run;
        const char *order;
    };
    VTImageCollection &collection = *gallery.collection;
    // The steps run in order, each starting from the list the one before it left. Insertion
    // indexes are positions in the finished list: G and H at {2, 5} turn "FABCDE" into "FAGBCHDE".
    // Spreading works likewise: H and E leave the front of "HEFGCD" and end up at 3 and 5, giving
    // "FGCHDE".
    const std::vector<Step> steps = {
        {"insert at the front", [&] { collection.insertImages({image("F")}, {0}); }, "FABCDE"},
        {"insert two apart", [&] { collection.insertImages({image("G"), image("H")}, {2, 5}); }, "FAGBCHDE"},
        {"remove two", [&] { collection.removeImages({1, 3}); }, "FGCHDE"},
        {"move two to the front", [&] { collection.moveImages({3, 5}, 0); }, "HEFGCD"},
        {"spread them back", [&] { collection.moveImages(0, {3, 5}); }, "FGCHDE"},
        {"undo the spread", [&] { gallery.doc.undo.undo(); }, "HEFGCD"},
        {"undo the move and the removal", [&] {
             gallery.doc.undo.undo();
             gallery.doc.undo.undo();
         }, "FAGBCHDE"},
        {"replace the list", [&] { collection.setImages({image("X"), image("Y")}); }, "XY"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // Ends the step's undo group, so that a later undo() takes back one step and not several
        // together.
        gallery.doc.undo.closeAllGroups();
        ASSERT_EQ(gallery.order(), QString::fromLatin1(step.order));
        // The checks' own changes stay out of the history the steps undo.
        gallery.doc.undo.disableUndoRegistration();
        for (qsizetype i = 0; i < qsizetype(collection.imageCount()); ++i) {
            const std::shared_ptr<VTImage> shown = collection.imageAtIndex(i);
            EXPECT_EQ(collection.indexOfImage(shown.get()), i);
            NotificationRecorder reposts(VTImagePropertyChangedNotification);
            // Many images are given 90 again in later steps, so this relies on the setter posting
            // even when the value stays the same.
            shown->setThumbRotation(90);
            ASSERT_EQ(reposts.notifications.size(), 1u) << i;
            EXPECT_EQ(reposts.notifications[0].userInfo().value(VTPropertyChangeImageIndexKey).toLongLong(), i);
        }
        gallery.doc.undo.enableUndoRegistration();
    }
    const std::shared_ptr<VTImage> stranger = VTImage::create();
    EXPECT_EQ(collection.indexOfImage(stranger.get()), VTNotFound);
}

TEST(VTImageCollection, PostingOffSilencesTheCollectionAndItsImages)
{
    Gallery gallery(2);
    gallery.collection->setShouldPostNotifications(false);
    // Inserted while posting is off, this image has to take over the collection's silence, and its
    // voice again when posting is turned back on.
    gallery.collection->insertFileAliases({nullptr}, 2);
    NotificationRecorder privateChanges(VTPrivateImagePropertyChangedNotification);
    NotificationRecorder reposts(VTImagePropertyChangedNotification);

    gallery.collection->imageAtIndex(0)->setTitle(QStringLiteral("x"));
    gallery.collection->imageAtIndex(2)->setTitle(QStringLiteral("inserted while quiet"));
    // The images' own notifications stop too, not just the collection's re-posts of them.
    EXPECT_TRUE(privateChanges.notifications.empty());
    EXPECT_TRUE(reposts.notifications.empty());

    gallery.collection->setShouldPostNotifications(true);
    gallery.collection->imageAtIndex(2)->setTitle(QStringLiteral("y"));
    EXPECT_EQ(reposts.notifications.size(), 1u);
}

TEST(VTImageCollection, CopyHoldsCopiedImagesAndTheDocumentGoesToEveryImage)
{
    Gallery gallery(2);
    const std::shared_ptr<VTImageCollection> copy = gallery.collection->copy();
    ASSERT_EQ(copy->imageCount(), 2u);
    EXPECT_NE(copy->imageAtIndex(0), gallery.collection->imageAtIndex(0));
    EXPECT_EQ(copy->imageAtIndex(1)->title(), "B");
    // A copy starts without a document or controller, and the document it is given later reaches
    // its own images only, leaving the originals with theirs.
    EXPECT_EQ(copy->imageAtIndex(0)->document(), nullptr);
    EXPECT_EQ(copy->controller(), nullptr);

    DocumentWithUndo exportDoc;
    copy->setDocument(&exportDoc.document);
    EXPECT_EQ(copy->imageAtIndex(1)->document(), &exportDoc.document);
    EXPECT_EQ(gallery.collection->imageAtIndex(1)->document(), &gallery.doc.document);
    // Neither copying nor giving the copy a document may leave a step in the original document's
    // history.
    EXPECT_FALSE(gallery.doc.undo.canUndo());
}

TEST(VTImageCollection, UpdatingAnItemTitleIsOneNamedStep)
{
    Gallery gallery(2);
    gallery.collection->updateTitleForItem(1, QStringLiteral("Renamed"));
    EXPECT_EQ(gallery.order(), "ARenamed");
    EXPECT_EQ(gallery.doc.undo.undoActionName(), "Change Title");
    // A single undo brings the old title back, so the rename and its action name form one step.
    gallery.doc.undo.undo();
    EXPECT_EQ(gallery.order(), "AB");
}
