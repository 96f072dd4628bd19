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
{
    replaceBackend(std::move(backend));
}

std::unique_ptr<VTNotificationBackend>
VTNotificationController::replaceBackend(std::unique_ptr<VTNotificationBackend> backend)
{
    if (m_backend)
        disconnect(m_backend.get(), nullptr, this, nullptr);
    // The notifications of the old desktop can no longer be clicked.
    m_notificationInfo.clear();
    std::swap(m_backend, backend);
    connect(m_backend.get(), &VTNotificationBackend::clicked, this,
            &VTNotificationController::backendReportedClick);
    connect(m_backend.get(), &VTNotificationBackend::notShown, this,
            &VTNotificationController::backendCouldNotShow);
    return backend;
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
    notify({title, informativeText, clickHandler, nullptr, QString()});
}

void VTNotificationController::notify(Notice notice)
{
    // Guard the objects now, while the caller vouches that they exist; the notice is a copy
    // with QPointers, taken to the GUI thread.
    QPointer<VTNotificationController> self(this);
    onGuiThread([self, notice = std::move(notice)] {
        if (!self)
            return;
        if (self->isAuthorizationGranted())
            self->post(notice);
        else if (notice.mustBeSeenBy)
            tellNotShown(notice.mustBeSeenBy, notice.title, notice.textIfNotShown);
    });
}

void VTNotificationController::post(const Notice &notice)
{
    VTNotificationRequest request;
    request.identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    request.title = notice.title;
    request.informativeText = notice.informativeText;
    request.clickable = !notice.clickHandler.isNull();

    // The earlier notification of this title gives way to the new one.
    for (auto it = m_notificationInfo.begin(); it != m_notificationInfo.end();) {
        if (it->title == notice.title) {
            request.replacesIdentifier = it.key();
            it = m_notificationInfo.erase(it);
        } else {
            ++it;
        }
    }

    m_notificationInfo.insert(request.identifier,
                              Entry{notice.title, notice.clickHandler, notice.mustBeSeenBy, notice.textIfNotShown});
    m_backend->post(request);
}

void VTNotificationController::notifyExportFinished(QObject *clickHandler, const QString &leftOutSummary)
{
    const QString text =
        leftOutSummary.isEmpty() ? clickToOpenText() : leftOutSummary + QLatin1Char('\n') + clickToOpenText();
    // A plain success shows in the window anyway; images left out must not pass unseen.
    notify({VTNotificationTitleExportFinished, text, clickHandler, leftOutSummary.isEmpty() ? nullptr : clickHandler,
            leftOutSummary});
}

void VTNotificationController::notifyExportFailed(const VTError &error, QObject *document)
{
    const QString text = failureText(error, exportFailedText());
    notify({VTNotificationTitleExportFailed, text, nullptr, document, text});
}

void VTNotificationController::notifySaveArchiveFinished(QObject *clickHandler)
{
    notifyWithTitle(VTNotificationTitleSaveArchiveFinished, clickToOpenText(), clickHandler);
}

void VTNotificationController::notifySaveArchiveFailed(const VTError &error, QObject *document)
{
    const QString text = failureText(error, saveArchiveFailedText());
    notify({VTNotificationTitleSaveArchiveFailed, text, nullptr, document, text});
}

void VTNotificationController::backendReportedClick(const QString &identifier)
{
    const auto it = m_notificationInfo.constFind(identifier);
    if (it != m_notificationInfo.cend())
        handleClickWithIdentifier(identifier, it->title);
}

void VTNotificationController::backendCouldNotShow(const QString &identifier)
{
    // Not shown, so never clicked: the entry goes.
    const Entry entry = m_notificationInfo.take(identifier);
    if (entry.mustBeSeenBy)
        tellNotShown(entry.mustBeSeenBy, entry.title, entry.textIfNotShown);
}

void VTNotificationController::tellNotShown(QObject *document, const QString &title, const QString &text)
{
    if (auto *handler = qobject_cast<VTNotificationClickHandler *>(document))
        handler->notificationNotShown(title, text);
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
