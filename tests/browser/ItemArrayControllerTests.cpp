/*
 * Drives the controller that keeps a collection of images and the views' item list in step, and
 * checks what crosses between them. Most tests build a small window, change one side, then compare
 * the titles on both sides, the number of redraws, the calls the theme received and the undo
 * stack. Undo and redo run through the same checks, with the counters reset before each step so
 * that a count belongs to that step alone. The later tests cover attaching, replacing and
 * detaching either side, where images must survive although items come and go.
 */
#include "browser/VTItemViewContents.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTItemArrayController.h"
#include "platform/VTArrayAdditions.h"
#include "platform/VTBinding.h"

#include "RecordingThemeDocument.h"
#include "model/ModelTestDoubles.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <string>
#include <vector>

using VTTest::DocumentWithUndo;
using VTTest::RecordingThemeDocument;
using Calls = std::vector<std::string>;

// Readable failure messages for the title strings the tests compare.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// A document window in miniature: a collection of images titled "A", "B", ... with undo, the
// views' item list and a theme, all tied together by the controller. Counts the changes of the
// item list the views would redraw for.
struct Window {
    // Members are destroyed in reverse order, so the document declared first outlives the
    // collection that was given a pointer to it.
    DocumentWithUndo doc;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<VTItemViewContents> contents = std::make_shared<VTItemViewContents>();
    std::shared_ptr<VTItemArrayController> controller = VTItemArrayController::create();
    RecordingThemeDocument theme;
    int viewChanges = 0;

    // Attaches everything in the order the tests rely on, then clears the undo stack and the
    // theme's calls so that a test starts from zero. The lambdas capture this, so a Window has to
    // stay where it was built.
    explicit Window(int count)
    {
        VTImageCollection::Images images;
        for (int i = 0; i < count; ++i)
            images.append(VTImage::create(nullptr, QString(QChar('A' + i))));
        collection->setDocument(&doc.document);
        collection->insertImages(images, VTIndexSet::range(0, count), false);
        // Drops whatever filling the collection registered; the tests read canUndo() being false
        // after one undo as proof that an edit made a single step.
        doc.undo.removeAllActions();

        // One entry per image, so the tests see that the array reaching the theme is current.
        controller->setThumbnailInfoArrayBuilder(
            [this] { return QVariantList(qsizetype(collection->imageCount()), QVariant()); });
        controller->setImageCollection(collection, [this] { return &theme; });
        controller->setViewContents(contents);
        theme.calls.clear();
        // Connected last, so the filling of the item list by setViewContents() is not counted as a
        // redraw.
        QObject::connect(contents.get(), &VTItemViewContents::contentItemsChanged, [this] { ++viewChanges; });
    }

    ~Window()
    {
        // Detaches while the theme is still alive: it is declared after the controller and so
        // destroyed before it, and the controller holds a lambda that returns its address.
        controller->setViewContents(nullptr);
        controller->setImageCollection(nullptr);
    }

    // Joins the titles in collection order, so one string such as "AXYB" shows both which images
    // there are and where they stand.
    QString imageTitles() const
    {
        QString titles;
        for (const std::shared_ptr<VTImage> &image : collection->images())
            titles += image->title();
        return titles;
    }

    QString itemTitles() const { return titlesOf(*contents); }

    static QString titlesOf(const VTItemViewContents &contents)
    {
        QString titles;
        for (VTGridViewItem *item : contents.contentItems())
            titles += item->title();
        return titles;
    }

    // Every item follows the image at its own index, and only that one.
    void expectPairsInStep()
    {
        // A failed ASSERT leaves this helper but not the calling test; here it keeps the loops
        // from indexing past the shorter side.
        ASSERT_EQ(contents->itemCount(), qsizetype(collection->imageCount()));
        // All links are written before any is read, so a stray binding shows: an item 0 that also
        // followed image 1 would end up with "link1". This overwrites the images' links, so the
        // tests call it last.
        for (qsizetype i = 0; i < contents->itemCount(); ++i)
            collection->imageAtIndex(i)->setLinkURL(QStringLiteral("link%1").arg(i));
        for (qsizetype i = 0; i < contents->itemCount(); ++i)
            EXPECT_EQ(contents->itemAtIndex(i)->linkURL(), QStringLiteral("link%1").arg(i)) << "item " << i;
    }

