/*
 * Follows an image file through three pieces of state: the bookmark data, the URL where the file
 * was last found, and a URL relative to the document. Looking for the file tries them from
 * cheapest to dearest and stores a find as the cached URL, which saving then uses to refresh the
 * data and to write a new relative URL. A lookup scope, held per thread, lets a bookmark reuse its
 * answer, found or not, until the scope ends. Decoding fills the same state and, when the data
 * resolves, records that answer for the current scope.
 */
#include "model/VTSecurityBookmark.h"

#include "model/VTBookmarkData.h"
#include "model/VTMovedFileSearch.h"
#include "model/VTURLAdditions.h"
#include "platform/VTException.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <optional>

namespace {

// Scope and folder index belong to one thread, but the counter is shared, so an id is not given
// out twice. A bookmark still holding the id of an ended scope therefore never matches a later
// one, on whichever thread it is asked. Counting starts at 1, which keeps 0 free for "no scope".
thread_local quint64 currentLookupScope = 0;
thread_local VTBookmarkData::FolderIndex *currentLookupFolders = nullptr;
std::atomic<quint64> lastLookupScope{0};

// A stored relative URL may reach us as our own type, as its relative string, or as a URL.
QString relativeStringOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<VTRelativeURL>())
        return value.value<VTRelativeURL>().relativeString;
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    if (value.metaType() == QMetaType::fromType<QUrl>())
        return value.toUrl().toString(QUrl::FullyEncoded);
    return {};
}

std::shared_ptr<VTURL> cachedURLOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<VTURL>>())
        return value.value<std::shared_ptr<VTURL>>();
    return VTURL::decodeWithCoder(value);
}

// A value of another type counts as no data instead of being converted.
QByteArray dataOf(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QByteArray>() ? value.toByteArray() : QByteArray();
}

} // namespace

VTSecurityBookmark::VTSecurityBookmark()
{
    throw VTException(VTInternalInconsistencyException, QStringLiteral("VTSecurityBookmark no-arg init called"));
}

VTSecurityBookmark::VTSecurityBookmark(QByteArray bookmarkData, std::shared_ptr<VTURL> cachedURL,
                                       VTRelativeURL relativeURL)
    : m_bookmarkData(std::move(bookmarkData))
    , m_cachedURL(std::move(cachedURL))
    , m_relativeURL(std::move(relativeURL))
{
}

std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::withSecurityURL(const QUrl &fileURL)
{
    if (!fileURL.isLocalFile())
        return nullptr;
    const QByteArray data = VTBookmarkData::create(fileURL.toLocalFile());
    if (data.isEmpty())
        return nullptr;
    return withSecurityBookmark(data);
}

// Resolves at once, so the disk may be read here; when the data leads nowhere the cached URL is
// simply null.
std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::withSecurityBookmark(const QByteArray &bookmarkData)
{
    return std::shared_ptr<VTSecurityBookmark>(
        new VTSecurityBookmark(bookmarkData, resolveBookmark(bookmarkData), VTRelativeURL()));
}

// Takes the parts as given and resolves nothing, which is what lets copy() avoid a lookup.
std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::withSecurityBookmark(const QByteArray &bookmarkData,
                                                                             std::shared_ptr<VTURL> internalCachedURL,
                                                                             const VTRelativeURL &relativeURL)
{
    return std::shared_ptr<VTSecurityBookmark>(
        new VTSecurityBookmark(bookmarkData, std::move(internalCachedURL), relativeURL));
}

std::shared_ptr<VTURL> VTSecurityBookmark::resolveBookmark(const QByteArray &bookmarkData, VTError *error)
{
    return VTURL::URLByResolvingBookmarkData(bookmarkData, error, LookupScope::folders());
}

std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::copy() const
{
    // The copy gets its own VTURL. It carries no remembered lookup, so its first securityURL()
    // looks again even inside the scope that answered for the original.
    return withSecurityBookmark(m_bookmarkData, m_cachedURL ? m_cachedURL->copy() : nullptr, m_relativeURL);
}

VTSecurityBookmark::LookupScope::LookupScope()
{
    // Only the outermost scope takes an id and makes an index. A nested one keeps m_id at 0, which
    // tells its destructor to leave the outer scope in place.
    if (currentLookupScope == 0) {
        m_id = ++lastLookupScope;
        m_folders = std::make_unique<VTBookmarkData::FolderIndex>();
        currentLookupScope = m_id;
        currentLookupFolders = m_folders.get();
    }
}

