#pragma once

#include "model/VTFraming.h"
#include "model/VTDocument.h"
#include "model/VTImageGeometricProperties.h"
#include "model/VTItemImageLink.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTCoding.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <memory>

class VTKeyedUnarchiver;
class VTUndoManager;
struct VTImageUndoableKey;

// Whether an image's file was found the last time anyone looked.
using VTImageFileStatus = quint64;
inline constexpr VTImageFileStatus VTImageFileStatusFound = 0;
inline constexpr VTImageFileStatus VTImageFileStatusMissing = 1;

// One gallery image: a reference to its file, its texts, and two framings (thumbnail and large
// image). Properties are named by the keys undo, bindings and archives use. While the image has a
// document, every user-visible setter registers its inverse with the document's undo manager,
// names the step, and posts VTPrivateImagePropertyChangedNotification, which the image's
// collection re-posts with the image's index. Setters do not compare: setting the same value is
// still one step and one notification. NOTIFY signals fire on every set.
//
// Held by std::shared_ptr (create()), so that undo steps keep a removed image alive.
class VTImage : public QObject,
                public VTImageGeometricProperties,
                public VTLinkableImage,
                public VTCoding,
                public std::enable_shared_from_this<VTImage>
{
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<VTSecurityBookmark> fileBookmark READ fileBookmark WRITE setFileBookmark
                   NOTIFY fileBookmarkChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(quint64 fileStatus READ fileStatus WRITE setFileStatus NOTIFY fileStatusChanged)
    Q_PROPERTY(QSizeF sourceSize READ sourceSize NOTIFY sourceSizeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString imageDescription READ imageDescription WRITE setImageDescription NOTIFY imageDescriptionChanged)
    Q_PROPERTY(QString linkURL READ linkURL WRITE setLinkURL NOTIFY linkURLChanged)
    Q_PROPERTY(double thumbZoom READ thumbZoom WRITE setThumbZoom NOTIFY thumbZoomChanged)
    Q_PROPERTY(QPointF thumbOffset READ thumbOffset WRITE setThumbOffset NOTIFY thumbOffsetChanged)
    Q_PROPERTY(qint64 thumbRotation READ thumbRotation WRITE setThumbRotation NOTIFY thumbRotationChanged)
    Q_PROPERTY(QSizeF thumbCrop READ thumbCrop WRITE setThumbCrop NOTIFY thumbCropChanged)
    Q_PROPERTY(double largeZoom READ largeZoom WRITE setLargeZoom NOTIFY largeZoomChanged)
    Q_PROPERTY(QPointF largeOffset READ largeOffset WRITE setLargeOffset NOTIFY largeOffsetChanged)
    Q_PROPERTY(qint64 largeRotation READ largeRotation WRITE setLargeRotation NOTIFY largeRotationChanged)
    Q_PROPERTY(QSizeF largeCrop READ largeCrop WRITE setLargeCrop NOTIFY largeCropChanged)

public:
    // One framing as given to the initialisers: zoom, offset and crop in reference units of a
    // 400 x 400 cell, rotation in degrees.
    using Framing = VTFraming;

    // The designated initialiser. The setters run with posting off and no document, so making an
    // image registers no undo and posts nothing; a zoom of 0 already becomes 1.0. `filePath` is
    // used only when the bookmark does not resolve to a path of its own.
    static std::shared_ptr<VTImage> create(std::shared_ptr<VTSecurityBookmark> fileBookmark, const QString &filePath,
                                           const QString &title, const QString &description,
                                           const QString &linkURL, const Framing &thumb, const Framing &large);
    static std::shared_ptr<VTImage> create(std::shared_ptr<VTSecurityBookmark> fileBookmark = {},
                                           const QString &title = {});
    // A bookmark is made for the path's file (none for an empty path or when none can be made).
    static std::shared_ptr<VTImage> createWithFilePath(const QString &filePath, const QString &title = {});
    static std::shared_ptr<VTImage> createWithFilePath(const QString &filePath, const QString &title,
                                                       const QString &description, const QString &linkURL,
                                                       const Framing &thumb, const Framing &large);

    ~VTImage() override;

    // Archive keys, in write order. Source size and file status are not stored.
    static inline const QString BookmarkKey = QStringLiteral("VTImageBookmark");
    static inline const QString FilePathKey = QStringLiteral("VTImageFilePath");
    static inline const QString TitleKey = QStringLiteral("VTImageTitle");
    static inline const QString DescriptionKey = QStringLiteral("VTImageDescription");
    static inline const QString LinkURLKey = QStringLiteral("VTImageLinkURL");
    static inline const QString ThumbZoomKey = QStringLiteral("VTImageThumbZoom");
    static inline const QString ThumbOffsetKey = QStringLiteral("VTImageThumbOffset");
    static inline const QString ThumbRotationKey = QStringLiteral("VTImageThumbRotation");
    static inline const QString ThumbCropKey = QStringLiteral("VTImageThumbCrop");
    static inline const QString LargeZoomKey = QStringLiteral("VTImageLargeZoom");
    static inline const QString LargeOffsetKey = QStringLiteral("VTImageLargeOffset");
    static inline const QString LargeRotationKey = QStringLiteral("VTImageLargeRotation");
    static inline const QString LargeCropKey = QStringLiteral("VTImageLargeCrop");

    QString className() const override { return QStringLiteral("VTImage"); }
    // Looks for the file first (fileURL()), so the stored path and bookmark are current.
    void encodeWithCoder(VTKeyedArchiver &coder) const override;
    // Reads an image written by encodeWithCoder, or by older versions: a link stored as a URL
    // becomes its string, a path starting with "~" is expanded. Absent keys read as zero or
    // nothing; zooms of 0 become 1.0. The image gets its document later, from its collection.
    static std::shared_ptr<VTImage> createWithCoder(VTKeyedUnarchiver &coder);

    // A new image with the same bookmark object, texts and framings; no document, its own
    // source size, and a file status that follows from the bookmark.
    std::shared_ptr<VTImage> copy() const;

    // File.
    std::shared_ptr<VTSecurityBookmark> fileBookmark() const { return m_fileBookmark; }
    void setFileBookmark(std::shared_ptr<VTSecurityBookmark> fileBookmark);
    QString filePath() const { return m_filePath; }
    // The last known path; a plain store, no undo, no notification.
    void setFilePath(const QString &filePath);
    VTImageFileStatus fileStatus() const { return m_fileStatus; }
    // Posts a FileStatus change whenever posting is on, even for the same value.
    void setFileStatus(VTImageFileStatus fileStatus);

    // Looks for the file now: sets the status to found or missing (posting only when it changes),
    // keeps the path current and answers the file's URL, or an empty URL when it is missing.
    QUrl fileURL();
    // The last place the file was found, without looking again.
    QUrl cachedFileURL();
    void updateFilePathIfNeededUsingURL(const QUrl &url);

    // The pixel size of the file as shown (EXIF orientation applied), measured once by
    // ensureSourceSize(). A file that cannot be measured gets 100 x 100 in its place, and is
    // measured again once its file is found again or its bookmark changes.
    QSizeF sourceSize() const { return m_sourceSize; }
    // The size was read from the file (not yet measured, or a stand-in for a file that could
    // not be read, is not).
    bool hasMeasuredSourceSize() const { return m_sourceSize != QSizeF(0, 0) && !m_sourceSizeSubstituted; }
    void ensureSourceSize();
    // The same for many images, their files read side by side on several threads. Called on
    // the thread the images belong to; it returns once every one is measured.
    static void ensureSourceSizes(const QList<std::shared_ptr<VTImage>> &images);

    // Texts.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString imageDescription() const { return m_imageDescription; }
    void setImageDescription(const QString &imageDescription);
    QString linkURL() const { return m_linkURL; }
    void setLinkURL(const QString &linkURL);

    // Framings. The one-argument setters are the user's own changes; the two-argument forms with
    // `fromALinkedProperty` true are the copies made to the linked twin, which register an
    // unnamed step and copy nothing further.
    double thumbZoom() const override { return m_thumbZoom; }
    void setThumbZoom(double zoom) override { setThumbZoom(zoom, false); }
    void setThumbZoom(double zoom, bool fromALinkedProperty);
    QPointF thumbOffset() const override { return m_thumbOffset; }
    void setThumbOffset(QPointF offset) override { setThumbOffset(offset, false); }
    void setThumbOffset(QPointF offset, bool fromALinkedProperty);
    qint64 thumbRotation() const override { return m_thumbRotation; }
    void setThumbRotation(qint64 rotation) override { setThumbRotation(rotation, false); }
    void setThumbRotation(qint64 rotation, bool fromALinkedProperty);
    QSizeF thumbCrop() const override { return m_thumbCrop; }
    void setThumbCrop(QSizeF crop) override { setThumbCrop(crop, false); }
    void setThumbCrop(QSizeF crop, bool fromALinkedProperty);

    double largeZoom() const override { return m_largeZoom; }
    void setLargeZoom(double zoom) override { setLargeZoom(zoom, false); }
    void setLargeZoom(double zoom, bool fromALinkedProperty);
    QPointF largeOffset() const override { return m_largeOffset; }
    void setLargeOffset(QPointF offset) override { setLargeOffset(offset, false); }
    void setLargeOffset(QPointF offset, bool fromALinkedProperty);
    qint64 largeRotation() const override { return m_largeRotation; }
    void setLargeRotation(qint64 rotation) override { setLargeRotation(rotation, false); }
    void setLargeRotation(qint64 rotation, bool fromALinkedProperty);
    QSizeF largeCrop() const override { return m_largeCrop; }
    void setLargeCrop(QSizeF crop) override { setLargeCrop(crop, false); }
    void setLargeCrop(QSizeF crop, bool fromALinkedProperty);

    Framing thumbFraming() const { return {m_thumbZoom, m_thumbOffset, m_thumbRotation, m_thumbCrop}; }
    Framing largeFraming() const { return {m_largeZoom, m_largeOffset, m_largeRotation, m_largeCrop}; }

    // 0 copies the thumbnail framing to the large image, 1 the other way; other values do
    // nothing. Goes through the plain setters, so each copied value is undoable and posted; a
    // value both framings already share is left alone.
    void syncThumbAndImagePropertiesInDirection(qint64 direction);

    // Document and posting.
    VTDocument *document() const { return m_document.data(); }
    // With a document whose framings are linked, the document brings the large framing in line.
    void setDocument(VTDocument *document);
    VTUndoManager *undoManager() const;
    bool thumbAndImagePropertiesLinked() const;
    bool shouldPostNotifications() const { return m_shouldPostNotifications; }
    void setShouldPostNotifications(bool shouldPost) { m_shouldPostNotifications = shouldPost; }

signals:
    void fileBookmarkChanged();
    void filePathChanged();
    void fileStatusChanged();
    void sourceSizeChanged();
    void titleChanged();
    void imageDescriptionChanged();
    void linkURLChanged();
    void thumbZoomChanged();
    void thumbOffsetChanged();
    void thumbRotationChanged();
    void thumbCropChanged();
    void largeZoomChanged();
    void largeOffsetChanged();
    void largeRotationChanged();
    void largeCropChanged();

public:
    void addLinkChangeHandler(const QObject *link, VTLinkableItem::ChangeHandler handler) override;
    void removeLinkChangeHandler(const QObject *link) override;

private:
    // Emits `changed` and tells the links following the image.
    void announce(void (VTImage::*changed)());
    template <typename T>
    void setGeometry(T VTImage::*member, T value, bool fromALinkedProperty, const VTImageUndoableKey &key,
                     void (VTImage::*changed)(), void (VTImage::*twinSetter)(T, bool));
    void setText(QString VTImage::*member, const QString &value, const VTImageUndoableKey &key,
                 void (VTImage::*changed)());

    VTImage(std::shared_ptr<VTSecurityBookmark> fileBookmark, const QString &filePath, const QString &title,
            const QString &description, const QString &linkURL, const Framing &thumb, const Framing &large);

    void registerUndoSetValue(const QString &key, const QVariant &oldValue);
    void nameUndoAction(const VTImageUndoableKey &key);
    void postImageChangedNotification(const QString &changeType, const QVariant &oldValue,
                                      const QVariant &newValue);
    void storeFileStatus(VTImageFileStatus fileStatus);
    void setSourceSize(QSizeF size);
    void storeMeasuredSourceSize(QSizeF measured);
    // Stores the size known for the file when its bookmark was made, if any; true when it did.
    bool takeKnownSourceSize();
    void remeasureSubstitutedSourceSize();

    QList<std::pair<const QObject *, VTLinkableItem::ChangeHandler>> m_linkChangeHandlers;
    std::shared_ptr<VTSecurityBookmark> m_fileBookmark;
    QString m_filePath;
    VTImageFileStatus m_fileStatus = VTImageFileStatusFound;
    QSizeF m_sourceSize{0, 0};
    bool m_sourceSizeSubstituted = false;

    QString m_title;
    QString m_imageDescription;
    QString m_linkURL;

    double m_thumbZoom = 1.0;
    QPointF m_thumbOffset;
    qint64 m_thumbRotation = 0;
    QSizeF m_thumbCrop{0, 0};
    double m_largeZoom = 1.0;
    QPointF m_largeOffset;
    qint64 m_largeRotation = 0;
    QSizeF m_largeCrop{0, 0};

    QPointer<VTDocument> m_document;
    bool m_shouldPostNotifications = false;
};