    // Starts a new counting period; without it the counts of an undo would include those of the
    // edit before it.
    void reset()
    {
        viewChanges = 0;
        theme.calls.clear();
    }
};

// Builds count null references, for items that have no file behind them.
VTFileReferences noFiles(int count)
{
    return VTFileReferences(count, nullptr);
}

// The scale of 2.0 differs from the 1.0 an image has by default, so a test can tell whether the
// properties were applied.
QVariantMap titled(const QString &title)
{
    return {{VTImageInfoTitleKey, title}, {VTImageInfoThumbScaleKey, 2.0}};
}

} // namespace

TEST(ItemArrayController, DropUndoneAndRedoneCrossesOnceEachStep)
{
    Window window(2);
    // Inserting at 1 puts X and Y between A and B.
    window.contents->insertItems(noFiles(2), {titled("X"), titled("Y")}, 1, true);

    EXPECT_EQ(window.imageTitles(), "AXYB");
    EXPECT_EQ(window.itemTitles(), "AXYB");
    EXPECT_EQ(window.collection->imageAtIndex(1)->thumbZoom(), 2.0);
    EXPECT_EQ(window.viewChanges, 1);
    // The number is the length of the array the theme receives after the change: two images plus
    // two dropped make 4, and the undo below brings it back to 2.
    EXPECT_EQ(window.theme.calls, Calls({"imagesAdded 4"}));
    EXPECT_EQ(window.doc.undo.undoActionName(), "Insert Images");

    window.reset();
    window.doc.undo.undo();
    EXPECT_EQ(window.imageTitles(), "AB");
    EXPECT_EQ(window.itemTitles(), "AB");
    EXPECT_EQ(window.viewChanges, 1);
    EXPECT_EQ(window.theme.calls, Calls({"imagesRemoved 2"}));
    // Nothing is left to undo, so the drop of two images was registered as one step, not one per
    // image or one per side.
    EXPECT_FALSE(window.doc.undo.canUndo());

    window.reset();
    window.doc.undo.redo();
    EXPECT_EQ(window.imageTitles(), "AXYB");
    EXPECT_EQ(window.itemTitles(), "AXYB");
    EXPECT_EQ(window.viewChanges, 1);
    EXPECT_EQ(window.theme.calls, Calls({"imagesAdded 4"}));
    // Redo selects the items it put back, at the indexes they took in the drop.
    EXPECT_EQ(window.contents->selectedItemIndexes(), QList<qsizetype>({1, 2}));
    EXPECT_FALSE(window.doc.undo.canRedo());
    window.expectPairsInStep();
}

TEST(ItemArrayController, DropWithMismatchedPropertiesGivesDefaultImages)
{
    Window window(1);
    // Two files come with one property map. The lists cannot be paired, so neither new image takes
    // the title's map: even the first keeps the default scale of 1.0 instead of 2.0.
    window.contents->insertItems(noFiles(2), {titled("X")}, 1, true);

    ASSERT_EQ(window.collection->imageCount(), 3u);
    for (qsizetype i : {1, 2}) {
        EXPECT_EQ(window.collection->imageAtIndex(i)->thumbZoom(), 1.0);
        EXPECT_EQ(window.contents->itemAtIndex(i)->thumbZoom(), 1.0);
        EXPECT_EQ(window.contents->itemAtIndex(i)->fileStatus(), VTImageFileStatusMissing);
    }
}

