/*
 * Tests how an item's metadata view lays out its content, names its controls and passes edits on.
 * Typed text stays in the field until the edit ends; then it travels through the item to the
 * VTImage and becomes an undo step, while undo and changes made elsewhere travel back into the
 * fields. The fixture builds this chain from collection through controller and view contents to
 * the view, and takes it apart starting at the view. A separate pixel test covers the path with a
 * rectangular hole.
 */
#include "browser/VTBezierPathAdditions.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"

#include "model/ModelTestDoubles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

TEST(CutOutPath, FillingLeavesTheCutRectangleUnpaintedUnderBothRules)
{
    const QRectF cut(10, 10, 20, 20);
    const QRectF outer(0, 0, 100, 100);
    // Odd-even filling leaves a hole wherever two outlines nest, but winding filling does so only
    // where the outlines' directions cancel out. Trying both also checks the direction of the
    // inner outline.
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        QPainterPath path = bezierPathByCuttingRect(cut, outer);
        path.setFillRule(rule);
        QImage canvas(100, 100, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.fillPath(path, Qt::black);
        painter.end();
        int paintedInside = 0;
        int unpaintedOutside = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool painted = qAlpha(canvas.pixel(x, y)) != 0;
                // Pixel centres never fall on the cut's edge: column 9 is tested at 9.5 and lies
                // outside, column 10 at 10.5 and lies inside. That leaves 20 x 20 = 400 pixels
                // inside and 9600 outside, with no doubtful ones.
                if (cut.contains(QPointF(x + 0.5, y + 0.5)))
                    paintedInside += painted;
                else
                    unpaintedOutside += !painted;
            }
        }
        EXPECT_EQ(paintedInside, 0) << "fill rule " << rule;
        EXPECT_EQ(unpaintedOutside, 0) << "fill rule " << rule;
    }
}

TEST(MetadataViewLayout, AMaximumWidthCentresTheContentAndZeroFills)
{
    VTItemMetadataView view;
    view.resize(900, 112);
    // Qt holds back the resize event of a hidden widget until it is shown, so the view must be
    // visible for each later resize to lay out the content at once.
    view.show();
    view.setSubviewMaxWidth(600);
    // The spare width is shared between both sides: (900 - 600) / 2 = 150.
    EXPECT_EQ(view.contentView()->geometry(), QRect(150, 0, 600, 112));
    // Narrower than the maximum, the content takes the full 500 and starts at 0; the margin must
    // not turn negative.
    view.resize(500, 112);
    EXPECT_EQ(view.contentView()->geometry(), QRect(0, 0, 500, 112));
    view.setSubviewMaxWidth(0);
    view.resize(900, 112);
    EXPECT_EQ(view.contentView()->geometry(), QRect(0, 0, 900, 112));

    VTItemMetadataView withoutThumbnail(false);
    EXPECT_FALSE(withoutThumbnail.showsImageView());
    // Without a thumbnail the accessor returns null, so callers have to check before using it.
    EXPECT_EQ(withoutThumbnail.imageView(), nullptr);
}

TEST(MetadataViewLayout, IconButtonsAndFieldsHaveNames)
{
    VTItemMetadataView view;
    EXPECT_FALSE(view.relocateButton()->accessibleName().isEmpty());
    EXPECT_FALSE(view.revealButton()->accessibleName().isEmpty());
    EXPECT_FALSE(view.relocateButton()->icon().isNull());
    // The fields are of different widget classes, and a braced list needs one common type for the
    // loop, hence the casts.
    for (QWidget *field : {static_cast<QWidget *>(view.titleField()), static_cast<QWidget *>(view.descriptionField()),
                           static_cast<QWidget *>(view.linkField())})
        EXPECT_FALSE(field->accessibleName().isEmpty()) << field->objectName().toStdString();
}

// One image in a collection with undo, tied to its item as the document ties them.
class MetadataViewEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The document is set before the image goes in, and the controller gets its collection
        // before the view asks for item 0, which exists only once the contents are filled.
        collection->setDocument(&doc.document);
        collection->insertImages({VTImage::create(nullptr, QStringLiteral("Harbour"))}, VTIndexSet{0}, false);
        controller->setImageCollection(collection, [] { return nullptr; });
        controller->setViewContents(contents);
        // Clears whatever the set-up registered, so that canUndo() in a test speaks of that test's
        // own edits.
        doc.undo.removeAllActions();
        view.setObjectValue(contents->itemAtIndex(0));
        view.resize(700, 112);
        view.show();
        // A fatal failure here makes the test body be skipped, so no test types into a window that
        // never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void TearDown() override
    {
        // The view lets go of its item first, while the contents that supplied it are still
        // connected.
        view.setObjectValue(nullptr);
        controller->setViewContents(nullptr);
        controller->setImageCollection(nullptr);
    }

    VTImage &image() { return *collection->images().at(0); }

    // Declared first and so destroyed last: the collection holds a pointer to this document.
    VTTest::DocumentWithUndo doc;
    std::shared_ptr<VTImageCollection> collection = VTImageCollection::create();
    std::shared_ptr<VTItemViewContents> contents = std::make_shared<VTItemViewContents>();
    std::shared_ptr<VTItemArrayController> controller = VTItemArrayController::create();
    VTItemMetadataView view;
};

