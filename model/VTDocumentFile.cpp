#include "model/VTDocumentFile.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTAtomicFile.h"
#include "platform/VTError.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTPlist.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

QString displayName(const QUrl &url)
{
    return url.isEmpty() ? VTLocalizedString(QStringLiteral("vtDocument.untitled"), QStringLiteral("Untitled"))
                         : url.fileName();
}

VTError fileError(qint64 code, const QString &description, const QString &reason, const QUrl &url)
{
    QVariantMap info{{VTError::LocalizedDescriptionKey, description}};
    if (!reason.isEmpty())
        info.insert(VTError::LocalizedFailureReasonKey, reason);
    if (url.isLocalFile())
        info.insert(VTError::FilePathKey, url.toLocalFile());
    return VTError(VTCocoaErrorDomain, code, info);
}

QString couldNotOpen(const QUrl &url)
{
    return VTLocalizedString(QStringLiteral("vtDocument.couldNotOpen"),
                             QStringLiteral("The document \u201c%1\u201d could not be opened."))
        .arg(displayName(url));
}

VTError tooNewError(const QUrl &url)
{
    VTError error(VTErrorDomain, VTDocumentTooNewError,
                  {{VTError::LocalizedDescriptionKey, couldNotOpen(url)},
                   {VTError::LocalizedRecoverySuggestionKey,
                    VTLocalizedString(QStringLiteral("vtDocument.documentTooNewMessage"),
                                      QStringLiteral("Cannot open this document because it was created with a newer "
                                                     "version of the application."))}});
    error.setUnderlyingError(VTError(VTOSStatusErrorDomain, VTUnsupportedDocumentVersionStatus));
    return error;
}

VTError tooLargeToOpen(const QUrl &url, const QString &reason)
{
    return fileError(VTFileReadTooLargeError,
                     VTLocalizedString(QStringLiteral("vtDocument.tooLargeToOpen"),
                                       QStringLiteral("The document \u201c%1\u201d is too large to open."))
                         .arg(displayName(url)),
                     reason, url);
}

// The file's bytes, or a refusal when it is larger than reading may take: it is then not read at
// all (a mistaken pick of a huge file must not exhaust memory), and said to be too large. A file
// that does not start as a gallery does is not read beyond that start. A buffer of the file's own
// size: one of the largest size allowed would be touched page by page as it fills.
std::optional<QByteArray> readArchiveBytes(QFile &file, const QUrl &url, VTError *error)
{
    const qint64 budget = VTPlist::readingBudget();
    const qint64 size = file.size();
    if (size > budget) {
        VTError::assign(error, tooLargeToOpen(url, VTPlist::fileTooLarge(size, budget)));
        return std::nullopt;
    }
    QByteArray bytes = file.read(8);
    if (bytes != QByteArrayLiteral("bplist00"))
        return bytes;
    // One byte more than an archive may hold: a file that grows while it is read (or a special file
    // without a size) is read on only until it is too large, and refused by the reader as such.
    const qint64 limit = budget + 1;
    bytes += file.read(size > 0 ? size + 1 - bytes.size() : limit - bytes.size());
    if (size > 0 && bytes.size() > size)
        bytes += file.read(limit - bytes.size());
    return bytes;
}

} // namespace

QString VTDocumentFile::displayName(const QUrl &fileURL)
{
    return ::displayName(fileURL);
}

VTDocumentFile::VTDocumentFile(const VTThemeCatalog *catalog, VTUserDefaults *defaults)
    : m_themeCatalog(catalog), m_defaults(defaults)
{
}

VTUserDefaults &VTDocumentFile::defaults() const
{
    return m_defaults ? *m_defaults : VTUserDefaults::standardUserDefaults();
}

// Writing

namespace {

VTEncodedArchive encoded(VTDocument &document, const std::shared_ptr<VTDocumentData> &data)
{
    VTKeyedArchiver archiver;
    archiver.setDocument(&document);
    archiver.encodeInt32(VTDocumentFile::Version, VTDocumentFile::VersionKey);
    archiver.encodeInt32(VTDocumentFile::Revision, VTDocumentFile::RevisionKey);
    archiver.encodeRootObject(VTCodingValue::fromObject(data));
    return archiver.finishEncodingUnwritten();
}

} // namespace

QByteArray VTDocumentFile::archiveDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data)
{
    return encoded(document, data).bytes();
}

QByteArray VTDocumentFile::archiveDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data,
                                           const QUrl &url)
{
    return encodeDocument(document, data, url).bytes();
}

VTEncodedArchive VTDocumentFile::encodeDocument(VTDocument &document, const std::shared_ptr<VTDocumentData> &data,
                                                const QUrl &url)
{
    const QUrl previous = document.saveLocation();
    document.setSaveLocation(url);
    VTEncodedArchive archive = encoded(document, data);
    document.setSaveLocation(previous);
    return archive;
}

