#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <ostream>

class QFileDialog;
class QTimer;
class QWidget;
class VTAppDocument;
class VTDocumentWindow;
class VTItemViewContents;
class VTThumbnailViewGridView;

// Texts and addresses as GoogleTest writes them in a failure: readable, not as bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

namespace VTAppTest {

// What the application's event guard tells the test programs: the exception fails the running test.
void failRunningTest(const QString &text);

// Small JPEG photos of distinct colours in a folder of their own.
class PhotoFolder
{
public:
    // Written in `format` (an image file extension Qt writes: jpg, png, tiff, webp, bmp).
    QString photo(int index, const char *format = "jpg");
    // A file named like a photo that holds no image.
    QString brokenPhoto(const QString &name);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// A saved gallery file with one image per title, made through the application's own document.
QUrl makeGalleryFile(const QString &path, PhotoFolder &photos, const QStringList &titles);
// A saved gallery of the photos at `photoPaths`, titled after their file names.
QUrl makeGalleryFile(const QString &path, const QStringList &photoPaths);

// Starts the application as a user does, after its object exists: no recovery copies left from
// an earlier test (unless `afterACrash`: those a crashed copy of the program left are offered),
// the start-up steps of main(), then `paths` opened (none: an untitled document). Answers the
// first document's window, shown at a fixed size and active.
VTDocumentWindow *startApplication(const QStringList &paths = {}, bool afterACrash = false);

// Turns the mouse wheel `notches` notches (negative: towards the end) over `point` of `window`,
// through the window as the window system reports a wheel: the widget under the point has each
// notch, then each parent in turn until one takes it, and a widget that takes the focus from the
// wheel gets it.
void turnWheel(QWidget *window, QPoint point, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key, or text key by key, through `window`'s QWindow, so that Qt picks the receiver and the
// shortcuts as for a user; the event loop turns once afterwards.
void pressKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget *window, const QString &text);

// Answers the next modal message box with the button of `role` (QMessageBox::StandardButton, or
// a button whose text is `text` when given), once it appears.
void answerNextMessageBox(int standardButton, const QString &text = QString());

// Answers the modal message boxes that appear, in turn, with `buttons` (QMessageBox::
// StandardButton); each box's title and texts go to `seen` ("title: text | informative text").
// Boxes beyond the list are answered with their escape button. Stops with the object.
class ScriptedMessageBoxes
{
public:
    explicit ScriptedMessageBoxes(QList<int> buttons);
    ~ScriptedMessageBoxes();
    QStringList seen() const { return *m_seen; }
    // Each box's detailed text (empty when it had none), in the order of seen().
    QStringList details() const { return *m_details; }

private:
    std::shared_ptr<QStringList> m_seen;
    std::shared_ptr<QStringList> m_details;
    QTimer *m_timer;
};

// The file names of the document's images, in gallery order.
QStringList imageFileNames(const VTAppDocument &document);

// Imports read their files in the background. importAndWait imports `urls` as
// VTAppDocument::importURLs does (at `index`, or after the item selected last) and waits until
// the import has finished, its alerts answered: the number of items it added, -1 when it did not
// start or end in time. waitForImports waits until every insertion running or waiting is in.
qsizetype importAndWait(VTAppDocument &document, const QList<QUrl> &urls, qsizetype index = -1,
                        bool firstIsLastSelected = false);
bool waitForImports(VTAppDocument &document);

// Chooses an item of the window's menu bar by keys alone, as a user without a mouse does: Alt and
// the menu title's marked letter, the Down arrow until the item (by its text) is active, Return.
// Fails the test when the menu has no such letter or the item cannot be reached (disabled items
// are passed over by the arrow).
void chooseMenuItemByKeys(QWidget *window, const QString &menuTitle, const QString &itemTitle);

// Runs `answer` on the next file dialog shown modally (it accepts or rejects it).
void answerNextFileDialog(std::function<void(QFileDialog *)> answer);
// Chooses `names` (each in quotes, as the dialog lists several) in `folder` of an open dialog
// and accepts it.
void chooseAndAccept(QFileDialog *dialog, const QString &folder, const QStringList &names);
// Types `name` into a save dialog's name field (after opening its folder, when `name` is a path)
// and presses Save, as a user would. QFileDialog::selectFile leaves the field alone while it has
// the focus, so it cannot stand in for typing. A dialog still open afterwards is cancelled and
// the test fails, rather than waiting for ever.
void typeNameAndSave(QFileDialog *dialog, const QString &name);
// In a dialog open on its folder, waits for the folder's listing, types `typed` over the name
// field key by key, closes the name's completion list and presses Return, as a user does; whatever
// the dialog then asks is left to the test.
void typeNameAndPressReturn(QFileDialog *dialog, const QString &typed);
// In an open dialog, goes to `folder`, waits for its listing, types `typed` into the name field
// key by key and presses Return, as a user does (closing the name's completion list first, which
// would take the Return, and typing again what the dialog wrote over). A dialog still open
// afterwards is cancelled and the test fails, rather than waiting for ever.
void typeIntoOpenDialog(QFileDialog *dialog, const QString &folder, const QString &typed);

// A new document's window, shown and active, with panel switches and side toggles taking no
// time; every document is discarded afterwards.
class DocumentWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Waits until the panel switch under way has ended.
    bool waitForSwitchToEnd();

    VTAppDocument *document = nullptr;
    VTDocumentWindow *window = nullptr;
};

// A document window as above with photos at hand, its contents and its thumbnail grid.
class GridWindowTest : public DocumentWindowTest
{
protected:
    void SetUp() override;

    PhotoFolder photos;
    std::shared_ptr<VTItemViewContents> contents;
    VTThumbnailViewGridView *grid = nullptr;
};

// Evaluates script in a document's preview page and waits for the answer.
QVariant evaluateInPreview(VTAppDocument &document, const QString &script);

} // namespace VTAppTest
