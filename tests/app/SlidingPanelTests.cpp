// Clicks, drags and pinches during a panel switch: for the length of the slide the panel going
// out of sight is still under the pointer, and it must take none of them.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace VTAppTest;

namespace {

// Names and closes every dialog that opens modally while it lives.
class ModalDialogs
{
public:
    // The timer belongs to the application and polls from the event loop, so it also fires inside
    // the nested loop of a dialog run with exec(), where the code that opened the dialog is
    // blocked.
    ModalDialogs() : m_timer(new QTimer(qApp))
    {
        m_timer->setInterval(20);
        // The lambda holds its own copy of the shared pointer, so the list stays valid for as long
        // as the timer exists, even after this object is gone.
        QObject::connect(m_timer, &QTimer::timeout, [seen = m_seen] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // The name goes in before reject() closes the dialog. One entry is added per tick
                // that finds a modal dialog, so a dialog closed on its first tick appears exactly
                // once.
                seen->append(dialog->objectName());
                dialog->reject();
            }
        });
        m_timer->start();
    }
    ~ModalDialogs()
    {
        // Stopping comes first because deleteLater() only takes effect once the event loop runs;
        // without it a later tick could still close a dialog that is none of this object's
        // business.
        m_timer->stop();
        m_timer->deleteLater();
    }
    QStringList seen() const { return *m_seen; }

private:
    std::shared_ptr<QStringList> m_seen = std::make_shared<QStringList>();
    QTimer *m_timer;
};

class SlidingPanelTest : public GridWindowTest
{
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so without this
        // check the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        list = document->listView();
        ASSERT_TRUE(list);
    }
    // Shows `from` at once, then starts a slide to `to` long enough to last the whole gesture.
    void startSlideFrom(qint32 from, qint32 to)
    {
        // A slide still under way is cut short by a switch to the third panel.
        VTAppDocument::setPanelAnimationDurations(0, 0);
        // The detour panel has to differ from both the wanted one and the visible one. With `from`
        // the thumbnails and the list visible, the loop settles on the preview; if `from` is
        // itself visible, two panels qualify and the first is taken.
        const qint32 visible = document->visibleDocumentPanel();
        for (qint32 panel : {VTDocumentPanelPreview, VTDocumentPanelList, VTDocumentPanelThumbnails}) {
            if (panel != from && panel != visible) {
                document->showDocumentPanel(panel);
                break;
            }
        }
        document->showDocumentPanel(from);
        ASSERT_TRUE(waitForSwitchToEnd());
        // The durations are static and outlast this call, which is why the method begins by
        // setting them to zero and why tests that need a finished switch do the same.
        VTAppDocument::setPanelAnimationDurations(60000, 0);
        document->showDocumentPanel(to);
        // If the switch were already over, the gesture would prove nothing. A failed ASSERT only
        // leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(document->panelSwitchingInProgress());
        QApplication::processEvents();
    }
    // A point of `widget` in window coordinates, checked to lie on that panel.
    QPoint inWindow(QWidget *widget, QPointF point, qint32 panel) const
    {
        // Window coordinates are needed because the mouse events are sent to the window, not to a
        // widget.
        const QPoint at = widget->mapTo(window, point.toPoint());
        QWidget *onPanel = window->panel(panel);
        // A gesture that missed the panel would leave everything unchanged and pass for the wrong
        // reason. EXPECT is used because ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(onPanel->isVisible() && onPanel->rect().contains(onPanel->mapFrom(window, at)))
            << "the point is not on the panel";
        return at;
    }
    QPoint onGridItem(qsizetype index) const
    {
        return inWindow(grid, grid->layoutItems().at(index)->pictureRectInView().center(), VTDocumentPanelThumbnails);
    }
    QPoint onListRow(qsizetype row) const
    {
        QWidget *viewport = list->tableView()->viewport();
        // The row's rectangle is taken in the viewport's coordinates, so the viewport is what gets
        // mapped. For a row whose right() is 399 the point is at x = 395, halfway down the row.
        const QRect rect = list->tableView()->rectOfRow(row);
        return inWindow(viewport, QPointF(rect.right() - 4, rect.center().y()), VTDocumentPanelList);
    }

    VTListView *list = nullptr;
};

