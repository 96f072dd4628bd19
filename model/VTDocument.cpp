#include "model/VTDocument.h"

#include "model/VTImage.h"

VTDocument::VTDocument(QObject *parent) : QObject(parent) {}

VTDocument::~VTDocument() = default;

void VTDocument::setDocumentData(std::shared_ptr<VTDocumentData> documentData)
{
    // Handing the data its document comes with the document data class.
    m_documentData = std::move(documentData);
}

void VTDocument::syncThumbAndLargePropertiesForImage(VTImage &image)
{
    // Only an image whose file is present has a framing to bring in line.
    if (m_thumbAndImagePropertiesLinked && image.fileStatus() == VTImageFileStatusFound)
        image.syncThumbAndImagePropertiesInDirection(0);
}
