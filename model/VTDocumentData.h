#pragma once

#include "platform/VTCoding.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <memory>

class VTDeferredCall;
class VTDocument;
class VTError;
class VTImageCollection;
class VTKeyedUnarchiver;
class VTPlugInDocument;
class VTTheme;
class VTThemeCatalog;
class VTUndoManager;

Q_DECLARE_METATYPE(std::shared_ptr<VTImageCollection>)
Q_DECLARE_METATYPE(std::shared_ptr<VTTheme>)
Q_DECLARE_METATYPE(std::shared_ptr<VTPlugInDocument>)

// How large exported images are made when the theme lets the user choose.
using VTImageOptimiseForOption = qint32;
inline constexpr VTImageOptimiseForOption VTImageOptimiseForOptionDefault = 101;

// How a theme fits images into their cells; the theme document owns the value.
using VTScalingModeValue = qint32;

// Everything a gallery document stores: its theme and theme document, its images and the
// document-wide output settings. The root object of the document file.
//
// While it has a document, the settings' setters register their inverse with the document's
// undo manager, name the step and post VTDocumentPropertyChangedNotification (object: this).
// Making or decoding one registers nothing and posts nothing. The scaling modes follow the theme
// document's own by binding.
//
// Main thread, except that an export reads its copy (copy()) on the export's thread.
class VTDocumentData : public QObject, public VTCoding, public std::enable_shared_from_this<VTDocumentData>
{
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<VTImageCollection> imageCollection READ imageCollection WRITE setImageCollection
                   NOTIFY imageCollectionChanged)
    Q_PROPERTY(std::shared_ptr<VTTheme> themeData READ themeData WRITE setThemeData NOTIFY themeDataChanged)
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY themeDataChanged)
    Q_PROPERTY(std::shared_ptr<VTPlugInDocument> themeDocument READ themeDocument NOTIFY themeDataChanged)
    Q_PROPERTY(float thumbOutputScale READ thumbOutputScale WRITE setThumbOutputScale NOTIFY thumbOutputScaleChanged)
    Q_PROPERTY(QString htmlOutputId READ htmlOutputId WRITE setHtmlOutputId NOTIFY htmlOutputIdChanged)
    Q_PROPERTY(bool imagePassthrough READ imagePassthrough WRITE setImagePassthrough NOTIFY imagePassthroughChanged)
    Q_PROPERTY(bool removeGeolocation READ removeGeolocation WRITE setRemoveGeolocation NOTIFY removeGeolocationChanged)
    Q_PROPERTY(qint32 imageOptimiseForOption READ imageOptimiseForOption WRITE setImageOptimiseForOption
                   NOTIFY imageOptimiseForOptionChanged)
    Q_PROPERTY(QSizeF imageOptimiseForSize READ imageOptimiseForSize NOTIFY imageOptimiseForOptionChanged)
    Q_PROPERTY(bool openLinksInNewWindow READ openLinksInNewWindow WRITE setOpenLinksInNewWindow
                   NOTIFY openLinksInNewWindowChanged)
    Q_PROPERTY(qint32 thumbnailScaling READ thumbnailScaling WRITE setThumbnailScaling NOTIFY thumbnailScalingChanged)
    Q_PROPERTY(qint32 imageScaling READ imageScaling WRITE setImageScaling NOTIFY imageScalingChanged)
    Q_PROPERTY(bool userSpecifiesImageSize READ userSpecifiesImageSize WRITE setUserSpecifiesImageSize
                   NOTIFY themeDataChanged)
    Q_PROPERTY(bool userSpecifiesThumbnailSize READ userSpecifiesThumbnailSize WRITE setUserSpecifiesThumbnailSize
                   NOTIFY themeDataChanged)
    Q_PROPERTY(bool themeSupportsHyperlinks READ themeSupportsHyperlinks WRITE setThemeSupportsHyperlinks
                   NOTIFY themeDataChanged)
    Q_PROPERTY(bool readingData READ readingData)
    Q_PROPERTY(bool changingTheme READ changingTheme)

