// A desktop without a window manager (a bare X server): nothing gives a window the keys back when
// a dialog of ours closes, and while a window is not active the keys still reach its focused
// widget (the window under the pointer) but focus moves inside it reach no one. The offscreen
// platform behaves the same way in both, so the journeys here send their keys straight to the
// window, without activating it first as the other journeys do.

#include "JourneyTest.h"

#include "browser/VTItemMetadataView.h"
#include "browser/VTListViewTableView.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

using namespace VTAppTest;

namespace {

class BareDesktopJourney : public JourneyTest
{
protected:
    // A key as the window system delivers it to the window, whether active or not.
    void keyToWindow(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
        VTTest::spinEventLoopOnce();
    }
    bool waitUntilTheWindowHasTheKeys()
    {
        return VTTest::waitUntil([&] { return QApplication::activeWindow() == window; });
    }
    VTItemMetadataView *listRow(qsizetype index) const
    {
        auto *table = window->findChild<VTListViewTableView *>();
        return table ? table->viewForRow(index) : nullptr;
    }
};

TEST_F(BareDesktopJourney, TheWindowHasTheKeysAgainWhenEachDialogCloses)
{
    QDir(folder.path()).mkdir(QStringLiteral("Trip"));
    const QString trip = folder.filePath(QStringLiteral("Trip"));
    ASSERT_TRUE(QFile::copy(photos.photo(1), trip + QStringLiteral("/harbour.jpg")));
    ASSERT_TRUE(QFile::copy(photos.brokenPhoto(QStringLiteral("broken.jpg")), trip + QStringLiteral("/broken.jpg")));
    ASSERT_TRUE(startWithGallery(QStringLiteral("Bare.vistrel"), {QStringLiteral("One")}));

    // Import Images by its keys, the folder typed into the dialog, the broken file's alert
    // answered: then the window's own shortcuts work at once.
    answerNextFileDialog(
        [&](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder.path(), QStringLiteral("Trip")); });
    ScriptedMessageBoxes alerts({QMessageBox::Ok});
    keyToWindow(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return titles().size() == 2 && !alerts.seen().isEmpty(); }));
    ASSERT_TRUE(waitUntilTheWindowHasTheKeys()) << "the alert closed and left the keys with no window";
    keyToWindow(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(window->visiblePanel(), 404) << "Ctrl+2 shows the list";

    // Save As, its dialog answered by typing a name.
    const QString savedAs = folder.filePath(QStringLiteral("Bare copy.vistrel"));
    answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, savedAs); });
    keyToWindow(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return QFile::exists(savedAs); }));
    ASSERT_TRUE(waitUntilTheWindowHasTheKeys()) << "the save dialog closed and left the keys with no window";
    keyToWindow(Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(window->visiblePanel(), 405) << "Ctrl+1 shows the thumbnails";
}

TEST_F(BareDesktopJourney, TextTypedWhileTheWindowWasNotActiveIsSaved)
{
    const QString path = folder.filePath(QStringLiteral("Typed.vistrel"));
    ASSERT_TRUE(startWithGallery(QStringLiteral("Typed.vistrel"), {QStringLiteral("One"), QStringLiteral("Two")}));
    keyToWindow(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return listRow(0) && listRow(0)->isVisible(); }));
    QLineEdit *title = listRow(0)->titleField();
    click(title);
    ASSERT_EQ(QApplication::focusWidget(), title);
    keyToWindow(Qt::Key_End);

    // Another program takes the keys and goes; the pointer is over the window, whose title field
    // still gets what is typed.
    QApplication::setActiveWindow(nullptr);
    ASSERT_FALSE(window->isActiveWindow());
    for (const QChar character : QStringLiteral(" at the harbour"))
        QTest::keyClick(window->windowHandle(), character.toLatin1());
    ASSERT_EQ(title->text(), QStringLiteral("One at the harbour"));

    // A click on the File menu and Escape: the menu bar takes the window's focus without the
    // field hearing of it.
    QMenuBar *bar = window->menuBar();
    QAction *file = bar->actions().first();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      bar->mapTo(window, bar->actionGeometry(file).center()));
    ASSERT_TRUE(VTTest::waitUntil([&] { return file->menu()->isVisible(); }));
    QTest::keyClick(file->menu()->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(VTTest::waitUntil([&] { return !file->menu()->isVisible(); }));

    // File > Save by the pointer: the typed title is in the file.
    chooseMenuItem({QStringLiteral("File"), QStringLiteral("Save")});
    ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isDocumentEdited(); }));
    std::unique_ptr<VTAppDocument> saved = VTAppDocument::createFromURL(QUrl::fromLocalFile(path), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->documentData()->imageCollection()->images().first()->title(),
              QStringLiteral("One at the harbour"));
}

} // namespace
