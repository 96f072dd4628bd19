#include "app/VTApplication.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTWindowActivation.h"
#include "platform/VTGlobalThreadPool.h"
#include "platform/VTLocalizedString.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcEventGuard, "vistrel.events")

VTApplication::ContainedExceptionObserver &containedExceptionObserver()
{
    static VTApplication::ContainedExceptionObserver observer;
    return observer;
}

// The line edit typed into while `widget` has the focus: the widget itself, or the one a spin box
// or an editable combo box holds and hands its focus to.
const QLineEdit *typedLineEdit(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line;
    for (const QLineEdit *line : widget->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
        if (line->focusProxy() == widget)
            return line;
    }
    return nullptr;
}

// Keys a text field keeps whatever the menus say: typing, moving and deleting, and the clipboard
// and undo commands, which the Edit menu hands to the field anyway.
// Undo and Redo belong to a text field only while it has typing of its own to undo or redo;
// past that they reach the document's history, as Edit > Undo does. A field that has just taken
// the focus has none, and the key would otherwise do nothing at all. Check boxes, pop-ups,
// sliders, colour wells and the preview have no typing of their own.
bool fieldHasOwnStep(const QWidget *widget, bool redo)
{
    if (!widget)
        return false;
    if (const QLineEdit *line = typedLineEdit(widget))
        return redo ? line->isRedoAvailable() : line->isUndoAvailable();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return redo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return redo ? text->document()->isRedoAvailable() : text->document()->isUndoAvailable();
    return false;
}

bool isTextEditingKey(const QKeyEvent *event, const QWidget *focus)
{
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return true;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Insert:
        return true;
    default:
        break;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return fieldHasOwnStep(focus, event->matches(QKeySequence::Redo));
    for (QKeySequence::StandardKey command : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                              QKeySequence::SelectAll}) {
        if (event->matches(command))
            return true;
    }
    return false;
}

// Whether the key is the shortcut of an enabled item of the menu bar of the focused widget's window
// and no editing key. Text fields claim some such keys for bindings of their own (Ctrl+E moves to
// the end of the line on X11), which would leave the menu item unreachable while a field has the
// focus.
// The focused widget stands for the receiver, which can be an item of the preview's web view
// rather than a widget.
bool isMenuShortcutOutsideTextEditing(const QKeyEvent *event)
{
    QWidget *widget = QApplication::focusWidget();
    auto *window = widget ? qobject_cast<QMainWindow *>(widget->window()) : nullptr;
    if (!window || !window->menuWidget() || isTextEditingKey(event, widget))
        return false;
    // Whether an item is enabled is only known once a validation still waiting for the next turn
    // has run (Redo at once after Undo).
    if (auto *documentWindow = qobject_cast<VTDocumentWindow *>(window); documentWindow && documentWindow->needsCommandValidation())
        documentWindow->validateCommands();
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    const QList<QAction *> actions = window->menuWidget()->findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction *action) {
        return action->isEnabled() && action->shortcuts().contains(pressed);
    });
}

} // namespace

VTApplication::VTApplication(int &argc, char **argv)
    : QApplication(argc, argv), m_windowActivation(new VTWindowActivation(this))
{
    setOrganizationName(QStringLiteral("Vistrel"));
    setApplicationName(QStringLiteral("Vistrel"));
    setApplicationVersion(QStringLiteral(VISTREL_VERSION));
    setDesktopFileName(QStringLiteral("vistrel"));
    // Before anything is drawn: Qt shares large fills and image conversions out over its own pool.
    VTGlobalThreadPool::secure();
}

