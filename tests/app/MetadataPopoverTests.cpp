// The thumbnail grid's metadata popover in the window, opened from a photo's strip and typed into
// as a user does: it lives only while its photo is on screen, and what is typed into it reaches
// the photo as a step of its own, whatever closes it.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTImageButton.h"
#include "browser/VTInsertionPlacement.h"
#include "browser/VTItemControlView.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTMetadataPopover.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

using namespace VTAppTest;

namespace {

class MetadataPopoverTest : public GridWindowTest
{
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        window->resize(1200, 800);
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0)), QUrl::fromLocalFile(photos.photo(1)),
                                            QUrl::fromLocalFile(photos.photo(2))}),
                  3);
        for (qsizetype i = 0; i < 3; ++i)
            image(i)->setTitle(QStringLiteral("Photo %1").arg(i + 1));
        ASSERT_TRUE(VTTest::waitUntil([this] { return grid->layoutItems().size() == 3 && grid->isVisible(); }));
        // The imported photos are chosen: a click beside them chooses none.
        click(inWindow(grid, QPoint(grid->width() - 20, grid->height() - 20)));
        ASSERT_TRUE(contents->selectedContentItems().isEmpty());
    }

    VTImage *image(qsizetype index) const
    {
        return document->documentData()->imageCollection()->imageAtIndex(index).get();
    }
    QPoint inWindow(QWidget *widget, QPoint point) const { return widget->mapTo(window, point); }
    QPoint cellCentre(qsizetype index) const
    {
        return inWindow(grid, grid->layoutItems().at(index)->externalLayoutRect().center().toPoint());
    }
    void click(QPoint point)
    {
        QTest::mouseMove(window->windowHandle(), point);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
        VTTest::spinEventLoopOnce();
    }
    void click(QWidget *widget) { click(inWindow(widget, widget->rect().center())); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(window, key, modifiers); }
    void type(const QString &text) { typeText(window, text); }
    // Photo `index` chosen by a click on its cell, then its strip's "i" button clicked.
    VTMetadataPopover *openPopover(qsizetype index)
    {
        click(cellCentre(index));
        QTest::mouseMove(window->windowHandle(), cellCentre(index) + QPoint(1, 1));
        const bool stripShown = VTTest::waitUntil([&] {
            return grid->thumbControlView() && grid->thumbControlView()->isVisible()
                   && grid->thumbControlView()->itemIndex() == index;
        });
        EXPECT_TRUE(stripShown);
        if (!stripShown)
            return nullptr;
        click(grid->thumbControlView()->showMetadataButton());
        VTMetadataPopover *popover = grid->metadataPopover();
        EXPECT_TRUE(popover && popover->isVisible());
        return popover;
    }
    // A popover on screen anywhere in the window, gone or going.
    bool popoverShows() const
    {
        for (const VTMetadataPopover *popover : window->findChildren<VTMetadataPopover *>()) {
            if (popover->isVisible())
                return true;
        }
        return false;
    }
    // Edit > Delete chosen with the pointer.
    void chooseEditDelete()
    {
        QMenuBar *bar = window->menuBar();
        QAction *edit = nullptr;
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Edit"))
                edit = action;
        }
        ASSERT_TRUE(edit);
        click(inWindow(bar, bar->actionGeometry(edit).center()));
        QMenu *menu = edit->menu();
        ASSERT_TRUE(VTTest::waitUntil([&] { return menu->isVisible(); }));
        QAction *item = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Delete"))
                item = action;
        }
        ASSERT_TRUE(item && item->isEnabled());
        const QPoint onItem = menu->actionGeometry(item).center();
        QTest::mouseMove(menu->windowHandle(), onItem);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, onItem);
        VTTest::spinEventLoopOnce();
    }
};

