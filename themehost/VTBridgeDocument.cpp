/*
 * Answers queries from the document behind m_document, fetching the pointer anew on each call.
 * Without a document the answers are an empty string, false, a null view or an empty list, so
 * callers must check the view before using it.
 */
#include "themehost/VTBridgeDocument.h"

#include "model/VTDocument.h"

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
    const VTDocument *document = m_document.data();
    return document ? document->preview() : nullptr;
}

QVariantList VTBridgeDocument::imageArrayForThumbs(bool forThumbs) const
{
    const VTDocument *document = m_document.data();
    return document ? document->imageArrayForThumbs(forThumbs) : QVariantList();
}
