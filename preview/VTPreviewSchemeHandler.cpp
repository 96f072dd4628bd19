#include "preview/VTPreviewSchemeHandler.h"

#include "preview/VTPreviewResourceProvider.h"
#include "preview/VTPreviewScheme.h"

#include "themehost/preview/VTPreviewThemeResources.h"

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <QWebEngineUrlRequestJob>

namespace {

// The device handed to the engine belongs to the job, which deletes it when it is done.
void replyWith(QWebEngineUrlRequestJob *job, const QByteArray &contentType, const QByteArray &data)
{
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType, buffer);
}

} // namespace

VTPreviewSchemeHandler::VTPreviewSchemeHandler(VTURLProtocol protocol, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_protocol(std::move(protocol)),
      m_renders(std::max(1, QThread::idealThreadCount()))
{
}

VTPreviewSchemeHandler::~VTPreviewSchemeHandler()
{
    // Renders not begun never run; those under way end on their own, their answers dropped.
    m_renders.cancelAllOperations();
}

void VTPreviewSchemeHandler::addDocument(const QString &documentId, VTPreviewResourceProvider *provider)
{
    m_documents.insert(documentId.toLower(), Document{provider, QString()});
}

void VTPreviewSchemeHandler::removeDocument(const QString &documentId)
{
    m_documents.remove(documentId.toLower());
}

void VTPreviewSchemeHandler::setPageHTML(const QString &documentId, const QString &html)
{
    const auto it = m_documents.find(documentId.toLower());
    if (it != m_documents.end())
        it->html = html;
}

bool VTPreviewSchemeHandler::waitForRenders(QDeadlineTimer deadline)
{
    return m_renders.waitUntilAllOperationsAreFinished(deadline);
}

void VTPreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Host names come back lower-cased from the engine; ids are compared that way throughout.
    const QString documentId = VTPreviewScheme::documentIdFromURL(url).toLower();
    const auto document = m_documents.constFind(documentId);
    if (document == m_documents.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }

    const QString path = VTPreviewScheme::pathInPage(url);
    if (path == QLatin1String("/index.html")) {
        replyWith(job, QByteArrayLiteral("text/html;charset=utf-8"), document->html.toUtf8());
        return;
    }

    if (VTPreviewThemeResources::isThemeResourcePath(path)) {
        replyWithThemeResource(job, document->provider);
        return;
    }

    if (!VTURLProtocol::isVistrelResourceRequestURL(url) || !document->provider) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QString resourceString = VTURLProtocol::vistrelResourceStringFromURL(url);
    const std::optional<QVariantMap> properties = document->provider->requestPropertiesForResource(resourceString);
    if (!properties) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    startRender(job, documentId, resourceString, *properties);
}

void VTPreviewSchemeHandler::replyWithThemeResource(QWebEngineUrlRequestJob *job, VTPreviewResourceProvider *provider)
{
    const QString resources = provider ? provider->themeResourcesPath() : QString();
    const std::optional<QString> path =
        VTPreviewThemeResources::filePathForURLPath(resources, VTPreviewScheme::pathInPage(job->requestUrl()));
    QFile file(path.value_or(QString()));
    // Bundle files are small (control images, fonts): read at once on this thread.
    if (!path || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    replyWith(job, VTPreviewThemeResources::contentTypeForFile(*path), file.readAll());
}

void VTPreviewSchemeHandler::startRender(QWebEngineUrlRequestJob *job, const QString &documentId,
                                         const QString &resourceString, const QVariantMap &properties)
{
    const quint64 ticket = m_nextTicket++;
    m_pending.insert(ticket, PendingRender{job, documentId, resourceString, properties});

    // The worker gets copies only; the job is touched again on this thread alone.
    const auto data = std::make_shared<QByteArray>();
    const auto render = VTOperation::create(
        [protocol = m_protocol, url = job->requestUrl(), properties, data](VTOperation &) {
            *data = protocol.dataForRequest(url, properties);
        });
    // Answered also when no thread could be had for it: the page shows that image broken.
    render->setCompletionHandler([handler = QPointer<VTPreviewSchemeHandler>(this), ticket, data](bool) {
        if (handler)
            handler->finishRender(ticket, *data);
    });
    m_renders.addOperation(render);
}

void VTPreviewSchemeHandler::finishRender(quint64 ticket, const QByteArray &data)
{
    const PendingRender pending = m_pending.take(ticket);
    // The page may have gone away (or navigated) while the image was rendered.
    if (!pending.job)
        return;
    // An image that cannot be rendered still finishes, with no data: the page shows it broken,
    // and the theme hears that the load is over, as for any other image.
    replyWith(pending.job, QByteArrayLiteral("image/jpeg"), data);

    const auto document = m_documents.constFind(pending.documentId);
    if (document != m_documents.constEnd() && document->provider)
        document->provider->resourceFinishedLoading(pending.resourceString, pending.properties);
}
