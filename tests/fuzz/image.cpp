// Fuzz target: the image-information path a source image takes in an export and in the
// browser: its header (size, orientation, completeness, the decoding budget), its pixel size
// as shown, a small decode, and the EXIF, IPTC and XMP that exiv2 reads and rewrites when the
// location is removed. The first byte picks the file's extension, so each format's reader sees
// the bytes.

#include "FuzzSupport.h"

#include "model/VTFileUtilities.h"
#include "themehost/export/VTExportHandler.h"
#include "model/VTImageSource.h"

#include <QImageReader>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    VTFuzz::ensureApplication();
    if (size == 0)
        return 0;
    static const char *const suffixes[] = {"jpg", "png", "gif", "tif", "webp", "heic", "bmp", "jpeg"};
    const QString suffix = QString::fromLatin1(suffixes[data[0] % (sizeof suffixes / sizeof *suffixes)]);
    const QString path = VTFuzz::scratchFile(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)),
                                             suffix);

    // A small budget, so a header claiming a huge picture is refused before any decode.
    const VTImageSource source = VTImageSource::read(path, qint64(64) << 20);
    if (!source.isUsable() && source.error().userInfo().value(VTError::FilePathKey).toString() != path)
        VTFuzz::fail();
    QLSPixelSizeOfImageAtURL(QUrl::fromLocalFile(path));
    if (source.isUsable() && source.storedSize().isValid()) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize smallest = source.smallestDecodeSize().isValid() ? source.smallestDecodeSize() : QSize(64, 64);
        if (source.decodeBytes(smallest) <= (qint64(64) << 20)) {
            reader.setScaledSize(smallest.boundedTo(QSize(256, 256)));
            reader.read();
        }
    }
    VTError error;
    VTExportHandler::imageDataWithoutGPS(path, &error);
    return 0;
}