public:
    // The settings a document data is made with, as the designated initialiser takes them.
    struct Settings {
        bool imagePassthrough = false;
        bool removeGeolocation = false;
        QString htmlOutputId;               // empty: "vistid"
        bool openLinksInNewWindow = false;
        float thumbOutputScale = 1.0f;
        VTImageOptimiseForOption imageOptimiseForOption = VTImageOptimiseForOptionDefault;
    };

    static inline const QString DefaultHtmlOutputId = QStringLiteral("vistid");

    // Archive keys, in write order.
    static inline const QString ThemeIdentifierKey = QStringLiteral("VTDocumentThemeIdentifier");
    static inline const QString ImagePassthroughKey = QStringLiteral("VTDocumentImagePassthrough");
    // The spelling is what every stored document uses.
    static inline const QString RemoveGeolocationKey = QStringLiteral("VTDocumentRemoteGeolocation");
    static inline const QString HtmlOutputIdKey = QStringLiteral("VTDocumentHtmlOutputId");
    static inline const QString OpenLinksInNewWindowKey = QStringLiteral("VTDocumentOpenLinksInNewWindow");
    static inline const QString ImageCollectionKey = QStringLiteral("VTDocumentImageCollection");
    static inline const QString ThemeDataKey = QStringLiteral("VTDocumentThemeData");
    static inline const QString ThumbOutputScaleKey = QStringLiteral("VTDocumentThumbOutputScale");
    static inline const QString ImageOptimiseForKey = QStringLiteral("VTDocumentImageOptimiseFor");

    // A document data needs a collection and a theme: throws the invalid-initializer exception.
    VTDocumentData();
    ~VTDocumentData() override;

    // The designated initialiser. An empty theme identifier means the first theme of the
    // catalogue; a null theme document lets the theme make a fresh one. Fails (null, `*error`
    // filled) when the theme is not installed or no theme is installed that loads. `catalog`
    // null: the default catalogue (the installed themes).
    static std::shared_ptr<VTDocumentData> create(std::shared_ptr<VTImageCollection> collection, const QString &themeId,
                                                  std::shared_ptr<VTPlugInDocument> themeDocument,
                                                  const Settings &settings, VTError *error = nullptr,
                                                  const VTThemeCatalog *catalog = nullptr);
    // Default settings, a fresh theme document.
    static std::shared_ptr<VTDocumentData> create(std::shared_ptr<VTImageCollection> collection, const QString &themeId,
                                                  VTError *error = nullptr, const VTThemeCatalog *catalog = nullptr);

    // A copy for an export: copied images, each with its own copy of its file bookmark, a copied
    // theme document, the same settings and the same document. The copy stays out of the live
    // document's way: it has no undo manager of its own, posts nothing, and neither do its images.
    std::shared_ptr<VTDocumentData> copy() const;
    bool isDetachedCopy() const { return m_detached; }

    // Coding.
    QString className() const override { return QStringLiteral("VTDocumentData"); }
    void encodeWithCoder(VTKeyedArchiver &coder) const override;
    // Finds its theme in the coder's theme catalogue (the default catalogue when it carries
    // none). Null when the theme is not installed or refuses its stored settings (the coder then
    // holds the reason). Out-of-range values are repaired: a scale outside 0.5 to 2.0 becomes
    // 1.0, an optimise option of 0 becomes 101, an HTML output id is made an identifier.
    static std::shared_ptr<VTDocumentData> createWithCoder(VTKeyedUnarchiver &coder);

    // Document and posting.
    VTDocument *document() const { return m_document.data(); }
    // Passed to the collection (and so to every image); the theme document gets a new bridge.
    void setDocument(VTDocument *document);
    // The document's undo manager; null without a document, and for an export's copy.
    VTUndoManager *undoManager() const;
    bool shouldPostNotifications() const { return m_shouldPostNotifications; }
    void setShouldPostNotifications(bool shouldPost);

    // The collection. The same object changes nothing; null stores a new empty collection; any
    // other is stored as a copy.
    std::shared_ptr<VTImageCollection> imageCollection() const { return m_imageCollection; }
    void setImageCollection(std::shared_ptr<VTImageCollection> collection);

    // The theme. Setting a theme with another identifier is one undoable step ("Change Theme");
    // the same identifier changes nothing.
    std::shared_ptr<VTTheme> themeData() const { return m_themeData; }
    void setThemeData(std::shared_ptr<VTTheme> theme);
    QString themeId() const;
    void setThemeId(const QString &themeId);
    std::shared_ptr<VTPlugInDocument> themeDocument() const;
    // Where the theme came from, and where a theme change looks for the new one.
    const VTThemeCatalog &themeCatalog() const { return *m_themeCatalog; }

    // Undoable settings. No equality test: setting the current value is still a step.
    float thumbOutputScale() const { return m_thumbOutputScale; }
    void setThumbOutputScale(float scale);
    QString htmlOutputId() const { return m_htmlOutputId; }
    // What an export puts before the names of this gallery's own files (images, resources a
    // theme does not share between galleries): the HTML output identifier and "_".
    QString nonSharedResourcePrefix() const { return m_htmlOutputId + QLatin1Char('_'); }
    // The id names a script variable, a CSS id and file-name prefix, so it is made an identifier.
    void setHtmlOutputId(const QString &htmlOutputId);
    bool imagePassthrough() const { return m_imagePassthrough; }
    void setImagePassthrough(bool passthrough);
    bool removeGeolocation() const { return m_removeGeolocation; }
    void setRemoveGeolocation(bool remove);
    VTImageOptimiseForOption imageOptimiseForOption() const { return m_imageOptimiseForOption; }
    void setImageOptimiseForOption(VTImageOptimiseForOption option);
    bool openLinksInNewWindow() const { return m_openLinksInNewWindow; }
    void setOpenLinksInNewWindow(bool openLinks);

    // 101: 1024 x 1024, 102: 480 x 480, 103: 2048 x 2048; 104, 105 and anything else: no limit.
    static QSizeF sizeForImageOptimiseOption(VTImageOptimiseForOption option);
    QSizeF imageOptimiseForSize() const { return sizeForImageOptimiseOption(m_imageOptimiseForOption); }

    // An identifier for script, CSS and file names: invalid characters become "_", a leading
    // digit gets a "_" in front, empty gives "vistid".
    static QString validHtmlOutputId(const QString &htmlOutputId);

    // Bound to the theme document; not undoable.
    VTScalingModeValue thumbnailScaling() const { return m_thumbnailScaling; }
    void setThumbnailScaling(VTScalingModeValue scaling);
    VTScalingModeValue imageScaling() const { return m_imageScaling; }
    void setImageScaling(VTScalingModeValue scaling);

    // Copied from the theme's plug-in record at every theme change.
    bool userSpecifiesImageSize() const { return m_userSpecifiesImageSize; }
    void setUserSpecifiesImageSize(bool value) { m_userSpecifiesImageSize = value; }
    bool userSpecifiesThumbnailSize() const { return m_userSpecifiesThumbnailSize; }
    void setUserSpecifiesThumbnailSize(bool value) { m_userSpecifiesThumbnailSize = value; }
    bool themeSupportsHyperlinks() const { return m_themeSupportsHyperlinks; }
    void setThemeSupportsHyperlinks(bool value) { m_themeSupportsHyperlinks = value; }

    bool readingData() const { return m_readingData; }
    bool changingTheme() const { return m_changingTheme; }

    // The scale slider's follow-up, run on the turn after the last scale change: switches the
    // preview updates back on if the scale change switched them off.
    void thumbOutputScaleSliderDidChange();

    void bindThemeDocumentProperties();
    void unbindThemeDocumentProperties();

