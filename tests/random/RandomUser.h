#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>

class QMimeData;
class QWidget;
class VTListViewTableView;

// Seeded random input over a document window, the way a user's hands give it: clicks (some with
// modifiers, double and right clicks), drags, wheel turns and keys (arrows, Delete, Return,
// Shift+Return, Escape, Tab, Undo/Redo, panel switches, Cut/Copy/Paste, Select All, Alt, letters).
// Everything goes through the window's QWindow as the window system delivers it, so Qt picks the
// receiver, the focus and the shortcuts as it does for a user. No key is a command that opens a
// file dialog or quits, and no click lands on the menu bar or the export button; a dialog, menu
// or alert that an action opens anyway is dismissed as a user would (Escape, Cancel), and said.
//
// The second set of actions adds the list's text fields (clicks, Shift+clicks and double clicks
// in a row's title, description and link, typing, Tab and Shift+Tab, the wheel over the rows,
// Paste by key and from a field's context menu) and other programs copying: an empty clipboard,
// text, Markdown, an image, file and web URLs, and stray bytes under this application's own item
// formats.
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
    };
    static constexpr Actions LatestActions = Actions::WindowListFieldsAndClipboard;

    // `files`: files of the user's a copy in a file manager may put on the clipboard.
    RandomUser(std::uint64_t seed, QWidget *window, Actions actions = LatestActions, QStringList files = {});

    // What a fresh X session's clipboard gives: data without a single format (nobody owns it).
    static QMimeData *emptyClipboard();

    // Performs the next action and lets the window react; answers what it did.
    QString act();
    // Closes what an action left open in front of the window (menus, dialogs, alerts, the menu
    // bar's keyboard mode); answers what it closed, empty for nothing.
    static QString dismissInterruptions();

private:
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
    // The list's table, shown with Ctrl+2 first when another panel is in front; null while the
    // gallery is empty.
    VTListViewTableView *shownList();
    QString pasteFromContextMenu(QPoint at);
    QByteArray anyBytes(int maximumLength);

    std::uint64_t m_state;
    QPointer<QWidget> m_window;
    Actions m_actions;
    QStringList m_files;
    bool m_altDown = false;
};
