/*
 * Runs the real application inside a test program and works it as a user would, with key presses,
 * wheel turns and answers to modal dialogs. The two free functions at the top serve the program's
 * start, and the environment added there clears up after the last test. Helpers that meet a modal
 * dialog must be armed before the call that opens it, because that call blocks in its own event
 * loop and the answer has to come from within. The fixtures at the end give each test a fresh
 * document in an active window and discard it afterwards.
 */
#include "AppTestSupport.h"

#include "app/VTAppDelegate.h"
#include "app/VTApplication.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewEnvironment.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTIndexSet.h"
#include "preview/VTPreviewScheme.h"
#include "preview/VTWebEngineView.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QCompleter>
#include <QAbstractItemView>
#include <QFile>
#include <QImage>
#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QMessageBox>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <optional>

// The application's own object, so that every event goes through its guard; an exception the
// guard contains fails the running test instead of passing unseen.
namespace {

// The program ends as the application's main() ends: documents first, then their pages, then the
// web profile the pages were made with, all before the application object goes.
class ApplicationEnd : public ::testing::Environment
{
public:
    // Runs once, after the last test and still inside the test run, so an application object held
    // by the caller until that run returns is alive here.
    void TearDown() override
    {
        VTDocumentController::shared().discardAllDocuments();
        VTPreviewEnvironment::release();
    }
};

} // namespace

std::unique_ptr<QApplication> vistrelTestMakeApplication(int &argc, char **argv)
{
    // The caller owns the application, while the environment added below passes to the test
    // framework, which deletes it itself.
    auto application = std::make_unique<VTApplication>(argc, argv);
    VTApplication::setContainedExceptionObserver(VTAppTest::failRunningTest);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnd);
    return application;
}

// The preview scheme must be known before the application object exists.
void vistrelTestBeforeApplication()
{
    VTPreviewScheme::registerScheme();
}

