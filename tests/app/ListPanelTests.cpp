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
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTArrayAdditions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

using namespace VTAppTest;

namespace {

void saveWidgetCheck(QWidget *widget, const QString &name)
{
    widget->grab().save(VTTest::widgetChecksPath(name));
}

// Makes a widget claim a key before any shortcut, as a text field does for its own key bindings.
class ClaimsKey : public QObject
{
public:
    ClaimsKey(QWidget *widget, QKeyCombination key) : m_key(key) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->keyCombination() == m_key)
            event->accept();
        return false;
    }

private:
    QKeyCombination m_key;
};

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
    // The drop; whether it was taken. The import it starts is waited for.
    bool drop(QWidget *target)
    {
        QDropEvent event(QPointF(30, 30), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(waitForImports(*document));
        return event.isAccepted();
    }
    QList<QUrl> photoURLs(int first, int count)
    {
        QList<QUrl> urls;
        for (int i = first; i < first + count; ++i)
            urls.append(QUrl::fromLocalFile(photos.photo(i)));
        return urls;
    }

    // The list panel showing `count` photos dropped on it, their thumbnails made.
    void showListWithPhotos(int count)
    {
        showPanel(VTDocumentPanelList);
        ASSERT_TRUE(enter(list, photoURLs(0, count)));
        ASSERT_TRUE(drop(list));
        ASSERT_EQ(imageCount(), quint64(count));
        ASSERT_TRUE(VTTest::waitUntil([&] {
            VTItemMetadataView *view = list->tableView()->viewForRow(0);
            return view && !view->imageView()->pixmap().isNull();
        }));
    }
    QLineEdit *titleField(qsizetype row) const { return list->tableView()->viewForRow(row)->titleField(); }
    // A key pressed as the user presses it: to whatever has the focus, shortcuts first.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        VTTest::spinEventLoopOnce();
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
    ASSERT_EQ(importAndWait(*document, photoURLs(0, 5)), 5);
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

// A row chosen by a click on its thumbnail goes with the Delete keys, as in the grid; in a row's
// field the keys edit the text.
TEST_F(ListPanelTest, TheDeleteKeysRemoveTheChosenRowsButEditTheFieldWithTheFocus)
{
    showListWithPhotos(4);
    const QList<std::shared_ptr<VTImage>> before = document->documentData()->imageCollection()->images();
    for (int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        const quint64 count = imageCount();
        QTest::mouseClick(list->tableView()->viewForRow(1)->imageView(), Qt::LeftButton);
        ASSERT_EQ(document->itemViewContents()->selectedContentItems(), QList<qsizetype>{1});
        ASSERT_TRUE(list->tableView()->hasFocus());
        press(key);
        EXPECT_EQ(imageCount(), count - 1);
    }
    QList<qsizetype> left;
    for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images())
        left.append(before.indexOf(image));
    EXPECT_EQ(left, (QList<qsizetype>{0, 3})) << "the images first at rows 1 and 2 went";

    QLineEdit *title = titleField(0);
    title->setFocus();
    title->setText(QStringLiteral("Dusk"));
    title->setCursorPosition(4);
    press(Qt::Key_Backspace);
    title->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(title->text(), QStringLiteral("us"));
    EXPECT_EQ(imageCount(), 2u) << "the keys went to the field, not to the rows";
}

// The window's shortcuts that are no editing keys reach the menu from a field too, though a
// field's own bindings claim some of them (Ctrl+E moves to the end of the line on X11); the
// editing keys stay the field's.
TEST_F(ListPanelTest, MenuShortcutsWorkFromAFieldWhileItsEditingKeysStayWithIt)
{
    showListWithPhotos(2);
    QLineEdit *title = titleField(0);
    // The offscreen platform has no X11 key bindings: the field claims the key as it does there.
    ClaimsKey claimsCtrlE(title, QKeyCombination(Qt::ControlModifier, Qt::Key_E));
    title->setFocus();
    ASSERT_TRUE(title->hasFocus());
    title->setText(QStringLiteral("Harbour"));
    title->setCursorPosition(0);

    bool exportDialogShown = false;
    answerNextFileDialog([&](QFileDialog *dialog) {
        exportDialogShown = true;
        dialog->reject();
    });
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(VTTest::waitUntil([&] { return exportDialogShown; }));
    EXPECT_FALSE(document->isExporting());
    EXPECT_EQ(title->cursorPosition(), 0) << "the field did not take the key as well";

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    title->setFocus();
    ASSERT_TRUE(title->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(title->selectedText(), QStringLiteral("Harbour"));
    EXPECT_EQ(document->itemViewContents()->selectedContentItems(), QList<qsizetype>{0}) << "the rows stay as chosen";
    title->setCursorPosition(7);
    QTest::keyClicks(title, QStringLiteral("s"));
    ASSERT_EQ(title->text(), QStringLiteral("Harbours"));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("Harbour"));
}

