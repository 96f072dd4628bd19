#pragma once

#include "platform/VTOperationQueue.h"
#include "themehost/preview/VTURLProtocol.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QPointer>
#include <QWebEngineUrlSchemeHandler>

class QWebEngineUrlRequestJob;
class VTPreviewResourceProvider;

// Answers every request of the preview scheme: a document's page at /index.html, the preview
// images its page asks for, and the files of its theme bundle's Resources folder under
// /theme-resources/ (VTPreviewThemeResources). Lives on the GUI thread, where the engine starts requests;
// images are rendered on worker threads (as many at once as the machine has cores) and answered
// back on the GUI thread, so the interface never waits for a decode. A render holds nothing of
// the handler: the handler never waits for one to go (a photo on a server that stopped answering).
class VTPreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    explicit VTPreviewSchemeHandler(VTURLProtocol protocol = VTURLProtocol(), QObject *parent = nullptr);
    ~VTPreviewSchemeHandler() override;

    // A document is known by an id that is a valid host name (letters, digits, "-"). The provider
    // must stay alive until removeDocument().
    void addDocument(const QString &documentId, VTPreviewResourceProvider *provider);
    void removeDocument(const QString &documentId);
    // The page HTML served for the document until it is set again.
    void setPageHTML(const QString &documentId, const QString &html);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // Waits for the renders in flight (tests); true when they ended before `deadline`.
    bool waitForRenders(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

private:
    struct Document {
        VTPreviewResourceProvider *provider = nullptr;
        QString html;
    };

    void replyWithThemeResource(QWebEngineUrlRequestJob *job, VTPreviewResourceProvider *provider);
    void startRender(QWebEngineUrlRequestJob *job, const QString &documentId, const QString &resourceString,
                     const QVariantMap &properties);
    void finishRender(quint64 ticket, const QByteArray &data);

    struct PendingRender {
        QPointer<QWebEngineUrlRequestJob> job;
        QString documentId;
        QString resourceString;
        QVariantMap properties;
    };

    const VTURLProtocol m_protocol;
    QHash<QString, Document> m_documents;
    QHash<quint64, PendingRender> m_pending;
    quint64 m_nextTicket = 1;
    VTOperationQueue m_renders;
};