namespace VTAppTest {

// Records a non-fatal failure: the running test is marked as failed but goes on, and nothing is
// thrown back into the code that reported the exception.
void failRunningTest(const QString &text)
{
    ADD_FAILURE() << "an exception reached the event loop: " << text.toStdString();
}

// Makes the picture on first request and returns the same file after that. The format is also the
// file's extension, from which QImage picks the encoder, so photo(2, "png") and photo(2, "jpg")
// are two files.
QString PhotoFolder::photo(int index, const char *format)
{
    const QString path = m_dir.filePath(QStringLiteral("photo-%1.%2").arg(index).arg(QLatin1String(format)));
    if (!QFile::exists(path)) {
        QImage image(320, 240, QImage::Format_RGB32);
        // Steps the hue by 67 degrees so that neighbouring photos differ clearly: index 1 gives
        // 67, index 5 gives 335 and index 6 wraps from 402 to 42. As 67 and 360 share no factor, a
        // hue comes back only after 360 photos.
        image.fill(QColor::fromHsv((index * 67) % 360, 170, 210));
        image.save(path);
    }
    return path;
}

// The caller's name supplies the extension, so the file looks like an image by name but cannot be
// decoded. An existing file of that name is overwritten.
QString PhotoFolder::brokenPhoto(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("this is no photo, only text with a photo's name");
    return path;
}

// Builds a document without a window of its own choosing, fills it and saves it; the document ends
// with this function and only the file stays. The number of titles sets the number of photos,
// title i going to photo i. An empty URL means that creating or saving failed.
QUrl makeGalleryFile(const QString &path, PhotoFolder &photos, const QStringList &titles)
{
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(nullptr);
    if (!document)
        return QUrl();
    // The checks read the page Tessal writes.
    document->documentData()->setThemeId(VTThemeIdentifierTessal);
    VTImageCollection::Images images;
    for (int i = 0; i < titles.size(); ++i)
        images.append(VTImage::createWithFilePath(photos.photo(i), titles.at(i)));
    // The index set names the places the images take, one for each image: three images take 0, 1
    // and 2. Both must have the same length.
    document->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
    const QUrl url = QUrl::fromLocalFile(path);
    return document->saveToURL(url, nullptr) ? url : QUrl();
}

// Uses photos that are already on disk, in the order given. Each title is the file name less its
// last extension, so "a.b.jpg" is titled "a.b".
QUrl makeGalleryFile(const QString &path, const QStringList &photoPaths)
{
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(nullptr);
    if (!document)
        return QUrl();
    document->documentData()->setThemeId(VTThemeIdentifierTessal);
    VTImageCollection::Images images;
    for (const QString &photoPath : photoPaths)
        images.append(VTImage::createWithFilePath(photoPath, QFileInfo(photoPath).completeBaseName()));
    document->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
    const QUrl url = QUrl::fromLocalFile(path);
    return document->saveToURL(url, nullptr) ? url : QUrl();
}

// Goes through the same two launch steps as the application and returns the first document's
// window, ready for keys. The result is null when no document opened, the first has no window, or
// the window did not become active in time; callers must check it.
VTDocumentWindow *startApplication(const QStringList &paths, bool afterACrash)
{
    // Must come before the launch steps, so that files left by an earlier test cannot affect this
    // start. A test of recovery passes true to keep them.
    if (!afterACrash)
        QDir(VTAppDocument::recoveryFolder()).removeRecursively();
    VTAppDelegate::applicationWillFinishLaunching();
    VTAppDelegate::applicationDidFinishLaunching(paths);
    const QList<VTAppDocument *> documents = VTDocumentController::shared().documents();
    if (documents.isEmpty() || !documents.first()->window())
        return nullptr;
    VTDocumentWindow *window = documents.first()->window();
    window->resize(1100, 760);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Sends the key to the native window and not to a widget, so that Qt itself tries shortcuts and
// finds the focus widget. The argument must be a top-level widget that has been shown, as
// windowHandle() is null before the native window exists.
void pressKey(QWidget *window, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
    VTTest::spinEventLoopOnce();
}

// Types into whichever widget has the focus. The text must stay within Latin-1, as toLatin1()
// turns any other character into 0. The event loop is turned once after the last character, not
// after each.
void typeText(QWidget *window, const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(window->windowHandle(), character.toLatin1());
    VTTest::spinEventLoopOnce();
}

void turnWheel(QWidget *window, QPoint point, int notches, Qt::KeyboardModifiers modifiers)
{
    // One event a notch, as a wheel reports them, handed to the window the way the window system
    // hands it: Qt picks the widget under the point, gives it the focus its policy takes from the
    // wheel, and offers the notch to its parents in turn until one takes it. Qt does all that only
    // for an event from the window system, and sendEvent() would mark it as the application's.
    QObject *handle = window->windowHandle();
    // The sign gives the direction and the size gives the count: -3 sends three events of -120
    // each, 0 sends none. 120 is the standard angle delta of one notch, in eighths of a degree.
    for (int notch = 0; notch < qAbs(notches); ++notch) {
        QWheelEvent event(QPointF(point), QPointF(window->mapToGlobal(point)), QPoint(),
                          QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        // Called through a QObject pointer because QWindow makes event() protected; the virtual
        // call still reaches the window's own handler.
        handle->event(&event);
    }
}

// The boxes and dialogs appear inside the modal loop that the call under test starts, so they are
// polled for; one that never comes is given up after a while rather than answered in a later test.
constexpr int ModalAnswerTimeoutMs = 120000;

// Returns at once and leaves the answer waiting, so call it before the action that opens the box.
// A button whose label equals the text exactly, mnemonic mark included, wins over the standard
// button; with neither present the box is rejected, so that its modal loop still ends.
void answerNextMessageBox(int standardButton, const QString &text)
{
    VTTest::answerNextModalWidget(
        [standardButton, text](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // False means "not this one": a modal widget of another kind is left alone and the
            // polling goes on.
            if (!box)
                return false;
            QAbstractButton *button = box->button(QMessageBox::StandardButton(standardButton));
            for (QAbstractButton *candidate : box->buttons()) {
                if (!text.isEmpty() && candidate->text() == text)
                    button = candidate;
            }
            if (button)
                button->click();
            else
                box->reject();
            return true;
        },
        ModalAnswerTimeoutMs);
}

namespace {

// Gives text fields the key claims they have on X11, whatever platform the tests run on. Before a
// shortcut fires, Qt sends the focus widget a ShortcutOverride event: accepting it keeps the key
// for the field, leaving it unaccepted lets a menu shortcut have it.
class X11TextFieldKeyFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        // Three outcomes: true claims the key, false gives it up, and no value leaves the event to
        // the widget's own handling.
        std::optional<bool> claims = claimsOnX11(watched, *static_cast<QKeyEvent *>(event));
        if (!claims)
            return false;
        // Returning true keeps the event from the field, whose own handler could otherwise change
        // the answer set here.
        event->setAccepted(*claims);
        return true;
    }

private:
    // Whether a text field claims the key on X11; nothing for a widget that is no text field.
    static std::optional<bool> claimsOnX11(QObject *receiver, const QKeyEvent &key)
    {
        // Single-line fields and multi-line editors are told apart because Ctrl+E and Ctrl+U are
        // claimed only by the former. A combo box that is not editable falls through to the last
        // branch and counts as no text field.
        bool lineField = false, readOnly = false;
        if (auto *line = qobject_cast<QLineEdit *>(receiver)) {
            lineField = true;
            readOnly = line->isReadOnly();
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(receiver)) {
            lineField = true;
            readOnly = spin->isReadOnly();
        } else if (auto *combo = qobject_cast<QComboBox *>(receiver); combo && combo->isEditable()) {
            lineField = true;
        } else if (auto *text = qobject_cast<QTextEdit *>(receiver)) {
            readOnly = text->isReadOnly();
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(receiver)) {
            readOnly = plain->isReadOnly();
        } else {
            return std::nullopt;
        }
        // Typing, moving and deleting are claimed alike everywhere: the field decides.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
            return std::nullopt;
        // Copying and selecting work in a read-only field, so Ctrl+A and Ctrl+C are claimed
        // regardless; keys that change text are claimed only if the field can be edited. Ctrl+X in
        // a read-only line edit therefore goes to the menu, as does Ctrl+B in any field, through
        // the default case.
        if (modifiers == Qt::ControlModifier) {
            switch (key.key()) {
            case Qt::Key_A:
            case Qt::Key_C:
                return true;
            case Qt::Key_E:
                return lineField;
            case Qt::Key_U:
                return lineField && !readOnly;
            case Qt::Key_V:
            case Qt::Key_X:
            case Qt::Key_Z:
                return !readOnly;
            default:
                return false;
            }
        }
        // Of the letters with Ctrl+Shift only Z is claimed, and only by an editable field; the
        // others are given up.
        if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
            return key.key() == Qt::Key_Z && !readOnly;
        // Plain letters, and letters with Shift, Alt or other combinations, stay with the field.
        return std::nullopt;
    }
};

} // namespace

// Installed on the application object, the filter sees events for every widget in the main thread,
// including dialogs opened later. It works for as long as this object lives, so a test keeps one
// in scope while it sends keys.
X11TextFieldKeys::X11TextFieldKeys() : m_filter(std::make_unique<X11TextFieldKeyFilter>())
{
    qApp->installEventFilter(m_filter.get());
}

X11TextFieldKeys::~X11TextFieldKeys()
{
    qApp->removeEventFilter(m_filter.get());
}

// Answers a series of message boxes, one listed button for each box in order, and records what
// they said. The timer also fires inside the boxes' nested event loops, which is what lets a box
// be answered while the code under test is blocked in it.
ScriptedMessageBoxes::ScriptedMessageBoxes(QList<int> buttons)
    : m_seen(std::make_shared<QStringList>()), m_details(std::make_shared<QStringList>()), m_timer(new QTimer(qApp))
{
    m_timer->setInterval(10);
    // The handler shares the list and both records and never touches this object; the list is
    // shared so that each tick sees what earlier ticks took from it.
    auto pending = std::make_shared<QList<int>>(std::move(buttons));
    QObject::connect(m_timer, &QTimer::timeout, [seen = m_seen, details = m_details, pending] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("vtAnswered").toBool())
            return;
        // Marked before the click: the click may run further event loops in which this box is
        // still the active one, and a later tick would then spend the next scripted answer on it.
        box->setProperty("vtAnswered", true);
        QString line = box->windowTitle() + QStringLiteral(": ") + box->text();
        if (!box->informativeText().isEmpty())
            line += QStringLiteral(" | ") + box->informativeText();
        seen->append(line);
        // Appended even when empty, so that entry i of the details belongs to entry i of the seen
        // texts.
        details->append(box->detailedText());
        // Once the script has run out, boxes get their escape button: with one scripted Save and
        // two boxes, the first is saved and the second escaped. A scripted button that the box
        // lacks is used up all the same, and the box is rejected.
        QAbstractButton *button =
            pending->isEmpty() ? box->escapeButton() : box->button(QMessageBox::StandardButton(pending->takeFirst()));
        if (button)
            button->click();
        else
            box->reject();
    });
    m_timer->start();
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    m_timer->stop();
    m_timer->deleteLater();
}

