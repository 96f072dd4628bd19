#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QObject;
class VTDocumentData;
class VTPlugInDocument;
class VTPlugInInterface;

// One plug-in bundle found by the plug-in manager: where it is, what its Info.plist declares, how
// loading it went, and its principal. Every other part of the application asks a theme's constant
// answers here: the getters forward to the principal, or answer the defaults (empty name,
// priority -1, false, zero sizes, no icon, no theme document) when the bundle has none.
//
// Loaded once on the GUI thread by the manager; afterwards only read, from the GUI thread and from
// export threads, except icon(), which fills itself on first use and belongs to the GUI thread.
class VTPlugIn
{
public:
    enum Status : qint32 {
        StatusNotLoaded = 0,
        StatusLoaded = 1,              // principal valid and kept
        StatusNoBundle = 2,            // no bundle could be opened at the path
        StatusCodeNotLoaded = 3,       // its library is missing or could not be loaded
        StatusNoPrincipalClass = 4,    // it names no principal class, or its library has no factory
        StatusPrincipalNotCreated = 5, // the factory made no principal of the named class
        StatusInvalidPrincipal = 6,    // the principal does not implement VTPlugInInterface
    };
    enum Type : qint32 {
        TypeOther = 0,
        TypeTheme = 1,
    };

    static inline const QString TypeKey = QStringLiteral("VTPlugInType");
    static inline const QString ThemeTypeString = QStringLiteral("VTPlugInTypeTheme");

    static qint32 typeFromTypeString(const QString &typeString);
    static QString typeStringFromType(qint32 type);

    VTPlugIn(QString path, QString identifier, const QString &typeString, QString version);
    // A record answering for a principal that is already loaded (one a theme catalogue gave): no
    // bundle behind it, status StatusLoaded. Null: a record that answers the defaults.
    explicit VTPlugIn(VTPlugInInterface *loadedPrincipal);
    // The record of a document's theme, found in the document's theme catalogue; null when the
    // catalogue has no loaded theme of that identifier.
    static std::shared_ptr<VTPlugIn> themeOf(const VTDocumentData &documentData);
    ~VTPlugIn();
    VTPlugIn(const VTPlugIn &) = delete;
    VTPlugIn &operator=(const VTPlugIn &) = delete;

    qint32 status() const { return m_status; }
    const QString &path() const { return m_path; }
    const QString &identifier() const { return m_identifier; }
    qint32 type() const { return m_type; }
    const QString &version() const { return m_version; }
    // Null unless the status is StatusLoaded.
    VTPlugInInterface *principalInstance() const { return m_principal; }

    bool identifiesSameAs(const VTPlugIn &other) const { return m_identifier == other.m_identifier; }
    // A higher version (runs of digits compared as numbers, so 1.10 is above 1.9); at equal
    // versions, the bundle modified at the same time or later. False when a modification date
    // cannot be read.
    bool isNewerThan(const VTPlugIn &other) const;
    // Opens the bundle, loads its code and checks its principal; true when the status became
    // StatusLoaded. Runs once: later calls answer the first outcome.
    bool load();
    static bool validPrincipalInstance(QObject *instance);
    // "path: …, id: …, type: …, version: …"
    QString description() const;

    // Forwarded to the principal, or the default.
    QString name() const;
    QString shortDescription() const;
    QImage icon();
    qint64 priority() const;
    bool requiresThumbnails() const;
    bool requiresImages() const;
    QSizeF imageSize() const;
    bool padImages() const;
    bool userSpecifiesImageSize() const;
    bool userSpecifiesThumbnailSize() const;
    bool supportsHyperlinks() const;
    std::shared_ptr<VTPlugInDocument> createPlugInDocument() const;
    // Asked of the principal only while it requires thumbnails (and, for the minimum, while its
    // export size differs); the default otherwise.
    QSizeF thumbnailSize() const;
    QSizeF thumbnailDisplaySize() const;
    bool thumbnailExportSizeDiffers() const;
    QSizeF minimumThumbnailExportSize() const;

    // The application's own icon for a theme without one ("default-plugin-icon" in the main
    // bundle), loaded once.
    static QImage defaultPlugInIcon();

private:
    const QString m_path;
    const QString m_identifier;
    const qint32 m_type;
    const QString m_version;
    qint32 m_status = StatusNotLoaded;
    VTPlugInInterface *m_principal = nullptr; // lives for the process, with its library
    std::optional<QImage> m_icon;
};
