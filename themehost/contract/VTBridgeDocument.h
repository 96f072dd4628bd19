#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

class VTDocument;
class VTWebView;

// A theme document's only way to its gallery document: the few values it reads, the document
// itself (for its undo manager) and the preview page. The document data makes one for each
// attachment of a theme document (new, opened, copied for an export, theme changed); the theme
// document owns it. It never keeps the document alive: once the document is gone, every answer
// is empty.
//
// Read on the GUI thread and, by an export's copy of the theme document, on the export thread,
// where it reads the live document.
class VTBridgeDocument
{
public:
    VTBridgeDocument() = default;

    VTDocument *document() const { return m_document.data(); }
    void setDocument(VTDocument *document) { m_document = document; }

    // Empty when the document is gone.
    QString htmlOutputId() const;
    // false when the document is gone.
    bool openLinksInNewWindow() const;
    // The preview page; null when the document is gone or has no window yet.
    VTWebView *webView() const;
    // The document's image information array in thumbnail (true) or large-image form; empty when
    // the document is gone.
    QVariantList imageArrayForThumbs(bool forThumbs) const;

private:
    QPointer<VTDocument> m_document;
};
