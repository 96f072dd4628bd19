// The window's list panel and its drop overlay, driven as a user drives them: files dropped on
// the empty list and on the live preview, the overlay switched with the panels, and screenshots.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTDragOverlayView.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "model/VTDocumentData.h"
#include "model/VTImageCollection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWebEngineView>

using namespace VTAppTest;

namespace {

void saveWidgetCheck(QWidget *widget, const QString &name)
{
    widget->grab().save(VTTest::widgetChecksPath(name));
}

class ListPanelTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        list = document->listView();
        overlay = document->dragOverlayView();
        ASSERT_TRUE(list);
        ASSERT_TRUE(overlay);
    }
    void showPanel(qint32 tag)
    {
        document->showDocumentPanel(tag);
        ASSERT_TRUE(waitForSwitchToEnd());
    }
    quint64 imageCount() const { return document->documentData()->imageCollection()->imageCount(); }

    // A file manager's drag of `urls` entering `target`; whether it was taken.
    bool enter(QWidget *target, const QList<QUrl> &urls)
    {
        data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        QDragEnterEvent event(QPoint(30, 30), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    bool drop(QWidget *target)
    {
        QDropEvent event(QPointF(30, 30), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    QList<QUrl> photoURLs(int first, int count)
    {
        QList<QUrl> urls;
        for (int i = first; i < first + count; ++i)
            urls.append(QUrl::fromLocalFile(photos.photo(i)));
        return urls;
    }

    VTListView *list = nullptr;
    VTDragOverlayView *overlay = nullptr;
    PhotoFolder photos;
    std::unique_ptr<QMimeData> data;
};

TEST_F(ListPanelTest, AFolderDroppedOnTheEmptyListAddsItsImagesToTheGallery)
{
    showPanel(VTDocumentPanelList);
    EXPECT_EQ(document->visibleItemView(), list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_FALSE(document->shouldHandleFileImportDrags()) << "the empty list takes drops itself";
    saveWidgetCheck(window, QStringLiteral("window-list-empty.png"));

    photoURLs(0, 4);
    ASSERT_TRUE(enter(list, {QUrl::fromLocalFile(photos.path())}));
    EXPECT_TRUE(drop(list));
    EXPECT_EQ(imageCount(), 4u);
    EXPECT_TRUE(list->tableView()->isVisible());
    EXPECT_TRUE(list->tableView()->hasFocus());
    EXPECT_TRUE(document->shouldHandleFileImportDrags()) << "the overlay takes drops over the rows";

    // The rows show their thumbnails once the cache has made them.
    ASSERT_TRUE(VTTest::waitUntil([&] {
        for (qsizetype row = 0; row < 4; ++row) {
            VTItemMetadataView *view = list->tableView()->viewForRow(row);
            if (!view || view->imageView()->pixmap().isNull())
                return false;
        }
        return true;
    }));
    list->tableView()->viewForRow(1)->titleField()->setText(QStringLiteral("Evening light"));
    saveWidgetCheck(window, QStringLiteral("window-list-rows.png"));

    // Over a row, a drag raises the overlay; dropping there appends as well.
    QLineEdit *title = list->tableView()->viewForRow(0)->titleField();
    ASSERT_TRUE(enter(title, photoURLs(10, 1)));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(drop(title));
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(imageCount(), 5u);

    // Removing every image gives the list back its drop picture and the drops.
    document->itemViewContents()->selectAllItems();
    document->itemViewContents()->removeSelectedItems();
    EXPECT_EQ(imageCount(), 0u);
    EXPECT_TRUE(list->tableView()->isHidden());
    EXPECT_FALSE(document->shouldHandleFileImportDrags());
}

TEST_F(ListPanelTest, OverThePreviewTheOverlayTakesTheDropAndTheFocusStays)
{
    document->importURLs(photoURLs(0, 5), -1);
    ASSERT_EQ(imageCount(), 5u);
    showPanel(VTDocumentPanelPreview);
    EXPECT_TRUE(document->shouldHandleFileImportDrags());
    QWebEngineView *preview = window->previewWidget();
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview->focusProxy() != nullptr; }));
    QWidget *surface = preview->focusProxy();
    preview->setFocus();
    ASSERT_TRUE(VTTest::waitUntil([&] { return preview->hasFocus() || surface->hasFocus(); }));
    QWidget *focused = QApplication::focusWidget();

    // A file drag raises the tint over the preview; leaving takes it away.
    const QList<QUrl> dropped = photoURLs(5, 3);
    ASSERT_TRUE(enter(surface, dropped));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(document->inFileImportDrag());
    EXPECT_FALSE(document->validateItemWithTag(VTDocumentPanelList)) << "no panel switch during the drag";
    ASSERT_TRUE(enter(overlay, dropped));
    saveWidgetCheck(window, QStringLiteral("window-overlay-preview.png"));
    QDragLeaveEvent leave;
    QApplication::sendEvent(overlay, &leave);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(document->inFileImportDrag());

    // Three dropped on five become items 5 to 7, the first of them last selected.
    ASSERT_TRUE(enter(surface, dropped));
    ASSERT_TRUE(enter(overlay, dropped));
    EXPECT_TRUE(drop(overlay));
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_EQ(imageCount(), 8u);
    const std::shared_ptr<VTItemViewContents> contents = document->itemViewContents();
    EXPECT_EQ(contents->selectedContentItems(), (QList<qsizetype>{5, 6, 7}));
    EXPECT_EQ(contents->lastSelectedItemIndex(), 5);
    EXPECT_EQ(contents->itemAtIndex(7)->filePath(), dropped[2].toLocalFile());
    EXPECT_EQ(QApplication::focusWidget(), focused);

    // The thumbnails' grid takes drops itself: the overlay stands aside there.
    showPanel(VTDocumentPanelThumbnails);
    EXPECT_FALSE(document->shouldHandleFileImportDrags());
    EXPECT_FALSE(enter(overlay, dropped));
    EXPECT_TRUE(overlay->isHidden());
}

} // namespace