TEST(ItemArrayController, MovesCrossOnceEachStep)
{
    struct Case {
        const char *name;
        std::function<void(VTItemViewContents &)> move;
        QString moved;
    };
    // Both moves start from ABCD. In the first, the target 3 counts positions before the move, so
    // A and B land in front of D: CABD. In the second, the run starting at 1 is B and C, as long
    // as the index set, and the indexes are final positions: B goes to 0, C to 3, and A and D fill
    // the gaps: BADC.
    const std::vector<Case> cases{
        {"to one index", [](VTItemViewContents &c) { c.moveItems(VTIndexSet{0, 1}, 3, true); }, "CABD"},
        {"a run out to indexes", [](VTItemViewContents &c) { c.moveItems(1, VTIndexSet{0, 3}, true); }, "BADC"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh window per case keeps the first move's order and undo stack out of the second.
        Window window(4);
        test.move(*window.contents);
        EXPECT_EQ(window.imageTitles(), test.moved);
        EXPECT_EQ(window.itemTitles(), test.moved);
        EXPECT_EQ(window.viewChanges, 1);
        EXPECT_EQ(window.theme.calls, Calls({"imagesMoved 4"}));

        window.reset();
        window.doc.undo.undo();
        EXPECT_EQ(window.imageTitles(), "ABCD");
        EXPECT_EQ(window.itemTitles(), "ABCD");
        EXPECT_EQ(window.viewChanges, 1);
        EXPECT_EQ(window.theme.calls, Calls({"imagesMoved 4"}));
        // The move was one undo step, however many items it carried.
        EXPECT_FALSE(window.doc.undo.canUndo());

        window.reset();
        window.doc.undo.redo();
        EXPECT_EQ(window.imageTitles(), test.moved);
        EXPECT_EQ(window.itemTitles(), test.moved);
        EXPECT_EQ(window.viewChanges, 1);
        EXPECT_EQ(window.theme.calls, Calls({"imagesMoved 4"}));
        window.expectPairsInStep();
    }
}

TEST(ItemArrayController, RemoveUndoneAndRedoneCrossesOnceEachStep)
{
    Window window(3);
    // Index 1 is B, which leaves two images, the number the theme is given below.
    window.contents->removeItems(VTIndexSet{1}, true);
    EXPECT_EQ(window.imageTitles(), "AC");
    EXPECT_EQ(window.itemTitles(), "AC");
    EXPECT_EQ(window.viewChanges, 1);
    EXPECT_EQ(window.theme.calls, Calls({"imagesRemoved 2"}));
    EXPECT_EQ(window.doc.undo.undoActionName(), "Remove Images");

    window.reset();
    window.doc.undo.undo();
    EXPECT_EQ(window.imageTitles(), "ABC");
    EXPECT_EQ(window.itemTitles(), "ABC");
    EXPECT_EQ(window.viewChanges, 1);
    EXPECT_EQ(window.theme.calls, Calls({"imagesAdded 3"}));
    // The undo selects the item it brought back.
    EXPECT_EQ(window.contents->selectedItemIndexes(), QList<qsizetype>({1}));
    EXPECT_FALSE(window.doc.undo.canUndo());

    window.reset();
    window.doc.undo.redo();
    EXPECT_EQ(window.imageTitles(), "AC");
    EXPECT_EQ(window.itemTitles(), "AC");
    EXPECT_EQ(window.viewChanges, 1);
    EXPECT_EQ(window.theme.calls, Calls({"imagesRemoved 2"}));
    window.expectPairsInStep();
}

TEST(ItemArrayController, TitleEditCrossesOnceWithOneUndoStep)
{
    Window window(2);
    VTGridViewItem *item = window.contents->itemAtIndex(0);
    const std::shared_ptr<VTImage> image = window.collection->imageAtIndex(0);
    int imageSets = 0, itemSets = 0;
    // Counting signals on both sides catches echoes: a change handed back and forth between item
    // and image would raise a count above one.
    QObject::connect(image.get(), &VTImage::titleChanged, [&] { ++imageSets; });
    QObject::connect(item, &VTGridViewItem::titleChanged, [&] { ++itemSets; });

    item->setTitle("Z");
    EXPECT_EQ(image->title(), "Z");
    EXPECT_EQ(imageSets, 1);
    EXPECT_EQ(window.doc.undo.undoActionName(), "Change Title");

    // The signals of the edit itself are dropped here, so the count below belongs to the undo
    // alone.
    itemSets = 0;
    window.doc.undo.undo();
    EXPECT_EQ(image->title(), "A");
    EXPECT_EQ(item->title(), "A");
    EXPECT_EQ(itemSets, 1);
    EXPECT_FALSE(window.doc.undo.canUndo());
    // A title edit does not change which images there are or their order, and the theme hears
    // nothing of it through these calls.
    EXPECT_TRUE(window.theme.calls.empty());
}

TEST(ItemArrayController, AnEditTheItemNormalisesCrossesAsStoredOnce)
{
    Window window(1);
    VTGridViewItem *item = window.contents->itemAtIndex(0);
    const std::shared_ptr<VTImage> image = window.collection->imageAtIndex(0);
    int imageSets = 0, itemSets = 0;
    QObject::connect(image.get(), &VTImage::thumbRotationChanged, [&] { ++imageSets; });
    QObject::connect(item, &VTGridViewItem::thumbRotationChanged, [&] { ++itemSets; });

    item->setThumbRotation(-90); // the item keeps 270
    EXPECT_EQ(image->thumbRotation(), 270);
    // The image is set once, straight to -90 + 360 = 270. Passing on the raw -90 first and the
    // stored value after it would count two sets and could leave a second undo step.
    EXPECT_EQ(imageSets, 1);
    EXPECT_EQ(itemSets, 1);
    window.doc.undo.undo();
    EXPECT_EQ(item->thumbRotation(), 0);
    EXPECT_FALSE(window.doc.undo.canUndo());
}

TEST(ItemArrayController, ImageChangesReachTheItemOnce)
{
    Window window(1);
    VTGridViewItem *item = window.contents->itemAtIndex(0);
    const std::shared_ptr<VTImage> image = window.collection->imageAtIndex(0);
    int zoomSets = 0, rotationSets = 0;
    QObject::connect(item, &VTGridViewItem::largeZoomChanged, [&] { ++zoomSets; });
    QObject::connect(item, &VTGridViewItem::thumbRotationChanged, [&] { ++rotationSets; });

    // These edits start at the image, the opposite direction from the two tests above, and must
    // arrive at the item without a second round.
    image->setLargeZoom(3.0);
    image->setThumbRotation(90);
    image->setImageDescription("About");
    image->setFilePath("/photos/a.jpg");

    EXPECT_EQ(item->largeZoom(), 3.0);
    EXPECT_EQ(item->thumbRotation(), 90);
    EXPECT_EQ(item->itemDescription(), "About");
    EXPECT_EQ(item->filePath(), "/photos/a.jpg");
    EXPECT_EQ(zoomSets, 1);
    EXPECT_EQ(rotationSets, 1);
    // The item only follows the image's measured size; it never writes it back.
    EXPECT_EQ(item->sourceSize(), image->sourceSize());
}

TEST(ItemArrayController, ReplacingTheViewContentsKeepsEveryImage)
{
    Window window(3);
    const auto fresh = std::make_shared<VTItemViewContents>();
    // The controller moves from one list to another without being detached first, so emptying the
    // old list must not be taken for a removal of the images.
    window.controller->setViewContents(fresh);

    EXPECT_EQ(window.imageTitles(), "ABC");
    EXPECT_EQ(Window::titlesOf(*fresh), "ABC");
    EXPECT_EQ(window.contents->itemCount(), 0);
    EXPECT_EQ(window.contents->arrayController(), nullptr);
    EXPECT_EQ(fresh->arrayController(), window.controller);
    EXPECT_FALSE(window.doc.undo.canUndo());
    // The theme gets one announcement of the whole array instead of removals and additions.
    EXPECT_EQ(window.theme.calls, Calls({"imageArrayInited"}));

    // The new list is bound, and the old one no longer hears of collection changes.
    fresh->itemAtIndex(2)->setTitle("Z");
    EXPECT_EQ(window.imageTitles(), "ABZ");
    // Only the new list may follow this removal: ABZ becomes BZ there, while the old list stays
    // empty.
    window.collection->removeImages(VTIndexSet{0});
    EXPECT_EQ(Window::titlesOf(*fresh), "BZ");
    EXPECT_EQ(window.contents->itemCount(), 0);
}

TEST(ItemArrayController, CollectionAttachedFirstFillsTheViewsWhenTheyArrive)
{
    DocumentWithUndo doc;
    const auto collection = VTImageCollection::create();
    collection->setDocument(&doc.document);
    collection->insertImages({VTImage::create(nullptr, "A"), VTImage::create(nullptr, "B")}, VTIndexSet{0, 1}, false);
    RecordingThemeDocument theme;
    const auto controller = VTItemArrayController::create();
    // With no view contents yet there are no items to show, and the theme is told nothing until
    // the views arrive below.
    controller->setImageCollection(collection, [&] { return &theme; });
    EXPECT_TRUE(theme.calls.empty());

    const auto contents = std::make_shared<VTItemViewContents>();
    controller->setViewContents(contents);
    ASSERT_EQ(contents->itemCount(), 2);
    EXPECT_EQ(contents->itemAtIndex(1)->title(), "B");
    EXPECT_EQ(contents->itemAtIndex(1)->bookmark(), nullptr);
    EXPECT_EQ(theme.calls, Calls({"imageArrayInited"}));

    // Detaches both sides while the theme that the lambda refers to is still in scope.
    controller->setViewContents(nullptr);
    controller->setImageCollection(nullptr);
}

TEST(ItemArrayController, WithoutAThemeNothingIsSent)
{
    Window window(2);
    // Attaching the same collection again without a theme function replaces the earlier one. The
    // calls are cleared afterwards, so the empty list at the end speaks for the removal and its
    // undo.
    window.controller->setImageCollection(window.collection);
    window.theme.calls.clear();
    window.contents->removeItems(VTIndexSet{0}, true);
    window.doc.undo.undo();
    EXPECT_TRUE(window.theme.calls.empty());
    EXPECT_EQ(window.itemTitles(), "AB");
}

TEST(ItemArrayController, TeardownLeavesNoLiveBinding)
{
    Window window(2);
    // A QPointer turns null when its object is destroyed, so these can tell after the teardown
    // whether the items are really gone.
    QList<QPointer<VTGridViewItem>> items;
    for (VTGridViewItem *item : window.contents->contentItems())
        items.append(item);
    ASSERT_EQ(items.size(), 2);
    const std::shared_ptr<VTImage> image = window.collection->imageAtIndex(0);

    // The collection is detached first here, the reverse of the order in Window's destructor, so
    // both orders are exercised. The items go, the images stay.
    window.controller->setImageCollection(nullptr);
    EXPECT_EQ(window.collection->controller(), nullptr);
    EXPECT_EQ(window.contents->itemCount(), 0);
    for (const QPointer<VTGridViewItem> &item : items)
        EXPECT_TRUE(item.isNull());
    // The image lives on, free of every binding: edits reach nothing and register only
    // themselves.
    image->setTitle("Z");
    EXPECT_EQ(window.imageTitles(), "ZB");

    // Detaching the views afterwards leaves the collection untouched.
    window.controller->setViewContents(nullptr);
    EXPECT_EQ(window.contents->arrayController(), nullptr);
    EXPECT_EQ(window.collection->imageCount(), 2u);
}