signals:
    void imageCollectionChanged();
    void themeDataChanged();
    void thumbOutputScaleChanged();
    void htmlOutputIdChanged();
    void imagePassthroughChanged();
    void removeGeolocationChanged();
    void imageOptimiseForOptionChanged();
    void openLinksInNewWindowChanged();
    void thumbnailScalingChanged();
    void imageScalingChanged();

private:
    struct Passkey {};

public:
    VTDocumentData(Passkey, const VTThemeCatalog &catalog);

private:
    static std::shared_ptr<VTDocumentData> make(std::shared_ptr<VTImageCollection> collection,
                                                const QString &themeId,
                                                std::shared_ptr<VTPlugInDocument> themeDocument,
                                                const Settings &settings, bool reading, VTError *error,
                                                const VTThemeCatalog &catalog);
    Settings settings() const;
    void registerUndoSetValue(const QString &key, const QVariant &oldValue);
    void nameUndoAction(const QString &key, const QString &englishDefault);
    void postDocumentChangedNotification(const QString &changeType, const QVariant &oldValue,
                                         const QVariant &newValue);
    template <typename T>
    void setUndoable(T VTDocumentData::*member, const T &value, const char *key, const QString &actionKey,
                     const QString &actionDefault, const QString &changeType, void (VTDocumentData::*changed)());
    void setScaling(VTScalingModeValue VTDocumentData::*member, VTScalingModeValue scaling, const QString &changeType,
                    void (VTDocumentData::*changed)());
    void attachThemeDocument();

    const VTThemeCatalog *m_themeCatalog;
    QPointer<VTDocument> m_document;
    bool m_shouldPostNotifications = false;
    bool m_detached = false;
    std::shared_ptr<VTImageCollection> m_imageCollection;
    std::shared_ptr<VTTheme> m_themeData;
    float m_thumbOutputScale = 1.0f;
    QString m_htmlOutputId = DefaultHtmlOutputId;
    bool m_imagePassthrough = false;
    bool m_removeGeolocation = false;
    VTImageOptimiseForOption m_imageOptimiseForOption = VTImageOptimiseForOptionDefault;
    bool m_openLinksInNewWindow = false;
    VTScalingModeValue m_thumbnailScaling = 0;
    VTScalingModeValue m_imageScaling = 0;
    bool m_userSpecifiesImageSize = false;
    bool m_userSpecifiesThumbnailSize = false;
    bool m_themeSupportsHyperlinks = false;
    bool m_readingData = false;
    bool m_changingTheme = false;
    // Whether the scale slider switched the preview updates off, so that only it switches them on.
    bool m_disabledPreviewUpdates = false;
    VTDeferredCall *m_sliderDidChange = nullptr;
};
