#include "preview/VTWebEngineView.h"

#include "preview/VTPreviewImageLoading.h"
#include "preview/VTPreviewScheme.h"
#include "preview/VTPreviewSchemeHandler.h"
#include "themehost/html/VTDOMDocument.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString kHelperScriptName = QStringLiteral("vistrel-page-helper");

void injectPageHelper(QWebEnginePage *page)
{
    QWebEngineScriptCollection &scripts = page->scripts();
    if (!scripts.find(kHelperScriptName).isEmpty())
        return;
    QWebEngineScript script;
    script.setName(kHelperScriptName);
    script.setSourceCode(VTDOMDocument::pageHelperScript());
    // At document creation, in the page's own world: the themes' page scripts and the host's
    // edits both see window.vtPage before anything else runs.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

} // namespace

VTWebEngineView::VTWebEngineView(VTPreviewPage *page, VTPreviewSchemeHandler *handler, const QString &documentId,
                                 QObject *parent)
    : QObject(parent), m_page(page), m_handler(handler), m_documentId(documentId)
{
    injectPageHelper(page);
    page->setPageURL(VTPreviewScheme::pageURL(documentId));
    connect(page, &VTPreviewPage::reloading, this, &VTWebEngineView::prepareReload, Qt::DirectConnection);
    connect(page, &QWebEnginePage::loadingChanged, this, &VTWebEngineView::loadingChanged);
}

void VTWebEngineView::loadingChanged(const QWebEngineLoadingInfo &loading)
{
    // A load replaced by a newer one ends too (stopped, or even loaded): its page is not the
    // one the scripts wait for.
    const bool current = VTPreviewScheme::loadOfURL(loading.url()) == m_load;
    if (!current || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    const bool ok = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    m_pageReady = ok;
    // Edits made while the page loaded belong to the page that has now arrived.
    if (ok) {
        for (const PendingScript &pending : std::exchange(m_pending, {}))
            evaluateScript(pending.js, pending.callback);
    } else {
        dropPendingScripts();
    }
    emit loadFinished(ok);
}

void VTWebEngineView::dropPendingScripts()
{
    for (const PendingScript &pending : std::exchange(m_pending, {})) {
        if (pending.callback)
            pending.callback(QVariant());
    }
}

void VTWebEngineView::pageOutdated()
{
    m_pageReady = false;
    dropPendingScripts();
}

void VTWebEngineView::setPageHTMLSource(std::function<QString()> source)
{
    m_htmlSource = std::move(source);
}

void VTWebEngineView::evaluateScript(const QString &js)
{
    evaluateScript(js, nullptr);
}

void VTWebEngineView::evaluateScript(const QString &js, std::function<void(const QVariant &)> callback)
{
    if (!m_page)
        return;
    // A script sent while no page of its own is up would run in the page going away, in one of
    // another theme, or in the new one before its helper and scripts exist; it waits for the
    // new page instead.
    if (!m_pageReady) {
        m_pending.append({js, std::move(callback)});
        return;
    }
    m_page->runJavaScript(js, QWebEngineScript::MainWorld, [callback = std::move(callback)](const QVariant &value) {
        if (callback)
            callback(value);
    });
}

void VTWebEngineView::loadHTML(const QString &html, const QUrl &)
{
    if (!m_page)
        return;
    setPageHTML(html);
    m_load = ++m_loadsAskedFor;
    m_page->load(VTPreviewScheme::pageURL(m_documentId, m_load));
}

void VTWebEngineView::setPageHTML(const QString &html)
{
    m_lastHTML = html;
    m_handler->setPageHTML(m_documentId, VTPreviewImageLoading::withImagesWaitingForView(html));
    // The new page is built from the gallery as it is now: edits still waiting for the page it
    // replaces are in it already.
    m_pageReady = false;
    dropPendingScripts();
}

void VTWebEngineView::reload()
{
    loadHTML(freshHTML());
}

void VTWebEngineView::prepareReload(const QUrl &url)
{
    // The engine fetches that load's page again: it is the one the scripts wait for.
    m_load = VTPreviewScheme::loadOfURL(url);
    setPageHTML(freshHTML());
}

QString VTWebEngineView::freshHTML() const
{
    return m_htmlSource ? m_htmlSource() : m_lastHTML;
}
