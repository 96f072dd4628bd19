// The grid's clipboard and drag formats: writing them and reading them back as untrusted input.

#include "browser/VTGridViewPasteboard.h"

#include "browser/VTFileDropURLs.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTFileUtilities.h"
#include "model/VTFileWork.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTPlist.h"
#include "platform/VTPropertyList.h"

#include <QMimeData>
#include <QVariantList>

namespace {


// A payload is at most as large as a document the reader would open, and as flat as the formats
// are: an array of dictionaries of plain values.
std::optional<QVariantList> readBinaryArray(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > VTKeyedUnarchiver::Limits().maxFileSize || !data.startsWith("bplist00"))
        return std::nullopt;
    VTPlist::BinaryLimits limits;
    limits.maxDepth = 8;
    limits.maxNodes = VTKeyedUnarchiver::Limits().maxObjects * 4;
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

// A copied photo's size as the copy measured it; anything else (another program's data under our
// format) is measured again from the file.
bool isPlausiblePixelSize(const QVariant &value)
{
    if (value.typeId() != QMetaType::QSizeF)
        return false;
    constexpr double largest = 1 << 20;
    const QSizeF size = value.toSizeF();
    return size.width() >= 1 && size.height() >= 1 && size.width() <= largest && size.height() <= largest;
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
    if (!items.urls.isEmpty())
        data->setData(VTGnomeCopiedFilesMimeType, gnomeCopiedFiles(items.urls));
    return data;
}

QMimeData *mimeDataForDrag(const WrittenItems &items)
{
    auto *data = new QMimeData;
    data->setData(VTGridViewIndexesMimeType, encodeIndexes(items.indexes));
    writeCommon(data, items);
    return data;
}

Insertion insertionFromMimeData(const QMimeData *data, const VTItemViewDocument *document)
{
    Insertion insertion;
    if (std::optional<QList<QVariantMap>> lists = itemPropertiesFromMimeData(data)) {
        // Each item is unarchived and its bookmark resolved on its own, side by side: a thousand
        // copied photos would otherwise hold the window while their files are looked up one by
        // one. Turning property lists into properties reads nothing of the document.
        struct Decoded {
            QVariantMap list;
            std::shared_ptr<VTSecurityBookmark> bookmark;
        };
        std::vector<Decoded> items;
        items.reserve(size_t(lists->size()));
        for (QVariantMap &list : *lists)
            items.push_back({std::move(list), nullptr});
        VTDoFileWorkConcurrently(items, [document](Decoded &item) {
            const QVariant bookmarkData = item.list.value(VTImageInfoSecurityBookmarkKey);
            QVariantMap properties = document ? document->propertiesFromPropertyList(item.list) : item.list;
            properties.remove(VTImageInfoSecurityBookmarkKey);
            const QVariant knownSize = properties.take(VTImageInfoSourceSizeKey);
            if (bookmarkData.typeId() == QMetaType::QByteArray && !bookmarkData.toByteArray().isEmpty())
                item.bookmark = VTSecurityBookmark::withSecurityBookmark(bookmarkData.toByteArray());
            if (item.bookmark && isPlausiblePixelSize(knownSize))
                item.bookmark->setKnownPixelSize(knownSize.toSizeF());
            item.list = std::move(properties);
        });
        for (Decoded &item : items) {
            insertion.bookmarks.append(std::move(item.bookmark));
            insertion.properties.append(std::move(item.list));
        }
        return insertion;
    }
    insertion.fromFiles = true;
    insertion.urls = VTFileURLsFromMimeData(data);
    return insertion;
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
