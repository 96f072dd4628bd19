#include "model/VTDocument.h"

VTDocument::VTDocument(QObject *parent) : QObject(parent) {}

VTDocument::~VTDocument() = default;

void VTDocument::setDocumentData(std::shared_ptr<VTDocumentData> documentData)
{
    // Handing the data its document comes with the document data class.
    m_documentData = std::move(documentData);
}

void VTDocument::syncThumbAndLargePropertiesForImage(VTImage &)
{
    // Copying the framing comes with the image class.
}
