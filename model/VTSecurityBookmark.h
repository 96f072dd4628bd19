#pragma once

#include "model/VTRelativeURL.h"
#include "model/VTURL.h"

#include <QByteArray>
#include <QMetaType>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class VTError;
class VTRelativeURLMaker;
namespace VTBookmarkData {
class FolderIndex;
}

// Archiving seam. A keyed archiver drives a bookmark's coding through these two shapes and
// nothing else, so the bookmark knows no archiver and the archiver no bookmark internals.
//
// Writing: the bookmark calls the encoder once per field, in write order, with the key and a
// value: QByteArray (data), std::shared_ptr<VTURL> (an object to archive through VTURL's own
// coding; an invalid QVariant stands for nil) or VTRelativeURL (a URL stored as its relative
// string plus its base).
//
// Reading: the archiver hands over every keyed value it found (key -> value, same value types;
// a relative URL may also come as its relative string or as a QUrl) and, for documents older
// than keyed bookmarks, the unkeyed objects in the order they were stored.
using VTKeyValueEncoder = std::function<void(const QString &key, const QVariant &value)>;

// A reference to an image file that survives the file being renamed, the document being moved,
// and the document and its images being carried to another machine together.
class VTSecurityBookmark
{
public:
    static inline const QString BookmarkDataKey = QStringLiteral("VTSecurityBookmarkBookmarkData");
    static inline const QString CachedURLKey = QStringLiteral("VTSecurityBookmarkCachedURL");
    static inline const QString RelativeURLKey = QStringLiteral("VTSecurityBookmarkRelativeURL");

    // A bookmark always refers to something: constructing an empty one is a programming error
    // and throws VTException.
    VTSecurityBookmark();

    // Null when no bookmark can be made for the URL (not a local file, or not there).
    static std::shared_ptr<VTSecurityBookmark> withSecurityURL(const QUrl &fileURL);
    // Keeps the data as given, even when it does not resolve here.
    static std::shared_ptr<VTSecurityBookmark> withSecurityBookmark(const QByteArray &bookmarkData);
    static std::shared_ptr<VTSecurityBookmark> withSecurityBookmark(const QByteArray &bookmarkData,
                                                                    std::shared_ptr<VTURL> internalCachedURL,
                                                                    const VTRelativeURL &relativeURL);

    // Where bookmark data leads now; within a lookup scope, its folders are listed once for all.
    static std::shared_ptr<VTURL> resolveBookmark(const QByteArray &bookmarkData, VTError *error = nullptr);

    std::shared_ptr<VTSecurityBookmark> copy() const;

    // The file's pixel size (as shown) when it is already known as the bookmark is made: read by
    // the import that made it, or carried by a copied item being pasted. An image of the file
    // that has no size yet takes it instead of reading the header again while the window waits.
    void setKnownPixelSize(QSizeF size) { m_knownPixelSize = size; }
    std::optional<QSizeF> knownPixelSize() const { return m_knownPixelSize; }

    const QByteArray &securityBookmark() const { return m_bookmarkData; }
    const QByteArray &bookmarkData() const { return m_bookmarkData; }

    const std::shared_ptr<VTURL> &internalCachedURL() const { return m_cachedURL; }
    void setInternalCachedURL(std::shared_ptr<VTURL> url)
    {
        m_cachedURL = std::move(url);
        m_lookedUpIn = 0;
    }
    // The last URL found for the file, without looking again.
    QUrl cachedURL() const { return m_cachedURL ? m_cachedURL->URL() : QUrl(); }

    const VTRelativeURL &relativeURL() const { return m_relativeURL; }
    void setRelativeURL(const VTRelativeURL &url)
    {
        m_relativeURL = url;
        m_lookedUpIn = 0;
    }

