#pragma once

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A journey: the application started as a user starts it, then driven only by keys and the
// pointer on its windows, through the window system's path (Qt picks the receiver, the focus and
// the shortcuts). Dialogs are answered as a user answers them. What the test reads of documents
// and views is only ever read, never called to act.
class JourneyTest : public ::testing::Test
{
protected:
    // Panels slide and settings sections open at once.
    void SetUp() override
    {
        VTAppDocument::setPanelAnimationDurations(0, 0);
        VTSettingsContainerView::setAnimationDuration(0);
    }
    void TearDown() override
    {
        VTSettingsContainerView::setAnimationDuration(200);
        VTAppDocument::setPanelAnimationDurations(350, 150);
        VTDocumentController::shared().discardAllDocuments();
    }

    // Starts the application with `paths` (none: an untitled document); false when no window came.
    bool start(const QStringList &paths = {})
    {
        window = VTAppTest::startApplication(paths);
        return window != nullptr;
    }
    // Starts the application on a gallery saved in the test's folder, one photo per title.
    bool startWithGallery(const QString &name, const QStringList &titles)
    {
        const QString path = folder.filePath(name);
        return !VTAppTest::makeGalleryFile(path, photos, titles).isEmpty() && start({path});
    }
    // The document of the window in front (the one keys go to).
    VTAppDocument *frontDocument() const
    {
        for (VTAppDocument *document : VTDocumentController::shared().documents()) {
            if (document->window() && document->window()->isActiveWindow())
                return document;
        }
        const QList<VTAppDocument *> documents = VTDocumentController::shared().documents();
        return documents.isEmpty() ? nullptr : documents.last();
    }
    VTDocumentWindow *frontWindow() const
    {
        VTAppDocument *document = frontDocument();
        return document ? document->window() : nullptr;
    }
    QStringList titles() const
    {
        QStringList all;
        if (VTAppDocument *document = frontDocument()) {
            for (const auto &image : document->documentData()->imageCollection()->images())
                all << image->title();
        }
        return all;
    }
    std::shared_ptr<VTItemViewContents> contents() const { return frontDocument()->itemViewContents(); }

    // Keys go where the user's keys go: the active window's focus, its shortcuts first.
    // When a dialog has closed the application gives a window the keys again itself
    // (BareDesktopJourney checks it); after a menu, a window manager would, and the offscreen
    // platform leaves that to the test.
    QWindow *keyWindow() const
    {
        QWidget *active = QApplication::activeWindow();
        if (!active && frontWindow()) {
            active = frontWindow();
            active->activateWindow();
            QTest::qWaitForWindowActive(active);
        }
        return active ? active->windowHandle() : nullptr;
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow *target = keyWindow();
        ASSERT_TRUE(target) << "no window takes keys";
        QTest::keyClick(target, Qt::Key(key), modifiers);
        VTTest::spinEventLoopOnce();
    }
    // The keys of a standard command on this platform (Redo is Ctrl+Y on some, Ctrl+Shift+Z on others).
    void keys(QKeySequence::StandardKey command)
    {
        const QKeyCombination combination = QKeySequence(command)[0];
        key(combination.key(), combination.keyboardModifiers());
    }
    void type(const QString &text)
    {
        for (const QChar character : text) {
            if (character == QLatin1Char('\n'))
                key(Qt::Key_Return);
            else
                QTest::keyClick(keyWindow(), character.toLatin1());
        }
        VTTest::spinEventLoopOnce();
    }
    // A click on `widget` at `point` (its centre by default), delivered to its window, which comes
    // to the front first as a window manager brings a clicked window.
    static void bringToFront(QWidget *top)
    {
        if (!top->isActiveWindow() && !QApplication::activeModalWidget()) {
            top->activateWindow();
            QTest::qWaitForWindowActive(top);
        }
    }
    static void click(QWidget *widget, QPoint point = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_TRUE(widget);
        if (point == QPoint(-1, -1))
            point = widget->rect().center();
        QWidget *top = widget->window();
        bringToFront(top);
        QTest::mouseClick(top->windowHandle(), button, modifiers, widget->mapTo(top, point));
        VTTest::spinEventLoopOnce();
    }
    static void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *top = widget->window();
        bringToFront(top);
        QWindow *handle = top->windowHandle();
        QTest::mouseMove(handle, widget->mapTo(top, from));
        QTest::mousePress(handle, Qt::LeftButton, modifiers, widget->mapTo(top, from));
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, widget->mapTo(top, from + (to - from) * step / 8));
        QTest::mouseRelease(handle, Qt::LeftButton, modifiers, widget->mapTo(top, to));
        VTTest::spinEventLoopOnce();
    }

    // Chooses a menu item with the pointer: the menu bar's title, then each submenu, then the
    // item, by their texts without the mnemonic marks ("File", "Export", "Web Site…").
    void chooseMenuItem(const QStringList &path)
    {
        VTDocumentWindow *top = frontWindow();
        ASSERT_TRUE(top);
        QMenuBar *bar = top->menuBar();
        QAction *title = nullptr;
        for (QAction *action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')) == path.first())
                title = action;
        }
        ASSERT_TRUE(title) << "no menu " << path.first().toStdString();
        click(bar, bar->actionGeometry(title).center());
        QMenu *menu = title->menu();
        for (qsizetype level = 1; level < path.size(); ++level) {
            ASSERT_TRUE(VTTest::waitUntil([&] { return menu->isVisible(); })) << path.at(level - 1).toStdString();
            QAction *item = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text().remove(QLatin1Char('&')) == path.at(level))
                    item = action;
            }
            ASSERT_TRUE(item) << "no item " << path.at(level).toStdString();
            ASSERT_TRUE(item->isEnabled()) << path.at(level).toStdString() << " is disabled";
            const QPoint onItem = menu->actionGeometry(item).center();
            QTest::mouseMove(menu->windowHandle(), onItem);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, onItem);
            VTTest::spinEventLoopOnce();
            if (item->menu())
                menu = item->menu();
        }
    }

    // The thumbnails panel's grid of the window in front, and the centre of an item's cell in it.
    VTThumbnailViewGridView *grid() const
    {
        return frontWindow() ? frontWindow()->findChild<VTThumbnailViewGridView *>() : nullptr;
    }
    QPoint cellCentre(qsizetype index) const
    {
        return grid()->layoutItems().at(index)->externalLayoutRect().center().toPoint();
    }

    VTDocumentWindow *window = nullptr;
    QTemporaryDir folder;
    VTAppTest::PhotoFolder photos;
};
