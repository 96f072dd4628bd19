/*
 * Checks how a VTItemView takes in files: which drags it accepts, what a drop inserts and selects,
 * and how relocating an item's image replaces its reference or leaves it alone. The fixture joins
 * the view, its contents and the document double in a ring, so files dropped on the view come back
 * through the double's import as items in the contents the view shows. The tests then read those
 * contents along with the scrolls and warnings recorded on the way. In the relocation tests the
 * answers to the dialogs are set up before the call that opens them, and the outcome is waited
 * for.
 */
#include "browser/VTGridViewItem.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "browser/BrowserDropFixtures.h"
#include "browser/ItemViewDocumentDouble.h"
#include "platform/VTUserDefaults.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// The decision depends on the mime data, the offered actions and the read-only flag alone, so no
// view is built. A single file has to be an image or a folder, while two text files pass although
// one is refused. Copy must be among the offered actions.
TEST(ItemViewFileDrags, WhichDragsTheViewsTake)
{
    DropFolder files;
    const QUrl photo = files.photo(QStringLiteral("a.jpg"));
    const QUrl text = files.textFile();
    const QUrl otherText = files.textFile(QStringLiteral("other.txt"));
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    struct Case {
        const char *name;
        QList<QUrl> urls;
        Qt::DropActions offered;
        bool readOnly;
        bool taken;
    };
    const Case cases[] = {
        {"one image", {photo}, copyOrMove, false, true},
        {"one text file", {text}, copyOrMove, false, false},
        {"a folder", {files.emptyFolder()}, copyOrMove, false, true},
        {"two files of any kind", {text, otherText}, copyOrMove, false, true},
        {"a web link", {QUrl(QStringLiteral("https://example.com/a.jpg"))}, copyOrMove, false, false},
        {"only a move offered", {photo}, Qt::MoveAction, false, false},
        {"a read-only document", {photo}, copyOrMove, true, false},
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QMimeData> data = DropFolder::drag(c.urls);
        // The case's name goes into the failure message, since all rows share this one line.
        EXPECT_EQ(VTItemView::acceptsFileDrag(data.get(), c.offered, c.readOnly), c.taken) << c.name;
    }
}

// Types the file's name into the dialog's name field in its folder and presses Open, as a user
// would (also for a file the filter hides). selectFile() leaves the field alone while it has the
// focus, so it cannot stand in for typing.
void typeAndAccept(QFileDialog *dialog, const QString &path)
{
    // The folder is set first because only the bare file name is typed afterwards, and the dialog
    // resolves it against its current folder.
    dialog->setDirectory(QFileInfo(path).absolutePath());
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // Finds the field of Qt's own dialog by its object name. A fatal assertion leaves this helper
    // only, so the calling handler still carries on.
    ASSERT_NE(field, nullptr);
    field->setText(QFileInfo(path).fileName());
    // QFileDialog narrows accept() to protected. Calling it through QDialog gets past that, and
    // virtual dispatch still runs the file dialog's own version.
    static_cast<QDialog *>(dialog)->accept();
}

// The contents are declared before the view because the view is built on their address, and so
// they also outlive it.
class ItemViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setDocument(&document);
        // Without this the double would merely record an import and insert nothing.
        document.contents = &contents;
        // Scroll requests are noted down instead of carried out, so a test can compare the exact
        // indexes.
        contents.setScrollRequest([this](qsizetype index) { scrolls.append(index); });
        view.resize(400, 300);
        view.show();
    }

    // Sends the enter event and then the drop, as a real drag would. Both events hold a bare
    // pointer to the mime data, which therefore lives until the end of the method.
    void dropOnView(const QList<QUrl> &urls)
    {
        const std::unique_ptr<QMimeData> data = DropFolder::drag(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
    }

    std::shared_ptr<VTSecurityBookmark> bookmarkOf(qsizetype index) { return contents.itemAtIndex(index)->bookmark(); }

    VTItemViewContents contents;
    ItemViewDocumentDouble document;
    VTItemView view{&contents};
    DropFolder files;
    QList<qsizetype> scrolls;
};