    // While one lives on a thread, each bookmark asked there looks for its file once and gives
    // that answer to every later question until the scope ends. Opening a gallery asks about
    // every photo several times over (the image, its size, its thumbnail cell, the preview): a
    // look at the disk each time is thousands of system calls on the GUI thread for one answer.
    // A folder that files not at their paths are looked for in is listed once in the scope, too:
    // photos renamed together are looked for in the same folder. Scopes nest; the outermost one
    // is in charge.
    class LookupScope
    {
    public:
        LookupScope();
        ~LookupScope();
        LookupScope(const LookupScope &) = delete;
        LookupScope &operator=(const LookupScope &) = delete;

        // The scope in charge on this thread; 0 when there is none.
        static quint64 current();
        // The folders listed in the scope in charge on this thread; null when there is none. It
        // may be handed to threads that resolve bookmarks for this one while the scope lasts.
        static VTBookmarkData::FolderIndex *folders();

    private:
        quint64 m_id = 0; // 0: an outer scope is in charge
        std::unique_ptr<VTBookmarkData::FolderIndex> m_folders;
    };

    // Where the file is now: the cached URL while it is there, else the bookmark data's answer,
    // else the relative URL against the document's folder, else a search of the neighbourhood
    // of its last places and the document's folder for the file or a copy of it
    // (VTMovedFileSearch); empty when none finds it. What is found becomes the cached URL.
    QUrl securityURL();

    // Makes the bookmark data anew when the file it identifies was last found at another path
    // (renamed or moved), so that the next look for it, the next opening of a saved gallery,
    // finds it at once instead of searching again. Data of another format, and data whose file
    // was not found, or found only as a copy or a replacement, are kept as they are: which file
    // the bookmark follows never changes. Called as the bookmark is saved: it changes nothing a
    // user sees, so it is no edit.
    void refreshBookmarkData();

    // Writes the fields; the relative URL is made against the folder of `saveLocation`, the
    // place the document is being written to.
    void encodeWithCoder(const VTKeyValueEncoder &encoder, const QUrl &saveLocation) const;
    // The same, the relative URL made by `relativeURLs` (for the folder of the place being
    // written to; null: none), which keeps what it works out for the other bookmarks of the
    // same document.
    void encodeWithCoder(const VTKeyValueEncoder &encoder, VTRelativeURLMaker *relativeURLs) const;
    // Reads a bookmark back; the relative URL is taken against the folder of
    // `documentFileURL`, where the document is read from.
    static std::shared_ptr<VTSecurityBookmark> decodeWithCoder(const QVariantMap &keyedValues,
                                                               const QVariantList &unkeyedValues,
                                                               const QUrl &documentFileURL);
    // The same, the relative URL taken against the folder of `relativeURLs` (that of the
    // document's file; null: none), which keeps what it works out for the document's other
    // bookmarks.
    // `resolve`, when given, answers where bookmark data leads in place of resolveBookmark(),
    // for a reader that resolved many at once.
    using Resolver = std::function<std::shared_ptr<VTURL>(const QByteArray &bookmarkData)>;
    static std::shared_ptr<VTSecurityBookmark> decodeWithCoder(const QVariantMap &keyedValues,
                                                               const QVariantList &unkeyedValues,
                                                               VTRelativeURLMaker *relativeURLs,
                                                               const Resolver &resolve = {});

private:
    VTSecurityBookmark(QByteArray bookmarkData, std::shared_ptr<VTURL> cachedURL, VTRelativeURL relativeURL);
    QString findMovedFile() const;
    QUrl lookForFile();
    void rememberLookup(bool found);

    QByteArray m_bookmarkData;
    std::optional<QSizeF> m_knownPixelSize;
    std::shared_ptr<VTURL> m_cachedURL;
    VTRelativeURL m_relativeURL;
    // The lookup scope whose answer this bookmark holds (0: none): the cached URL when found.
    quint64 m_lookedUpIn = 0;
    bool m_foundInScope = false;
};
Q_DECLARE_METATYPE(std::shared_ptr<VTSecurityBookmark>)
