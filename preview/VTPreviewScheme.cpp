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