// Whatever takes the popover away writes what was typed into it to its photo first, as a step
// of its own.
TEST_F(MetadataPopoverTest, WhatClosesItKeepsWhatWasTyped)
{
    const struct {
        const char *how;
        std::function<void()> close;
        qsizetype photoCount;
    } cases[] = {
        {"a click beside the photos", [this] { click(inWindow(grid, QPoint(grid->width() - 20, grid->height() - 20))); },
         3},
        {"the list panel shown by its keys",
         [this] {
             press(Qt::Key_2, Qt::ControlModifier);
             ASSERT_TRUE(waitForSwitchToEnd());
             ASSERT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList);
         },
         3},
        {"Edit > Delete from the menu bar", [this] { chooseEditDelete(); }, 2},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.how);
        if (document->visibleDocumentPanel() != VTDocumentPanelThumbnails) {
            press(Qt::Key_1, Qt::ControlModifier);
            ASSERT_TRUE(waitForSwitchToEnd());
        }
        VTMetadataPopover *popover = openPopover(1);
        ASSERT_TRUE(popover);
        QLineEdit *title = popover->metadataView()->titleField();
        click(title);
        ASSERT_EQ(QApplication::focusWidget(), title);
        click(popover->metadataView()->descriptionField());
        EXPECT_TRUE(grid->metadataPopover()) << "a click inside leaves it open";
        click(title);
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("Dunes"));

        ASSERT_NO_FATAL_FAILURE(each.close());
        EXPECT_FALSE(grid->metadataPopover());
        EXPECT_FALSE(popoverShows());
        EXPECT_EQ(contents->itemCount(), each.photoCount);
        if (each.photoCount < 3) {
            press(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(contents->itemCount(), 3) << "Undo brings the photo back";
        }
        EXPECT_EQ(image(1)->title(), QStringLiteral("Dunes"));
        EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), QStringLiteral("Undo Change Title"));
        document->undoManager()->undo();
        EXPECT_EQ(image(1)->title(), QStringLiteral("Photo 2"));
    }
}

// The photo goes by its key while its popover shows: the popover goes with it, and what is typed
// next neither edits a photo that is gone nor leaves a step behind.
TEST_F(MetadataPopoverTest, ItGoesWithItsPhoto)
{
    ASSERT_TRUE(openPopover(1));
    ASSERT_EQ(contents->selectedContentItems(), QList<qsizetype>{1});
    ASSERT_TRUE(grid->hasFocus());
    const QString lastStep = document->undoManager()->undoMenuItemTitle();

    press(Qt::Key_Delete);
    ASSERT_EQ(contents->itemCount(), 2);
    EXPECT_FALSE(grid->metadataPopover());
    EXPECT_FALSE(popoverShows());
    type(QStringLiteral("Dunes"));
    press(Qt::Key_Tab);

    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(contents->itemCount(), 3);
    EXPECT_EQ(image(1)->title(), QStringLiteral("Photo 2"));
    EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), lastStep) << "no step was added meanwhile";
}

