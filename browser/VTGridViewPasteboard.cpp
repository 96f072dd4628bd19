// The grid's clipboard and drag formats: writing them and reading them back as untrusted input.

#include "browser/VTGridViewPasteboard.h"

#include "browser/VTFileDropURLs.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTBookmarkData.h"
#include "model/VTFileUtilities.h"
#include "model/VTFileWork.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTPlist.h"
#include "platform/VTPropertyList.h"

#include <QFile>
#include <QMimeData>
#include <QVariantList>

namespace {


// A payload is at most as large as a document the reader would open, unfolds no further, and is as
// flat as the formats are: an array of dictionaries of plain values.
std::optional<QVariantList> readBinaryArray(const QByteArray &data)
{
    const VTKeyedUnarchiver::Limits documentLimits;
    if (data.isEmpty() || data.size() > documentLimits.maxFileSize || !data.startsWith("bplist00"))
        return std::nullopt;
    VTPlist::BinaryLimits limits;
    limits.maxDepth = 8;
    limits.maxNodes = documentLimits.maxParsedNodes;
    limits.maxTextAndDataBytes = documentLimits.maxTextAndDataBytes;
    VTPlistPtr root = VTPlist::fromBinaryChecked(data, limits);
    if (!root)
        return std::nullopt;
    const QVariant value = VTPropertyList::fromNode(static_cast<plist_t>(root.get()));
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return value.toList();
}

QByteArray gnomeCopiedFiles(const QList<QUrl> &urls)
{
    // Always "copy": a file manager that pastes a "cut" moves the files away from the gallery.
    QByteArray text("copy");
    for (const QUrl &url : urls)
        text += '\n' + url.toEncoded();
    return text;
}

void writeCommon(QMimeData *data, const VTGridViewPasteboard::WrittenItems &items)
{
    if (!items.propertyLists.isEmpty())
        data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties(items.propertyLists));
    if (!items.urls.isEmpty())
        data->setUrls(items.urls);
}

bool isPlausiblePixelSize(const QVariant &value)
{
    if (value.typeId() != QMetaType::QSizeF)
        return false;
    constexpr double largest = 1 << 20;
    const QSizeF size = value.toSizeF();
    return size.width() >= 1 && size.height() >= 1 && size.width() <= largest && size.height() <= largest;
}

// The item properties this process last put on the clipboard and on a drag. Only in those are the
// photos' sizes the ones this process measured: any program may write our format, with any size.
// GUI thread only, as are the clipboard and drags.
struct OwnPayloads {
    QByteArray copied;
    QByteArray dragged;

    bool contains(const QByteArray &payload) const
    {
        return !payload.isEmpty() && (payload == copied || payload == dragged);
    }
};

OwnPayloads &ownPayloads()
{
    static OwnPayloads payloads;
    return payloads;
}

// Whether the file the bookmark found is the very file its data was made for, untouched since (same
// file, size and modification time). A size measured for the file then still holds.
bool fileUnchangedSinceBookmarked(const VTSecurityBookmark &bookmark)
{
    const std::optional<VTBookmarkData::Record> record = VTBookmarkData::read(bookmark.bookmarkData());
    const QUrl found = bookmark.cachedURL();
    if (!record || !found.isLocalFile())
        return false;
    const std::optional<VTBookmarkData::FileIdentity> now =
        VTBookmarkData::identityOf(QFile::encodeName(found.toLocalFile()));
    return now && now->sameFile(record->identity) && now->sameContentStamp(record->identity);
}

// The pixel size a pasted photo starts with: the one its copy carried when this process made the
// copy and the file has not changed since, else the file's own, read here among the other items'
// work rather than on the GUI thread later.
void giveKnownPixelSize(VTSecurityBookmark &bookmark, const QVariant &carried, bool carriedByUs)
{
    if (carriedByUs && isPlausiblePixelSize(carried) && fileUnchangedSinceBookmarked(bookmark)) {
        bookmark.setKnownPixelSize(carried.toSizeF());
        return;
    }
    if (const QUrl found = bookmark.cachedURL(); found.isLocalFile()) {
        const QSizeF measured = QLSPixelSizeOfImageAtURL(found);
        if (!measured.isEmpty())
            bookmark.setKnownPixelSize(measured);
    }
}

} // namespace

namespace VTGridViewPasteboard {

QByteArray encodeIndexes(const QList<qsizetype> &indexes)
{
    QVariantList list;
    list.reserve(indexes.size());
    for (qsizetype index : indexes)
        list.append(qint64(index));
    return VTPropertyList::toBinaryData(list);
}

std::optional<QList<qsizetype>> decodeIndexes(const QByteArray &data)
{
    const std::optional<QVariantList> list = readBinaryArray(data);
    if (!list)
        return std::nullopt;
    QList<qsizetype> indexes;
    indexes.reserve(list->size());
    for (const QVariant &value : *list) {
        if (value.typeId() != QMetaType::LongLong || value.toLongLong() < 0)
            return std::nullopt;
        indexes.append(qsizetype(value.toLongLong()));
    }
    return indexes;
}

QByteArray encodeItemProperties(const QList<QVariantMap> &propertyLists)
{
    QVariantList list;
    list.reserve(propertyLists.size());
    for (const QVariantMap &map : propertyLists)
        list.append(map);
    return VTPropertyList::toBinaryData(list);
}

std::optional<QList<QVariantMap>> decodeItemProperties(const QByteArray &data)
{
    const std::optional<QVariantList> list = readBinaryArray(data);
    if (!list)
        return std::nullopt;
    QList<QVariantMap> maps;
    maps.reserve(list->size());
    for (const QVariant &value : *list) {
        if (value.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        maps.append(value.toMap());
    }
    return maps;
}

std::optional<QList<qsizetype>> indexesFromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(VTGridViewIndexesMimeType))
        return std::nullopt;
    return decodeIndexes(data->data(VTGridViewIndexesMimeType));
}

