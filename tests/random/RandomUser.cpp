/*
 * Drives a document window with seeded pseudo-random input, through QTest and hand-made Qt events,
 * and returns from each action a line of text telling what was done. act() is one turn: it
 * restores the activation, draws a number below 100, hands the turn to the action whose share it
 * falls in, or else to key(), and waits a little. The draws come from one 64-bit state, so actions
 * draw their numbers early, before the state of the window can change how many are used. Imports
 * are held and let go through Landings, which is also told while the button is down, a field is
 * typed into or a drop is delivered. typeThenLeave() compares what it typed with the open gallery
 * and the saved file, keeps the first fault in m_fault, and answers the dialogs it causes through
 * ownAnswer(), which dismissInterruptions() asks before it closes a modal.
 */
#include "RandomUser.h"

#include "AppTestSupport.h"
#include "Landings.h"
#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTDragOverlayView.h"
#include "browser/VTFileDropURLs.h"
#include "browser/VTGridView.h"
#include "browser/VTGridViewPasteboard.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTImageButton.h"
#include "browser/VTItemControlView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

#include <algorithm>

namespace {

// One entry of the table key() draws from. The name goes into the returned description and, for a
// key that edits a field, to Landings.
struct KeyStroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    // Plain ASCII, because it is read through QLatin1String.
    const char *name;
};

