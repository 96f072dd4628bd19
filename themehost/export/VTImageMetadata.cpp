#include "themehost/export/VTImageMetadata.h"

#include <exiv2/exiv2.hpp>

#include <array>

namespace {

// XMP language alternatives read as "lang="x-default" text"; the text alone is wanted.
QString xmpText(const Exiv2::Xmpdatum &datum)
{
    QString text = QString::fromStdString(datum.toString());
    if (datum.typeId() == Exiv2::langAlt) {
        const Exiv2::Value &value = datum.value();
        if (const auto *alternatives = dynamic_cast<const Exiv2::LangAltValue *>(&value)) {
            const auto found = alternatives->value_.find("x-default");
            text = QString::fromStdString(found != alternatives->value_.end() ? found->second
                                                                              : alternatives->value_.begin()->second);
        }
    }
    return text;
}

} // namespace

QString QLSImageMetadataText(const QUrl &url, int kind)
{
    if (kind != VTImageMetadataTitle && kind != VTImageMetadataCaption)
        return QString();
    if (!url.isLocalFile())
        return QString();
    const bool title = kind == VTImageMetadataTitle;
    try {
        auto image = Exiv2::ImageFactory::open(url.toLocalFile().toStdString());
        if (image.get() == nullptr)
            return QString();
        image->readMetadata();

        const Exiv2::IptcData &iptc = image->iptcData();
        const auto iptcEntry = iptc.findKey(Exiv2::IptcKey(title ? "Iptc.Application2.ObjectName"
                                                                  : "Iptc.Application2.Caption"));
        if (iptcEntry != iptc.end())
            return QString::fromStdString(iptcEntry->toString());

        const Exiv2::XmpData &xmp = image->xmpData();
        const auto xmpEntry = xmp.findKey(Exiv2::XmpKey(title ? "Xmp.dc.title" : "Xmp.dc.description"));
        if (xmpEntry != xmp.end() && xmpEntry->count() > 0)
            return xmpText(*xmpEntry);

        const Exiv2::ExifData &exif = image->exifData();
        const auto exifEntry = exif.findKey(Exiv2::ExifKey(title ? "Exif.Image.DocumentName"
                                                                  : "Exif.Image.ImageDescription"));
        if (exifEntry != exif.end())
            return QString::fromStdString(exifEntry->toString());
    } catch (const std::exception &) {
        // Not an image exiv2 knows, unreadable or damaged: no text.
    }
    return QString();
}