std::optional<QList<QVariantMap>> itemPropertiesFromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(VTItemPropertiesMimeType))
        return std::nullopt;
    return decodeItemProperties(data->data(VTItemPropertiesMimeType));
}

QUrl fileURLFromPropertyList(const QVariantMap &propertyList)
{
    const QVariant archived = propertyList.value(VTImageInfoURLKey);
    if (archived.typeId() != QMetaType::QByteArray)
        return QUrl();
    const QVariant url = VTKeyedUnarchiver::unarchivedObjectOfClasses({QStringLiteral("NSURL")}, archived.toByteArray());
    if (url.typeId() != QMetaType::QUrl || !url.toUrl().isLocalFile())
        return QUrl();
    return url.toUrl();
}

QMimeData *mimeDataForItems(const WrittenItems &items)
{
    auto *data = new QMimeData;
    writeCommon(data, items);
    ownPayloads().copied = data->data(VTItemPropertiesMimeType);
    if (!items.urls.isEmpty())
        data->setData(VTGnomeCopiedFilesMimeType, gnomeCopiedFiles(items.urls));
    return data;
}

QMimeData *mimeDataForDrag(const WrittenItems &items)
{
    auto *data = new QMimeData;
    data->setData(VTGridViewIndexesMimeType, encodeIndexes(items.indexes));
    writeCommon(data, items);
    ownPayloads().dragged = data->data(VTItemPropertiesMimeType);
    return data;
}

PastedData pastedDataFromMimeData(const QMimeData *data)
{
    PastedData pasted;
    // Read once: from another program's clipboard each read is a round trip to the display server.
    if (data && data->hasFormat(VTItemPropertiesMimeType)) {
        pasted.itemProperties = data->data(VTItemPropertiesMimeType);
        pasted.carriedByUs = ownPayloads().contains(pasted.itemProperties);
    }
    pasted.urls = VTFileURLsFromMimeData(data);
    return pasted;
}

std::optional<Insertion> itemsFromPayload(const QByteArray &payload, bool carriedByUs,
                                          const PropertiesFromList &propertiesFromList, VTFileWorkProgress *progress)
{
    std::optional<QList<QVariantMap>> lists = decodeItemProperties(payload);
    if (!lists)
        return std::nullopt;
    // Each item is unarchived and its bookmark resolved on its own, side by side: thousands of
    // copied photos would otherwise have their files looked up one by one.
    struct Decoded {
        QVariantMap list;
        std::shared_ptr<VTSecurityBookmark> bookmark;
    };
    std::vector<Decoded> items;
    items.reserve(size_t(lists->size()));
    for (QVariantMap &list : *lists)
        items.push_back({std::move(list), nullptr});
    VTDoFileWorkConcurrently(
        items,
        [&propertiesFromList, carriedByUs](Decoded &item) {
            const QVariant bookmarkData = item.list.value(VTImageInfoSecurityBookmarkKey);
            QVariantMap properties = propertiesFromList ? propertiesFromList(item.list) : item.list;
            properties.remove(VTImageInfoSecurityBookmarkKey);
            const QVariant carriedSize = properties.take(VTImageInfoSourceSizeKey);
            if (bookmarkData.typeId() == QMetaType::QByteArray && !bookmarkData.toByteArray().isEmpty())
                item.bookmark = VTSecurityBookmark::withSecurityBookmark(bookmarkData.toByteArray());
            if (item.bookmark)
                giveKnownPixelSize(*item.bookmark, carriedSize, carriedByUs);
            item.list = std::move(properties);
        },
        progress);
    Insertion insertion;
    insertion.bookmarks.reserve(qsizetype(items.size()));
    insertion.properties.reserve(qsizetype(items.size()));
    for (Decoded &item : items) {
        insertion.bookmarks.append(std::move(item.bookmark));
        insertion.properties.append(std::move(item.list));
    }
    return insertion;
}

Insertion insertionFromPastedData(const PastedData &pasted, const PropertiesFromList &propertiesFromList)
{
    if (std::optional<Insertion> items = itemsFromPayload(pasted.itemProperties, pasted.carriedByUs, propertiesFromList))
        return std::move(*items);
    Insertion insertion;
    insertion.fromFiles = true;
    insertion.urls = pasted.urls;
    return insertion;
}

Insertion insertionFromMimeData(const QMimeData *data, const VTItemViewDocument *document)
{
    PropertiesFromList propertiesFromList;
    if (document)
        propertiesFromList = [document](const QVariantMap &list) { return document->propertiesFromPropertyList(list); };
    return insertionFromPastedData(pastedDataFromMimeData(data), propertiesFromList);
}

bool canPasteMimeData(const QMimeData *data)
{
    if (!data)
        return false;
    // Asked each time the Edit menu is validated, so the item list is not read here: thousands
    // of copied items would be decoded again and again. A list that does not read pastes nothing
    // when chosen (and falls back to the files beside it, as a drop does).
    if (data->hasFormat(VTItemPropertiesMimeType))
        return true;
    return VTFileURLsPassEntryTest(VTFileURLsFromMimeData(data));
}

} // namespace VTGridViewPasteboard