VTSecurityBookmark::LookupScope::~LookupScope()
{
    // The thread's pointer is cleared here in the body, before m_folders is destroyed as a member,
    // so folders() never returns an index that is gone.
    if (m_id != 0) {
        currentLookupScope = 0;
        currentLookupFolders = nullptr;
    }
}

quint64 VTSecurityBookmark::LookupScope::current()
{
    return currentLookupScope;
}

VTBookmarkData::FolderIndex *VTSecurityBookmark::LookupScope::folders()
{
    return currentLookupFolders;
}

void VTSecurityBookmark::rememberLookup(bool found)
{
    // Outside a scope this stores 0, which means that no answer is held.
    m_lookedUpIn = LookupScope::current();
    m_foundInScope = found;
}

QUrl VTSecurityBookmark::securityURL()
{
    // A failed look is remembered too and gives an empty URL without touching the disk. The
    // setters for the cached and relative URLs reset m_lookedUpIn to 0, so a changed bookmark is
    // looked up afresh within the same scope.
    if (const quint64 scope = LookupScope::current(); scope != 0 && m_lookedUpIn == scope)
        return m_foundInScope ? cachedURL() : QUrl();
    const QUrl url = lookForFile();
    rememberLookup(!url.isEmpty());
    return url;
}

QUrl VTSecurityBookmark::lookForFile()
{
    // The cached place is tried first on every call: a file that came back there is found
    // without resolving anything.
    if (m_cachedURL && VTURLAdditions::isReachable(m_cachedURL->URL()))
        return m_cachedURL->URL();
    if (std::shared_ptr<VTURL> resolved = resolveBookmark(m_bookmarkData)) {
        m_cachedURL = resolved;
        return resolved->URL();
    }
    // Reached only when the data gives no answer, for instance when document and images were
    // carried elsewhere together and only their relative places still hold.
    if (!m_relativeURL.isEmpty()) {
        const QUrl absolute = m_relativeURL.absoluteURL();
        if (VTURLAdditions::isReachable(absolute)) {
            m_cachedURL = VTURL::withURL(absolute);
            return absolute;
        }
    }
    // Last because it lists folders, the dearest of the four steps.
    if (const QString moved = findMovedFile(); !moved.isEmpty()) {
        const QUrl url = QUrl::fromLocalFile(moved);
        m_cachedURL = VTURL::withURL(url);
        return url;
    }
    return {};
}

QString VTSecurityBookmark::findMovedFile() const
{
    const std::optional<VTBookmarkData::Record> record = VTBookmarkData::read(m_bookmarkData);
    if (!record)
        return {};
    // The cached URL is known to be unreachable by now, but its folder is still a place to start
    // searching from.
    const QUrl lastFound = cachedURL();
    const QUrl documentFolder = m_relativeURL.baseURL;
    return VTMovedFileSearch::find(*record, lastFound.isLocalFile() ? lastFound.toLocalFile() : QString(),
                                   documentFolder.isLocalFile() ? documentFolder.toLocalFile() : QString());
}

void VTSecurityBookmark::refreshBookmarkData()
{
    // Reads the stored answer and starts no lookup, so a bookmark whose file was never found is
    // left alone.
    const QUrl found = cachedURL();
    if (!found.isLocalFile())
        return;
    const std::optional<VTBookmarkData::Record> record = VTBookmarkData::read(m_bookmarkData);
    const QString path = QDir::cleanPath(found.toLocalFile());
    // Comparing the paths first reads nothing from the disk for the many bookmarks that still
    // name their file's place.
    if (!record || record->path == path)
        return;
    // Only the very file the data identifies gets its new place recorded. A copy found instead
    // (or a file about to be moved to where the data points, as Save Archive bookmarks its
    // copies) leaves the data alone, so which file the bookmark follows never changes.
    const std::optional<VTBookmarkData::FileIdentity> identity = VTBookmarkData::identityOf(QFile::encodeName(path));
    if (!identity || !identity->sameFile(record->identity) || !identity->sameContentStamp(record->identity))
        return;
    // If no new data can be made, the old data stays.
    if (QByteArray data = VTBookmarkData::create(path); !data.isEmpty())
        m_bookmarkData = std::move(data);
}