// Names follow the order of the collection and carry no folder, so a test can compare them
// directly with the order it expects.
QStringList imageFileNames(const VTAppDocument &document)
{
    QStringList names;
    for (const std::shared_ptr<VTImage> &image : document.documentData()->imageCollection()->images())
        names.append(QFileInfo(image->filePath()).fileName());
    return names;
}

// Needs Qt's own file dialog, since the name field is found by the object name Qt gives it there.
// Quoting lets several names share the field: a.jpg and b.jpg become "a.jpg" "b.jpg", and names
// with spaces stay whole.
void chooseAndAccept(QFileDialog *dialog, const QString &folder, const QStringList &names)
{
    dialog->setDirectory(folder);
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    QStringList quoted;
    for (const QString &each : names)
        quoted.append(QLatin1Char('"') + each + QLatin1Char('"'));
    name->setText(quoted.join(QLatin1Char(' ')));
    // QFileDialog makes accept() protected, so it is called through QDialog; being virtual, it
    // still runs the file dialog's own handling of the typed names.
    static_cast<QDialog *>(dialog)->accept();
}

// Returns the number carried by the first importFinished signal, or -1 if the import was refused
// or did not finish in time. A negative index places the images after the last selected one; 0 or
// more is an exact position.
qsizetype importAndWait(VTAppDocument &document, const QList<QUrl> &urls, qsizetype index, bool firstIsLastSelected)
{
    // Created before the import starts, so that a signal sent during importURLs() itself is
    // counted too.
    QSignalSpy finished(&document, &VTAppDocument::importFinished);
    const VTInsertionPlacement placement =
        index < 0 ? VTInsertionPlacement::afterLastSelected() : VTInsertionPlacement::atIndex(index);
    if (!document.importURLs(urls, placement, firstIsLastSelected))
        return -1;
    if (!VTTest::waitUntil([&finished] { return !finished.isEmpty(); }))
        return -1;
    // The import's undo step closes at the end of its turn: what the test does next is a step
    // of its own, as a user's next action is.
    VTTest::spinEventLoopOnce();
    return finished.first().first().value<qsizetype>();
}

