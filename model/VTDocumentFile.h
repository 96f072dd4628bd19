#pragma once

#include "platform/VTKeyedArchiver.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class VTDocument;
class VTDocumentData;
class VTError;
class VTThemeCatalog;
class VTUserDefaults;

// What a save writes, numbered as the platform's document class numbers them.
enum class VTSaveOperation : qint32 {
    Save = 0,
    SaveAs = 1,
    SaveTo = 2,           // a copy elsewhere; the document stays as edited as it was
    AutosaveElsewhere = 3, // a recovery copy; the document stays as edited as it was
    AutosaveInPlace = 4,
};

// The gallery document file: one keyed archive holding the format's version and revision and
// the document data as its root object. Writing, reading and reverting a document controller's
// file go through here.
//
// Reading is all or nothing: the file is decoded completely before the document is touched, so
// a file that cannot be read (damaged, too new, its theme missing or refusing its settings)
// leaves an open document exactly as it was. Reading registers no undo and posts nothing.
class VTDocumentFile
{
public:
    static inline const QString VersionKey = QStringLiteral("VTDocumentVersion");
    static inline const QString RevisionKey = QStringLiteral("VTDocumentRevision");
    static constexpr qint32 Version = 2;
    static constexpr qint32 Revision = 2;
    static inline const QString SavePathDefaultsKey = QStringLiteral("VTSavePath");

    // `catalog`: the themes documents are read with, null: the default catalogue (the installed
    // themes); `defaults` null: the standard user defaults.
    explicit VTDocumentFile(const VTThemeCatalog *catalog = nullptr, VTUserDefaults *defaults = nullptr);

    static bool autosavesInPlace() { return true; }
    // The name a document is shown by: its file's name, or "Untitled" when it has no file.
    static QString displayName(const QUrl &fileURL);

    // The archive of `data`, written for `document` (bookmarks are made relative to its save
    // location).
    static QByteArray archiveDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data);
    // The same, with bookmarks relative to the folder of `url`, where the archive will be written.
    static QByteArray archiveDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data,
                                      const QUrl &url);
    // The same archive, taken from the document now but not yet turned into bytes, which is most
    // of the work for a large gallery: that can be done on another thread (VTEncodedArchive::bytes).
    static VTEncodedArchive encodeDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data,
                                           const QUrl &url);

    // Writes the document's data to `url` atomically: on failure the file that was there is
    // left as it was. A successful save (not a Save To) marks the document as not edited. Save As
    // and Save To remember the folder for the next save panel.
    bool writeToURL(VTDocument &document, const QUrl &url, VTSaveOperation operation, VTError *error) const;

    // Reads `url` into a document whose window is not built yet.
    bool readFromURL(VTDocument &document, const QUrl &url, VTError *error) const;
    // Reads `url` again into a document with a built window: the window's wiring is taken down
    // and set up again around the swap, and the undo history (which refers to the old data) is
    // cleared. Nothing happens when the file cannot be read.
    bool revertToContentsOfURL(VTDocument &document, const QUrl &url, VTError *error) const;
    // Reads archive bytes; `url` is where they came from (empty: the document's own file).
    bool readFromData(VTDocument &document, const QByteArray &data, const QUrl &url, bool reverting,
                      VTError *error) const;

    // Why `archive`, a gallery's bytes about to be written, must not be written: the reader would
    // refuse it for what reading it costs (a sentence: "Reading it would take 1.3 GB of memory or
    // more, ..."). Empty when it may be written. Every writer of a gallery file asks, so that no
    // save reports success with a file that cannot be opened again.
    static QString whyUnreadable(const QByteArray &archive);

    // The folder the last Save As or Save To went to; empty when there is none.
    QUrl savePanelDirectory() const;

private:
    VTUserDefaults &defaults() const;

    const VTThemeCatalog *m_themeCatalog;
    VTUserDefaults *m_defaults;
};
