#include "model/VTSecurityBookmarkCoding.h"

#include "model/VTBookmarkData.h"
#include "model/VTDocument.h"
#include "model/VTFileWork.h"
#include "model/VTURLAdditions.h"
#include "model/VTURLCoding.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

namespace {

[[maybe_unused]] const bool registered = [] {
    VTCodingRegistry::registerClass({VTSecurityBookmarkCoding::ClassName, QStringLiteral("NSObject")},
                                    [](VTKeyedUnarchiver &coder) -> VTCodingPtr {
                                        return VTSecurityBookmarkCoding::createWithCoder(coder);
                                    });
    return true;
}();

const VTDocument *documentOf(QObject *object)
{
    return qobject_cast<const VTDocument *>(object);
}

// The relative URLs of one archive's bookmarks, all made for the folder it is written to.
struct ArchiveFolder {
    QUrl saveLocation;
    std::optional<VTRelativeURLMaker> relativeURLs;
};

VTRelativeURLMaker *relativeURLMaker(VTKeyedArchiver &coder, const QUrl &saveLocation)
{
    // Without a place being written to there is no folder to be relative to.
    if (saveLocation.isEmpty())
        return nullptr;
    ArchiveFolder &folder = coder.perArchive<ArchiveFolder>([] { return std::make_shared<ArchiveFolder>(); });
    if (!folder.relativeURLs || folder.saveLocation != saveLocation) {
        folder.saveLocation = saveLocation;
        folder.relativeURLs.emplace(VTURLAdditions::directoryURLOfFile(saveLocation));
    }
    return &*folder.relativeURLs;
}

// The relative URLs of the bookmarks of one document being read, all against its folder.
struct DocumentFolder {
    std::optional<VTRelativeURLMaker> relativeURLs;
};

VTRelativeURLMaker *relativeURLMaker(VTKeyedUnarchiver &coder, const QUrl &documentFileURL)
{
    const QUrl folderURL = VTURLAdditions::directoryURLOfFile(documentFileURL);
    if (folderURL.isEmpty())
        return nullptr;
    DocumentFolder &folder = coder.perArchive<DocumentFolder>([] { return std::make_shared<DocumentFolder>(); });
    if (!folder.relativeURLs || folder.relativeURLs->directory() != folderURL)
        folder.relativeURLs.emplace(folderURL);
    return &*folder.relativeURLs;
}

// Where the files of one archive's bookmarks are now, looked for side by side on worker threads
// when its first bookmark is read: one after the other on the GUI thread, opening a gallery of
// thousands of photos waited on the disk for each. The workers share one listing of each folder
// they look in (the lookup scope's, when the reading thread has one): photos renamed together
// would otherwise have their folder listed once per photo.
struct ResolvedFiles {
    QHash<QByteArray, QString> paths; // by bookmark data; empty: it does not resolve
};

VTSecurityBookmark::Resolver resolverFor(VTKeyedUnarchiver &coder)
{
    const ResolvedFiles &files = coder.perArchive<ResolvedFiles>([&coder] {
        struct Lookup {
            QByteArray data;
            QString path;
        };
        std::vector<Lookup> lookups;
        QSet<QByteArray> seen;
        for (const QByteArray &data :
             coder.dataOfObjectsOfClass(VTSecurityBookmarkCoding::ClassName, VTSecurityBookmark::BookmarkDataKey)) {
            if (!seen.contains(data)) {
                seen.insert(data);
                lookups.push_back({data, {}});
            }
        }
        std::optional<VTBookmarkData::FolderIndex> ownFolders;
        VTBookmarkData::FolderIndex *folders = VTSecurityBookmark::LookupScope::folders();
        if (!folders)
            folders = &ownFolders.emplace();
        VTDoFileWorkConcurrently(lookups, [folders](Lookup &lookup) {
            lookup.path = VTBookmarkData::resolve(lookup.data, folders).path;
        });
        auto resolved = std::make_shared<ResolvedFiles>();
        resolved->paths.reserve(qsizetype(lookups.size()));
        for (const Lookup &lookup : lookups)
            resolved->paths.insert(lookup.data, lookup.path);
        return resolved;
    });
    return [&files](const QByteArray &data) {
        const auto found = files.paths.constFind(data);
        if (found == files.paths.cend())
            return VTSecurityBookmark::resolveBookmark(data);
        return found->isEmpty() ? nullptr : VTURL::withURL(QUrl::fromLocalFile(*found));
    };
}

} // namespace

