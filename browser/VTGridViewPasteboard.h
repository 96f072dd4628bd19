#pragma once

#include "model/VTImageCollectionController.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class QMimeData;
class VTItemViewDocument;
struct VTFileWorkProgress;

// The grid's two clipboard and drag formats, and the file URLs beside them.
//
// - Item indexes (drags only): a binary property list, an array of integers in ascending order,
//   naming the dragged items that carry a file reference. Only the grid the drag came from reads it.
// - Item properties (copy, cut and drags): a binary property list, an array of dictionaries, one
//   per item that has bookmark data, each the document's property-list form of the item plus its
//   bookmark data under VTImageInfoSecurityBookmarkKey.
// - The items' files as text/uri-list; copy and cut also write GNOME's copied-files form, always
//   as "copy", so that a file manager pasting them copies and never moves the user's files.
//
// Both formats may come from any program, so they are read as hostile input: binary property
// lists only, within the limits the document reader uses, and a payload of the wrong shape reads
// as if the format were absent.
inline const QString VTGridViewIndexesMimeType = QStringLiteral("application/x-app.vistrel.vtgvPBoardType");
inline const QString VTItemPropertiesMimeType = QStringLiteral("application/x-app.vistrel.vtItemPropertiesPBoardType");
inline const QString VTImageInfoSecurityBookmarkKey = QStringLiteral("VTImageInfoSecurityBookmarkKey");

namespace VTGridViewPasteboard {

// What is written for some items: the property lists (with bookmark data), the file URLs, and
// the indexes of the items that gave either.
struct WrittenItems
{
    QList<QVariantMap> propertyLists;
    QList<QUrl> urls;
    QList<qsizetype> indexes;
    // The items whose whole property list went out: only these come back as they were (a URL
    // alone brings back the bare file, without its texts and framing).
    QList<qsizetype> wholeIndexes;
    bool isEmpty() const { return propertyLists.isEmpty() && urls.isEmpty(); }
};

QByteArray encodeIndexes(const QList<qsizetype> &indexes);
// Null unless the data is a binary list of non-negative integers.
std::optional<QList<qsizetype>> decodeIndexes(const QByteArray &data);
QByteArray encodeItemProperties(const QList<QVariantMap> &propertyLists);
// Null unless the data is a binary list of dictionaries.
std::optional<QList<QVariantMap>> decodeItemProperties(const QByteArray &data);

std::optional<QList<qsizetype>> indexesFromMimeData(const QMimeData *data);
std::optional<QList<QVariantMap>> itemPropertiesFromMimeData(const QMimeData *data);

// The file an item's property list names: its URL entry, an archive read back allowing a URL
// only. Empty when there is none, it does not read, or it is not a local file.
QUrl fileURLFromPropertyList(const QVariantMap &propertyList);

// Clipboard data for copy and cut: item properties when there are any, and the files.
QMimeData *mimeDataForItems(const WrittenItems &items);
// Drag data: the indexes, then as for copy, without the copied-files form.
QMimeData *mimeDataForDrag(const WrittenItems &items);

// What a paste or a drop brings, taken at once on the GUI thread (the clipboard may change, and a
// drop's data goes with the drop): items copied from a gallery as their payload, not yet read,
// and the files beside them. Reading the items is file work (each item's file is looked for):
// thousands of them are read in the background (itemsFromPayload).
struct PastedData
{
    QByteArray itemProperties; // the item-properties payload; empty when there is none
    // This process put it there: the photos' sizes in it are ones it measured.
    bool carriedByUs = false;
    QList<QUrl> urls;
};
PastedData pastedDataFromMimeData(const QMimeData *data);

// What dropped or pasted data inserts: the item properties when present (each with the bookmark
// its data makes, or a null entry), else the files (`fromFiles`, `urls`), which the document
// imports.
struct Insertion
{
    VTFileReferences bookmarks;
    QList<QVariantMap> properties;
    QList<QUrl> urls;
    bool fromFiles = false;
};
// The items of a payload, each with the bookmark its data makes (or a null entry) and its file
// looked for, side by side, counted into `progress`; null when the payload does not read.
// `propertiesFromList` makes an item's properties of its property list. Any thread.
using PropertiesFromList = std::function<QVariantMap(const QVariantMap &propertyList)>;
std::optional<Insertion> itemsFromPayload(const QByteArray &payload, bool carriedByUs,
                                          const PropertiesFromList &propertiesFromList,
                                          VTFileWorkProgress *progress = nullptr);
// All of it on the calling thread: the items when the payload reads, else the files.
Insertion insertionFromPastedData(const PastedData &pasted, const PropertiesFromList &propertiesFromList);
Insertion insertionFromMimeData(const QMimeData *data, const VTItemViewDocument *document);

// Whether pasting the data may insert anything worth offering: item properties (judged by their
// format alone, without reading them), or files that pass the entry test (none fails; one must be
// an importable image or a folder).
bool canPasteMimeData(const QMimeData *data);

} // namespace VTGridViewPasteboard
