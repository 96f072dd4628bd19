#pragma once

#include "themehost/contract/VTWebView.h"

#include "preview/VTPreviewPage.h"

#include <QObject>
#include <QPointer>

class QWebEngineLoadingInfo;

class VTPreviewSchemeHandler;

// The preview web view over a web engine page. A document's HTML is served from the preview
// scheme at the document's own URL, so relative preview resource names reach the scheme handler;
// the page helper script is in every page before the page's own scripts run.
//
// Scripts reach only the page they were meant for. A script sent while no page is up (before the
// first, while one loads, once the page was outdated by a new theme) waits for the next page and
// runs once it has loaded. Loading new HTML drops the scripts still waiting: that page is built
// from the gallery as it is now, so what they would have changed is in it already; and a load
// that a newer one replaced before it ended is not reported at all.
class VTWebEngineView : public QObject, public VTWebView
{
    Q_OBJECT

public:
    // The page must use a profile with `handler` installed (VTPreviewScheme::createProfile). The
    // view does not own the page or the handler; the document must be added to the handler.
    // A reload the page asks for is answered like reload().
    VTWebEngineView(VTPreviewPage *page, VTPreviewSchemeHandler *handler, const QString &documentId,
                    QObject *parent = nullptr);

    VTPreviewPage *page() const { return m_page; }

    // Where a reload gets its fresh page from (the theme's preview HTML). Without it a reload
    // serves the last HTML again.
    void setPageHTMLSource(std::function<QString()> source);

    void evaluateScript(const QString &js) override;
    void evaluateScript(const QString &js, std::function<void(const QVariant &)> callback) override;
    // The base URL is not used: the page is always served from the document's preview URL.
    void loadHTML(const QString &html, const QUrl &baseUrl = QUrl()) override;
    void reload() override;
    // The page shown no longer belongs to the theme that sends scripts (the gallery's theme was
    // replaced): scripts wait for the next page, and those waiting are dropped.
    void pageOutdated();

signals:
    // The page last asked for has loaded, or failed to; once per loadHTML or reload.
    void loadFinished(bool ok);

private:
    void loadingChanged(const QWebEngineLoadingInfo &loading);
    // What the next page fetched is built from.
    void setPageHTML(const QString &html);
    QString freshHTML() const;
    // The page is reloading itself: it is served fresh HTML and scripts wait for it.
    void prepareReload(const QUrl &url);
    // Answers the callbacks of the scripts waiting, which will not run.
    void dropPendingScripts();

    QPointer<VTPreviewPage> m_page;
    VTPreviewSchemeHandler *m_handler;
    QString m_documentId;
    std::function<QString()> m_htmlSource;
    QString m_lastHTML;
    struct PendingScript
    {
        QString js;
        std::function<void(const QVariant &)> callback;
    };
    // The number of the load the scripts wait for, carried in its URL (the last one asked for, or
    // the one the page reloads); whether its page is up. Numbers only grow, so that no new load
    // shares a folder with an earlier one.
    quint64 m_load = 0;
    quint64 m_loadsAskedFor = 0;
    bool m_pageReady = false;
    QList<PendingScript> m_pending;
};
