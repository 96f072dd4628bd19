#include "preview/VTPreviewPage.h"

#include <QTimer>

VTPreviewPage::VTPreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
}

bool VTPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Each load of the page carries a number of its own in the query (VTWebEngineView).
    const bool ownPage = !m_pageURL.isEmpty() && url.adjusted(QUrl::RemoveQuery) == m_pageURL;
    // location.reload() from a script arrives as a client redirect to the page itself.
    const bool reload = type == NavigationTypeReload || (type == NavigationTypeRedirect && ownPage);
    if (reload) {
        if (isMainFrame)
            QTimer::singleShot(0, this, &VTPreviewPage::reloadRequested);
        return false;
    }
    if (url == QUrl(QStringLiteral("about:blank")))
        return true;
    // Our own loads of the document's page; a link to it (even with a fragment) is a navigation
    // the preview does not follow.
    return isMainFrame && ownPage && (type == NavigationTypeTyped || type == NavigationTypeOther);
}