void VTSecurityBookmark::encodeWithCoder(const VTKeyValueEncoder &encoder, const QUrl &saveLocation) const
{
    // Without a place being written to there is no folder to be relative to.
    std::optional<VTRelativeURLMaker> relativeURLs;
    if (!saveLocation.isEmpty())
        relativeURLs.emplace(VTURLAdditions::directoryURLOfFile(saveLocation));
    encodeWithCoder(encoder, relativeURLs ? &*relativeURLs : nullptr);
}

void VTSecurityBookmark::encodeWithCoder(const VTKeyValueEncoder &encoder, VTRelativeURLMaker *relativeURLs) const
{
    // Null data is written as nil, so this key and the next are written on every call, and the
    // reader can tell the keyed form by the first.
    encoder(BookmarkDataKey, m_bookmarkData.isNull() ? QVariant() : QVariant(m_bookmarkData));
    encoder(CachedURLKey, m_cachedURL ? QVariant::fromValue(m_cachedURL) : QVariant());
    // Made from the cached URL and not from m_relativeURL, because the document may be going to
    // another folder than the one it was read from. Without a cached URL or a maker the key is
    // left out.
    if (m_cachedURL && relativeURLs && !m_cachedURL->URL().path().isEmpty())
        encoder(RelativeURLKey, QVariant::fromValue(relativeURLs->relativeURLTo(m_cachedURL->URL())));
}

std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::decodeWithCoder(const QVariantMap &keyedValues,
                                                                        const QVariantList &unkeyedValues,
                                                                        const QUrl &documentFileURL)
{
    std::optional<VTRelativeURLMaker> relativeURLs;
    if (const QUrl documentFolder = VTURLAdditions::directoryURLOfFile(documentFileURL); !documentFolder.isEmpty())
        relativeURLs.emplace(documentFolder);
    return decodeWithCoder(keyedValues, unkeyedValues, relativeURLs ? &*relativeURLs : nullptr);
}

std::shared_ptr<VTSecurityBookmark> VTSecurityBookmark::decodeWithCoder(const QVariantMap &keyedValues,
                                                                        const QVariantList &unkeyedValues,
                                                                        VTRelativeURLMaker *relativeURLs,
                                                                        const Resolver &resolve)
{
    const QUrl documentFolder = relativeURLs ? relativeURLs->directory() : QUrl();
    QByteArray data;
    std::shared_ptr<VTURL> decodedCachedURL;
    VTRelativeURL relativeURL;
    // The key's presence alone selects the keyed form, even when its value is nil.
    if (keyedValues.contains(BookmarkDataKey)) {
        data = dataOf(keyedValues.value(BookmarkDataKey));
        decodedCachedURL = cachedURLOf(keyedValues.value(CachedURLKey));
        const QString relativeString = relativeStringOf(keyedValues.value(RelativeURLKey));
        // The stored string is paired with the folder the document is in now, so it follows a
        // document that was moved along with its images.
        if (!relativeString.isEmpty())
            relativeURL = {relativeString, documentFolder};
    } else {
        // Documents from before keyed bookmarks: the data, then the cached URL.
        data = dataOf(unkeyedValues.value(0));
        decodedCachedURL = cachedURLOf(unkeyedValues.value(1));
    }

    std::shared_ptr<VTSecurityBookmark> bookmark =
        withSecurityBookmark(data, resolve ? resolve(data) : resolveBookmark(data), VTRelativeURL());
    // Resolving the data found the file where the cached URL now points: that is the answer a
    // look for it would give.
    const bool resolved = bookmark->m_cachedURL != nullptr;
    // The decoded URL is only a fallback, as it may name a place the file has since left.
    if (!resolved)
        bookmark->m_cachedURL = decodedCachedURL;
    bookmark->m_relativeURL = relativeURL;
    // A relative URL is made anew only from a place known to hold the file. Otherwise the stored
    // one stays, since lookForFile() may still reach the file through it.
    if (bookmark->m_cachedURL && relativeURLs
        && (resolved || VTURLAdditions::isReachable(bookmark->m_cachedURL->URL())))
        bookmark->m_relativeURL = relativeURLs->relativeURLTo(bookmark->m_cachedURL->URL());
    // Only success is recorded. When the data did not resolve, the relative URL and the
    // neighbourhood search are still untried, and a remembered failure would keep securityURL()
    // from reaching them in this scope.
    if (resolved)
        bookmark->rememberLookup(true);
    return bookmark;
}