bool VTApplication::terminate()
{
    VTDocumentController &controller = VTDocumentController::shared();
    // What is typed in each window is part of what the questions below are about; a field that
    // refuses its text stops the quit, its window in front saying why.
    for (VTAppDocument *document : controller.documents()) {
        if (!document->commitEditing())
            return false;
    }
    bool jobsRunning = false;
    bool importsRunning = false;
    for (VTAppDocument *document : controller.documents()) {
        jobsRunning = jobsRunning || document->isExporting() || document->isArchiving();
        importsRunning = importsRunning || document->isImporting();
    }
    if (jobsRunning || importsRunning) {
        // One question for everything under way, named as it is.
        QString title, message;
        if (!importsRunning) {
            title = VTLocalizedString(QStringLiteral("application.cancelExportAndArchiveTitle"),
                                      QStringLiteral("Exports or archives in progress"));
            message = VTLocalizedString(QStringLiteral("application.cancelExportsAndArchivesMessage"),
                                        QStringLiteral("Would you like to cancel all ongoing export and archive operations?"));
        } else if (!jobsRunning) {
            title = VTLocalizedString(QStringLiteral("application.cancelImportsTitle"), QStringLiteral("Imports in progress"));
            message = VTLocalizedString(QStringLiteral("application.cancelImportsMessage"),
                                        QStringLiteral("Would you like to cancel all ongoing import operations?"));
        } else {
            title = VTLocalizedString(QStringLiteral("application.cancelAllJobsTitle"),
                                      QStringLiteral("Exports, archives or imports in progress"));
            message = VTLocalizedString(
                QStringLiteral("application.cancelAllJobsMessage"),
                QStringLiteral("Would you like to cancel all ongoing export, archive and import operations?"));
        }
        QMessageBox box(QMessageBox::Warning, title, QStringLiteral("%1").arg(message), QMessageBox::Yes | QMessageBox::No);
        box.setWindowModality(Qt::ApplicationModal);
        box.setDefaultButton(QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(VTLocalizedString(QStringLiteral("document.yes"), QStringLiteral("Yes")));
        box.button(QMessageBox::No)->setText(VTLocalizedString(QStringLiteral("document.no"), QStringLiteral("No")));
        if (box.exec() != QMessageBox::Yes)
            return false;
    }
    // The unsaved changes are reviewed while the jobs still run; only once every document has
    // answered are the jobs cancelled and the windows closed.
    if (!controller.closeAllDocuments())
        return false;
    QApplication::quit();
    return true;
}

bool VTApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // Left unclaimed, the key goes on to the window's shortcut.
        if (event->type() == QEvent::ShortcutOverride
            && isMenuShortcutOutsideTextEditing(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return false;
        }
        if (receiver->isWidgetType() && m_windowActivation) {
            if (event->type() == QEvent::Hide)
                m_windowActivation->widgetHidden(static_cast<QWidget *>(receiver), event->spontaneous());
            else if (event->type() == QEvent::Show)
                m_windowActivation->widgetShown(static_cast<QWidget *>(receiver), event->spontaneous());
            else if (event->type() == QEvent::WinIdChange)
                m_windowActivation->nativeWindowChanged(static_cast<QWidget *>(receiver));
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception &exception) {
        containException(QString::fromUtf8(exception.what()));
    } catch (...) {
        containException(QStringLiteral("an exception of unknown type"));
    }
    return false;
}

void VTApplication::setContainedExceptionObserver(ContainedExceptionObserver observer)
{
    containedExceptionObserver() = std::move(observer);
}

QMessageBox *VTApplication::containedExceptionAlert()
{
    auto *application = qobject_cast<VTApplication *>(QCoreApplication::instance());
    return application ? application->m_alert.data() : nullptr;
}

void VTApplication::containException(const QString &text)
{
    qCCritical(lcEventGuard, "An event handler raised an exception; the action was abandoned: %s", qPrintable(text));
    if (const ContainedExceptionObserver &observer = containedExceptionObserver())
        observer(text);
    // Told once the handler's stack is gone, on the GUI thread whichever thread raised it.
    QMetaObject::invokeMethod(this, [this, text] { showContainedExceptionAlert(text); }, Qt::QueuedConnection);
}

void VTApplication::showContainedExceptionAlert(const QString &text)
{
    // A burst of failures (a handler that throws on every move) is one alert, not a pile of them.
    if (m_alert)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, applicationDisplayName(),
                                VTLocalizedString(QStringLiteral("application.actionFailedTitle"),
                                                  QStringLiteral("The last action could not be completed")),
                                QMessageBox::Ok, activeWindow());
    box->setInformativeText(VTLocalizedString(QStringLiteral("application.actionFailedMessage"),
                                              QStringLiteral("Vistrel ran into an internal error and stopped the "
                                                             "last action. Your documents are still open and Undo "
                                                             "works as before; saving your work now is a good idea.")));
    box->setDetailedText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_alert = box;
    box->open();
}