TEST_F(SlidingPanelTest, ThePanelGoingOutTakesNoClicksDragsOrPinches)
{
    importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0)), QUrl::fromLocalFile(photos.photo(1)),
                              QUrl::fromLocalFile(photos.photo(2))});
    ASSERT_EQ(contents->itemCount(), 3);
    // Sending the mouse events to the QWindow leaves it to Qt to find the widget under the
    // pointer, as with real input; addressing the grid directly would skip that step.
    QWindow *handle = window->windowHandle();
    struct Case {
        const char *name;
        qint32 from;
        qint32 to;
        // The gesture is a function so that its points are worked out when it runs, after the
        // slide has started, and not when the table is built.
        std::function<void()> gesture;
    };
    const Case cases[] = {
        {"a click on a thumbnail", VTDocumentPanelThumbnails, VTDocumentPanelList,
         [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, onGridItem(2)); }},
        {"a right click on a thumbnail", VTDocumentPanelThumbnails, VTDocumentPanelPreview,
         [&] { QTest::mouseClick(handle, Qt::RightButton, {}, onGridItem(2)); }},
        {"a double click on a thumbnail", VTDocumentPanelThumbnails, VTDocumentPanelList,
         [&] { QTest::mouseDClick(handle, Qt::LeftButton, {}, onGridItem(2)); }},
        {"a band dragged over the thumbnails", VTDocumentPanelThumbnails, VTDocumentPanelList,
         [&] {
             // From the empty space below the last thumbnail up over the one before it.
             const QRectF last = grid->layoutItems().at(2)->externalLayoutRect();
             const QPoint start = inWindow(grid, QPointF(last.right() - 5, last.bottom() + 30), VTDocumentPanelThumbnails);
             const QPoint end = onGridItem(1);
             QTest::mousePress(handle, Qt::LeftButton, {}, start);
             // Multiplying before dividing makes the last step land exactly on `end`. For an
             // offset of (-100, -80) the moves fall at (-25, -20), (-50, -40), (-75, -60) and
             // (-100, -80) from the start.
             for (int step = 1; step <= 4; ++step)
                 QTest::mouseMove(handle, start + (end - start) * step / 4);
             QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
         }},
        {"a pinch on a thumbnail", VTDocumentPanelThumbnails, VTDocumentPanelList,
         [&] {
             // Delivered as the window delivers a trackpad's pinch: to the widget under it.
             const QPoint at = onGridItem(2);
             QWidget *under = window->childAt(at);
             // childAt() gives null where no child covers the point; the window itself then
             // receives the pinch.
             if (!under)
                 under = window;
             const QPointF local = under->mapFrom(window, QPointF(at));
             for (const auto &[type, value] : {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 1.0},
                                               std::pair{Qt::EndNativeGesture, 0.0}}) {
                 QNativeGestureEvent pinch(type, QPointingDevice::primaryPointingDevice(), 2, local, QPointF(at),
                                           window->mapToGlobal(QPointF(at)), value, QPointF());
                 QApplication::sendEvent(under, &pinch);
             }
         }},
        {"a click on a row of the list", VTDocumentPanelList, VTDocumentPanelThumbnails,
         [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, onListRow(2)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Item 0 is selected and the gestures aim at other items, so any that got through to the
        // selection would show as a change from {0}.
        contents->setSelectedContentItems({0});
        ASSERT_NO_FATAL_FAILURE(startSlideFrom(c.from, c.to));
        ModalDialogs dialogs;
        // Read before the gesture, so that the comparison below is with this case's own starting
        // value.
        const double zoom = contents->itemAtIndex(2)->thumbZoom();
        c.gesture();
        QApplication::processEvents();
        EXPECT_EQ(contents->selectedContentItems(), QList<qsizetype>{0});
        EXPECT_FALSE(grid->inImageCropping());
        EXPECT_EQ(contents->itemAtIndex(2)->thumbZoom(), zoom) << "no thumbnail zoomed";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu";
        EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(", ").toStdString();
        EXPECT_EQ(imageFileNames(*document).size(), 3);
    }
}

