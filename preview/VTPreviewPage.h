#pragma once

#include <QUrl>
#include <QWebEnginePage>

// A preview page only ever shows its document's page. A reload is not fetched again but
// reported, so that the page is rebuilt from fresh HTML; links and scripts cannot take the
// preview elsewhere.
class VTPreviewPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit VTPreviewPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The document's page URL: the one address the page may load (besides about:blank), in the
    // folder of any load.
    void setPageURL(const QUrl &url) { m_pageURL = url; }

signals:
    // The page asked to be reloaded (a reload action or location.reload()). Delivered later, not
    // from within the navigation decision.
    void reloadRequested();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_pageURL;
};
