#include "themehost/notifications/VTNotificationController.h"

#include "platform/VTError.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTMainThread.h"
#include "themehost/notifications/VTDBusNotificationBackend.h"
#include "themehost/notifications/VTNotificationClickHandler.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>

namespace {

QString clickToOpenText()
{
    return VTLocalizedString(QStringLiteral("notification.clickToOpen"),
                             QStringLiteral("Click to open in the file manager"));
}

QString exportFailedText()
{
    return VTLocalizedString(QStringLiteral("notification.exportFailed"),
                             QStringLiteral("An error caused the export to fail"));
}

QString saveArchiveFailedText()
{
    return VTLocalizedString(QStringLiteral("notification.saveArchiveFailed"),
                             QStringLiteral("An error caused the save archive to fail"));
}

QString failureText(const VTError &error, const QString &fallback)
{
    const QString description = error.isNull() ? QString() : error.localizedDescription();
    return description.isEmpty() ? fallback : description;
}

// Runs `work` on the GUI thread: at once when already there, else on a later turn of its loop.
void onGuiThread(std::function<void()> work)
{
    if (VTMainThread::isCurrent())
        work();
    else
        VTMainThread::runAsync(std::move(work));
}

} // namespace

VTNotificationController *VTNotificationController::sharedInstance()
{
    // Never destroyed: it lives as long as the process, and tearing down a bus connection after
    // the application object is gone is not safe.
    static VTNotificationController *const instance = [] {
        auto *controller = new VTNotificationController(std::make_unique<VTDBusNotificationBackend>());
        // The first caller may be a job thread; clicks and posts belong on the GUI thread.
        if (QCoreApplication *application = QCoreApplication::instance()) {
            controller->moveToThread(application->thread());
            controller->m_backend->moveToThread(application->thread());
        }
        return controller;
    }();
    return instance;
}

VTNotificationController::VTNotificationController(std::unique_ptr<VTNotificationBackend> backend)
    : m_backend(std::move(backend))
{
    connect(m_backend.get(), &VTNotificationBackend::clicked, this,
            &VTNotificationController::backendReportedClick);
}

VTNotificationController::~VTNotificationController() = default;

void VTNotificationController::requestAuthorization()
{
    // There is no permission to ask for here: a notification service that is present shows what
    // it is sent. Once granted, it stays granted.
    if (!isAuthorizationGranted() && m_backend->isServerAvailable())
        setIsAuthorizationGranted(true);
}

void VTNotificationController::notifyWithTitle(const QString &title, const QString &informativeText,
                                               QObject *clickHandler)
{
    if (!isAuthorizationGranted())
        return;
    // Guard the handler now, while the caller vouches that it exists.
    QPointer<QObject> guardedHandler(clickHandler);
    QPointer<VTNotificationController> self(this);
    onGuiThread([self, title, informativeText, guardedHandler] {
        if (self)
            self->post(title, informativeText, guardedHandler);
    });
}

void VTNotificationController::post(const QString &title, const QString &informativeText,
                                    const QPointer<QObject> &clickHandler)
{
    VTNotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.title = title;
    request.informativeText = informativeText;
    request.clickable = !clickHandler.isNull();

    // The earlier notification of this title gives way to the new one.
    for (auto it = m_notificationInfo.begin(); it != m_notificationInfo.end();) {
        if (it->title == title) {
            request.replacesIdentifier = it.key();
            it = m_notificationInfo.erase(it);
        } else {
            ++it;
        }
    }

    m_notificationInfo.insert(request.identifier, Entry{title, clickHandler});
    m_backend->post(request);
}

void VTNotificationController::notifyExportFinished(QObject *clickHandler, const QString &leftOutSummary)
{
    const QString text =
        leftOutSummary.isEmpty() ? clickToOpenText() : leftOutSummary + QLatin1Char('\n') + clickToOpenText();
    notifyWithTitle(VTNotificationTitleExportFinished, text, clickHandler);
}

void VTNotificationController::notifyExportFailed(const VTError &error)
{
    notifyWithTitle(VTNotificationTitleExportFailed, failureText(error, exportFailedText()));
}

void VTNotificationController::notifySaveArchiveFinished(QObject *clickHandler)
{
    notifyWithTitle(VTNotificationTitleSaveArchiveFinished, clickToOpenText(), clickHandler);
}

void VTNotificationController::notifySaveArchiveFailed(const VTError &error)
{
    notifyWithTitle(VTNotificationTitleSaveArchiveFailed, failureText(error, saveArchiveFailedText()));
}

void VTNotificationController::backendReportedClick(const QString &identifier)
{
    const auto it = m_notificationInfo.constFind(identifier);
    if (it != m_notificationInfo.cend())
        handleClickWithIdentifier(identifier, it->title);
}

void VTNotificationController::handleClickWithIdentifier(const QString &identifier, const QString &title)
{
    if (identifier.isEmpty() || title.isEmpty())
        return;
    QPointer<VTNotificationController> self(this);
    onGuiThread([self, identifier, title] {
        if (!self)
            return;
        const auto it = self->m_notificationInfo.constFind(identifier);
        if (it == self->m_notificationInfo.cend())
            return;
        // Entries stay after a click: the same notification may be clicked again.
        if (auto *handler = qobject_cast<VTNotificationClickHandler *>(it->clickHandler.data()))
            handler->notificationClicked(title);
    });
}