TEST_F(ItemViewTest, DroppedFilesGoAtTheEndSelectedWithTheFirstLastSelected)
{
    // Five items without a file, with item 1 selected, show that the drop goes to the end and not
    // next to the selection: 5 + 3 gives 8, with the new items at 5 to 7.
    contents.insertItems(VTFileReferences(5, nullptr), 0, false);
    contents.setSelectedContentItems({1});
    const QList<QUrl> photos{files.photo(QStringLiteral("a.jpg")), files.photo(QStringLiteral("b.jpg")),
                             files.photo(QStringLiteral("c.jpg"))};
    dropOnView(photos);
    ASSERT_EQ(contents.itemCount(), 8);
    EXPECT_EQ(contents.itemAtIndex(5)->filePath(), photos[0].toLocalFile());
    EXPECT_EQ(contents.itemAtIndex(7)->filePath(), photos[2].toLocalFile());
    EXPECT_EQ(contents.selectedContentItems(), (QList<qsizetype>{5, 6, 7}));
    EXPECT_EQ(contents.lastSelectedItemIndex(), 5);
    // One scroll goes to the last new item, 7, although the last selected one is the first, 5.
    EXPECT_EQ(scrolls, QList<qsizetype>{7});
    EXPECT_EQ(document.passthroughWarnings, QList<QList<QUrl>>{photos});
    EXPECT_FALSE(view.inFileImportDrag());
}

TEST_F(ItemViewTest, AChosenFileGivesTheItemANewReferenceAndRemembersItsFolder)
{
    const QUrl old = files.photo(QStringLiteral("old.jpg"));
    contents.insertItems({VTSecurityBookmark::withSecurityURL(old)}, 0, false);
    // A second folder keeps the dialog's starting folder and the remembered folder apart; with one
    // folder the two checks below could not tell them from each other.
    DropFolder elsewhere;
    const QUrl chosen = elsewhere.photo(QStringLiteral("moved.jpg"));

    QString startFolder;
    VTTest::answerNextModalWidget([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        startFolder = dialog->directory().absolutePath();
        typeAndAccept(dialog, chosen.toLocalFile());
        return true;
    });
    view.relocateImageAtIndex(0);
    ASSERT_TRUE(VTTest::waitUntil([&] { return contents.itemAtIndex(0)->filePath() == chosen.toLocalFile(); }));
    EXPECT_EQ(startFolder, QFileInfo(old.toLocalFile()).absolutePath());
    EXPECT_EQ(contents.itemAtIndex(0)->fileStatus(), VTImageFileStatusFound);
    EXPECT_EQ(VTUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("VTImportPath")),
              QFileInfo(chosen.toLocalFile()).absolutePath());
}

TEST_F(ItemViewTest, AFileThatIsNoReadableImageKeepsTheOldReferenceAndSaysSo)
{
    const QUrl photo = files.photo(QStringLiteral("kept.jpg"));
    contents.insertItems({VTSecurityBookmark::withSecurityURL(photo)}, 0, false);
    const std::shared_ptr<VTSecurityBookmark> before = bookmarkOf(0);

    // A picture's name over text, and a text file typed by name: neither can become the file.
    QFile broken(files.path() + QStringLiteral("/broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a JPEG");
    broken.close();
    // Both choices run against the same item, so the second round also starts from what the first
    // refusal left behind.
    for (const QString &chosen : {broken.fileName(), files.textFile().toLocalFile()}) {
        QString told;
        VTTest::answerNextModalWidget([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            typeAndAccept(dialog, chosen);
            return true;
        });
        VTTest::answerNextModalWidget([&](QWidget *modal) {
            auto *alert = qobject_cast<QMessageBox *>(modal);
            if (!alert)
                return false;
            // Both texts are joined because the file name may stand in either.
            told = alert->text() + QLatin1Char(' ') + alert->informativeText();
            alert->accept();
            return true;
        });
        view.relocateImageAtIndex(0);
        ASSERT_TRUE(VTTest::waitUntil([&] { return !told.isEmpty(); })) << chosen.toStdString();
        EXPECT_TRUE(told.contains(QFileInfo(chosen).fileName())) << told.toStdString();
        // Compares the bookmark objects themselves, not their paths. Holding the old one in a
        // shared pointer also keeps its address from being reused by a new one.
        EXPECT_EQ(bookmarkOf(0), before);
        EXPECT_EQ(contents.itemAtIndex(0)->filePath(), photo.toLocalFile());
        EXPECT_EQ(contents.itemAtIndex(0)->fileStatus(), VTImageFileStatusFound);
    }
}

TEST_F(ItemViewTest, AMissingFileThatCameBackNeedsNoDialog)
{
    const QUrl photo = files.photo(QStringLiteral("back.jpg"));
    contents.insertItems({VTSecurityBookmark::withSecurityURL(photo)}, 0, false);
    QFile file(photo.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(file.remove());
    // Called for its side effect: the item looks for its file again, which turns the status to
    // missing.
    contents.itemAtIndex(0)->imageURL();
    ASSERT_EQ(contents.itemAtIndex(0)->fileStatus(), VTImageFileStatusMissing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    view.relocateImageAtIndex(0);
    // Gives a dialog that would open on a later turn the chance to appear before the check that
    // there is none.
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(contents.itemAtIndex(0)->fileStatus(), VTImageFileStatusFound);
}

} // namespace