bool VTDocumentFile::writeToURL(VTDocument &document, const QUrl &url, VTSaveOperation operation,
                                VTError *error) const
{
    const QString couldNotSave = VTLocalizedString(QStringLiteral("vtDocument.couldNotSave"),
                                                   QStringLiteral("The document \u201c%1\u201d could not be saved."))
                                     .arg(displayName(url));
    const std::shared_ptr<VTDocumentData> data = document.documentData();
    if (!data || !url.isLocalFile()) {
        VTError::assign(error, fileError(VTFileWriteUnknownError, couldNotSave,
                                         data ? QStringLiteral("Documents can only be saved as local files.")
                                              : QStringLiteral("The document has no gallery to save."),
                                         url));
        return false;
    }

    if (operation == VTSaveOperation::SaveAs || operation == VTSaveOperation::SaveTo) {
        const QString folder = QFileInfo(url.toLocalFile()).path();
        if (!folder.isEmpty())
            defaults().setObject(folder, SavePathDefaultsKey);
    }

    const QByteArray archive = archiveDocument(document, data, url);
    if (const QString unreadable = whyUnreadable(archive); !unreadable.isEmpty()) {
        VTError::assign(error, fileError(VTFileWriteUnknownError, couldNotSave,
                                         VTLocalizedString(QStringLiteral("vtDocument.tooLargeToSave"),
                                                           QStringLiteral("The gallery would be too large to open "
                                                                          "again. %1 Remove some photos or shorten "
                                                                          "their texts, or split the gallery in two."))
                                             .arg(unreadable),
                                         url));
        return false;
    }

    // Written beside the target and renamed over it: a save that fails or is cut short leaves
    // the previous file whole.
    QString reason;
    if (!VTAtomicFile::write(url.toLocalFile(), archive, &reason)) {
        VTError::assign(error, fileError(VTFileWriteUnknownError, couldNotSave, reason, url));
        return false;
    }

    // Only a save of the document itself makes its edits saved; a Save To or a recovery copy
    // writes a copy.
    if (operation != VTSaveOperation::SaveTo && operation != VTSaveOperation::AutosaveElsewhere)
        document.setDocumentEdited(false);
    return true;
}

QString VTDocumentFile::whyUnreadable(const QByteArray &archive)
{
    return VTKeyedUnarchiver::tooLargeToRead(archive).userInfo().value(VTError::LocalizedFailureReasonKey).toString();
}

QUrl VTDocumentFile::savePanelDirectory() const
{
    const QString path = defaults().stringForKey(SavePathDefaultsKey);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

// Reading

bool VTDocumentFile::readFromURL(VTDocument &document, const QUrl &url, VTError *error) const
{
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        VTError::assign(error, fileError(file.exists() ? VTFileReadUnknownError : VTFileNoSuchFileError,
                                         couldNotOpen(url), file.errorString(), url));
        return false;
    }
    const std::optional<QByteArray> bytes = readArchiveBytes(file, url, error);
    return bytes && readFromData(document, *bytes, url, false, error);
}

bool VTDocumentFile::revertToContentsOfURL(VTDocument &document, const QUrl &url, VTError *error) const
{
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        VTError::assign(error, fileError(file.exists() ? VTFileReadUnknownError : VTFileNoSuchFileError,
                                         couldNotOpen(url), file.errorString(), url));
        return false;
    }
    const std::optional<QByteArray> bytes = readArchiveBytes(file, url, error);
    return bytes && readFromData(document, *bytes, url, true, error);
}

bool VTDocumentFile::readFromData(VTDocument &document, const QByteArray &bytes, const QUrl &url, bool reverting,
                                  VTError *error) const
{
    const QUrl fileURL = url.isEmpty() ? document.fileURL() : url;
    // Each photo's file is looked for once while the gallery is read and its window prepared.
    VTSecurityBookmark::LookupScope lookups;
    VTKeyedUnarchiver unarchiver(bytes);
    unarchiver.setDocument(&document);
    unarchiver.setThemeCatalog(m_themeCatalog);
    if (!unarchiver.hasFailed() && unarchiver.decodeInt32(VersionKey) >= 3) {
        VTError::assign(error, tooNewError(fileURL));
        return false;
    }

    // Bookmarks are rebuilt against the folder of the file being read.
    const QUrl previousFileURL = document.fileURL();
    document.setFileURL(fileURL);
    const std::shared_ptr<VTDocumentData> data =
        VTCodingValue::objectAs<VTDocumentData>(unarchiver.decodeRootObject({QStringLiteral("VTDocumentData")}));
    if (!data || unarchiver.hasFailed()) {
        document.setFileURL(previousFileURL);
        const VTError &cause = unarchiver.error();
        if (!cause.isNull() && cause.domain() == VTErrorDomain) {
            // The document's theme is missing or refused its settings: say so as it is.
            VTError::assign(error, cause);
        } else if (cause.domain() == VTCocoaErrorDomain && cause.code() == VTFileReadTooLargeError) {
            VTError::assign(error, tooLargeToOpen(fileURL, cause.userInfo().value(VTError::LocalizedFailureReasonKey).toString()));
        } else {
            VTError failure = fileError(VTFileReadCorruptFileError, couldNotOpen(fileURL),
                                        cause.isNull() ? QStringLiteral("The file holds no gallery.")
                                                       : cause.userInfo().value(VTError::LocalizedFailureReasonKey).toString(),
                                        fileURL);
            if (!cause.isNull())
                failure.setUnderlyingError(cause);
            VTError::assign(error, failure);
        }
        return false;
    }

    // Only a file that could be read touches the window: a failed revert leaves it as it was.
    if (reverting) {
        document.setReverting(true);
        document.cleanupDocument();
    } else {
        document.setThemeSelectorVisible(false);
    }
    // The images are given their document under the new theme's framing link, quietly: reading
    // is not an edit.
    VTUndoManager *undo = document.undoManager();
    if (undo)
        undo->disableUndoRegistration();
    data->setShouldPostNotifications(false);
    const std::shared_ptr<VTPlugInDocument> theme = data->themeDocument();
    document.setThumbAndImagePropertiesLinked(theme && theme->thumbAndImagePropertiesLinked());
    document.setDocumentData(data);
    data->setShouldPostNotifications(true);
    if (undo) {
        undo->enableUndoRegistration();
        // The old history refers to the data just replaced.
        if (reverting)
            undo->removeAllActions();
    }
    if (reverting) {
        document.prepareDocument();
        document.setReverting(false);
    }
    document.updatePreviewFromCurrentTheme();
    return true;
}
