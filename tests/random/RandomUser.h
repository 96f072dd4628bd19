#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <utility>

class Landings;
class QMimeData;
class QUrl;
class QWidget;
class VTItemMetadataView;
class VTListViewTableView;
class VTThumbnailViewGridView;

// Seeded random input over a document window, the way a user's hands give it: clicks (some with
// modifiers, double and right clicks), drags, wheel turns and keys (arrows, Delete, Return,
// Shift+Return, Escape, Tab, Undo/Redo, panel switches, Cut/Copy/Paste, Select All, Alt, letters).
// Everything goes through the window's QWindow as the window system delivers it, so Qt picks the
// receiver, the focus and the shortcuts as it does for a user. Outside the fourth set's leaving
// (below), no key is a command that opens a file dialog or quits, and no click lands on the menu
// bar or the export button; a dialog, menu or alert that an action opens anyway is dismissed as a
// user would (Escape, Cancel), and said.
//
// The second set of actions adds the list's text fields (clicks, Shift+clicks and double clicks
// in a row's title, description and link, typing, Tab and Shift+Tab, the wheel over the rows,
// Paste by key and from a field's context menu) and other programs copying: an empty clipboard,
// text, Markdown, an image, file and web URLs, and stray bytes under this application's own item
// formats.
//
// The third set adds imports that land while the user works: a few new photos dropped on the
// window from a file manager or pasted after a file manager's copy, their file work held until a
// later action lets it go, now and then in the middle of a drag or of typing into a field; and a
// thumbnail's info popover, opened from its strip and typed into.
//
// The fourth set adds typing followed at once by a command that takes the whole gallery: a list
// field, a thumbnail's info popover, a settings number or the HTML id typed into, then Ctrl+S,
// Close (Ctrl+W on X11 desktops), Ctrl+Q or Ctrl+E, and the questions that come answered (Save,
// Don't Save or Cancel; an export's folder named or cancelled). What was typed must be in what was
// saved, asked about or exported; a number the field refuses must stop the command. A window
// closed by it is started again on the gallery by the run.
//
// The actions follow from the seed alone, not from what the window shows, so a seed and a count
// replay the same input (with the same set of actions).
class RandomUser
{
public:
    enum class Actions {
        // Clicks, drags, wheel turns and keys anywhere in the window.
        Window = 1,
        // Those, fewer of them, and the list's fields and the clipboard as well.
        WindowListFieldsAndClipboard = 2,
        // Those, and imports landing while the user works.
        WindowListFieldsClipboardAndImports = 3,
        // Those, and typing left at once by saving, closing, quitting or exporting.
        WindowListFieldsClipboardImportsAndLeaving = 4,
    };
    static constexpr Actions LatestActions = Actions::WindowListFieldsClipboardImportsAndLeaving;

    // `files`: files of the user's a copy in a file manager may put on the clipboard.
    // `landings`: where the photos to import come from and is told what the hands do (a mouse
    // button down, a key typed into a field); needed by the third set.
    RandomUser(std::uint64_t seed, QWidget *window, Actions actions = LatestActions, QStringList files = {},
               Landings *landings = nullptr);

    // What a fresh X session's clipboard gives: data without a single format (nobody owns it).
    static QMimeData *emptyClipboard();

    // Performs the next action and lets the window react; answers what it did.
    QString act();
    // Closes what an action left open in front of the window (menus, dialogs, alerts, the menu
    // bar's keyboard mode); answers what it closed, empty for nothing.
    static QString dismissInterruptions();
    // How many actions began with the window active, so that its shortcuts reached it.
    int actionsInActiveWindow() const { return m_actionsInActiveWindow; }
    // The window started again after an action closed the one before.
    void setWindow(QWidget *window) { m_window = window; }
    // The first broken rule of the typed text's hand-over since the last call; empty when none.
    QString takeFault() { return std::exchange(m_fault, QString()); }

private:
    // Activates the window, as a window manager does, when no menu or modal dialog is up.
    void giveTheActivationBack();
    std::uint64_t next();
    int below(int bound);
    bool chance(int percent) { return below(100) < percent; }
    QPoint anyPoint();
    Qt::KeyboardModifiers anyModifiers();
    QString click();
    QString drag();
    QString wheel();
    QString key();
    QString listField();
    QString copyElsewhere();
    QString importPhotos();
    QString releaseImport();
    // Opens the info popover of a thumbnail in sight (its strip's button) and, now and then,
    // types into its title.
    QString infoPopover();
    // Opens the info popover of the thumbnail `slot` picks among those in sight; null, saying why
    // in `over`, when there is none (else `over` says where the thumbnail is).
    VTItemMetadataView *openInfoPopover(int slot, QString *over);
    // Types into a field and leaves it at once by a command that takes the whole gallery; checks
    // that the typed text is in what the command saved, asked about or exported.
    QString typeThenLeave();
    // Clicks into the field `kind` names (0-2 a list row's title, description, link; 3 the info
    // popover's title; 4 a settings number; 5 the HTML id), `slot` choosing among those in sight.
    QWidget *clickIntoField(int kind, int slot, QString *where);
    // The grid, shown with Ctrl+1 first when another panel is in front; null while it is empty.
    VTThumbnailViewGridView *shownGrid();
    // Drags `urls` in from another program along `path` and drops them at its end; answers the
    // widget that took the drop, null when none did.
    QWidget *dropFromElsewhere(const QList<QUrl> &urls, const QList<QPoint> &path);
    // Types `key` (a character, or one of the controls below) into the window, telling the
    // landings when it goes into `field`.
    void typeInto(QWidget *field, QChar key);
    // A key of Keys, told to the landings when a text field has the focus.
    void pressKey(int key, Qt::KeyboardModifiers modifiers, const QString &name);
    bool withImportsSet() const { return int(m_actions) >= int(Actions::WindowListFieldsClipboardAndImports); }
    bool withImports() const { return withImportsSet() && m_landings; }
    // The list's table, shown with Ctrl+2 first when another panel is in front; null while the
    // gallery is empty.
    VTListViewTableView *shownList();
    QString pasteFromContextMenu(QPoint at);
    QByteArray anyBytes(int maximumLength);

    std::uint64_t m_state;
    QPointer<QWidget> m_window;
    Actions m_actions;
    QStringList m_files;
    Landings *m_landings;
    bool m_altDown = false;
    int m_actionsInActiveWindow = 0;
    QString m_fault;
    QTemporaryDir m_exports;
    int m_exportsMade = 0;
};
