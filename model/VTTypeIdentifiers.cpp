/*
 * Answers questions about file types from one static table of identifiers, MIME types, extensions
 * and parent types. For a file on disk, Qt's MIME database names the type, the table turns that
 * name into an identifier, and the file's extension is the fallback. Conformance is found by
 * climbing the parent links. Lookups take the first matching row, so row order matters wherever
 * two rows could match.
 */
#include "model/VTTypeIdentifiers.h"

#include "platform/VTRegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSet>

#include <initializer_list>
#include <vector>

namespace {

struct TypeEntry
{
    QString identifier;
    QString mimeType;           // empty for abstract types
    QStringList extensions;     // preferred extension first
    QStringList conformsTo;     // direct parents
    // Left false for the abstract "public.image", so readableImageTypes() does not list it.
    bool isImage = false;       // a concrete image type
};

const std::vector<TypeEntry> &typeTable()
{
    // Built on first use and constant afterwards. The parent links must not form a cycle, because
    // typeConformsToType() follows them without remembering where it has been.
    static const std::vector<TypeEntry> table = {
        {"public.item", {}, {}, {}},
        {"public.content", {}, {}, {}},
        {"public.data", {}, {}, {"public.item"}},
        {"public.directory", {}, {}, {"public.item"}},
        {"public.folder", "inode/directory", {}, {"public.directory"}},
        {"public.image", {}, {}, {"public.data", "public.content"}},
        {"public.jpeg", "image/jpeg", {"jpeg", "jpg", "jpe"}, {"public.image"}, true},
        {"public.png", "image/png", {"png"}, {"public.image"}, true},
        {"com.compuserve.gif", "image/gif", {"gif"}, {"public.image"}, true},
        {"public.tiff", "image/tiff", {"tiff", "tif"}, {"public.image"}, true},
        {"com.microsoft.bmp", "image/bmp", {"bmp"}, {"public.image"}, true},
        {"org.webmproject.webp", "image/webp", {"webp"}, {"public.image"}, true},
        {"public.heic", "image/heif", {"heic", "heif"}, {"public.image"}, true},
        {"com.microsoft.ico", "image/vnd.microsoft.icon", {"ico"}, {"public.image"}, true},
        {"public.svg-image", "image/svg+xml", {"svg"}, {"public.image"}, true},
    };
    return table;
}

const TypeEntry *entryForType(const QString &identifier)
{
    for (const TypeEntry &entry : typeTable())
        if (entry.identifier == identifier)
            return &entry;
    return nullptr;
}

} // namespace

namespace VTTypeIdentifiers {

QString typeForMimeType(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return {};
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeType);
    // The table holds one name per type, while a caller may pass an alias, so the given name, Qt's
    // main name and its aliases are all tried.
    QStringList names{mimeType};
    if (mime.isValid())
        names << mime.name() << mime.aliases();
    for (const TypeEntry &entry : typeTable())
        if (!entry.mimeType.isEmpty() && names.contains(entry.mimeType))
            return entry.identifier;
    return {};
}

QString typeForFilenameExtension(const QString &extension)
{
    // The extension comes without its dot, in either case: "JPG" finds "public.jpeg".
    for (const TypeEntry &entry : typeTable())
        if (entry.extensions.contains(extension, Qt::CaseInsensitive))
            return entry.identifier;
    return {};
}

QString mimeTypeForType(const QString &type)
{
    const TypeEntry *entry = entryForType(type);
    // Empty both for an unknown identifier and for an abstract type.
    return entry ? entry->mimeType : QString();
}

QString typeOfFile(const QString &path)
{
    // QFileInfo follows symbolic links: a link to a folder counts as a folder, and a broken link
    // as not there.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("public.folder");
    // A named pipe, a device or a socket is no photo, whatever its name says: reading one would
    // wait for ever for a writer, or never end.
    QFile file;
    const VTRegularFile::Opened opened = VTRegularFile::open(file, path);
    if (opened == VTRegularFile::Opened::NotRegular)
        return {};
    const QMimeDatabase mimeTypes;
    // A file that cannot be read (no permission) is known by its name alone.
    const QMimeType mimeType = opened == VTRegularFile::Opened::Yes
                                   ? mimeTypes.mimeTypeForFileNameAndData(info.fileName(), &file)
                                   : mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    const QString byContent = typeForMimeType(mimeType.name());
    // suffix() is the part after the last dot, so "a.old.jpg" is looked up as "jpg".
    return byContent.isEmpty() ? typeForFilenameExtension(info.suffix()) : byContent;
}

bool typeConformsToType(const QString &type, const QString &otherType)
{
    // Two failed lookups, both empty, must not pass as the same type.
    if (type.isEmpty() || otherType.isEmpty())
        return false;
    // Compared before the table is searched, so an identifier without a row still conforms to
    // itself.
    if (type == otherType)
        return true;
    const TypeEntry *entry = entryForType(type);
    if (!entry)
        return false;
    // Each parent is climbed in turn: "public.jpeg" reaches "public.content" through
    // "public.image", after the branch through "public.data" and "public.item" has failed.
    for (const QString &parent : entry->conformsTo)
        if (typeConformsToType(parent, otherType))
            return true;
    return false;
}

QStringList readableImageTypes()
{
    QSet<QString> readable;
    // Qt's list depends on the image plug-ins installed, so the result can differ between
    // machines.
    for (const QByteArray &mime : QImageReader::supportedMimeTypes())
        readable.insert(QString::fromLatin1(mime));
    QStringList types;
    for (const TypeEntry &entry : typeTable())
        if (entry.isImage && readable.contains(entry.mimeType))
            types << entry.identifier;
    return types;
}

} // namespace VTTypeIdentifiers
