#include "model/VTDocument.h"

#include "model/VTDocumentData.h"
#include "model/VTImage.h"

VTDocument::VTDocument(QObject *parent) : QObject(parent) {}

VTDocument::~VTDocument() = default;

void VTDocument::setDocumentData(std::shared_ptr<VTDocumentData> documentData)
{
    m_documentData = std::move(documentData);
    if (m_documentData)
        m_documentData->setDocument(this);
}

void VTDocument::syncThumbAndLargePropertiesForImage(VTImage &image)
{
    // Only an image whose file is present has a framing to bring in line.
    if (m_thumbAndImagePropertiesLinked && image.fileStatus() == VTImageFileStatusFound)
        image.syncThumbAndImagePropertiesInDirection(0);
}