QVariant VTSecurityBookmarkCoding::toValue(const std::shared_ptr<VTSecurityBookmark> &bookmark)
{
    return bookmark ? VTCodingValue::fromObject(std::make_shared<VTSecurityBookmarkCoding>(bookmark)) : QVariant();
}

std::shared_ptr<VTSecurityBookmark> VTSecurityBookmarkCoding::bookmarkOf(const QVariant &value)
{
    const std::shared_ptr<VTSecurityBookmarkCoding> coding = VTCodingValue::objectAs<VTSecurityBookmarkCoding>(value);
    return coding ? coding->bookmark() : nullptr;
}

void VTSecurityBookmarkCoding::encodeWithCoder(VTKeyedArchiver &coder) const
{
    // A file found at a new place is saved with data for that place: the next opening finds it
    // without a search.
    m_bookmark->refreshBookmarkData();
    const VTDocument *document = documentOf(coder.document());
    const QUrl saveLocation = document ? document->saveLocation() : QUrl();
    m_bookmark->encodeWithCoder(
        [&coder](const QString &key, const QVariant &value) {
            if (value.metaType() == QMetaType::fromType<std::shared_ptr<VTURL>>()) {
                const std::shared_ptr<VTURL> url = value.value<std::shared_ptr<VTURL>>();
                coder.encodeObject(url ? VTCodingValue::fromObject(std::make_shared<VTURLCoding>(url)) : QVariant(),
                                   key);
            } else if (value.metaType() == QMetaType::fromType<VTRelativeURL>()) {
                // Stored as a relative URL; its base names a folder of this machine and is left out.
                coder.encodeObject(QUrl(value.value<VTRelativeURL>().relativeString), key);
            } else {
                coder.encodeObject(value, key);
            }
        },
        relativeURLMaker(coder, saveLocation));
}

std::shared_ptr<VTSecurityBookmarkCoding> VTSecurityBookmarkCoding::createWithCoder(VTKeyedUnarchiver &coder)
{
    const VTDocument *document = documentOf(coder.document());
    const QStringList dataClass{QStringLiteral("NSData")};
    const QStringList urlClass{VTURLCoding::ClassName};

    QVariantMap keyed;
    QVariantList unkeyed;
    if (coder.containsValueForKey(VTSecurityBookmark::BookmarkDataKey)) {
        keyed.insert(VTSecurityBookmark::BookmarkDataKey,
                     coder.decodeObjectOfClasses(VTSecurityBookmark::BookmarkDataKey, dataClass));
        if (std::shared_ptr<VTURL> cached =
                VTURLCoding::urlOf(coder.decodeObjectOfClasses(VTSecurityBookmark::CachedURLKey, urlClass)))
            keyed.insert(VTSecurityBookmark::CachedURLKey, QVariant::fromValue(cached));
        if (coder.containsValueForKey(VTSecurityBookmark::RelativeURLKey))
            keyed.insert(VTSecurityBookmark::RelativeURLKey,
                         coder.decodeObjectOfClass(VTSecurityBookmark::RelativeURLKey, QStringLiteral("NSURL")));
    } else {
        // Documents from before keyed bookmarks: the data, then the cached URL, without keys.
        unkeyed.append(coder.decodeObject(dataClass));
        if (std::shared_ptr<VTURL> cached = VTURLCoding::urlOf(coder.decodeObject(urlClass)))
            unkeyed.append(QVariant::fromValue(cached));
    }
    if (coder.hasFailed())
        return nullptr;
    return std::make_shared<VTSecurityBookmarkCoding>(
        VTSecurityBookmark::decodeWithCoder(keyed, unkeyed,
                                            relativeURLMaker(coder, document ? document->fileURL() : QUrl()),
                                            resolverFor(coder)));
}