// Returns true at once when nothing is being imported, so it must be called after the import has
// begun. It tells nothing of how the import ended.
bool waitForImports(VTAppDocument &document)
{
    return VTTest::waitUntil([&document] { return !document.isImporting(); });
}

// Chooses an item by keyboard alone: Alt with the menu's mnemonic, Down until the item is
// highlighted, then Return. The menu title is given without its mnemonic mark, but the item title
// must match the action's text exactly, mark included.
void chooseMenuItemByKeys(QWidget *window, const QString &menuTitle, const QString &itemTitle)
{
    QMenuBar *bar = window ? window->findChild<QMenuBar *>() : nullptr;
    ASSERT_TRUE(bar) << "no menu bar";
    QAction *title = nullptr;
    for (QAction *action : bar->actions()) {
        // text() returns a copy, so removing the mark here leaves the action's title intact for
        // the mnemonic lookup below.
        if (action->text().remove(QLatin1Char('&')) == menuTitle)
            title = action;
    }
    ASSERT_TRUE(title && title->menu()) << "no menu " << qPrintable(menuTitle);
    // The mnemonic is the character after the mark: "&File" gives mark 0 and letter F, and Key_A +
    // 5 is Key_F. Only A to Z can be turned into a key this way, hence the range check.
    const qsizetype mark = title->text().indexOf(QLatin1Char('&'));
    ASSERT_TRUE(mark >= 0 && mark + 1 < title->text().size()) << qPrintable(menuTitle) << " has no mnemonic";
    const QChar letter = title->text().at(mark + 1).toUpper();
    ASSERT_TRUE(letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'));
    // After a dialog has closed a window manager gives the window the keys again; the offscreen
    // platform leaves that to the test.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QTest::keyClick(window->windowHandle(), Qt::Key(Qt::Key_A + (letter.unicode() - 'A')), Qt::AltModifier);
    QMenu *menu = title->menu();
    ASSERT_TRUE(VTTest::waitUntil([menu] { return menu->isVisible(); })) << qPrintable(menuTitle) << " did not open";
    // The highlight is checked before each press, as the menu may open with its first item already
    // active. The bound of one press more than there are actions ends the search when the item
    // cannot be highlighted.
    for (qsizetype step = 0; step <= menu->actions().size(); ++step) {
        if (menu->activeAction() && menu->activeAction()->text() == itemTitle)
            break;
        QTest::keyClick(menu->windowHandle(), Qt::Key_Down);
    }
    ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == itemTitle)
        << qPrintable(itemTitle) << " cannot be reached by the arrow keys";
    QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(VTTest::waitUntil([menu] { return !menu->isVisible(); }));
    VTTest::spinEventLoopOnce();
}