// The grid moves under the popover, by the wheel or by photos landing before its photo: the
// popover stays beside its photo while the photo is in sight, and closes once the wheel has taken
// the photo out of sight, writing what was typed into it to the photo as a step of its own.
// Photos landing never take away the photo of a popover being typed into.
TEST_F(MetadataPopoverTest, ItFollowsItsPhotoAsTheGridMovesAndClosesOnceThePhotoIsOutOfSight)
{
    QList<QUrl> more;
    for (int i = 3; i < 24; ++i)
        more << QUrl::fromLocalFile(photos.photo(i));
    ASSERT_EQ(importAndWait(*document, more), qsizetype(more.size()));
    // Over the part of the grid in sight, at its left or right edge, wherever the popover is not.
    const auto overTheGrid = [this] {
        QWidget *inSight = grid->parentWidget();
        const QPoint left = inWindow(inSight, QPoint(60, inSight->height() / 2));
        const QPoint right = inWindow(inSight, QPoint(inSight->width() - 60, inSight->height() / 2));
        VTMetadataPopover *popover = grid->metadataPopover();
        return popover && popover->geometry().contains(left) ? right : left;
    };
    // The import scrolled to its last photo; the first row comes back into sight.
    turnWheel(window, overTheGrid(), 40);
    const auto cellTopLeft = [this](const VTGridViewItem *item) {
        return inWindow(grid, grid->layoutItemForItem(item)->externalLayoutRect().topLeft().toPoint());
    };

    VTMetadataPopover *popover = openPopover(1);
    ASSERT_TRUE(popover);
    VTGridViewItem *photo = popover->item();
    const QPoint offset = popover->pos() - cellTopLeft(photo);
    click(popover->metadataView()->titleField());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Dunes"));
    // Open, still being typed into, and beside its photo: where it was against the photo's cell,
    // or, at the window's end, above the photo instead of below.
    const auto expectBesideItsPhoto = [&](bool whereItWas) {
        ASSERT_TRUE(grid->metadataPopover()) << "the popover closed while its photo is in sight";
        EXPECT_EQ(grid->metadataPopover(), popover);
        const QRectF cell = grid->layoutItemForItem(photo)->externalLayoutRect();
        EXPECT_TRUE(grid->documentVisibleRect().intersects(cell)) << "the photo is in sight";
        const QRect photoInWindow(cellTopLeft(photo), cell.size().toSize());
        if (whereItWas)
            EXPECT_EQ(popover->pos() - cellTopLeft(photo), offset);
        else
            EXPECT_TRUE(popover->geometry().adjusted(0, -80, 0, 80).intersects(photoInWindow));
        EXPECT_EQ(popover->metadataView()->titleField()->text(), QStringLiteral("Dunes"));
        EXPECT_EQ(QApplication::focusWidget(), popover->metadataView()->titleField());
    };

    // One notch moves the first row up a little, the photo still in sight.
    const QPoint before = cellTopLeft(photo);
    turnWheel(window, overTheGrid(), -1);
    VTTest::spinEventLoopOnce();
    ASSERT_NE(cellTopLeft(photo), before) << "the wheel scrolled the grid";
    ASSERT_NO_FATAL_FAILURE(expectBesideItsPhoto(true));

    // A photo landing before it moves it on by a cell. The landing chooses its photo without
    // scrolling away the one being written about, as the list keeps the row being edited.
    const QPoint beforeLanding = cellTopLeft(photo);
    const auto land = [this](int first, qsizetype count) {
        QList<QUrl> urls;
        for (int i = first; i < first + count; ++i)
            urls << QUrl::fromLocalFile(photos.photo(i));
        ASSERT_TRUE(document->importURLs(urls, VTInsertionPlacement::atIndex(0)));
        ASSERT_TRUE(waitForImports(*document));
        VTTest::spinEventLoopOnce();
        ASSERT_EQ(VTIndexSet(contents->selectedContentItems()), VTIndexSet::range(0, count));
    };
    ASSERT_NO_FATAL_FAILURE(land(30, 1));
    ASSERT_NE(cellTopLeft(photo), beforeLanding) << "the photo moved on";
    ASSERT_NO_FATAL_FAILURE(expectBesideItsPhoto(true));
    // Three rows landing before it would take it out of sight: the grid follows it.
    ASSERT_NO_FATAL_FAILURE(land(40, 3 * grid->itemsPerRow()));
    ASSERT_NO_FATAL_FAILURE(expectBesideItsPhoto(false));

    // Scrolled out of sight, the photo takes its popover and the typing with it.
    turnWheel(window, overTheGrid(), -30);
    VTTest::spinEventLoopOnce();
    EXPECT_FALSE(grid->metadataPopover());
    EXPECT_FALSE(popoverShows());
    EXPECT_EQ(photo->title(), QStringLiteral("Dunes"));
    EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), QStringLiteral("Undo Change Title"));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == grid) << "the keys went to " << (focus ? focus->metaObject()->className() : "nothing");
}

// Files dragged over the grid make its cells give way for a moment: the popover waits where it is,
// out of the drop's way, and the cells come back to it when the drag goes.
TEST_F(MetadataPopoverTest, ItWaitsWhileFilesAreDraggedOverTheGrid)
{
    VTMetadataPopover *popover = openPopover(1);
    ASSERT_TRUE(popover);
    const QPoint before = popover->pos();
    const QRectF cellBefore = grid->layoutItems().at(1)->externalLayoutRect();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photos.photo(5))});
    // Over the left of the first photo, where the gap opens before it.
    const QRectF first = grid->layoutItems().at(0)->externalLayoutRect();
    const QPoint over = inWindow(grid, QPointF(first.left() + first.width() / 8, first.center().y()).toPoint());
    QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->windowHandle(), &enter);
    QDragMoveEvent move(over, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window->windowHandle(), &move);
    ASSERT_TRUE(move.isAccepted());
    ASSERT_NE(grid->layoutItems().at(1)->externalLayoutRect(), cellBefore) << "the cells made way";
    EXPECT_EQ(popover->pos(), before);

    QDragLeaveEvent leave;
    QApplication::sendEvent(window->windowHandle(), &leave);
    EXPECT_EQ(grid->layoutItems().at(1)->externalLayoutRect(), cellBefore);
    EXPECT_EQ(grid->metadataPopover(), popover);
    EXPECT_EQ(popover->pos(), before);
}

} // namespace
