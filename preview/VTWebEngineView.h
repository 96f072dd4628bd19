#pragma once

#include "themehost/contract/VTWebView.h"

#include "preview/VTPreviewPage.h"

#include <QObject>
#include <QPointer>

class VTPreviewSchemeHandler;

// The preview web view over a web engine page. A document's HTML is served from the preview
// scheme at the document's own URL, so relative preview resource names reach the scheme handler;
// the page helper script is in every page before the page's own scripts run.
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

signals:
    void loadFinished(bool ok);

private:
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
    bool m_loading = false;
    QList<PendingScript> m_pending;
};
