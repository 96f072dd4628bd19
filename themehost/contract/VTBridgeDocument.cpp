#include "themehost/contract/VTBridgeDocument.h"

#include "model/VTDocument.h"

#include <QThread>

QString VTBridgeDocument::htmlOutputId() const
{
    const VTDocument *document = m_document.data();
    return document ? document->htmlOutputId() : QString();
}

bool VTBridgeDocument::openLinksInNewWindow() const
{
    const VTDocument *document = m_document.data();
    return document ? document->openLinksInNewWindow() : false;
}

VTWebView *VTBridgeDocument::webView() const
{
    // The live page belongs to the GUI thread. A theme document copied for an export asks from
    // the export's thread, where there is no page to touch.
    const VTDocument *document = m_document.data();
    if (!document || QThread::currentThread() != document->thread())
        return nullptr;
    return document->preview();
}

QVariantList VTBridgeDocument::imageArrayForThumbs(bool forThumbs) const
{
    const VTDocument *document = m_document.data();
    return document ? document->imageArrayForThumbs(forThumbs) : QVariantList();
}
