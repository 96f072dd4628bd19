// Fuzz target: a whole gallery document read as a file from elsewhere would be, through the
// installed themes (their settings archives included), its class allow-lists and its repairs.
// Whatever the input, reading ends with a gallery or an error; a gallery that was read must save
// and read back.

#include "FuzzSupport.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    const VTDocumentFile file(&VTFuzz::themes());
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nonexistent/fuzz/gallery.vistrel"));
    VTDocument document;
    VTError error;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!file.readFromData(document, bytes, url, false, &error)) {
        if (error.isNull() || error.localizedDescription().isEmpty())
            VTFuzz::fail(); // a refusal always says why
        return 0;
    }
    const std::shared_ptr<VTDocumentData> read = document.documentData();
    const QByteArray saved = VTDocumentFile::archiveDocument(document, read, url);
    VTDocument again;
    if (!file.readFromData(again, saved, url, false, &error))
        VTFuzz::fail();
    if (again.documentData()->imageCollection()->images().size() != read->imageCollection()->images().size())
        VTFuzz::fail();
    return 0;
}