// Every key a user of the window presses while editing; none opens a file dialog or quits
// (Open, Import, Save As, Export, Close, New and Quit are left out on purpose).
const KeyStroke Keys[] = {
    {Qt::Key_Left, {}, "Left"},
    {Qt::Key_Right, {}, "Right"},
    {Qt::Key_Up, {}, "Up"},
    {Qt::Key_Down, {}, "Down"},
    {Qt::Key_Left, Qt::ShiftModifier, "Shift+Left"},
    {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"},
    {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
    {Qt::Key_Down, Qt::ShiftModifier, "Shift+Down"},
    {Qt::Key_Home, {}, "Home"},
    {Qt::Key_End, {}, "End"},
    {Qt::Key_PageUp, {}, "PageUp"},
    {Qt::Key_PageDown, {}, "PageDown"},
    {Qt::Key_Delete, {}, "Delete"},
    {Qt::Key_Backspace, {}, "Backspace"},
    {Qt::Key_Return, {}, "Return"},
    {Qt::Key_Return, Qt::ShiftModifier, "Shift+Return"},
    {Qt::Key_Escape, {}, "Escape"},
    {Qt::Key_Tab, {}, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Space, {}, "Space"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
    {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
    {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_1, Qt::ControlModifier, "Ctrl+1"},
    {Qt::Key_2, Qt::ControlModifier, "Ctrl+2"},
    {Qt::Key_3, Qt::ControlModifier, "Ctrl+3"},
    {Qt::Key_BracketRight, Qt::ControlModifier, "Ctrl+]"},
    {Qt::Key_BracketLeft, Qt::ControlModifier, "Ctrl+["},
    {Qt::Key_Plus, {}, "+"},
    {Qt::Key_Minus, {}, "-"},
};

// What is typed into a row's fields: letters, markup characters and, in a description, new lines.
const QString FieldLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABC,.<>&\"'#\n");
// With imports landing meanwhile, the hands also take back what they typed: Backspace, Delete
// and Ctrl+Z (the controls below).
constexpr QChar BackspaceKey(0x08);
// The three control characters stand for keys inside a string of typed text. None of them occurs
// in FieldLetters, so typeInto() and nameOfTyped() can tell them from letters by comparison alone.
constexpr QChar DeleteKey(0x7f);
constexpr QChar UndoKey(0x1a);
// Built from FieldLetters, so it has to stay below it: constants of one source file are
// initialised in the order they are written. Backspace is in twice and so is drawn twice as often
// as Delete or Ctrl+Z; with 39 letters and 4 such keys, 4 draws in 43 take something back.
const QString FieldKeys = FieldLetters + QString(BackspaceKey) + QString(BackspaceKey) + QString(DeleteKey) + QString(UndoKey);

// Gives a typed key a printable form for the descriptions. A new line becomes a backslash and an
// n, which keeps each description on one line.
QString nameOfTyped(QChar key)
{
    if (key == BackspaceKey)
        return QStringLiteral("<Backspace>");
    if (key == DeleteKey)
        return QStringLiteral("<Delete>");
    if (key == UndoKey)
        return QStringLiteral("<Ctrl+Z>");
    if (key == QLatin1Char('\n'))
        return QStringLiteral("\\n");
    return QString(key);
}

// Keys that type into a text field with the focus: none of them may act on the photos.
bool typesIntoAField(int key, Qt::KeyboardModifiers modifiers)
{
    // Decides for pressKey() whether Landings is told of a field. Moving keys, Ctrl+V, Ctrl+A and
    // undo end in the default branch and are not announced as typing.
    switch (key) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Space:
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        return true;
    // Only the cut counts, hence the test for exactly Ctrl. The keys above count with whatever
    // modifiers they come, so Shift+Return is treated like Return.
    case Qt::Key_X:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

// Returns the focus widget when it is an editable line or plain text field, otherwise null.
// Nothing focused gives null as well, since both casts pass a null pointer through.
QWidget *focusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    auto *line = qobject_cast<QLineEdit *>(focus);
    auto *text = qobject_cast<QPlainTextEdit *>(focus);
    // The conditional operator binds last, so the whole test in front of it decides between the
    // focus widget and null. A read-only field counts as no field, because keys change nothing in
    // it.
    return (line && !line->isReadOnly()) || (text && !text->isReadOnly()) ? focus : nullptr;
}

// Texts other programs put on the clipboard.
const char16_t *const ForeignTexts[] = {
    u"Harbour at dawn",
    u"line one\nline two\n\nline four",
    u"<b>not markup</b> & \"quotes\" 'apostrophes'",
    u"https://example.org/gallery?photo=1&size=large#top",
    u"\u00dcn\u00efc\u00f8d\u00e9 \u2014 \u2603 \u6f22\u5b57 \u05e2\u05d1\u05e8\u05d9\u05ea",
    u"\t tabs\tand  spaces \r\n",
    u"",
};

QString describe(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// The text ends in a plus sign so that it can stand right before a point or a count: Shift and Alt
// at (10, 20) read "Shift+Alt+(10, 20)". Without modifiers it is empty and the callers need no
// special case.
QString describe(Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (modifiers & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (modifiers & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (modifiers & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    return text;
}

// Input is sent to the native window, not to a child widget, so that Qt itself finds the widget
// under the pointer or the one with the focus. The result is null for a null widget and for one
// that has no native window yet.
QWindow *windowHandleOf(QWidget *window)
{
    return window ? window->windowHandle() : nullptr;
}

// How an action answers the alerts and dialogs it opens itself, asked before they are dismissed
// as interruptions; true when it answered.
std::function<bool(QWidget *modal)> &ownAnswer()
{
    // One function object for the whole program. It is empty except while an action has set it, so
    // whoever reads it has to test it before the call.
    static std::function<bool(QWidget *)> answer;
    return answer;
}

// Reads the text as the user sees it, before the field has handed it to anything.
QString editedText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(field))
        return text->toPlainText();
    // A compound field such as a spin box keeps its text in a line edit among its children. A null
    // field falls through to the empty string.
    if (const auto *line = field ? field->findChild<QLineEdit *>() : nullptr)
        return line->text();
    return QString();
}

// What a field typed into edits, and whether a gallery (the window's, or one read from its file)
// holds the typed text there.
struct TypedTarget
{
    // Used in the wording of a fault, not for finding anything.
    QString name;
    // The gallery is a parameter and not captured, so that one check serves both the open document
    // and a second one read back from the file.
    std::function<bool(VTAppDocument &)> holdsTheText;
};

// A photo's title, description or link: some photo of that file with that text (imports landing
// meanwhile may move it, a paste may have doubled it).
TypedTarget photoText(VTGridViewItem *item, int field, const QString &text)
{
    // Indexed by field, which therefore has to be 0, 1 or 2.
    static const char *const names[] = {"title", "description", "link"};
    // The path is copied here and captured by value. The check runs after the command has been
    // sent, and this way it does not depend on the item still existing then.
    const QString path = item->filePath();
    return {QStringLiteral("the %1 of %2").arg(QLatin1String(names[field]), QFileInfo(path).fileName()),
            [path, field, text](VTAppDocument &document) {
                for (const std::shared_ptr<VTImage> &image : document.documentData()->imageCollection()->images()) {
                    const QString value = field == 0 ? image->title()
                                          : field == 1 ? image->imageDescription()
                                                       : image->linkURL();
                    // The text has to match as a whole and in case; a photo that merely contains
                    // the typed letters does not count.
                    if (image->filePath() == path && value == text)
                        return true;
                }
                return false;
            }};
}

} // namespace

// The seed becomes the whole state of the number generator. The landings may be null: the mouse
// and key actions test the pointer before they tell it anything.
RandomUser::RandomUser(std::uint64_t seed, QWidget *window, Actions actions, QStringList files, Landings *landings)
    : m_state(seed), m_window(window), m_actions(actions), m_files(std::move(files)), m_landings(landings)
{
}

// Returns a new object without a parent. The callers fill it and pass it to
// QClipboard::setMimeData(), which takes ownership, so a caller must not return early without
// handing it on.
QMimeData *RandomUser::emptyClipboard()
{
    return new QMimeData;
}

// The state moves on by a fixed step per call, so a number depends only on the seed and on how
// many were drawn before it. One draw more or less shifts everything that follows.
std::uint64_t RandomUser::next()
{
    // splitmix64: the same numbers from a seed on every machine and standard library.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    // The products overflow on purpose: unsigned arithmetic wraps modulo 2^64 by definition, so
    // the result does not depend on the platform.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RandomUser::below(int bound)
{
    // Gives 0 to bound - 1; for a raw number of 23, below(7) is 2. The remainder is taken
    // unsigned, since a number cut to int first could be negative. A bound of zero or less gives 0
    // and draws nothing, so such a call does not move the sequence on.
    return bound <= 0 ? 0 : int(next() % std::uint64_t(bound));
}

QPoint RandomUser::anyPoint()
{
    // Drawn before anything about the window is read, so that the numbers used stay the same
    // whatever the window shows; a point on the menu bar or the export button is moved off it.
    QPoint point(below(m_window->width()), below(m_window->height()));
    // The window may be some other widget; the cast is then null and the point stays as it was
    // drawn.
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    // The menu bar's rectangle in window coordinates. A default QRect is invalid and stands for no
    // menu bar.
    QRect menuBar = documentWindow && documentWindow->menuBar()
                        ? QRect(documentWindow->menuBar()->mapTo(m_window, QPoint(0, 0)),
                                documentWindow->menuBar()->size())
                        : QRect();
    // QRect::bottom() is the last row inside, hence the + 1. With a menu bar in rows 0 to 24, a
    // point at y = 10 moves to 24 + 1 + 10 = 35. The remainder spreads such points over the 40
    // rows below the bar and needs no further draw.
    if (menuBar.isValid() && menuBar.contains(point))
        point.setY(menuBar.bottom() + 1 + point.y() % 40);
    if (documentWindow && documentWindow->exportButton() && documentWindow->exportButton()->isVisible()) {
        const QToolButton *button = documentWindow->exportButton();
        const QRect exportRect(button->mapTo(m_window, QPoint(0, 0)), button->size());
        // The same idea to the left: with the button's left edge at 700, a point at x = 710 moves
        // to 700 - 1 - 30 = 669. Only x changes.
        if (exportRect.contains(point))
            point.setX(exportRect.left() - 1 - point.x() % 40);
    }
    return point;
}

Qt::KeyboardModifiers RandomUser::anyModifiers()
{
    // One draw in ten for each of the four combinations, and none for the other six.
    switch (below(10)) {
    case 0: return Qt::ShiftModifier;
    case 1: return Qt::ControlModifier;
    case 2: return Qt::AltModifier;
    case 3: return Qt::ShiftModifier | Qt::AltModifier;
    default: return {};
    }
}

// Returns a description that is not null whatever was done; the loop over the shares relies on
// that from each action.
QString RandomUser::act()
{
    // An earlier turn may have closed the window, and the actions below use it without testing it
    // again.
    if (!m_window)
        return QStringLiteral("no window");
    giveTheActivationBack();
    // Counted after the attempt to activate, which can decline or time out. The count tells in how
    // many turns the shortcuts could reach the window.
    if (QApplication::activeWindow() == m_window)
        ++m_actionsInActiveWindow;
    // Each action's share of a hundred, in turn; keys take the rest.
    struct Share
    {
        int percent;
        QString (RandomUser::*act)();
    };
    // The shares add up to 53, 66, 70 and 72 in the four tables, which leaves 47, 34, 30 and 28
    // for keys. A sum above 100 would cut off the last entries. Changing a share changes what each
    // seed does.
    static const Share window[] = {{30, &RandomUser::click}, {15, &RandomUser::drag}, {8, &RandomUser::wheel}};
    static const Share listFieldsAndClipboard[] = {{22, &RandomUser::click}, {11, &RandomUser::drag},
                                                   {6, &RandomUser::wheel}, {22, &RandomUser::listField},
                                                   {5, &RandomUser::copyElsewhere}};
    static const Share imports[] = {{19, &RandomUser::click},         {10, &RandomUser::drag},
                                    {5, &RandomUser::wheel},          {20, &RandomUser::listField},
                                    {5, &RandomUser::copyElsewhere},  {6, &RandomUser::importPhotos},
                                    {2, &RandomUser::releaseImport},  {3, &RandomUser::infoPopover}};
    static const Share leaving[] = {{18, &RandomUser::click},         {9, &RandomUser::drag},
                                    {5, &RandomUser::wheel},          {18, &RandomUser::listField},
                                    {5, &RandomUser::copyElsewhere},  {6, &RandomUser::importPhotos},
                                    {2, &RandomUser::releaseImport},  {3, &RandomUser::infoPopover},
                                    {6, &RandomUser::typeThenLeave}};
    const Share *shares = window;
    qsizetype shareCount = std::size(window);
    if (m_actions == Actions::WindowListFieldsAndClipboard) {
        shares = listFieldsAndClipboard;
        shareCount = std::size(listFieldsAndClipboard);
    } else if (m_actions == Actions::WindowListFieldsClipboardAndImports) {
        shares = imports;
        shareCount = std::size(imports);
    } else if (m_actions == Actions::WindowListFieldsClipboardImportsAndLeaving) {
        shares = leaving;
        shareCount = std::size(leaving);
    }
    // One draw picks the action; each share passed over is subtracted. In the first table 35 is
    // not below 30, becomes 5, and 5 is below 15, so the turn is a drag.
    int kind = below(100);
    QString done;
    for (qsizetype i = 0; i < shareCount && done.isNull(); ++i) {
        // The loop stops as soon as done is not null. An action that returned a null string would
        // let the next one run too, because what is left of kind is negative by then.
        if (kind < shares[i].percent)
            done = (this->*shares[i].act)();
        kind -= shares[i].percent;
    }
    if (done.isNull())
        done = key();
    // Most actions follow each other quickly; now and then the user waits and the window
    // catches up (thumbnails, deferred calls, the recovery copy).
    const int pause = chance(5) ? 150 + below(250) : below(15);
    // qWait() runs the event loop, so timers, posted calls and repaints are handled here, between
    // two actions. The pause is 150 to 399 ms or 0 to 14 ms.
    QTest::qWait(pause);
    return done;
}

void RandomUser::giveTheActivationBack()
{
    // A window manager activates the window again once its menu or dialog has gone; the offscreen
    // platform leaves the activation with the closed menu, and then no shortcut would reach the
    // window. Nothing is activated while a menu or a modal dialog is still up, as on a desktop.
    if (QApplication::activeWindow() == m_window || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return;
    m_window->activateWindow();
    // A time-out after a second is not reported; the action goes ahead, and act() simply does not
    // count the turn as one in an active window.
    QTest::qWaitForWindowActive(m_window, 1000);
}

QString RandomUser::click()
{
    const QPoint point = anyPoint();
    // Of 20 draws one is a right click, two are double clicks, four only move the pointer and
    // thirteen are plain clicks. The modifiers are drawn in each case, although the move does not
    // use them.
    const int kind = below(20);
    const Qt::KeyboardModifiers modifiers = anyModifiers();
    QWindow *window = windowHandleOf(m_window);
    if (kind == 0) {
        QTest::mouseClick(window, Qt::RightButton, modifiers, point);
        return QStringLiteral("right click %1%2").arg(describe(modifiers), describe(point));
    }
    if (kind < 3) {
        QTest::mouseDClick(window, Qt::LeftButton, modifiers, point);
        return QStringLiteral("double click %1%2").arg(describe(modifiers), describe(point));
    }
    if (kind < 7) {
        // A pointer that only passes by: the hover strips come and go.
        const int steps = 1 + below(6);
        QPoint at = point;
        for (int i = 0; i < steps; ++i) {
            // Each step goes up to 60 pixels either way on both axes.
            at += QPoint(below(121) - 60, below(121) - 60);
            // Keeps the pointer in the window; the last column is width - 1. The next step starts
            // from the clamped point, so the path runs along an edge and does not wander off.
            at = QPoint(std::clamp(at.x(), 0, m_window->width() - 1), std::clamp(at.y(), 0, m_window->height() - 1));
            QTest::mouseMove(window, at);
        }
        return QStringLiteral("move over %1 in %2 steps to %3").arg(describe(point)).arg(steps).arg(describe(at));
    }
    QTest::mouseClick(window, Qt::LeftButton, modifiers, point);
    return QStringLiteral("click %1%2").arg(describe(modifiers), describe(point));
}

QString RandomUser::drag()
{
    const QPoint from = anyPoint();
    const QPoint to = anyPoint();
    // At least two steps, so that steps / 2 below is at least 1 and the half-way point is reached
    // in the loop.
    const int steps = 2 + below(8);
    const Qt::KeyboardModifiers modifiers = anyModifiers();
    // With imports, a held one may be let go half-way, and land while the button is down.
    const bool releaseHalfWay = withImportsSet() && chance(35);
    // Drawn only when a release was drawn, and decided by the set of actions alone. Whether an
    // import is really held is asked later, when the pointer is half-way.
    const int halfWayPause = releaseHalfWay ? 30 + below(300) : 0;
    QWindow *window = windowHandleOf(m_window);
    QTest::mouseMove(window, from);
    // Told before the press, and again after the release below, so that everything the press, the
    // moves and the release set off lies between the two calls.
    if (m_landings)
        m_landings->buttonPressed();
    QTest::mousePress(window, Qt::LeftButton, modifiers, from);
    QString released;
    for (int i = 1; i <= steps; ++i) {
        // The multiplication comes before the division, so the points are spread evenly and the
        // last one is exactly the end, where the button is released. From (10, 10) to (110, 50) in
        // 4 steps the first move goes to (35, 20).
        QTest::mouseMove(window, from + (to - from) * i / steps);
        // With 5 steps this is after the second move. The button is still down during the wait,
        // which lets the released import arrive in the middle of the drag.
        if (i == steps / 2 && releaseHalfWay && withImports() && m_landings->heldCount() > 0) {
            released = m_landings->releaseOldest();
            QTest::qWait(halfWayPause);
        }
    }
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
    if (m_landings)
        m_landings->buttonReleased();
    return QStringLiteral("drag %1%2 to %3 in %4 steps%5")
        .arg(describe(modifiers), describe(from), describe(to))
        .arg(steps)
        .arg(released.isEmpty() ? QString()
                                : QStringLiteral(", %1 let go half-way, %2 ms waited").arg(released).arg(halfWayPause));
}

QString RandomUser::wheel()
{
    const QPoint point = anyPoint();
    // From -3 to 3; zero is possible and sends a turn without any distance.
    const int notches = below(7) - 3;
    const Qt::KeyboardModifiers modifiers = chance(20) ? Qt::ControlModifier : Qt::NoModifier;
    if (m_actions == Actions::Window) {
        // The first set gave the turn to the widget under the pointer alone.
        QWidget *target = m_window->childAt(point);
        // childAt() gives null where no child covers the point; the window then gets the event
        // itself.
        if (!target)
            target = m_window;
        const QPointF local = target->mapFrom(m_window, QPointF(point));
        // Qt counts the angle in eighths of a degree and 120 to an ordinary notch, so 3 notches
        // are 360. The event can live on the stack because sendEvent() returns only after it has
        // been handled.
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    } else {
        VTAppTest::turnWheel(m_window, point, notches, modifiers);
    }
    return QStringLiteral("wheel %1%2 notches at %3").arg(describe(modifiers)).arg(notches).arg(describe(point));
}

QString RandomUser::key()
{
    QWindow *window = windowHandleOf(m_window);
    // Of 100 draws 5 toggle Alt, 15 type a letter and 80 press a key from the table.
    const int kind = below(100);
    if (kind < 5) {
        // Alt (Option) goes down and stays down for a while: it changes the strips' buttons.
        m_altDown = !m_altDown;
        // The flag outlives the turn, so Alt stays down until another draw lifts it. The other
        // actions pass modifiers of their own and do not add Alt because of it.
        if (m_altDown)
            QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        else
            QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        return m_altDown ? QStringLiteral("Alt down") : QStringLiteral("Alt up");
    }
    if (kind < 20) {
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ,.<&");
        const QChar letter = letters.at(below(int(letters.size())));
        // With no editable field in focus the letter is sent all the same and acts on whatever has
        // the focus; Landings is then told of no field.
        typeInto(focusedTextField(), letter);
        return QStringLiteral("type '%1'").arg(letter);
    }
    // The modulo in below() keeps the index inside the table, so entries can be added freely, but
    // each new one changes which keys a seed presses.
    const KeyStroke &stroke = Keys[below(int(std::size(Keys)))];
    pressKey(stroke.key, stroke.modifiers, QLatin1String(stroke.name));
    return QStringLiteral("key %1").arg(QLatin1String(stroke.name));
}

// Sends one key to the window and, if it is a key that edits and an editable field has the focus,
// tells Landings of that field for as long as the key is handled.
void RandomUser::pressKey(int key, Qt::KeyboardModifiers modifiers, const QString &name)
{
    // Looked up before the key is sent, because the key itself may move the focus.
    QWidget *field = typesIntoAField(key, modifiers) ? focusedTextField() : nullptr;
    if (m_landings && field)
        m_landings->typing(field, name);
    QTest::keyClick(windowHandleOf(m_window), Qt::Key(key), modifiers);
    // Cleared whether or not a field was announced, so that nothing that happens between actions
    // is taken for typing.
    if (m_landings)
        m_landings->typing(nullptr, QString());
}

// The field is only for Landings. The key goes to the window and so to the widget with the focus,
// and a null field does not hold it back.
void RandomUser::typeInto(QWidget *field, QChar key)
{
    // Ctrl+Z may undo a change of the photos' own (an import, a paste): it is not typing.
    if (m_landings && field && key != UndoKey)
        m_landings->typing(field, nameOfTyped(key));
    QWindow *window = windowHandleOf(m_window);
    // Turns the control characters back into the keys they stand for. The remaining ones pass
    // through toLatin1(), so the strings typed from have to stay within Latin-1: a character
    // outside it would lose its value here.
    if (key == QLatin1Char('\n'))
        QTest::keyClick(window, Qt::Key_Return);
    else if (key == BackspaceKey)
        QTest::keyClick(window, Qt::Key_Backspace);
    else if (key == DeleteKey)
        QTest::keyClick(window, Qt::Key_Delete);
    else if (key == UndoKey)
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    else
        QTest::keyClick(window, key.toLatin1());
    if (m_landings)
        m_landings->typing(nullptr, QString());
}

// Brings the list up if another panel shows and returns it, or null when it is not visible or has
// no rows. Callers can count on at least one row.
VTListViewTableView *RandomUser::shownList()
{
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    if (!documentWindow)
        return nullptr;
    // The shortcut is pressed only when it is needed, so successive list actions do not switch
    // panels each time.
    if (documentWindow->visiblePanel() != 404) {
        QTest::keyClick(windowHandleOf(m_window), Qt::Key_2, Qt::ControlModifier);
        // A switch that does not end in time leaves the list unshown: the action says so.
        (void)QTest::qWaitFor([documentWindow] {
            // Fetched anew on each poll, since the event loop runs in between; a window left
            // without a document ends the wait.
            VTAppDocument *document = documentWindow->document();
            return !document || !document->panelSwitchingInProgress();
        });
    }
    auto *table = documentWindow->findChild<VTListViewTableView *>();
    return table && table->isVisible() && table->rowCount() > 0 ? table : nullptr;
}

QString RandomUser::listField()
{
    // Drawn before anything about the window is read (see anyPoint).
    const int slot = below(6);
    const int fieldIndex = below(3);
    // 0 to 3 are clicks with and without Shift and double, 4 clicks and types, 5 walks with Tab, 6
    // turns the wheel, 7 pastes by Ctrl+V, and 8 pastes from the context menu.
    const int gesture = below(9);
    const int across = below(100);
    const int down = below(100);
    const int count = 1 + below(withImportsSet() ? 8 : 6);
    QString typed;
    // Letters are drawn for the typing gesture alone. That depends on an earlier draw and not on
    // the window, so the sequence stays reproducible.
    if (gesture == 4) {
        const QString &keys = withImportsSet() ? FieldKeys : FieldLetters;
        for (int i = 0; i < count; ++i)
            typed += keys.at(below(int(keys.size())));
    }
    // With imports, a held one may be let go after some of the letters, and land between them.
    const int releaseAfter = withImportsSet() ? below(count + 1) : -1;
    // releaseAfter runs from 0 to count. At 0 the import is let go before the first letter; at
    // count no index matches and nothing is let go, as with 3 letters, whose indexes end at 2.
    const bool releaseMidway = withImportsSet() && chance(70);

    QWindow *window = windowHandleOf(m_window);
    VTListViewTableView *table = shownList();
    if (!table)
        return QStringLiteral("list field: the list has no rows");
    // Tabs and the wheel need no particular row, so they are done before one is looked for. The
    // spare draws serve again: across chooses the direction here.
    if (gesture == 5) {
        const bool forward = across < 70;
        for (int i = 0; i < count; ++i)
            QTest::keyClick(window, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        return QStringLiteral("list: %1 %2 times").arg(forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab")).arg(count);
    }
    if (gesture == 6) {
        const int notches = across < 50 ? -count : count;
        // For the wheel, down is a percentage of the table's width, and the height is fixed to the
        // middle.
        VTAppTest::turnWheel(m_window, table->mapTo(m_window, QPoint(table->width() * down / 100, table->height() / 2)),
                             notches);
        return QStringLiteral("list: wheel %1 notches").arg(notches);
    }

    // The row `slot` places below the first in sight, or the last in sight.
    qsizetype row = qMax<qsizetype>(0, table->rowAtPoint(QPoint(0, 0))) + slot;
    // Goes up from the wished-for row until one has a view. With rows 10 to 12 on show and slot 4,
    // row 14 has none, nor has 13, and 12 is taken. The qMax() above turns a negative answer for
    // an empty spot into row 0.
    while (row > 0 && !table->viewForRow(row))
        --row;
    VTItemMetadataView *view = table->viewForRow(row);
    if (!view)
        return QStringLiteral("list field: no row in sight");
    static const char *const fieldNames[] = {"title", "description", "link"};
    // The casts bring the field types to one common type, which the conditional operator needs.
    QWidget *field = fieldIndex == 0   ? static_cast<QWidget *>(view->titleField())
                     : fieldIndex == 1 ? static_cast<QWidget *>(view->descriptionField())
                                       : static_cast<QWidget *>(view->linkField());
    // Only the part that is not scrolled away or covered. The point is chosen inside it, because a
    // click at a hidden spot would go to another widget.
    const QRect shown = field->visibleRegion().boundingRect();
    if (shown.isEmpty())
        return QStringLiteral("list field: row %1's %2 is scrolled away").arg(row).arg(QLatin1String(fieldNames[fieldIndex]));
    // The percentages end at 99, so the offset stays below the size: in a part 200 wide the last
    // possible column is 198.
    const QPoint at = field->mapTo(m_window, shown.topLeft() + QPoint(shown.width() * across / 100, shown.height() * down / 100));
    const QString where = QStringLiteral("row %1's %2 at %3").arg(row).arg(QLatin1String(fieldNames[fieldIndex]), describe(at));
    switch (gesture) {
    case 0:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        return QStringLiteral("list: click %1").arg(where);
    case 1:
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at);
        return QStringLiteral("list: Shift+click %1").arg(where);
    case 2:
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        return QStringLiteral("list: double click %1").arg(where);
    case 3:
        QTest::mouseDClick(window, Qt::LeftButton, Qt::ShiftModifier, at);
        return QStringLiteral("list: Shift+double click %1").arg(where);
    case 4: {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        // The user types on into the field clicked; only Return leaves a line field.
        QPointer<QWidget> typingInto = field->hasFocus() ? field : nullptr;
        QString shown;
        // typed was drawn up front; the loop decides only when each letter is sent and what is let
        // go in between.
        for (int i = 0; i < typed.size(); ++i) {
            // The release comes right before letter i, and the wait of up to 1.5 seconds gives the
            // import time to land between two letters of the same field.
            if (i == releaseAfter && releaseMidway && withImports() && m_landings->heldCount() > 0) {
                const QString released = m_landings->releaseOldest();
                const bool landed = m_landings->waitForLanding(1500);
                shown += QStringLiteral("[%1 let go%2]").arg(released, landed ? QStringLiteral(", landed") : QString());
            }
            const QChar letter = typed.at(i);
            // typingInto is null when the click did not give the field the focus or when the field
            // has been deleted since. The letters are still sent, as a user's would be.
            typeInto(typingInto, letter);
            shown += nameOfTyped(letter);
            // Return hands over a line field and may move the focus away. What is typed after that
            // is no longer announced for this field. A null pointer fails the cast and ends the
            // test before hasFocus() is called.
            if (letter == QLatin1Char('\n') && qobject_cast<QLineEdit *>(typingInto.data()) && !typingInto->hasFocus())
                typingInto = nullptr;
        }
        return QStringLiteral("list: click %1, type '%2'").arg(where, shown);
    }
    case 7:
        // The click comes first to put the focus into the field, so that the paste goes there.
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        pressKey(Qt::Key_V, Qt::ControlModifier, QStringLiteral("Ctrl+V"));
        return QStringLiteral("list: click %1, Ctrl+V").arg(where);
    default:
        return QStringLiteral("list: %1 %2").arg(pasteFromContextMenu(at), where);
    }
}

// The counterpart of shownList() for the thumbnails: switches by Ctrl+1 when needed and returns
// the grid, or null if it is not visible or has nothing laid out.
VTThumbnailViewGridView *RandomUser::shownGrid()
{
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    VTAppDocument *document = documentWindow ? documentWindow->document() : nullptr;
    if (!document)
        return nullptr;
    if (documentWindow->visiblePanel() != VTDocumentPanelThumbnails) {
        QTest::keyClick(windowHandleOf(m_window), Qt::Key_1, Qt::ControlModifier);
        (void)QTest::qWaitFor([document] { return !document->panelSwitchingInProgress(); });
    }
    auto *grid = qobject_cast<VTThumbnailViewGridView *>(document->itemViewForPanel(VTDocumentPanelThumbnails));
    return grid && grid->isVisible() && !grid->layoutItems().isEmpty() ? grid : nullptr;
}

QString RandomUser::infoPopover()
{
    // Drawn before anything about the window is read (see anyPoint).
    const int slot = below(100);
    const bool typeIntoTitle = chance(60);
    const int count = 1 + below(6);
    QString typed;
    // Drawn even when nothing will be typed, so the number of draws does not hang on
    // typeIntoTitle.
    for (int i = 0; i < count; ++i)
        typed += FieldKeys.at(below(int(FieldKeys.size())));

    QString over;
    VTItemMetadataView *view = openInfoPopover(slot, &over);
    if (!view)
        return QStringLiteral("info: %1").arg(over);
    if (!typeIntoTitle)
        return QStringLiteral("info: i of the thumbnail at %1, the popover shows").arg(over);
    QWidget *title = view->titleField();
    const QRect titleShown = title->visibleRegion().boundingRect();
    if (titleShown.isEmpty())
        return QStringLiteral("info: i of the thumbnail at %1, its title out of sight").arg(over);
    QTest::mouseClick(windowHandleOf(m_window), Qt::LeftButton, Qt::NoModifier, title->mapTo(m_window, titleShown.center()));
    // If the title did not take the focus, the keys still go to the window, but Landings is told
    // of no field.
    QPointer<QWidget> typingInto = title->hasFocus() ? title : nullptr;
    QString shown;
    for (const QChar key : std::as_const(typed)) {
        typeInto(typingInto, key);
        shown += nameOfTyped(key);
    }
    return QStringLiteral("info: i of the thumbnail at %1, type '%2' into its title").arg(over, shown);
}

// Points at a thumbnail, waits for the strip over it and clicks the info button. On success over
// holds the point used, on failure the reason in words, and the result is then null.
VTItemMetadataView *RandomUser::openInfoPopover(int slot, QString *over)
{
    QWindow *window = windowHandleOf(m_window);
    VTThumbnailViewGridView *grid = shownGrid();
    if (!grid) {
        *over = QStringLiteral("the grid has no photos");
        return nullptr;
    }
    const QRect inSight = grid->visibleRegion().boundingRect();
    QList<QPointF> centres;
    for (const VTGridViewLayoutItem *item : grid->layoutItems()) {
        // The centre has to be in sight, because the pointer is going to be put there; a thumbnail
        // showing only an edge is passed over.
        if (item->includeInLayout() && inSight.contains(item->pictureRectInView().center().toPoint()))
            centres << item->pictureRectInView().center();
    }
    if (centres.isEmpty()) {
        *over = QStringLiteral("no thumbnail in sight");
        return nullptr;
    }
    // The remainder fits any slot to the number of centres: slot 45 with 7 in sight takes index 3.
    const QPoint at = grid->mapTo(m_window, centres.at(slot % centres.size()).toPoint());
    // The pointer rests on the thumbnail; its strip offers the info button.
    QTest::mouseMove(window, at);
    // A guarded pointer, since the event loop runs while waiting and the strip may be deleted or
    // replaced meanwhile.
    QPointer<VTItemControlView> strip;
    (void)QTest::qWaitFor([&] {
        strip = grid->thumbControlView();
        return strip && strip->isVisible() && strip->showMetadataButton() && strip->showMetadataButton()->isVisible();
    }, 500);
    // The result of the wait is not used; the same conditions are tested again here, and they also
    // cover a strip that has gone.
    if (!strip || !strip->showMetadataButton() || !strip->showMetadataButton()->isVisible()) {
        *over = QStringLiteral("no strip over the thumbnail at %1").arg(describe(at));
        return nullptr;
    }
    // A strip over a thumbnail at the grid's edge may hang out of sight: nothing to click then.
    QWidget *button = strip->showMetadataButton();
    const QRect buttonShown = button->visibleRegion().boundingRect();
    if (buttonShown.isEmpty()) {
        *over = QStringLiteral("the strip's i over the thumbnail at %1 is out of sight").arg(describe(at));
        return nullptr;
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, button->mapTo(m_window, buttonShown.center()));
    // Looked for as soon as the click returns, without a wait. A popover that came up later would
    // be reported as missing.
    QWidget *popover = grid->metadataPopover();
    auto *view = popover ? popover->findChild<VTItemMetadataView *>() : nullptr;
    *over = describe(at);
    if (!view || !view->isVisible()) {
        *over = QStringLiteral("i of the thumbnail at %1, no popover").arg(describe(at));
        return nullptr;
    }
    return view;
}

// Opens the context menu at a point and triggers its Paste entry. The result ends in "on", so that
// the caller can put the place behind it.
QString RandomUser::pasteFromContextMenu(QPoint at)
{
    QTest::mouseClick(windowHandleOf(m_window), Qt::RightButton, Qt::NoModifier, at);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return QStringLiteral("right click, no menu, on");
    QAction *paste = nullptr;
    for (QAction *action : menu->actions()) {
        // The ampersand marks the shortcut letter and is taken out before comparing, so "&Paste"
        // matches. The loop does not stop at a match: with several entries beginning like this the
        // last one counts.
        if (action->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Paste")))
            paste = action;
    }
    QString done;
    if (!paste)
        done = QStringLiteral("menu without Paste on");
    else if (!paste->isEnabled())
        done = QStringLiteral("menu with Paste disabled on");
    else {
        paste->trigger();
        done = QStringLiteral("menu Paste on");
    }
    // Closed in each of the three cases, because a popup left open would catch the input of the
    // next action.
    menu->close();
    return done;
}

QByteArray RandomUser::anyBytes(int maximumLength)
{
    QByteArray bytes;
    // The length includes both ends, from 0 to maximumLength; the bytes may take any value, zero
    // included.
    const int length = below(maximumLength + 1);
    for (int i = 0; i < length; ++i)
        bytes.append(char(below(256)));
    return bytes;
}

QString RandomUser::copyElsewhere()
{
    // Each of the nine kinds is equally likely: nothing, text, repeated text, an image, addresses,
    // two sorts of stray item data, one text in three formats, and stray bytes as copied files.
    const int kind = below(9);
    auto *data = emptyClipboard();
    QString what;
    switch (kind) {
    case 0:
        what = QStringLiteral("nothing (an empty clipboard)");
        break;
    case 1:
    case 2: {
        // The texts are read up to their terminating zero, so an entry cannot have one in the
        // middle.
        QString text = QString::fromUtf16(ForeignTexts[below(int(std::size(ForeignTexts)))]);
        if (kind == 2)
            text = text.repeated(1 + below(400));
        data->setText(text);
        what = QStringLiteral("text of %1 characters").arg(text.size());
        break;
    }
    case 3: {
        // Between 1 and 64 pixels a side, so the image is never empty.
        QImage image(1 + below(64), 1 + below(64), QImage::Format_RGB32);
        image.fill(QColor::fromRgb(QRgb(below(0x1000000))));
        data->setImageData(image);
        what = QStringLiteral("an image of %1 x %2").arg(image.width()).arg(image.height());
        break;
    }
    case 4: {
        const int which = below(4);
        const int file = below(100);
        QList<QUrl> urls;
        // 0 offers one of the given files, 1 a made-up name in the temporary directory, 2 a web
        // address, and 3 all of them together. Without given files, 0 leaves the list empty.
        if ((which == 0 || which == 3) && !m_files.isEmpty())
            urls << QUrl::fromLocalFile(m_files.at(file % m_files.size()));
        if (which == 1 || which == 3)
            urls << QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("no-such-photo-%1.jpg").arg(file)));
        if (which == 2 || which == 3)
            urls << QUrl(QStringLiteral("https://example.org/photo-%1.jpg").arg(file));
        data->setUrls(urls);
        what = QStringLiteral("URLs %1").arg(QUrl::toStringList(urls).join(QLatin1Char(' ')));
        break;
    }
    case 5:
    case 6: {
        // A binary property list begins with these eight characters. Random bytes follow, so the
        // data looks like such a list at its start alone.
        QByteArray properties = chance(50) ? QByteArray("bplist00") : QByteArray();
        properties += anyBytes(64);
        data->setData(VTItemPropertiesMimeType, properties);
        if (kind == 6)
            data->setData(VTGridViewIndexesMimeType, anyBytes(32));
        what = QStringLiteral("%1 stray bytes as items%2").arg(properties.size()).arg(kind == 6 ? QStringLiteral(" and indexes") : QString());
        break;
    }
    case 7: {
        const QString text = QString::fromUtf16(ForeignTexts[below(int(std::size(ForeignTexts)))]);
        data->setData(QStringLiteral("text/markdown"), QByteArray("**") + text.toUtf8() + "**");
        // The same text in three formats at once. It is escaped for HTML, so the markup characters
        // in the foreign texts stay text.
        data->setHtml(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()));
        data->setText(text);
        what = QStringLiteral("Markdown, HTML and text");
        break;
    }
    default: {
        const QByteArray bytes = anyBytes(48);
        // The first line names the operation and the lines after it are normally addresses; here
        // random bytes take their place in both formats.
        data->setData(VTGnomeCopiedFilesMimeType, QByteArray("copy\n") + bytes);
        data->setData(QStringLiteral("text/uri-list"), QByteArray("file:///") + bytes);
        what = QStringLiteral("%1 stray bytes as copied files").arg(bytes.size());
        break;
    }
    }
    // The clipboard owns the data from here on and deletes it when replaced; the description was
    // put together before this for that reason.
    QGuiApplication::clipboard()->setMimeData(data);
    return QStringLiteral("another program copies %1").arg(what);
}

// Offers new photos whose files are held back, either by copy and paste or as a drag from outside.
// The import is thereby asked for now and can land during a later action.
QString RandomUser::importPhotos()
{
    // Drawn before anything about the window is read (see anyPoint).
    const int count = 1 + below(4);
    const bool byPaste = chance(30);
    const QPoint anywhere = anyPoint();
    const bool overThePanel = chance(80);
    const int across = below(1000);
    const int down = below(1000);
    QList<QPoint> path;
    const int moves = 1 + below(3);
    for (int i = 0; i < 3; ++i)
        path << QPoint(below(41) - 20, below(41) - 20);
    // Three offsets are drawn each time and the list is cut to one, two or three afterwards, so
    // that the number of moves does not change how many numbers are used.
    path.resize(moves);
    // Tested only after the draws, so that a turn without photos uses up just as many.
    if (!withImports())
        return QStringLiteral("import: no photos at hand");

    const QList<QUrl> urls = m_landings->holdNewPhotos(count);
    const QString photos = QStringLiteral("%1 new photos (import %2)").arg(count).arg(m_landings->latestImport());
    if (byPaste) {
        // A file manager's copy, then Paste: whatever has the focus takes it, an item view as
        // an import, a text field as text.
        auto *data = emptyClipboard();
        data->setUrls(urls);
        QByteArray copied("copy");
        for (const QUrl &url : urls)
            copied += '\n' + url.toEncoded();
        data->setData(VTGnomeCopiedFilesMimeType, copied);
        QGuiApplication::clipboard()->setMimeData(data);
        // Noted before the key is sent, because the paste can move the focus.
        QWidget *focus = QApplication::focusWidget();
        const QString receiver = focus ? QLatin1String(focus->metaObject()->className()) : QStringLiteral("nothing");
        pressKey(Qt::Key_V, Qt::ControlModifier, QStringLiteral("Ctrl+V"));
        m_landings->asked(Landings::Placement::AfterTheLastChosen, false);
        return QStringLiteral("import: a file manager copies %1, Ctrl+V with the focus on %2").arg(photos, receiver);
    }

    // Dragged in from a file manager, over the panel shown most of the time.
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    VTAppDocument *document = documentWindow ? documentWindow->document() : nullptr;
    QWidget *panels = document && document->dragOverlayView() ? document->dragOverlayView()->parentWidget() : nullptr;
    QPoint at = anywhere;
    if (overThePanel && panels && panels->isVisible()) {
        const QRect area(panels->mapTo(m_window, QPoint(0, 0)), panels->size());
        // across and down are thousandths of the panel: 250 in an area 800 wide is 200 pixels from
        // its left edge.
        at = area.topLeft() + QPoint(area.width() * across / 1000, area.height() * down / 1000);
    }
    QList<QPoint> points;
    QPoint point = at;
    for (const QPoint &step : std::as_const(path)) {
        // Each offset counts from the point before it, already clamped, so the path stays inside
        // the window.
        point = QPoint(std::clamp(point.x() + step.x(), 0, m_window->width() - 1),
                       std::clamp(point.y() + step.y(), 0, m_window->height() - 1));
        points << point;
    }
    // The enter is at the first point, and the drop falls on the last of the two to four.
    QWidget *taker = dropFromElsewhere(urls, QList<QPoint>{at} + points);
    if (!taker)
        return QStringLiteral("import: %1 dragged in at %2, not taken").arg(photos, describe(at));
    // A text field takes the files' addresses as text; a drop on the grid goes into the gap
    // under the pointer; elsewhere the photos are appended.
    bool onGrid = false;
    bool asText = false;
    // The widget that took the drop may lie inside a grid or a field, so its parents are looked at
    // as well, up to the window.
    for (QWidget *widget = taker; widget; widget = widget->parentWidget()) {
        onGrid = onGrid || qobject_cast<VTGridView *>(widget);
        asText = asText || qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget);
    }
    // Addresses dropped into a text field import nothing, so Landings is not told to expect any
    // photos from them.
    if (!asText)
        m_landings->asked(onGrid ? Landings::Placement::AtAGap : Landings::Placement::AtTheEnd, true);
    return QStringLiteral("import: %1 dropped at %2 on %3%4")
        .arg(photos, describe(points.last()), QLatin1String(taker->metaObject()->className()),
             asText ? QStringLiteral(" (a text field: as text)") : QString());
}

// Returns the widget that took the drop, or null if it was refused or the widget was deleted while
// it handled the drop. The path has to hold at least one point.
QWidget *RandomUser::dropFromElsewhere(const QList<QUrl> &urls, const QList<QPoint> &path)
{
    // As the window system hands a drag to Qt: an enter and moves to the window, which picks the
    // widget under the pointer that takes drops, then a drop where the last move was taken, or a
    // leave where it was not.
    QWindow *window = windowHandleOf(m_window);
    // Can live on the stack: the events that point to it are all delivered before this method
    // returns.
    QMimeData data;
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    Qt::DropAction taken = Qt::IgnoreAction;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (i == 0) {
            QDragEnterEvent enter(path.at(i), offered, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window, &enter);
            taken = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
        }
        QDragMoveEvent move(path.at(i), offered, &data, Qt::LeftButton, Qt::NoModifier);
        // The move starts out with the previous answer, so a receiver that leaves the event alone
        // keeps the action agreed before.
        if (taken != Qt::IgnoreAction && (offered & taken)) {
            move.setDropAction(taken);
            move.accept();
        }
        QApplication::sendEvent(window, &move);
        taken = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
        // Lets timers and repaints run between two positions, as they would during a drag by hand.
        QTest::qWait(5);
    }
    if (taken == Qt::IgnoreAction) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(window, &leave);
        return nullptr;
    }
    // The widget Qt's window hands the drop to.
    QWidget *target = m_window->childAt(path.last());
    // Goes up to the nearest widget that accepts drops. It stops at the window, and childAt() may
    // already have given null.
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    // Guarded, because handling the drop may delete the receiver.
    const QPointer<QWidget> receiver = target;
    QDropEvent drop(path.last(), offered, &data, Qt::LeftButton, Qt::NoModifier);
    // Set only around the drop itself, not the enter or the moves, and taken back before the
    // result is looked at.
    if (m_landings)
        m_landings->dropping(true);
    QApplication::sendEvent(window, &drop);
    if (m_landings)
        m_landings->dropping(false);
    return drop.isAccepted() ? receiver.data() : nullptr;
}

QString RandomUser::releaseImport()
{
    if (!withImports())
        return QStringLiteral("import: nothing held");
    // An empty name means that nothing was held.
    const QString released = m_landings->releaseOldest();
    return released.isEmpty() ? QStringLiteral("import: nothing held to let go")
                              : QStringLiteral("import: %1's files are read").arg(released);
}

// Clears away popups, dialogs and the menu bar's keyboard mode, and returns what was closed,
// separated by commas, or an empty string if nothing was in the way.
QString RandomUser::dismissInterruptions()
{
    QStringList closed;
    // Closing one thing can uncover or open another, so it looks again from the top. Five rounds
    // at most keep a window that refuses to close from holding the run up for good.
    for (int round = 0; round < 5; ++round) {
        // Popups come first, because they lie above a dialog and catch its input.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            closed << QStringLiteral("popup %1").arg(QLatin1String(popup->metaObject()->className()));
            popup->close();
            continue;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // A dialog answered by the action itself uses up a round but is not listed as an
            // interruption.
            if (const std::function<bool(QWidget *)> &answer = ownAnswer(); answer && answer(modal))
                continue;
            closed << QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()),
                                                    modal->windowTitle());
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The escape button is the answer that Escape would give; the default button comes
                // second, and a box with neither is rejected.
                QAbstractButton *button = box->escapeButton();
                if (!button)
                    button = box->defaultButton();
                if (button)
                    button->click();
                else
                    box->reject();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            continue;
        }
        if (auto *menuBar = qobject_cast<QMenuBar *>(QApplication::focusWidget())) {
            // Alt alone puts the menu bar into keyboard mode; the next keys would walk its menus.
            closed << QStringLiteral("menu bar keyboard mode");
            QTest::keyClick(menuBar, Qt::Key_Escape);
            continue;
        }
        break;
    }
    return closed.join(QStringLiteral(", "));
}