TEST_F(MetadataViewEditing, ATitleTypedAndEndedIsOneUndoStepOnTheImage)
{
    EXPECT_EQ(view.titleField()->text(), QStringLiteral("Harbour"));
    view.titleField()->setFocus();
    // With the old text selected, the first key replaces it instead of adding to "Harbour".
    view.titleField()->selectAll();
    QTest::keyClicks(view.titleField(), QStringLiteral("Dawn"));
    // Nothing reaches the image while the user types.
    EXPECT_EQ(image().title(), QStringLiteral("Harbour"));
    QTest::keyClick(view.titleField(), Qt::Key_Return);
    EXPECT_EQ(image().title(), QStringLiteral("Dawn"));

    ASSERT_TRUE(doc.undo.canUndo());
    // Four keys and Return were pressed, yet one undo brings back "Harbour" and leaves nothing
    // more to undo.
    doc.undo.undo();
    EXPECT_EQ(image().title(), QStringLiteral("Harbour"));
    EXPECT_EQ(view.titleField()->text(), QStringLiteral("Harbour"));
    EXPECT_FALSE(doc.undo.canUndo());
}

TEST_F(MetadataViewEditing, DescriptionAndLinkReachTheImageWhenEditingEnds)
{
    view.descriptionField()->setFocus();
    QTest::keyClicks(view.descriptionField(), QStringLiteral("Boats at rest"));
    EXPECT_TRUE(image().imageDescription().isEmpty());
    view.linkField()->setFocus(); // leaving the description ends its edit
    EXPECT_EQ(image().imageDescription(), QStringLiteral("Boats at rest"));
    QTest::keyClicks(view.linkField(), QStringLiteral("https://example.org"));
    // Showing another item ends the edit in progress on the first.
    view.setObjectValue(nullptr);
    // The pending link must be written to the old item before the view lets go of it; otherwise
    // the typed text would be lost.
    EXPECT_EQ(image().linkURL(), QStringLiteral("https://example.org"));
    EXPECT_TRUE(view.linkField()->text().isEmpty());

    // And a change made elsewhere shows in the fields.
    view.setObjectValue(contents->itemAtIndex(0));
    // The change is made on the image itself, so it has to pass through the item to reach the
    // field.
    image().setTitle(QStringLiteral("Night"));
    EXPECT_EQ(view.titleField()->text(), QStringLiteral("Night"));
}

TEST_F(MetadataViewEditing, ReadOnlyFollowsTheBindeeAndButtonsReachTheDelegate)
{
    struct Delegate : VTItemMetadataViewDelegate {
        QList<VTGridViewItem *> relocated;
        QList<VTGridViewItem *> shown;
        void relocateItemImage(VTGridViewItem *item) override { relocated.append(item); }
        void showItemInFileManager(VTGridViewItem *item) override { shown.append(item); }
    } delegate;
    view.setDelegate(&delegate);
    VTItemView source(contents.get()); // the list is the rows' bindee
    view.setReadOnlyBindee(&source);
    // The flag is set on the list, not on the view, and must arrive in the view and its fields by
    // way of the bindee.
    source.setReadOnly(true);
    EXPECT_TRUE(view.readOnly());
    EXPECT_TRUE(view.titleField()->isReadOnly());
    view.relocateButton()->click();
    view.revealButton()->click();
    // Relocating changes the image and is held back while read-only; revealing changes nothing and
    // still reaches the delegate.
    EXPECT_TRUE(delegate.relocated.isEmpty());
    EXPECT_EQ(delegate.shown, QList<VTGridViewItem *>{contents->itemAtIndex(0)});
    source.setReadOnly(false);
    view.relocateButton()->click();
    EXPECT_EQ(delegate.relocated, QList<VTGridViewItem *>{contents->itemAtIndex(0)});
    EXPECT_FALSE(view.titleField()->isReadOnly());

    // An item that goes takes the fields' editing along: typing would reach nothing.
    contents->removeItems(VTIndexSet{0});
    // The test never clears the view's item itself: removing it from the contents has to do that.
    EXPECT_FALSE(view.objectValue());
    EXPECT_TRUE(view.titleField()->isReadOnly());
    EXPECT_TRUE(view.descriptionField()->isReadOnly());
    EXPECT_TRUE(view.linkField()->isReadOnly());
}

} // namespace