// A saved gallery of eleven photos, opened as a user opens it, its list shown with Ctrl+2. Keys
// and clicks go through the window, so Qt picks the receiver and the focus as for a user.
class OpenedGalleryListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTAppDocument::setPanelAnimationDurations(0, 0);
        QStringList titles;
        for (int i = 1; i <= 11; ++i)
            titles << QStringLiteral("Photo %1").arg(i);
        const QString path = folder.filePath(QStringLiteral("Eleven.vistrel"));
        ASSERT_FALSE(makeGalleryFile(path, photos, titles).isEmpty());
        window = startApplication({path});
        ASSERT_TRUE(window);
        document = VTDocumentController::shared().documents().first();
        contents = document->itemViewContents();
        table = document->listView()->tableView();
        press(Qt::Key_2, Qt::ControlModifier);
        ASSERT_EQ(window->visiblePanel(), VTDocumentPanelList);
        ASSERT_TRUE(VTTest::waitUntil([&] { return table->isVisible() && table->viewForRow(table->rowAtPoint(QPoint(0, 0))); }));
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        VTAppDocument::setPanelAnimationDurations(350, 150);
        VTDocumentController::shared().discardAllDocuments();
    }

    VTItemMetadataView *row(qsizetype index) const { return table->viewForRow(index); }
    QList<qsizetype> selection() const { return contents->selectedContentItems(); }
    QString title(qsizetype index) const
    {
        return document->documentData()->imageCollection()->imageAtIndex(index)->title();
    }
    // The rows whose views show now, top to bottom.
    QList<qsizetype> rowsInSight() const
    {
        QList<qsizetype> rows;
        for (qsizetype index = 0; index < table->rowCount(); ++index) {
            if (table->isRowVisible(index))
                rows.append(index);
        }
        return rows;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(window, key, modifiers); }
    void type(const QString &text) { typeText(window, text); }
    // A point of `widget` that shows in the window (a row scrolled half away shows part of it).
    static QPoint visiblePoint(QWidget *widget) { return widget->visibleRegion().boundingRect().center(); }
    void click(QWidget *widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, visiblePoint(widget)));
        VTTest::spinEventLoopOnce();
    }
    void doubleClick(QWidget *widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, visiblePoint(widget)));
        VTTest::spinEventLoopOnce();
    }
    // Turns of the wheel over the middle of the rows, negative towards the end of the list.
    void wheel(int notches)
    {
        turnWheel(window, table->mapTo(window, table->rect().center()), notches);
        VTTest::spinEventLoopOnce();
    }

    QTemporaryDir folder;
    PhotoFolder photos;
    VTDocumentWindow *window = nullptr;
    VTAppDocument *document = nullptr;
    std::shared_ptr<VTItemViewContents> contents;
    VTListViewTableView *table = nullptr;
};

// An X clipboard that nobody owns (a fresh session, or after the program that copied quit) gives
// data without a single format; Ctrl+V with it in a description brought the application down.
TEST_F(OpenedGalleryListTest, CtrlVWithAnEmptyClipboardInADescriptionInsertsNothing)
{
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    wheel(-1);
    ASSERT_GT(table->verticalScrollBar()->value(), 0) << "the wheel turned the list";
    const qsizetype chosen = rowsInSight().first();
    QPlainTextEdit *description = row(chosen)->descriptionField();
    doubleClick(description, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), description);
    ASSERT_EQ(selection(), QList<qsizetype>{chosen});

    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(description->toPlainText(), QString());
    EXPECT_EQ(QApplication::focusWidget(), description);
    EXPECT_EQ(contents->itemCount(), 11) << "the paste went to the field, not to the rows";
}

