#include "RandomUser.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace {

struct KeyStroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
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

QString describe(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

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

QWindow *windowHandleOf(QWidget *window)
{
    return window ? window->windowHandle() : nullptr;
}

} // namespace

RandomUser::RandomUser(std::uint64_t seed, QWidget *window) : m_state(seed), m_window(window) {}

std::uint64_t RandomUser::next()
{
    // splitmix64: the same numbers from a seed on every machine and standard library.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RandomUser::below(int bound)
{
    return bound <= 0 ? 0 : int(next() % std::uint64_t(bound));
}

QPoint RandomUser::anyPoint()
{
    // Drawn before anything about the window is read, so that the numbers used stay the same
    // whatever the window shows; a point on the menu bar or the export button is moved off it.
    QPoint point(below(m_window->width()), below(m_window->height()));
    auto *documentWindow = qobject_cast<VTDocumentWindow *>(m_window.data());
    QRect menuBar = documentWindow && documentWindow->menuBar()
                        ? QRect(documentWindow->menuBar()->mapTo(m_window, QPoint(0, 0)),
                                documentWindow->menuBar()->size())
                        : QRect();
    if (menuBar.isValid() && menuBar.contains(point))
        point.setY(menuBar.bottom() + 1 + point.y() % 40);
    if (documentWindow && documentWindow->exportButton() && documentWindow->exportButton()->isVisible()) {
        const QToolButton *button = documentWindow->exportButton();
        const QRect exportRect(button->mapTo(m_window, QPoint(0, 0)), button->size());
        if (exportRect.contains(point))
            point.setX(exportRect.left() - 1 - point.x() % 40);
    }
    return point;
}

Qt::KeyboardModifiers RandomUser::anyModifiers()
{
    switch (below(10)) {
    case 0: return Qt::ShiftModifier;
    case 1: return Qt::ControlModifier;
    case 2: return Qt::AltModifier;
    case 3: return Qt::ShiftModifier | Qt::AltModifier;
    default: return {};
    }
}

QString RandomUser::act()
{
    if (!m_window)
        return QStringLiteral("no window");
    const int kind = below(100);
    QString done;
    if (kind < 30)
        done = click();
    else if (kind < 45)
        done = drag();
    else if (kind < 53)
        done = wheel();
    else
        done = key();
    // Most actions follow each other quickly; now and then the user waits and the window
    // catches up (thumbnails, deferred calls, the recovery copy).
    const int pause = chance(5) ? 150 + below(250) : below(15);
    QTest::qWait(pause);
    return done;
}

QString RandomUser::click()
{
    const QPoint point = anyPoint();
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
            at += QPoint(below(121) - 60, below(121) - 60);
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
    const int steps = 2 + below(8);
    const Qt::KeyboardModifiers modifiers = anyModifiers();
    QWindow *window = windowHandleOf(m_window);
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, modifiers, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, modifiers, to);
    return QStringLiteral("drag %1%2 to %3 in %4 steps")
        .arg(describe(modifiers), describe(from), describe(to))
        .arg(steps);
}

QString RandomUser::wheel()
{
    const QPoint point = anyPoint();
    const int notches = below(7) - 3;
    const Qt::KeyboardModifiers modifiers = chance(20) ? Qt::ControlModifier : Qt::NoModifier;
    QWidget *target = m_window->childAt(point);
    if (!target)
        target = m_window;
    const QPointF local = target->mapFrom(m_window, QPointF(point));
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * 120), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return QStringLiteral("wheel %1%2 notches at %3").arg(describe(modifiers)).arg(notches).arg(describe(point));
}

QString RandomUser::key()
{
    QWindow *window = windowHandleOf(m_window);
    const int kind = below(100);
    if (kind < 5) {
        // Alt (Option) goes down and stays down for a while: it changes the strips' buttons.
        m_altDown = !m_altDown;
        if (m_altDown)
            QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        else
            QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        return m_altDown ? QStringLiteral("Alt down") : QStringLiteral("Alt up");
    }
    if (kind < 20) {
        const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz ,.<&");
        const QChar letter = letters.at(below(int(letters.size())));
        QTest::keyClick(window, letter.toLatin1());
        return QStringLiteral("type '%1'").arg(letter);
    }
    const KeyStroke &stroke = Keys[below(int(std::size(Keys)))];
    QTest::keyClick(window, Qt::Key(stroke.key), stroke.modifiers);
    return QStringLiteral("key %1").arg(QLatin1String(stroke.name));
}

QString RandomUser::dismissInterruptions()
{
    QStringList closed;
    for (int round = 0; round < 5; ++round) {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            closed << QStringLiteral("popup %1").arg(QLatin1String(popup->metaObject()->className()));
            popup->close();
            continue;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            closed << QStringLiteral("%1 \"%2\"").arg(QLatin1String(modal->metaObject()->className()),
                                                    modal->windowTitle());
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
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
