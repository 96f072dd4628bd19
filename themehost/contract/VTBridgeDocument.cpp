#include "themehost/contract/VTBridgeDocument.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/export/VTImageInformation.h"

#include <QThread>

std::shared_ptr<const VTDocumentData> VTBridgeDocument::readableData() const
{
    std::shared_ptr<const VTDocumentData> data = m_documentData.lock();
    // An export's copy stands on its own, so a window closed during the export cannot empty the
    // page it is writing.
    if (!data || (!data->isDetachedCopy() && !m_document))
        return nullptr;
    return data;
}

QString VTBridgeDocument::htmlOutputId() const
{
    const std::shared_ptr<const VTDocumentData> data = readableData();
    return data ? data->htmlOutputId() : QString();
}

bool VTBridgeDocument::openLinksInNewWindow() const
{
    const std::shared_ptr<const VTDocumentData> data = readableData();
    return data && data->openLinksInNewWindow();
}

void VTBridgeDocument::setThemeDocument(const VTPlugInDocument *themeDocument)
{
    m_themeDocument = themeDocument;
}

VTWebView *VTBridgeDocument::webView() const
{
    // The live page belongs to the GUI thread. A theme document copied for an export asks from
    // the export's thread, where there is no page to touch.
    const VTDocument *document = m_document.data();
    if (!document || QThread::currentThread() != document->thread())
        return nullptr;
    // A theme replaced by another (whose page now loads) keeps its edits to itself.
    const std::shared_ptr<const VTDocumentData> data = m_documentData.lock();
    if (m_themeDocument && (!data || data->themeDocument().get() != m_themeDocument.data()))
        return nullptr;
    return document->preview();
}

QVariantList VTBridgeDocument::imageArrayForThumbs(bool forThumbs) const
{
    const std::shared_ptr<const VTDocumentData> data = readableData();
    return data ? VTImageInformation::exportedImageInfoArray(*data, forThumbs) : QVariantList();
}

std::optional<QVariantMap> VTBridgeDocument::imageInfoAtExportedIndex(qsizetype index, bool forThumbs) const
{
    const std::shared_ptr<const VTDocumentData> data = readableData();
    return data ? VTImageInformation::imageInfoAtExportedIndex(index, *data, forThumbs) : std::nullopt;
}
