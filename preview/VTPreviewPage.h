#pragma once

#include <QUrl>
#include <QWebEnginePage>

// A preview page only ever shows its document's page. A reload is reported before it is let
// through, so that the page fetched is rebuilt from fresh HTML; links and scripts cannot take the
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
    // The page is about to be reloaded (a reload action or location.reload()). Emitted from within
    // the navigation decision, before the page is asked for again.
    void reloading(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_pageURL;
};
