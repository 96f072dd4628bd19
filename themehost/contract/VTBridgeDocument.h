#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class VTDocument;
class VTDocumentData;
class VTPlugInDocument;
class VTWebView;

// A theme document's only way to its gallery document: the few values it reads, the document
// itself (for its undo manager) and the preview page. The document data makes one for each
// attachment of a theme document (new, opened, copied for an export, theme changed); the theme
// document owns it. It keeps neither the document nor the document data alive.
//
// The values come from the document data that attached the theme document: the live gallery's,
// or, for a theme document copied for an export, the export's own copy of it. An export therefore
// reads only its copy, on its own thread, never what the user is editing meanwhile. A live
// gallery answers only while its document is there; once the document (or the data) is gone,
// every answer is empty.
class VTBridgeDocument
{
public:
    VTBridgeDocument() = default;

    VTDocument *document() const { return m_document.data(); }
    void setDocument(VTDocument *document) { m_document = document; }

    // The document data whose values the bridge answers with.
    void setDocumentData(std::weak_ptr<const VTDocumentData> documentData) { m_documentData = std::move(documentData); }
    // The theme document the bridge was made for; once the gallery's theme is another, that
    // document has no page.
    void setThemeDocument(const VTPlugInDocument *themeDocument);

    // The gallery's HTML output identifier; empty when the document is gone.
    QString htmlOutputId() const;
    // The gallery's open-links option; false when the document is gone.
    bool openLinksInNewWindow() const;
    // The preview page; null when the document is gone, has no window yet, or is asked from
    // another thread than the document's, and for a theme document the gallery no longer shows.
    VTWebView *webView() const;
    // The gallery's exported image information array in thumbnail (true) or large-image form;
    // empty when the document is gone.
    QVariantList imageArrayForThumbs(bool forThumbs) const;
    // One entry of that array, without building the others; none when the document is gone or
    // the index is beyond the array.
    std::optional<QVariantMap> imageInfoAtExportedIndex(qsizetype index, bool forThumbs) const;

private:
    std::shared_ptr<const VTDocumentData> readableData() const;

    QPointer<VTDocument> m_document;
    std::weak_ptr<const VTDocumentData> m_documentData;
    QPointer<const VTPlugInDocument> m_themeDocument;
};