// Arms an answer for the next file dialog and returns at once. The answer runs inside the dialog's
// modal loop and must close the dialog itself; it counts as given once it returns, whatever it
// did.
void answerNextFileDialog(std::function<void(QFileDialog *)> answer)
{
    VTTest::answerNextModalWidget(
        [answer](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog)
                return false;
            answer(dialog);
            return true;
        },
        ModalAnswerTimeoutMs);
}

namespace {
// A user types once the folder's listing is there: arriving later, it selects the file the
// dialog started on, or the folder it came from, and writes that name over what was typed.
void waitForListing(QFileDialog *dialog, const QString &folder)
{
    if (QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        return; // nothing to list, nothing to select
    // The file system model reads folders in the background, so rows appear some time after the
    // folder is set. If none appear within the limit the caller simply goes on. The short wait
    // afterwards leaves time for the selection that follows the listing.
    if (auto *listing = dialog->findChild<QFileSystemModel *>()) {
        const QModelIndex shown = listing->index(folder);
        VTTest::waitUntil([&] { return listing->rowCount(shown) > 0; }, 5000);
        QTest::qWait(50);
    }
}
} // namespace

void typeNameAndSave(QFileDialog *dialog, const QString &name)
{
    // An absolute path is split: its folder is set on the dialog and only the file name goes into
    // the field.
    const QFileInfo path(name);
    if (!QDir::isRelativePath(name))
        dialog->setDirectory(path.absolutePath());
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field) << "the save dialog has no name field";
    waitForListing(dialog, dialog->directory().absolutePath());
    // Accepting may leave the dialog open if a late listing replaced the name, so the name is
    // checked and accepted up to three times.
    for (int press = 0; press < 3 && dialog->isVisible(); ++press) {
        if (field->text() != path.fileName()) // as a user retypes what the dialog replaced
            field->setText(path.fileName());
        static_cast<QDialog *>(dialog)->accept();
        if (dialog->isVisible())
            QTest::qWait(50);
    }
    // A dialog still open after the tries is a failure, and it is rejected so that the call under
    // test returns instead of blocking the run.
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the save dialog refused " << name.toStdString() << ": its name field holds \""
                      << field->text().toStdString() << "\" in " << dialog->directory().absolutePath().toStdString();
        dialog->reject();
    }
}

