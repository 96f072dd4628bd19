// The live preview: the page the theme writes, its image requests and its load events.

#include "app/document/VTAppDocument.h"

#include "app/window/VTWebChannelWindowObject.h"
#include "model/VTDocumentData.h"
#include "model/VTSecurityBookmark.h"
#include "preview/VTWebEngineView.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/preview/VTPreviewRequestBuilder.h"

void VTAppDocument::updatePreviewFromCurrentTheme()
{
    // A document read before its window exists gets its first page when the window is built.
    if (!m_previewView)
        return;
    // Every photo's file is asked after for both forms of the information: one look each.
    const VTSecurityBookmark::LookupScope lookups;
    m_previewView->loadHTML(previewHTML());
}

QString VTAppDocument::previewHTML()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    VTPlugInDocument *theme = themeDocument();
    if (!data || !theme)
        return QString();
    // The theme's script objects are defined before the page's own scripts run.
    if (m_windowObject) {
        m_windowObject->beginPage();
        theme->prepareJavaScriptWindowObject(m_windowObject);
        m_windowObject->endPage();
    }
    return theme->previewHTMLWithThumbnails(VTImageInformation::exportedImageInfoArray(*data, true),
                                            VTImageInformation::exportedImageInfoArray(*data, false),
                                            m_visibleDocumentPanel == VTDocumentPanelPreview);
}

void VTAppDocument::themeDidChange()
{
    if (VTPlugInDocument *theme = themeDocument())
        setThumbAndImagePropertiesLinked(theme->thumbAndImagePropertiesLinked());
    updatePreviewFromCurrentTheme();
}

void VTAppDocument::previewLoadFinished(bool ok)
{
    VTPlugInDocument *theme = themeDocument();
    if (ok && theme)
        theme->previewLoadedAsVisible(m_visibleDocumentPanel == VTDocumentPanelPreview);
}

VTWebView *VTAppDocument::preview() const
{
    return m_previewView.get();
}

std::optional<QVariantMap> VTAppDocument::requestPropertiesForResource(const QString &resourceString)
{
    return m_requestBuilder->requestPropertiesForResource(resourceString);
}

void VTAppDocument::resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties)
{
    m_requestBuilder->resourceFinishedLoading(resourceString, properties);
}

QString VTAppDocument::themeResourcesPath() const
{
    return m_requestBuilder->themeResourcesPath();
}
