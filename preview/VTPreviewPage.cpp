#include "preview/VTPreviewPage.h"

#include "preview/VTPreviewScheme.h"

VTPreviewPage::VTPreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
}

bool VTPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Each load of the page has a folder of its own (VTPreviewScheme::pageURL).
    // A reload keeps the fragment a link into the page left in its address.
    const bool ownPageAnywhere = !m_pageURL.isEmpty() && url.scheme() == m_pageURL.scheme()
                                 && url.host() == m_pageURL.host()
                                 && VTPreviewScheme::pathInPage(url) == VTPreviewScheme::pathInPage(m_pageURL)
                                 && !url.hasQuery();
    const bool ownPage = ownPageAnywhere && !url.hasFragment();
    // location.reload() from a script arrives as a client redirect to the page itself. It goes
    // ahead, with fresh HTML to fetch: a load of our own in its place raced with it in the engine,
    // which could cancel either, and the page stayed as it was with edits waiting for it.
    const bool reload = type == NavigationTypeReload || (type == NavigationTypeRedirect && ownPageAnywhere);
    if (reload) {
        if (!isMainFrame || !ownPageAnywhere)
            return false;
        emit reloading(url);
        return true;
    }
    if (url == QUrl(QStringLiteral("about:blank")))
        return true;
    // Our own loads of the document's page; a link to it (even with a fragment) is a navigation
    // the preview does not follow.
    return isMainFrame && ownPage && (type == NavigationTypeTyped || type == NavigationTypeOther);
}
