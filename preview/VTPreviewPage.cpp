#include "preview/VTPreviewPage.h"

#include <QTimer>

VTPreviewPage::VTPreviewPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
}

bool VTPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // location.reload() from a script arrives as a client redirect to the page itself.
    const bool reload = type == NavigationTypeReload || (type == NavigationTypeRedirect && url == m_pageURL);
    if (reload) {
        if (isMainFrame)
            QTimer::singleShot(0, this, &VTPreviewPage::reloadRequested);
        return false;
    }
    if (url == QUrl(QStringLiteral("about:blank")))
        return true;
    // Our own loads of the document's page; a link to it (even with a fragment) is a navigation
    // the preview does not follow.
    return isMainFrame && !m_pageURL.isEmpty() && url == m_pageURL
           && (type == NavigationTypeTyped || type == NavigationTypeOther);
}
