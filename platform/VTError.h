#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// An error as the system reports it: a domain, a code and user info with the texts a user sees.
// Functions that can fail return false (or an empty result) and fill a `VTError *` when given one.
class VTError
{
public:
    // User-info keys, spelled as the platform spells them.
    static inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");
    static inline const QString LocalizedFailureReasonKey = QStringLiteral("NSLocalizedFailureReason");
    static inline const QString LocalizedRecoverySuggestionKey = QStringLiteral("NSLocalizedRecoverySuggestion");
    static inline const QString FilePathKey = QStringLiteral("NSFilePath");

    VTError() = default;
    VTError(QString domain, qint64 code, QVariantMap userInfo = {});

    // Convenience for the common case: a message naming what went wrong.
    static VTError withDescription(const QString &domain, qint64 code, const QString &description,
                                   const QString &recoverySuggestion = QString());
    // The same for a failure about one file or folder, whose path goes under FilePathKey.
    static VTError withDescriptionAndPath(const QString &domain, qint64 code, const QString &description,
                                          const QString &path);

    bool isNull() const { return m_domain.isEmpty(); }
    const QString &domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    QString localizedDescription() const;
    QString localizedRecoverySuggestion() const;

    const VTError *underlyingError() const { return m_underlying.get(); }
    void setUnderlyingError(const VTError &error);

    // Fills `*out` when it is given; for the "VTError *error" out-parameters.
    static void assign(VTError *out, const VTError &error);

private:
    QString m_domain;
    qint64 m_code = 0;
    QVariantMap m_userInfo;
    std::shared_ptr<const VTError> m_underlying;
};

// The program's own error domain, and the error domain used for failures the platform layer
// reports about files and formats (reading, writing, decoding).
inline const QString VTErrorDomain = QStringLiteral("VTErrorDomain");
inline const QString VTCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
inline const QString VTOSStatusErrorDomain = QStringLiteral("NSOSStatusErrorDomain");

// Codes in VTErrorDomain: every failure of the program's own that reaches a user has one.
enum VTErrorCode : qint64 {
    // Opening a document
    VTDocumentTooNewError = 1000,        // written by a newer version of the application
    VTThemeNotInstalledError = 1001,     // the document's theme is not installed
    VTThemeRefusedSettingsError = 1002,  // the theme could not read the settings stored for it
    VTNoThemeInstalledError = 1003,      // no theme at all could be loaded

    // Exporting a gallery
    VTExportDestinationRefusedError = 1100, // the destination holds the gallery's own files
    VTExportFolderError = 1101,             // a folder of the export could not be made or put in place
    VTExportWriteError = 1102,              // a file of the export could not be written
    VTExportSourceReadError = 1103,         // a source image could not be read, rendered or copied
    VTExportTemplateError = 1104,           // one of the application's export templates is missing or damaged
    VTExportThemeError = 1105,              // the theme failed while writing its part of the export
    VTExportMetadataError = 1106,           // the location could not be removed from a copied image

    // An image left out of an export (the export goes on without it)
    VTExportImageNotAnImageError = 1107, // the file is not an image of a readable format
    VTExportImageDamagedError = 1108,    // the file is an image, but cut short or damaged
    VTExportImageTooLargeError = 1109,   // the decoded image would not fit in the decoding budget
    VTExportImageUnreadableError = 1110, // the file could not be opened or read
    VTExportImageMissingError = 1111,    // the gallery's file for the image was not found
    VTExportPlaceholderError = 1112,     // a placeholder picture of the application cannot be made
    VTExportImageNotEnoughMemoryError = 1113, // memory ran out while the image was decoded or drawn
    VTExportImageFramedOutOfViewError = 1114, // the image's framing moves all of it out of its cell

    // Saving an archive (a gallery with copies of its images)
    VTArchiveDestinationRefusedError = 1200, // the destination holds the gallery's own files
    VTArchiveFolderError = 1201,             // a folder of the archive could not be made or put in place
    VTArchiveCopyError = 1202,               // an image could not be copied into the archive
    VTArchiveWriteError = 1203,              // the archived document could not be written
    VTArchiveNoImagesFoundError = 1204,      // none of the gallery's images could be found

    // Background work (exports, archives, imports)
    VTWorkThreadRefusedError = 1300,     // the system refused the job a thread (a process or memory limit)
    VTImportFileNotAnsweringError = 1301, // an import was stopped while a file did not answer
};

// Codes in VTCocoaErrorDomain, numbered as the platform numbers them.
enum VTCocoaErrorCode : qint64 {
    VTFileNoSuchFileError = 4,
    VTFileReadUnknownError = 256,
    VTFileReadCorruptFileError = 259,
    VTFileWriteUnknownError = 512,
    VTCoderReadCorruptError = 4864,
    VTCoderValueNotFoundError = 4865,
};

// Codes in VTOSStatusErrorDomain, given as the underlying cause of some of our errors.
enum VTOSStatusErrorCode : qint64 {
    VTUnsupportedDocumentVersionStatus = -23, // under VTDocumentTooNewError
};
