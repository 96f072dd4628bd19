#include "preview/VTWebEngineView.h"

#include "preview/VTPreviewImageLoading.h"
#include "preview/VTPreviewScheme.h"
#include "preview/VTPreviewSchemeHandler.h"
#include "themehost/html/VTDOMDocument.h"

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
    connect(page, &VTPreviewPage::reloadRequested, this, &VTWebEngineView::reload);
    connect(page, &QWebEnginePage::loadStarted, this, [this] { m_loading = true; });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        // Edits made while the page loaded belong to the page that has now arrived.
        for (const PendingScript &pending : std::exchange(m_pending, {}))
            evaluateScript(pending.js, pending.callback);
        emit loadFinished(ok);
    });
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
    // A script sent while a page loads would run in the page going away, or in the new one
    // before its helper and scripts exist; it waits for the new page instead.
    if (m_loading) {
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
    m_lastHTML = html;
    m_handler->setPageHTML(m_documentId, VTPreviewImageLoading::withImagesWaitingForView(html));
    m_loading = true;
    m_page->load(VTPreviewScheme::pageURL(m_documentId));
}

void VTWebEngineView::reload()
{
    loadHTML(m_htmlSource ? m_htmlSource() : m_lastHTML);
}
