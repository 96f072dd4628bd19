#include "preview/VTPreviewScheme.h"

#include "preview/VTPreviewSchemeHandler.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace VTPreviewScheme {

QByteArray name()
{
    return QByteArrayLiteral("vistrel-preview");
}

void registerScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;

    QWebEngineUrlScheme scheme(name());
    // Host syntax gives every document its own origin, so a page can read its own style sheets
    // and nothing of another document's.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Secure: the page may load its images, scripts and secure web fonts without mixed-content
    // blocking. Not local and no local access: the page cannot reach file: URLs.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl pageURL(const QString &documentId)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(name()));
    url.setHost(documentId);
    url.setPath(QStringLiteral("/index.html"));
    return url;
}

QUrl pageURL(const QString &documentId, quint64 load)
{
    QUrl url = pageURL(documentId);
    url.setPath(QStringLiteral("/%1/index.html").arg(load));
    return url;
}

// The number a path starts with as its first folder, and where the rest begins.
static std::pair<quint64, qsizetype> loadFolder(const QString &path)
{
    const qsizetype end = path.indexOf(u'/', 1);
    bool number = false;
    const quint64 load = end > 1 ? QStringView(path).mid(1, end - 1).toULongLong(&number) : 0;
    return number && load > 0 ? std::pair{load, end} : std::pair{quint64(0), qsizetype(0)};
}

QString pathInPage(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    return path.mid(loadFolder(path).second);
}

quint64 loadOfURL(const QUrl &url)
{
    return loadFolder(url.path()).first;
}

QString documentIdFromURL(const QUrl &url)
{
    return url.scheme() == QLatin1String(name()) ? url.host() : QString();
}

QWebEngineProfile *createProfile(VTPreviewSchemeHandler *handler, QObject *parent)
{
    auto *profile = new QWebEngineProfile(parent); // no storage name: off the record
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->installUrlSchemeHandler(name(), handler);
    return profile;
}

} // namespace VTPreviewScheme