// Tab goes into the row being edited, through its fields and on to the next row, never into
// another photo's title, whichever rows the reused row views show.
TEST_F(OpenedGalleryListTest, TabEntersTheChosenRowThenGoesFieldByFieldAndRowByRow)
{
    // As opened nothing is chosen: Tab enters the first row in sight.
    ASSERT_EQ(QApplication::focusWidget(), table) << "the list panel gives the table the focus";
    ASSERT_TRUE(selection().isEmpty());
    wheel(-2);
    const qsizetype opened = rowsInSight().first();
    ASSERT_GT(opened, 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(opened)->titleField()) << "as opened";
    EXPECT_EQ(selection(), QList<qsizetype>{opened});

    // A row further down chosen with the mouse, once the views made first show other rows.
    wheel(-12);
    const QList<qsizetype> inSight = rowsInSight();
    ASSERT_GE(inSight.size(), 2);
    ASSERT_EQ(inSight.last(), 10) << "the wheel took the list to its end";
    const qsizetype chosen = inSight.at(inSight.size() - 2);
    ASSERT_NE(chosen, opened);
    click(row(chosen)->imageView());
    ASSERT_EQ(QApplication::focusWidget(), table);
    ASSERT_EQ(selection(), QList<qsizetype>{chosen});
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(chosen)->titleField()) << "chosen with the mouse";
    EXPECT_EQ(row(chosen)->titleField()->selectedText().toStdString(), title(chosen).toStdString())
        << "its own title, ready to be typed over";
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(chosen)->descriptionField());
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(chosen)->linkField());
    press(Qt::Key_Tab);
    ASSERT_TRUE(row(chosen + 1));
    EXPECT_EQ(QApplication::focusWidget(), row(chosen + 1)->titleField());
    EXPECT_EQ(selection(), QList<qsizetype>{chosen + 1});
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), row(chosen)->linkField());
    EXPECT_EQ(selection(), QList<qsizetype>{chosen});

    // At the ends: after the last row's link Tab leaves the list; before the first row's title
    // Shift+Tab comes back to the table.
    wheel(-12);
    ASSERT_TRUE(row(10)) << "in sight: " << VTIndexSet(rowsInSight()).toString().toStdString();
    click(row(10)->linkField());
    press(Qt::Key_Tab);
    EXPECT_EQ(table->rowOfWidget(QApplication::focusWidget()), -1);
    EXPECT_EQ(selection(), QList<qsizetype>{10});
    wheel(12);
    ASSERT_TRUE(row(0));
    click(row(0)->titleField());
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(selection(), QList<qsizetype>{0});
}

// Ctrl+Z in a field undoes the field's own typing first, then goes on to the gallery's steps, as
// Edit > Undo does: a title typed and left with Tab is undone from the next field.
TEST_F(OpenedGalleryListTest, UndoInAFieldUndoesItsTypingThenTheGallerysSteps)
{
    click(row(1)->titleField());
    ASSERT_EQ(QApplication::focusWidget(), row(1)->titleField());
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Harbour"));
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row(1)->descriptionField());
    ASSERT_EQ(title(1), QStringLiteral("Harbour"));

    type(QStringLiteral("x"));
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(row(1)->descriptionField()->toPlainText(), QString()) << "the field's own typing first";
    EXPECT_EQ(title(1), QStringLiteral("Harbour"));

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title(1), QStringLiteral("Photo 2")) << "then the title typed before";
    EXPECT_EQ(row(1)->titleField()->text(), QStringLiteral("Photo 2"));
    EXPECT_EQ(QApplication::focusWidget(), row(1)->descriptionField());

    // From a field with nothing of its own to redo, Redo reaches the gallery's step.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), row(1)->linkField());
    const QKeyCombination redo = QKeySequence(QKeySequence::Redo)[0];
    press(redo.key(), redo.keyboardModifiers());
    EXPECT_EQ(title(1), QStringLiteral("Harbour")) << "Redo brings it back";
}

