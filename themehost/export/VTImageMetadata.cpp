#include "themehost/export/VTImageMetadata.h"

#include <QStringDecoder>

#include <exiv2/exiv2.hpp>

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

// IPTC and EXIF text carry bytes in no stated encoding unless IPTC names UTF-8; much software
// still writes Latin-1 there. Bytes that are not UTF-8 are read as Latin-1, which any byte is,
// so no letter turns into a replacement character.
QString textOfBytes(const std::string &bytes, bool declaredUTF8)
{
    const QByteArray data = QByteArray::fromStdString(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(data);
    if (declaredUTF8 || !utf8.hasError())
        return decoded;
    return QString::fromLatin1(data);
}

bool declaresUTF8(const Exiv2::IptcData &iptc)
{
    // ISO 2022's escape sequence for UTF-8, ESC % G, in the envelope's coded character set.
    const auto charset = iptc.findKey(Exiv2::IptcKey("Iptc.Envelope.CharacterSet"));
    return charset != iptc.end() && charset->toString() == "\x1b%G";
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

        // XMP first: it is Unicode by definition, and software that writes both keeps the IPTC
        // copy for older readers, in whatever encoding it chose.
        const Exiv2::XmpData &xmp = image->xmpData();
        const auto xmpEntry = xmp.findKey(Exiv2::XmpKey(title ? "Xmp.dc.title" : "Xmp.dc.description"));
        if (xmpEntry != xmp.end() && xmpEntry->count() > 0)
            if (QString text = xmpText(*xmpEntry); !text.isEmpty())
                return text;

        const Exiv2::IptcData &iptc = image->iptcData();
        const auto iptcEntry = iptc.findKey(Exiv2::IptcKey(title ? "Iptc.Application2.ObjectName"
                                                                  : "Iptc.Application2.Caption"));
        if (iptcEntry != iptc.end())
            return textOfBytes(iptcEntry->toString(), declaresUTF8(iptc));

        const Exiv2::ExifData &exif = image->exifData();
        const auto exifEntry = exif.findKey(Exiv2::ExifKey(title ? "Exif.Image.DocumentName"
                                                                  : "Exif.Image.ImageDescription"));
        if (exifEntry != exif.end())
            return textOfBytes(exifEntry->toString(), false);
    } catch (const std::exception &) {
        // Not an image exiv2 knows, unreadable or damaged: no text.
    }
    return QString();
}