// Types with real key presses and presses Return once, without checking that the dialog closed, so
// a test can also look at a dialog that stays open.
void typeNameAndPressReturn(QFileDialog *dialog, const QString &typed)
{
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field) << "the dialog has no name field";
    waitForListing(dialog, dialog->directory().absolutePath());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    ASSERT_EQ(field->text(), typed);
    // Closes the completion list as a user's Escape would: it would take the Return.
    if (QCompleter *completer = field->completer(); completer && completer->popup())
        completer->popup()->hide();
    QTest::keyClick(field, Qt::Key_Return);
}

// Like the save helper it tries up to three times and rejects a dialog that will not close, but it
// types key by key and presses Return, so completion and key handling take part.
void typeIntoOpenDialog(QFileDialog *dialog, const QString &folder, const QString &typed)
{
    dialog->setDirectory(folder);
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field) << "the open dialog has no name field";
    waitForListing(dialog, folder);
    field->setFocus();
    for (int press = 0; press < 3 && dialog->isVisible(); ++press) {
        // Text that is still in place is not typed again; only Return is repeated.
        if (field->text() != typed) { // as a user retypes what the dialog replaced
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        // Closes the completion list as a user's Escape would: it would take the Return.
        if (QCompleter *completer = field->completer(); completer && completer->popup())
            completer->popup()->hide();
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog->isVisible())
            QTest::qWait(50);
    }
    if (dialog->isVisible()) {
        ADD_FAILURE() << "the open dialog did not take " << typed.toStdString() << ": its name field holds \""
                      << field->text().toStdString() << "\" in " << dialog->directory().absolutePath().toStdString();
        dialog->reject();
    }
}

// Makes the page's asynchronous answer look like a plain return value by running the event loop
// until the callback has come. If none comes within the limit, the result is an invalid QVariant.
QVariant evaluateInPreview(VTAppDocument &document, const QString &script)
{
    QVariant result;
    bool done = false;
    document.previewView()->evaluateScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    VTTest::waitUntil([&] { return done; }, 10000);
    return result;
}

void DocumentWindowTest::SetUp()
{
    // Set before the document is made, so that panel switches take no animation time. The values
    // are shared by all documents, which is why TearDown() puts others back.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    document = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(document);
    window = document->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Runs even when SetUp() failed part way, so the durations are reset and the documents discarded
// in that case too. The document and window pointers must not be used after this.
void DocumentWindowTest::TearDown()
{
    VTAppDocument::setPanelAnimationDurations(350, 150);
    VTDocumentController::shared().discardAllDocuments();
}

bool DocumentWindowTest::waitForSwitchToEnd()
{
    return VTTest::waitUntil([this] { return !document->panelSwitchingInProgress(); });
}

void GridWindowTest::SetUp()
{
    DocumentWindowTest::SetUp();
    // A failed assertion in the base SetUp() leaves only that function, so without this check a
    // null document could be used below.
    if (HasFatalFailure())
        return;
    contents = document->itemViewContents();
    // The cast gives null if the thumbnails panel shows another kind of view, and the assertion
    // then stops the test before its body runs.
    grid = qobject_cast<VTThumbnailViewGridView *>(document->itemViewForPanel(VTDocumentPanelThumbnails));
    ASSERT_TRUE(grid);
}

} // namespace VTAppTest
