#pragma once

#include "themehost/notifications/VTNotificationBackend.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class VTError;

// Titles of the notifications with which exports and archives announce their end; the click
// handler compares the title it is given with these.
inline const QString VTNotificationTitleExportFinished = QStringLiteral("Export Finished");
inline const QString VTNotificationTitleExportFailed = QStringLiteral("Export Failed");
inline const QString VTNotificationTitleSaveArchiveFinished = QStringLiteral("Save Archive Finished");
inline const QString VTNotificationTitleSaveArchiveFailed = QStringLiteral("Save Archive Failed");

// Posts the desktop notifications that announce the end of an export or an archive, keeps at most
// one notification per title (a newer one takes the place of the older), and turns a click on a
// notification into a call to the object that asked for it.
//
// Posting may be called from any thread; the work is handed to the GUI thread, where the table of
// posted notifications lives and where click handlers are called. Keeping the table on one thread
// is what serialises access to it.
//
// Without a notification service (none found at launch, no session bus, or a service that
// refuses the post) nothing is shown. The notifications a user must not miss (a failed job, an
// export that left images out) are then handed to the document they are about
// (VTNotificationClickHandler::notificationNotShown), which says it in its window instead.
class VTNotificationController : public QObject
{
    Q_OBJECT

public:
    // The one controller of the process, talking to the session bus. Created on first use, also
    // when several threads ask at once, and kept until the process ends.
    static VTNotificationController *sharedInstance();

    // A controller over the given backend (tests give a fake one).
    explicit VTNotificationController(std::unique_ptr<VTNotificationBackend> backend);
    ~VTNotificationController() override;

    // Puts `backend` in place of the desktop side and answers the one it replaces: tests give the
    // shared controller a fake desktop this way. GUI thread only.
    std::unique_ptr<VTNotificationBackend> replaceBackend(std::unique_ptr<VTNotificationBackend> backend);

    // Grants posting once a notification service is found. The application calls it at launch;
    // without a service, posts are dropped until the process restarts.
    void requestAuthorization();
    bool isAuthorizationGranted() const { return m_authorizationGranted.load(); }
    void setIsAuthorizationGranted(bool granted) { m_authorizationGranted.store(granted); }

    // Posts a notification. `clickHandler`, when given, should implement VTNotificationClickHandler;
    // it is held without ownership and hears of a click only while it exists.
    void notifyWithTitle(const QString &title, const QString &informativeText, QObject *clickHandler = nullptr);

    // The four notifications of exports and archives. A failure shows the error's description, or
    // a general text when there is none.
    // `leftOutSummary`: what the export went on without (VTExportHandler::leftOutSummary), shown
    // above the click hint; empty when nothing was left out.
    // `document`: what the job wrote out, told the failure or the summary when the notification
    // cannot be shown (see above); it is held without ownership. A failure offers no click.
    void notifyExportFinished(QObject *clickHandler, const QString &leftOutSummary = QString());
    void notifyExportFailed(const VTError &error, QObject *document = nullptr);
    void notifySaveArchiveFinished(QObject *clickHandler);
    void notifySaveArchiveFailed(const VTError &error, QObject *document = nullptr);

    // Calls the click handler of the notification with this identifier, with `title`. Unknown
    // identifiers, notifications without a handler and handlers that are gone do nothing.
    void handleClickWithIdentifier(const QString &identifier, const QString &title);

private:
    // One notification to post.
    struct Notice
    {
        QString title;
        QString informativeText;
        QPointer<QObject> clickHandler;
        // Told `textIfNotShown` when the notification cannot be shown; null when that may pass.
        QPointer<QObject> mustBeSeenBy;
        QString textIfNotShown;
    };
    struct Entry
    {
        QString title;
        QPointer<QObject> clickHandler;
        QPointer<QObject> mustBeSeenBy;
        QString textIfNotShown;
    };

    void notify(Notice notice);
    void post(const Notice &notice);
    void backendReportedClick(const QString &identifier);
    void backendCouldNotShow(const QString &identifier);
    static void tellNotShown(QObject *document, const QString &title, const QString &text);

    std::unique_ptr<VTNotificationBackend> m_backend;
    std::atomic<bool> m_authorizationGranted{false};
    QHash<QString, Entry> m_notificationInfo; // identifier -> entry; GUI thread only
};
