#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>

class QWidget;

// Seeded random input over a document window, the way a user's hands give it: clicks (some with
// modifiers, double and right clicks), drags, wheel turns and keys (arrows, Delete, Return,
// Shift+Return, Escape, Tab, Undo/Redo, panel switches, Cut/Copy/Paste, Select All, Alt, letters).
// Everything goes through the window's QWindow as the window system delivers it, so Qt picks the
// receiver, the focus and the shortcuts as it does for a user. No key is a command that opens a
// file dialog or quits, and no click lands on the menu bar or the export button; a dialog, menu
// or alert that an action opens anyway is dismissed as a user would (Escape, Cancel), and said.
//
// The actions follow from the seed alone, not from what the window shows, so a seed and a count
// replay the same input.
class RandomUser
{
public:
    RandomUser(std::uint64_t seed, QWidget *window);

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

    std::uint64_t m_state;
    QPointer<QWidget> m_window;
    bool m_altDown = false;
};