TEST_F(SlidingPanelTest, AnEmptyPanelGoingOutOpensNoImport)
{
    // Nothing has been imported in this test, so both panels are empty when clicked.
    const struct {
        const char *name;
        qint32 from;
        QWidget *view;
    } cases[] = {{"the grid", VTDocumentPanelThumbnails, grid}, {"the list", VTDocumentPanelList, list}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startSlideFrom(c.from, VTDocumentPanelPreview));
        ModalDialogs dialogs;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          inWindow(c.view, QPointF(c.view->width() / 2, 60), c.from));
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(", ").toStdString();
    }
    // Once the grid is in place again, the same click imports.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(waitForSwitchToEnd());
    ModalDialogs dialogs;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      inWindow(grid, QPointF(grid->width() / 2, 60), VTDocumentPanelThumbnails));
    // The dialog is recorded by a timer tick, so the result may come a little after the click and
    // has to be waited for.
    ASSERT_TRUE(VTTest::waitUntil([&] { return !dialogs.seen().isEmpty(); }));
    // This is the counterpart to the loop: it shows that a click at this spot does open the
    // import, so the silence during the slide means something.
    EXPECT_EQ(dialogs.seen(), QStringList{QStringLiteral("importPanel")});
}

TEST_F(SlidingPanelTest, TheListGoingOutTakesNoClickInItsFieldsOrButtons)
{
    importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0)), QUrl::fromLocalFile(photos.photo(1))});
    ASSERT_EQ(contents->itemCount(), 2);
    VTAppDocument::setPanelAnimationDurations(0, 0);
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    VTItemMetadataView *row = list->tableView()->viewForRow(1);
    ASSERT_TRUE(row);
    const QString title = contents->itemAtIndex(1)->title();
    const struct {
        const char *name;
        QWidget *widget;
    } cases[] = {{"the title field", row->titleField()},
                 {"the description field", row->descriptionField()},
                 {"the link field", row->linkField()},
                 {"the button that shows the file", row->revealButton()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startSlideFrom(VTDocumentPanelList, VTDocumentPanelThumbnails));
        ModalDialogs dialogs;
        // A widget with a focus proxy hands its focus on, so focusWidget() would report the proxy;
        // comparing with the widget itself would then pass even if the click had been taken.
        QWidget *target = c.widget->focusProxy() ? c.widget->focusProxy() : c.widget;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          inWindow(c.widget, QPointF(c.widget->width() / 2, c.widget->height() / 2), VTDocumentPanelList));
        // The key goes to whatever has focus. Had the click put the cursor in the title field, the
        // typed letter could alter the title checked below.
        QTest::keyClick(window->windowHandle(), Qt::Key_X);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), target);
        // With no focus widget at all the argument is null, and isAncestorOf() then returns false,
        // so that case passes.
        EXPECT_FALSE(row->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(dialogs.seen().isEmpty()) << dialogs.seen().join(", ").toStdString();
        EXPECT_EQ(contents->itemAtIndex(1)->title(), title);
    }
    // Once the slide is over, the fields take clicks again.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    // The row's view is looked up again after the switches, so this click does not depend on the
    // earlier pointer still being the one in use.
    row = list->tableView()->viewForRow(1);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      inWindow(row->titleField(), QPointF(row->titleField()->rect().center()), VTDocumentPanelList));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(row->titleField()));
}

} // namespace