// Ctrl+Z from a field with no typing of its own undoes the gallery's last step, here a paste of
// rows. The field keeps the keys: in a row the undo left alone it stays as it was; in the pasted
// row itself, which goes, the focus passes to the same field of the row chosen after the removal.
// Either way the next Backspace deletes a character, never a photo.
TEST_F(OpenedGalleryListTest, UndoingAPasteFromAFieldLeavesTheKeysInAField)
{
    const struct {
        const char *field;
        qsizetype edited;
        qsizetype focusedAfter;
    } cases[] = {
        {"in a row the undo leaves alone", 0, 0},
        {"in the pasted row", 2, 2},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.field);
        ASSERT_TRUE(row(1));
        click(row(1)->imageView());
        ASSERT_EQ(QApplication::focusWidget(), table);
        press(Qt::Key_C, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitForImports(*document));
        ASSERT_EQ(contents->itemCount(), 12) << "row 1 pasted after itself";
        ASSERT_TRUE(row(each.edited));
        click(row(each.edited)->titleField());
        ASSERT_EQ(QApplication::focusWidget(), row(each.edited)->titleField());

        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(contents->itemCount(), 11) << "the paste is undone";
        ASSERT_TRUE(row(each.focusedAfter));
        QLineEdit *field = row(each.focusedAfter)->titleField();
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(selection(), QList<qsizetype>{2}) << "as after every removal: the item where the first went";
        const QString before = field->text();
        press(Qt::Key_End);
        press(Qt::Key_Backspace);
        EXPECT_EQ(field->text(), before.chopped(1));
        EXPECT_EQ(contents->itemCount(), 11) << "Backspace deleted no photo";
        press(Qt::Key_Return);
        EXPECT_EQ(title(each.focusedAfter), before.chopped(1));
    }
}

// A row scrolled out of sight by the wheel while its field is being edited keeps its field, its
// text and the focus: the next keys go on into that field (bringing its row back into sight),
// never to the rows, where Backspace would delete the chosen photo. Saved, the file has what
// was typed.
TEST_F(OpenedGalleryListTest, ARowScrolledAwayWhileEditedKeepsItsFieldAndTheKeys)
{
    const qsizetype edited = rowsInSight().first();
    QLineEdit *field = row(edited)->titleField();
    click(field);
    ASSERT_EQ(QApplication::focusWidget(), field);
    press(Qt::Key_End);
    type(QStringLiteral(" at dusk"));
    const int viewsBefore = table->rowViewCount();

    wheel(-12);
    ASSERT_FALSE(table->isRowVisible(edited)) << "the row went out of sight";
    EXPECT_EQ(QApplication::focusWidget(), field) << "the field keeps the keys";
    EXPECT_TRUE(row(edited) && row(edited)->isAncestorOf(field)) << "and shows its own photo";
    EXPECT_EQ(field->text(), QStringLiteral("Photo %1 at dusk").arg(edited + 1));
    EXPECT_EQ(selection(), QList<qsizetype>{edited});

    press(Qt::Key_Backspace);
    EXPECT_EQ(contents->itemCount(), 11) << "Backspace deleted no photo";
    EXPECT_EQ(field->text(), QStringLiteral("Photo %1 at dus").arg(edited + 1));
    EXPECT_TRUE(table->isRowVisible(edited)) << "typing brings the row back";
    EXPECT_EQ(selection(), QList<qsizetype>{edited});

    // Away again, and left for a row in sight: the field goes once the focus leaves it.
    wheel(-12);
    ASSERT_FALSE(table->isRowVisible(edited));
    const qsizetype other = rowsInSight().first();
    click(row(other)->titleField());
    EXPECT_EQ(title(edited), QStringLiteral("Photo %1 at dus").arg(edited + 1)) << "leaving the field wrote it";
    EXPECT_EQ(row(edited), nullptr) << "no view stays for a row out of sight";
    // A screenful (one more where a row shows in part) and the one that was kept away.
    EXPECT_LE(table->rowViewCount(), viewsBefore + 2);

    press(Qt::Key_S, Qt::ControlModifier);
    std::unique_ptr<VTAppDocument> saved =
        VTAppDocument::createFromURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Eleven.vistrel"))), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->documentData()->imageCollection()->imageAtIndex(edited)->title(),
              QStringLiteral("Photo %1 at dus").arg(edited + 1));
}

} // namespace