// Clicks into a field and returns it once it has the keys, otherwise null; where carries the
// wording for the report. Kinds 0, 1 and 2 are a list row's title, description and link, 3 the
// popover's title, 4 a number of the theme and 5 the HTML id.
QWidget *RandomUser::clickIntoField(int kind, int slot, QString *where)
{
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    QWindow *window = windowHandleOf(m_window);
    QWidget *field = nullptr;
    if (kind <= 2) {
        VTListViewTableView *table = shownList();
        if (!table) {
            *where = QStringLiteral("the list has no rows");
            return nullptr;
        }
        QList<QWidget *> inSight;
        // Starts at the first row in sight and ends at the first one without a view.
        for (qsizetype row = qMax<qsizetype>(0, table->rowAtPoint(QPoint(0, 0))); row < table->rowCount(); ++row) {
            VTItemMetadataView *view = table->viewForRow(row);
            if (!view)
                break;
            QWidget *each = kind == 0   ? static_cast<QWidget *>(view->titleField())
                            : kind == 1 ? static_cast<QWidget *>(view->descriptionField())
                                        : static_cast<QWidget *>(view->linkField());
            // A row can be on show while this field of it is scrolled away, so each field is
            // tested by itself.
            if (!each->visibleRegion().isEmpty())
                inSight << each;
        }
        if (inSight.isEmpty()) {
            *where = QStringLiteral("no row in sight");
            return nullptr;
        }
        field = inSight.at(slot % inSight.size());
        static const char *const names[] = {"title", "description", "link"};
        *where = QStringLiteral("row %1's %2").arg(table->rowOfWidget(field)).arg(QLatin1String(names[kind]));
    } else if (kind == 3) {
        // where receives the thumbnail's position here, and is then wrapped into the name of the
        // field.
        VTItemMetadataView *view = openInfoPopover(slot, where);
        if (!view)
            return nullptr;
        field = view->titleField();
        *where = QStringLiteral("the info popover's title (thumbnail at %1)").arg(*where);
    } else {
        VTAppDocument *document = documentWindow ? documentWindow->document() : nullptr;
        if (!document)
            return nullptr;
        if (documentWindow->visiblePanel() != VTDocumentPanelPreview) {
            QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
            (void)QTest::qWaitFor([document] { return !document->panelSwitchingInProgress(); });
        }
        QWidget *settings = documentWindow->settingsArea();
        // Neither kind of field can be clicked unless the settings themselves are on show.
        if (documentWindow->themeSelectorVisible() || !settings->isVisible()) {
            *where = QStringLiteral("the theme selector shows, not the settings");
            return nullptr;
        }
        // A function and not a list, because the search is repeated after scrolling and opening a
        // section.
        const auto inSight = [&] {
            QList<QWidget *> found;
            if (kind == 5) {
                if (auto *id = settings->findChild<QLineEdit *>(QStringLiteral("htmlOutputIdField")))
                    found << id;
            } else {
                QObject *theme = document->documentData()->themeDocument().get();
                for (QAbstractSpinBox *number : settings->findChildren<QAbstractSpinBox *>()) {
                    // Only numbers whose object name is also a property of the theme are taken.
                    // typeThenLeave() later looks the value up under that very name.
                    if (theme && theme->property(number->objectName().toLatin1().constData()).isValid())
                        found << number;
                }
            }
            // Disabled fields and those out of sight are dropped, so the click below has something
            // to hit.
            found.removeIf([](QWidget *each) { return !each->isEnabled() || each->visibleRegion().isEmpty(); });
            return found;
        };
        QList<QWidget *> found = inSight();
        auto *id = settings->findChild<QLineEdit *>(QStringLiteral("htmlOutputIdField"));
        if (found.isEmpty() && kind == 5 && id) {
            // The gallery's own settings come last: their section opened by its header, if it is
            // closed, and the wheel brings them into sight.
            VTSettingsContainerView *section = nullptr;
            // Starts at the field itself and stops at the innermost container around it.
            for (QWidget *parent = id; parent && !section; parent = parent->parentWidget())
                section = qobject_cast<VTSettingsContainerView *>(parent);
            if (section && !section->isOpen()) {
                // Brings the header of the closed section into sight first; it has to be visible
                // to be clicked.
                VTAppTest::turnWheel(m_window, settings->mapTo(m_window, settings->rect().center()), -20);
                QWidget *header = section->headerView();
                if (const QRect headerShown = header->visibleRegion().boundingRect(); !headerShown.isEmpty()) {
                    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                                      header->mapTo(m_window, QPoint(headerShown.left() + 60, headerShown.center().y())));
                    (void)QTest::qWaitFor([section] { return section->isOpen(); }, 1000);
                    // The section grows while it opens. Scrolling before the animation has ended
                    // would stop short of its final height.
                    QTest::qWait(VTSettingsContainerView::animationDuration() + 50);
                }
            }
            // Once more, because the opened section has made the settings longer.
            VTAppTest::turnWheel(m_window, settings->mapTo(m_window, settings->rect().center()), -20);
            found = inSight();
        }
        if (found.isEmpty()) {
            *where = kind == 5 ? QStringLiteral("the HTML id is out of sight") : QStringLiteral("no number in sight");
            return nullptr;
        }
        field = found.at(slot % found.size());
        *where = kind == 5 ? QStringLiteral("the HTML id") : QStringLiteral("the number %1").arg(field->objectName());
    }
    const QRect shown = field->visibleRegion().boundingRect();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, field->mapTo(m_window, shown.center()));
    QWidget *focus = QApplication::focusWidget();
    // A spin box may pass the focus to the line edit inside it, so a descendant with the focus
    // counts as the field having it.
    if (!focus || (focus != field && !field->isAncestorOf(focus))) {
        *where += QStringLiteral(", which did not take the keys");
        return nullptr;
    }
    return field;
}

// Types into a field and, without leaving it, saves, closes, quits or exports. Then it checks that
// the text reached the gallery and the file, or, for a refused number, that the command did
// nothing.
QString RandomUser::typeThenLeave()
{
    // Drawn before anything about the window is read (see anyPoint).
    const int kind = below(6);
    const int slot = below(100);
    const int command = below(4);
    const int answer = below(3);
    const bool cancelTheJobs = chance(50);
    const bool exportIt = chance(30);
    // If set, the old text is selected first and the typing replaces it; otherwise typing goes on
    // at its end. In a description that takes Ctrl+End, since End alone stops at the end of the
    // line.
    const bool replace = chance(40);
    QString typed;
    if (kind == 4) {
        // A number, now and then one the field refuses.
        if (chance(15))
            typed += QLatin1Char('-');
        // One to three digits, so a typed number looks like "7", "-12" or "305.5".
        const int digits = 1 + below(3);
        for (int i = 0; i < digits; ++i)
            typed += QChar(u'0' + below(10));
        if (chance(15))
            typed += QStringLiteral(".5");
    } else {
        const int count = 1 + below(6);
        for (int i = 0; i < count; ++i)
            typed += FieldLetters.at(below(int(FieldLetters.size())));
    }
    // In the order of the switch on command further down; both have to change together.
    static const char *const commandNames[] = {"Ctrl+S", "Close", "Ctrl+Q", "Ctrl+E"};

    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    // Guarded, as is the field below, because closing or quitting may delete them. Both are tested
    // again after each step that runs the event loop.
    QPointer<VTAppDocument> document = documentWindow ? documentWindow->document() : nullptr;
    if (!document)
        return QStringLiteral("leave: no document");
    QString where;
    QPointer<QWidget> field = clickIntoField(kind, slot, &where);
    if (!field)
        return QStringLiteral("leave: %1").arg(where);
    QWindow *window = windowHandleOf(m_window);
    // A number is typed over; text is typed over or at its end.
    if (kind >= 4 && replace)
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    else if (kind == 4 || !replace)
        QTest::keyClick(window, Qt::Key_End, kind == 1 ? Qt::ControlModifier : Qt::NoModifier);
    else
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QString shown;
    for (const QChar key : std::as_const(typed)) {
        typeInto(field, key);
        shown += nameOfTyped(key);
    }
    // Files that never come hold up closing a while (each import waits for them): a matter of the
    // imports, not of the typed text, so this user's held imports come in before Close or Quit.
    if ((command == 1 || command == 2) && withImports() && m_landings->heldCount() > 0) {
        // Lets all of them go and then gives the document up to five seconds to finish importing.
        while (m_landings->heldCount() > 0)
            m_landings->releaseOldest();
        (void)QTest::qWaitFor([&] { return !document || !document->isImporting(); }, 5000);
    }
    QWidget *focus = QApplication::focusWidget();
    // A typed new line hands over a line field and may take the focus away. The text would then no
    // longer be pending, so the command is not sent.
    if (!document || !field || !focus || (focus != field && !field->isAncestorOf(focus)))
        return QStringLiteral("leave: typed '%1' into %2, which lost the keys").arg(shown, where);

    // What the gallery holds once the text is handed over.
    const QString text = editedText(field);
    TypedTarget target;
    bool checkable = true;
    if (kind <= 3) {
        VTItemMetadataView *view = nullptr;
        // Finds the view the field belongs to, and with it the photo the text is meant for.
        for (QWidget *parent = field; parent && !view; parent = parent->parentWidget())
            view = qobject_cast<VTItemMetadataView *>(parent);
        if (!view || !view->objectValue())
            return QStringLiteral("leave: typed '%1' into %2, which shows no photo").arg(shown, where);
        // The popover's title is field 0 like a row's title; kinds 0 to 2 are already field
        // numbers.
        target = photoText(view->objectValue(), kind == 3 ? 0 : kind, text);
    } else if (kind == 4) {
        const QByteArray property = field->objectName().toLatin1();
        // Read as the settings' fields read numbers: whatever is no digit at either end (a sign, a
        // unit) is left out.
        static const QRegularExpression ends(QStringLiteral("^\\D+|\\D+$"));
        bool isNumber = false;
        // "-12.5 px" is read as 12.5. Typing "-3" after "40" gives "40-3", which is no number even
        // without its ends, and such a text is not checked unless the field refuses it.
        const double value = QString(text).remove(ends).toDouble(&isNumber);
        checkable = isNumber;
        target = {QStringLiteral("the theme's %1").arg(field->objectName()), [property, value](VTAppDocument &gallery) {
                      QObject *theme = gallery.documentData()->themeDocument().get();
                      // The difference has to be below 0.005, so a value kept with less precision
                      // still matches: 12.504 passes for 12.5, while 12.51 does not.
                      return theme && qAbs(theme->property(property.constData()).toDouble() - value) < 0.005;
                  }};
    } else {
        // An empty id is expected to be stored as this name, so the check looks for it in that
        // case.
        const QString id = text.isEmpty() ? QStringLiteral("vistid") : text;
        target = {QStringLiteral("the HTML id"),
                  [id](VTAppDocument &gallery) { return gallery.documentData()->htmlOutputId() == id; }};
    }
    // False when the gallery already holds the text, for instance after typing what was there.
    // Closing without a question is then no fault.
    const bool changes = checkable && !target.holdsTheText(*document);
    const QString path = document->fileURL().toLocalFile();
    QFile file(path);
    // Kept to show later that a refused number left the file alone. The file is closed again so
    // that it can be reopened for the comparison.
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    // Asked before the command is sent; whether Ctrl+E has to ask for a place depends on it.
    const bool exportable = document->validateItemWithTag(VTCommandExportToHTML);
    const auto failing = [this, &target, &shown, &where](const QString &fault) {
        // Only the first fault is kept, since later ones often follow from it.
        if (m_fault.isEmpty())
            m_fault = QStringLiteral("'%1' typed into %2 (%3): %4").arg(shown, where, target.name, fault);
    };
    const auto fileHoldsTheText = [&] {
        // Reads the file into a second document that lives only for this check, so the answer
        // comes from the disk and not from the open gallery. A file that cannot be read counts as
        // not holding the text.
        std::unique_ptr<VTAppDocument> saved = VTAppDocument::createFromURL(QUrl::fromLocalFile(path), nullptr);
        return saved && target.holdsTheText(*saved);
    };

    // The questions that come are answered here; anything else is dismissed as by the run.
    bool askedAboutChanges = false;
    bool jobsKept = false;
    bool whereAsked = false;
    QStringList answers;
    // Has to be set before the key is sent, because the dialogs open while the command runs. It
    // captures locals by reference and must be cleared before this method returns.
    ownAnswer() = [&](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (box->text().contains(QLatin1String("Do you want to save the changes"))) {
                askedAboutChanges = true;
                // By the time the question shows, the pending text must already be in the gallery;
                // otherwise the answer would be about the state without it.
                if (checkable && document && !target.holdsTheText(*document))
                    failing(QStringLiteral("asked about the changes before the typed text was handed over"));
                const QMessageBox::StandardButton button = answer == 0   ? QMessageBox::Save
                                                           : answer == 1 ? QMessageBox::Discard
                                                                         : QMessageBox::Cancel;
                answers << QLatin1String(answer == 0 ? "Save" : answer == 1 ? "Don't Save" : "Cancel");
                box->button(button)->click();
                return true;
            }
            if (box->text().contains(QLatin1String("in progress"))) {
                // Keeping the jobs calls the closing off, so the question about the changes need
                // not come afterwards.
                jobsKept = jobsKept || !cancelTheJobs;
                answers << QLatin1String(cancelTheJobs ? "cancel the jobs" : "keep the jobs");
                box->button(cancelTheJobs ? QMessageBox::Yes : QMessageBox::No)->click();
                return true;
            }
            // Any other box is left to dismissInterruptions().
            return false;
        }
        // A file dialog is answered only for Ctrl+E; during the other commands it is dismissed as
        // an interruption.
        if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && command == 3) {
            whereAsked = true;
            if (checkable && document && !target.holdsTheText(*document))
                failing(QStringLiteral("the export asked where before the typed text was handed over"));
            if (exportIt) {
                answers << QStringLiteral("export to Site%1").arg(m_exportsMade + 1);
                // The counter goes up here, after the name was noted with + 1 above, so both
                // agree: with 2 exports made, both say Site3. Each export gets a name of its own.
                VTAppTest::typeNameAndSave(dialog, m_exports.filePath(QStringLiteral("Site%1").arg(++m_exportsMade)));
            } else {
                answers << QStringLiteral("export cancelled");
                dialog->reject();
            }
            return true;
        }
        return false;
    };
    switch (command) {
    case 0:
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        break;
    case 1: {
        // The platform decides which keys close a window; the first combination of the standard
        // sequence is pressed.
        const QKeyCombination close = QKeySequence(QKeySequence::Close)[0];
        QTest::keyClick(window, close.key(), close.keyboardModifiers());
        break;
    }
    case 2:
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        break;
    default:
        QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
        break;
    }
    // Before the locals it refers to go out of scope, and before any later dialog could reach it.
    ownAnswer() = nullptr;
    // A closed window goes on the next turn.
    (void)QTest::qWaitFor([&] { return !document || !document->window() || document->window()->isVisible(); }, 500);
    // A document that is gone, one without a window and a hidden window all count as closed.
    const bool closed = !document || !document->window() || !document->window()->isVisible();
    // The number fields state a refusal in this property; a field deleted with its window counts
    // as not refused.
    const bool refused = kind == 4 && field && !field->property("errorDescription").toString().isEmpty();

    // A refused number has to stop the command altogether: no question, no export, the window
    // open, the text unchanged in its field and the file as it was.
    if (refused) {
        if (askedAboutChanges)
            failing(QStringLiteral("the number was refused, yet the changes were asked about"));
        if (whereAsked)
            failing(QStringLiteral("the number was refused, yet the export asked where"));
        if (closed)
            failing(QStringLiteral("the number was refused, yet the window closed"));
        if (editedText(field) != text)
            failing(QStringLiteral("the refused number became \"%1\"").arg(editedText(field)));
        if (file.open(QIODevice::ReadOnly) && file.readAll() != before)
            failing(QStringLiteral("the number was refused, yet the file was written"));
    } else if (checkable) {
        switch (command) {
        case 0:
            if (!fileHoldsTheText())
                failing(QStringLiteral("the saved file does not hold it"));
            break;
        case 1:
        case 2:
            // Silence is accepted in two cases: the typed text changed nothing, or the closing was
            // called off because of the jobs.
            if (changes && !askedAboutChanges && !jobsKept)
                failing(QStringLiteral("the window was closed without asking about the typed text"));
            if (askedAboutChanges && answer == 0 && !fileHoldsTheText())
                failing(QStringLiteral("answered Save, the file does not hold it"));
            // closed is tested first and is true when the document is gone, so the document is
            // looked into only while it exists. After Don't Save there is nothing to compare.
            if (askedAboutChanges && answer == 2 && (closed || !target.holdsTheText(*document)))
                failing(QStringLiteral("answered Cancel, the window lost it"));
            break;
        default:
            // Where export is not available, Ctrl+E may do nothing.
            if (exportable && !whereAsked)
                failing(QStringLiteral("Ctrl+E did not ask where to export"));
            break;
        }
    }
    return QStringLiteral("leave: type '%1' into %2, %3%4%5%6")
        .arg(shown, where, QLatin1String(commandNames[command]),
             answers.isEmpty() ? QString() : QStringLiteral(", answered ") + answers.join(QStringLiteral(", ")),
             refused ? QStringLiteral(", refused") : QString(), closed ? QStringLiteral(", the window closed") : QString());
}
