/*
 * Holds one image of a gallery: its texts, its thumbnail and large framings, its file's bookmark
 * and path, and its pixel size. Text and geometry setters register the old value for undo, store
 * the new one, run announce() for the signal and the link handlers, then post a notification; undo
 * and posting need a document. While the document links the framings, a geometry setter also sets
 * its twin. Looking up the file through the bookmark refreshes status and path. Sizes are measured
 * on demand, with a substitute for a file that cannot be measured, replaced once the file can be
 * read again.
 */
#include "model/VTImage.h"

#include "model/VTDocument.h"
#include "model/VTFileUtilities.h"
#include "model/VTFileWork.h"
#include "model/VTPropertyChange.h"
#include "model/VTSecurityBookmarkCoding.h"
#include "model/VTTildePaths.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"
#include "platform/VTValue.h"

#include <QMetaMethod>
#include <QHash>

#include <vector>

// What an undoable setter is known by: its key, the name of its undo step and its change type.
struct VTImageUndoableKey {
    QString key;
    // Also the key of the name cache in nameUndoAction(), so two setters sharing it would show the
    // same step name.
    QString actionNameKey;
    QString actionNameDefault;
    QString changeType;
};

namespace {

const VTImageUndoableKey TitleSetter{QStringLiteral("title"), QStringLiteral("image.changeTitleActionName"),
                                  QStringLiteral("Change Title"), VTImagePropertyChangeTypeTitle};
const VTImageUndoableKey DescriptionSetter{QStringLiteral("imageDescription"),
                                        QStringLiteral("image.changeDescriptionActionName"),
                                        QStringLiteral("Change Description"), VTImagePropertyChangeTypeDescription};
const VTImageUndoableKey LinkURLSetter{QStringLiteral("linkURL"), QStringLiteral("image.changeLinkURLActionName"),
                                    QStringLiteral("Change Link URL"), VTImagePropertyChangeTypeLinkURL};
const VTImageUndoableKey ThumbZoomSetter{QStringLiteral("thumbZoom"), QStringLiteral("image.changeThumbZoomActionName"),
                                      QStringLiteral("Change Thumbnail Zoom"), VTImagePropertyChangeTypeThumbZoom};
const VTImageUndoableKey ThumbOffsetSetter{QStringLiteral("thumbOffset"),
                                        QStringLiteral("image.changeThumbOffsetActionName"),
                                        QStringLiteral("Change Thumbnail Offset"), VTImagePropertyChangeTypeThumbOffset};
const VTImageUndoableKey ThumbRotationSetter{QStringLiteral("thumbRotation"),
                                          QStringLiteral("image.changeThumbRotationActionName"),
                                          QStringLiteral("Change Thumbnail Rotation"),
                                          VTImagePropertyChangeTypeThumbRotation};
const VTImageUndoableKey ThumbCropSetter{QStringLiteral("thumbCrop"), QStringLiteral("image.changeThumbCropActionName"),
                                      QStringLiteral("Change Thumbnail Cropping"), VTImagePropertyChangeTypeThumbCrop};
const VTImageUndoableKey LargeZoomSetter{QStringLiteral("largeZoom"), QStringLiteral("image.changeLargeZoomActionName"),
                                      QStringLiteral("Change Image Zoom"), VTImagePropertyChangeTypeLargeZoom};
const VTImageUndoableKey LargeOffsetSetter{QStringLiteral("largeOffset"),
                                        QStringLiteral("image.changeLargeOffsetActionName"),
                                        QStringLiteral("Change Image Offset"), VTImagePropertyChangeTypeLargeOffset};
const VTImageUndoableKey LargeRotationSetter{QStringLiteral("largeRotation"),
                                          QStringLiteral("image.changeLargeRotationActionName"),
                                          QStringLiteral("Change Image Rotation"),
                                          VTImagePropertyChangeTypeLargeRotation};
const VTImageUndoableKey LargeCropSetter{QStringLiteral("largeCrop"), QStringLiteral("image.changeLargeCropActionName"),
                                      QStringLiteral("Change Image Cropping"), VTImagePropertyChangeTypeLargeCrop};
const VTImageUndoableKey FileBookmarkSetter{QStringLiteral("fileBookmark"),
                                         QStringLiteral("image.changeFileBookmarkActionName"),
                                         QStringLiteral("Change Image File"), VTImagePropertyChangeTypeFileBookmark};

// Values as undo steps and notifications carry them: zooms as 32-bit floats.
QVariant boxed(double zoom) { return VTValue::fromFloat(float(zoom)); }
QVariant boxed(QPointF offset) { return VTValue::fromPoint(offset); }
QVariant boxed(qint64 rotation) { return VTValue::fromInteger(rotation); }
QVariant boxed(QSizeF crop) { return VTValue::fromSize(crop); }

// A null text travels as the null value while an empty one stays a string, so a listener can tell
// the two apart.
QVariant boxedText(const QString &text) { return text.isNull() ? VTValue::null() : QVariant(text); }

// An absent bookmark travels as the null value, not as a variant holding an empty pointer.
QVariant boxedBookmark(const std::shared_ptr<VTSecurityBookmark> &bookmark)
{
    return bookmark ? QVariant::fromValue(bookmark) : VTValue::null();
}

// Exact equality: Qt's own comparison of points and sizes allows a small difference.
bool sameValue(double a, double b) { return a == b; }
// One overload per framing type, so that the generic lambda in
// syncThumbAndImagePropertiesInDirection() finds the exact comparison for each property.
bool sameValue(qint64 a, qint64 b) { return a == b; }
bool sameValue(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }
bool sameValue(QSizeF a, QSizeF b) { return a.width() == b.width() && a.height() == b.height(); }

// A zoom of exactly 0 means "never set" and is kept as 1.0; everything else is stored as given.
double stored(double zoom) { return zoom == 0.0 ? 1.0 : zoom; }
// For a zoom the plain overload above wins over this template, so offsets, rotations and crops are
// what comes here.
template <typename T>
T stored(T value)
{
    return value;
}

std::shared_ptr<VTSecurityBookmark> bookmarkForPath(const QString &filePath)
{
    if (filePath.isEmpty())
        return nullptr;
    return VTSecurityBookmark::withSecurityURL(QUrl::fromLocalFile(filePath));
}

// Stands in for an image that cannot be measured, so layouts never divide by zero.
const QSizeF SubstituteSourceSize(100, 100);

// Initialising this constant is what registers createWithCoder() under the archive's class name.
// Nothing reads the value itself, hence maybe_unused.
[[maybe_unused]] const bool registered = [] {
    VTCodingRegistry::registerClass({QStringLiteral("VTImage"), QStringLiteral("NSObject")},
                                    [](VTKeyedUnarchiver &coder) -> VTCodingPtr { return VTImage::createWithCoder(coder); });
    return true;
}();

const QStringList StringClass{QStringLiteral("NSString")};

// A crop that is absent, of the wrong kind or negative reads as no crop.
QSizeF decodedCrop(VTKeyedUnarchiver &coder, const QString &key)
{
    // isValid() asks for two sides of zero or more: (-1, 200) becomes (0, 0) here, while (0, 200)
    // passes and is dropped later by drawable() in createWithCoder().
    const QSizeF size = coder.decodeSize(key);
    return size.isValid() ? size : QSizeF(0, 0);
}

QString decodedLink(VTKeyedUnarchiver &coder)
{
    // Older documents stored the link as a URL object.
    const QVariant link = coder.decodeObjectOfClasses(VTImage::LinkURLKey, {QStringLiteral("NSString"), QStringLiteral("NSURL")});
    // A URL object is turned into its percent-encoded text, so a space in it is kept as %20.
    if (link.metaType() == QMetaType::fromType<QUrl>())
        return link.toUrl().toString(QUrl::FullyEncoded);
    return link.toString();
}

QString decodedFilePath(VTKeyedUnarchiver &coder)
{
    const QString path = coder.decodeObjectOfClasses(VTImage::FilePathKey, StringClass).toString();
    if (path.startsWith(QLatin1Char('~')))
        return VTTildePaths::stringByExpandingTildeInNonSandboxedPath(path);
    return path;
}

} // namespace

// Creating

VTImage::VTImage(std::shared_ptr<VTSecurityBookmark> fileBookmark, const QString &filePath, const QString &title,
                 const QString &description, const QString &linkURL, const Framing &thumb, const Framing &large)
{
    // Posting is off and there is no document yet: none of these registers undo or posts.
    setFileBookmark(std::move(fileBookmark));
    // setFileBookmark() has already set the path if the bookmark led to a file, and that path
    // wins. The given one is the fallback that lets an image whose file is missing still tell
    // where it was.
    if (m_filePath.isNull())
        m_filePath = filePath;
    setTitle(title);
    setImageDescription(description);
    setLinkURL(linkURL);
    // With no document the framings count as unlinked, so setting the thumbnail's values does not
    // touch the large ones and the order of these calls is free. Going through the setter also
    // turns a zoom of 0 into 1.0.
    setThumbZoom(thumb.zoom);
    setThumbOffset(thumb.offset);
    setThumbRotation(thumb.rotation);
    setThumbCrop(thumb.crop);
    setLargeZoom(large.zoom);
    setLargeOffset(large.offset);
    setLargeRotation(large.rotation);
    setLargeCrop(large.crop);
    // Switched on last, so that building an image posts nothing. Later changes still need a
    // document before anything is posted.
    m_shouldPostNotifications = true;
    m_document = nullptr;
}

VTImage::~VTImage() = default;

std::shared_ptr<VTImage> VTImage::create(std::shared_ptr<VTSecurityBookmark> fileBookmark, const QString &filePath,
                                         const QString &title, const QString &description, const QString &linkURL,
                                         const Framing &thumb, const Framing &large)
{
    // The image must be owned by a shared_ptr from the start: registerUndoSetValue() relies on
    // weak_from_this() to keep it alive in undo steps.
    return std::shared_ptr<VTImage>(
        new VTImage(std::move(fileBookmark), filePath, title, description, linkURL, thumb, large));
}

std::shared_ptr<VTImage> VTImage::create(std::shared_ptr<VTSecurityBookmark> fileBookmark, const QString &title)
{
    return create(std::move(fileBookmark), QString(), title, QString(), QString(), Framing(), Framing());
}

std::shared_ptr<VTImage> VTImage::createWithFilePath(const QString &filePath, const QString &title)
{
    return create(bookmarkForPath(filePath), title);
}

std::shared_ptr<VTImage> VTImage::createWithFilePath(const QString &filePath, const QString &title,
                                                     const QString &description, const QString &linkURL,
                                                     const Framing &thumb, const Framing &large)
{
    // The path goes along with the bookmark made from it, so it is kept even when the bookmark
    // leads to no file.
    return create(bookmarkForPath(filePath), filePath, title, description, linkURL, thumb, large);
}

// The copy is built by create() like a new image: it has no document and no link handlers, its
// file is looked up again, and the measured source size is not carried over.
std::shared_ptr<VTImage> VTImage::copy() const
{
    // The bookmark object is shared on purpose: both images refer to the same file.
    return create(m_fileBookmark, m_filePath, m_title, m_imageDescription, m_linkURL, thumbFraming(),
                  largeFraming());
}

// Archiving

void VTImage::encodeWithCoder(VTKeyedArchiver &coder) const
{
    // Looking for the file brings status, path and the bookmark's cached URL up to date.
    const_cast<VTImage *>(this)->fileURL();

    // Written after the lookup above, which may still change m_filePath when the bookmark leads to
    // another place than the one remembered.
    coder.encodeObject(VTSecurityBookmarkCoding::toValue(m_fileBookmark), BookmarkKey);
    // The bookmark and the path are handed to the coder even when absent. The three texts below
    // are left out when null, while an empty text is written.
    coder.encodeObject(m_filePath.isNull() ? QVariant() : QVariant(m_filePath), FilePathKey);
    if (!m_title.isNull())
        coder.encodeObject(m_title, TitleKey);
    if (!m_imageDescription.isNull())
        coder.encodeObject(m_imageDescription, DescriptionKey);
    if (!m_linkURL.isNull())
        coder.encodeObject(m_linkURL, LinkURLKey);
    // Zooms are doubles in memory but single precision in the archive: 1.1 is written as the
    // nearest float, about 1.10000002.
    coder.encodeFloat(float(m_thumbZoom), ThumbZoomKey);
    coder.encodePoint(m_thumbOffset, ThumbOffsetKey);
    coder.encodeInteger(m_thumbRotation, ThumbRotationKey);
    coder.encodeSize(m_thumbCrop, ThumbCropKey);
    coder.encodeFloat(float(m_largeZoom), LargeZoomKey);
    // Unlike the thumbnail offset, the large offset has always been stored as a value object.
    coder.encodeObject(VTValue::fromPoint(m_largeOffset), LargeOffsetKey);
    coder.encodeInteger(m_largeRotation, LargeRotationKey);
    coder.encodeSize(m_largeCrop, LargeCropKey);
}

std::shared_ptr<VTImage> VTImage::createWithCoder(VTKeyedUnarchiver &coder)
{
    const QString link = decodedLink(coder);
    const QString filePath = decodedFilePath(coder);
    std::shared_ptr<VTSecurityBookmark> bookmark = VTSecurityBookmarkCoding::bookmarkOf(
        coder.decodeObjectOfClasses(BookmarkKey, {VTSecurityBookmarkCoding::ClassName}));
    const QString title = coder.decodeObjectOfClasses(TitleKey, StringClass).toString();
    const QString description = coder.decodeObjectOfClasses(DescriptionKey, StringClass).toString();
    // A zoom decoded as 0 stays 0 through drawable() and becomes 1.0 when the constructor's setter
    // stores it.
    const Framing thumb{coder.decodeFloat(ThumbZoomKey), coder.decodePoint(ThumbOffsetKey),
                        coder.decodeInteger(ThumbRotationKey), decodedCrop(coder, ThumbCropKey)};
    // Read as an object, to match the way encodeWithCoder() writes it. Anything that is not a
    // point gives no offset.
    const QVariant largeOffset = coder.decodeObjectOfClasses(LargeOffsetKey, {QStringLiteral("NSValue")});
    const Framing large{coder.decodeFloat(LargeZoomKey),
                        largeOffset.metaType() == QMetaType::fromType<QPointF>() ? largeOffset.toPointF() : QPointF(),
                        coder.decodeInteger(LargeRotationKey), decodedCrop(coder, LargeCropKey)};
    // Asked once after all keys have been read, so a failure in any of them gives a null pointer,
    // not a half-read image.
    if (coder.hasFailed())
        return nullptr;
    // A damaged file or another program may have stored anything a number can hold.
    return create(std::move(bookmark), filePath, title, description, link, thumb.drawable(), large.drawable());
}

// Document

void VTImage::setDocument(VTDocument *document)
{
    // Stored before the sync, so that setters run by it already find the undo manager and the
    // document to post for. A null document detaches the image: from then on changes are neither
    // undoable nor posted.
    m_document = document;
    if (document && document->thumbAndImagePropertiesLinked())
        document->syncThumbAndLargePropertiesForImage(*this);
}

// Null without a document; the setters take that as the sign to record no undo step.
VTUndoManager *VTImage::undoManager() const
{
    return m_document ? m_document->undoManager() : nullptr;
}

bool VTImage::thumbAndImagePropertiesLinked() const
{
    // An image without a document counts as unlinked, so its two framings change independently.
    return m_document && m_document->thumbAndImagePropertiesLinked();
}

// Records the value an undo is to put back, so setters must call it before they store the new one.
// An image owned by a shared_ptr is passed as a pointer to its QObject part that shares that
// ownership; one without an owner is passed as a bare pointer, which does not keep it alive.
void VTImage::registerUndoSetValue(const QString &key, const QVariant &oldValue)
{
    VTUndoManager *undo = undoManager();
    if (!undo)
        return;
    // Through a shared_ptr the step keeps the image alive after it left its collection.
    if (std::shared_ptr<VTImage> self = weak_from_this().lock())
        undo->registerUndoSetValue(std::shared_ptr<QObject>(self, self.get()), key, oldValue);
    else
        undo->registerUndoSetValue(this, key, oldValue);
}

void VTImage::nameUndoAction(const VTImageUndoableKey &key)
{
    // Every setter names its step, thousands of times in one command over a large gallery, so
    // each name is looked up once. Only images with a document name steps: the GUI thread's.
    static QHash<QString, QString> localizedNames;
    // Tested before the cache is touched: the cache has no lock, and an image without a document
    // never gets to it.
    VTUndoManager *undo = undoManager();
    if (!undo)
        return;
    // A name is looked up at its first use and then kept until the program ends.
    auto name = localizedNames.constFind(key.actionNameKey);
    if (name == localizedNames.cend())
        name = localizedNames.insert(key.actionNameKey, VTLocalizedString(key.actionNameKey, key.actionNameDefault));
    undo->setActionName(*name);
}

void VTImage::postImageChangedNotification(const QString &changeType, const QVariant &oldValue,
                                           const QVariant &newValue)
{
    // Without a document nothing is posted, even when m_shouldPostNotifications is on.
    VTDocument *document = m_document.data();
    if (!document)
        return;
    // Old and new value, document and change type are in each post; the image itself is the
    // sender.
    const QVariantMap userInfo{
        {VTPropertyChangeOldKey, VTValue::orNull(oldValue)},
        {VTPropertyChangeNewKey, VTValue::orNull(newValue)},
        {VTPropertyChangeDocumentKey, QVariant::fromValue(document)},
        {VTPropertyChangeTypeKey, changeType},
    };
    VTNotificationCenter::defaultCenter().post(VTPrivateImagePropertyChangedNotification, this, userInfo);
}

// Links

void VTImage::addLinkChangeHandler(const QObject *link, VTLinkableItem::ChangeHandler handler)
{
    // Handlers run in the order they were added. The same link may be added more than once; the
    // pointer serves here just as a mark to compare.
    m_linkChangeHandlers.append({link, std::move(handler)});
}

void VTImage::removeLinkChangeHandler(const QObject *link)
{
    // Drops all entries of the link, and does nothing when there are none.
    m_linkChangeHandlers.removeIf([link](const auto &entry) { return entry.first == link; });
}

void VTImage::announce(void (VTImage::*changed)())
{
    // The signal goes out first, then the handlers get the signal's method index, by which one
    // handler can tell the properties apart.
    emit(this->*changed)();
    if (m_linkChangeHandlers.isEmpty())
        return;
    // Looked up after the test above, so that images without links are spared the search in the
    // meta-object.
    const int signalIndex = QMetaMethod::fromSignal(changed).methodIndex();
    // By position and on a copy of the handler: a handler may end another link meanwhile.
    for (qsizetype i = 0; i < m_linkChangeHandlers.size(); ++i) {
        // The size is read anew in each round, so the position stays in range when an earlier
        // handler has removed entries.
        const VTLinkableItem::ChangeHandler handler = m_linkChangeHandlers.at(i).second;
        handler(signalIndex);
    }
}

// Texts

void VTImage::setText(QString VTImage::*member, const QString &value, const VTImageUndoableKey &key,
                      void (VTImage::*changed)())
{
    // Kept before the store, since both the undo step and the notification need it. An equal text
    // is not filtered out: setting the same title again registers a step and announces a change
    // like any other.
    const QString oldValue = this->*member;
    if (undoManager()) {
        // Here a null text stays a null string inside the variant, unlike in the notification
        // below, so the undo step carries a value of the property's own type.
        registerUndoSetValue(key.key, QVariant(oldValue));
        nameUndoAction(key);
    }
    // Stored before announcing, so that signal receivers and link handlers read the new text.
    this->*member = value;
    announce(changed);
    if (m_shouldPostNotifications)
        postImageChangedNotification(key.changeType, boxedText(oldValue), boxedText(value));
}

void VTImage::setTitle(const QString &title)
{
    setText(&VTImage::m_title, title, TitleSetter, &VTImage::titleChanged);
}

void VTImage::setImageDescription(const QString &imageDescription)
{
    setText(&VTImage::m_imageDescription, imageDescription, DescriptionSetter, &VTImage::imageDescriptionChanged);
}

void VTImage::setLinkURL(const QString &linkURL)
{
    setText(&VTImage::m_linkURL, linkURL, LinkURLSetter, &VTImage::linkURLChanged);
}

// Framings

template <typename T>
void VTImage::setGeometry(T VTImage::*member, T value, bool fromALinkedProperty, const VTImageUndoableKey &key,
                          void (VTImage::*changed)(), void (VTImage::*twinSetter)(T, bool))
{
    // Shared body of the eight framing setters. Example with linked framings: setThumbZoom(2.0)
    // stores 2.0, announces thumbZoomChanged and calls setLargeZoom(2.0, true). That call stores
    // and announces the large zoom and ends there, because its flag says it came from the twin;
    // without the flag the two setters would call each other without end.
    const T oldValue = this->*member;
    VTUndoManager *undo = undoManager();
    if (undo) {
        // Runs for the twin too: one change to linked framings registers two steps, the old value
        // of each framing.
        registerUndoSetValue(key.key, boxed(oldValue));
        // The twin's step belongs to the user's change and goes under its name.
        if (!fromALinkedProperty)
            nameUndoAction(key);
    }
    // The notification and the twin get the value as stored, not as given: a zoom of 0 reaches
    // both as 1.0.
    this->*member = stored(value);
    // The twin has not been set yet at this point, so a receiver may briefly see two linked
    // framings that differ.
    announce(changed);
    if (m_shouldPostNotifications)
        postImageChangedNotification(key.changeType, boxed(oldValue), boxed(this->*member));
    // An undo or redo replays the twin's own step; copying again would register it twice.
    if (thumbAndImagePropertiesLinked() && !fromALinkedProperty && !(undo && (undo->isUndoing() || undo->isRedoing())))
        (this->*twinSetter)(this->*member, true);
}

void VTImage::setThumbZoom(double zoom, bool fromALinkedProperty)
{
    // The cast picks the setter that takes the linked flag; a form without it exists as well,
    // which syncThumbAndImagePropertiesInDirection() uses.
    setGeometry(&VTImage::m_thumbZoom, zoom, fromALinkedProperty, ThumbZoomSetter, &VTImage::thumbZoomChanged,
                static_cast<void (VTImage::*)(double, bool)>(&VTImage::setLargeZoom));
}

void VTImage::setThumbOffset(QPointF offset, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_thumbOffset, offset, fromALinkedProperty, ThumbOffsetSetter, &VTImage::thumbOffsetChanged,
                static_cast<void (VTImage::*)(QPointF, bool)>(&VTImage::setLargeOffset));
}

void VTImage::setThumbRotation(qint64 rotation, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_thumbRotation, rotation, fromALinkedProperty, ThumbRotationSetter,
                &VTImage::thumbRotationChanged,
                static_cast<void (VTImage::*)(qint64, bool)>(&VTImage::setLargeRotation));
}

void VTImage::setThumbCrop(QSizeF crop, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_thumbCrop, crop, fromALinkedProperty, ThumbCropSetter, &VTImage::thumbCropChanged,
                static_cast<void (VTImage::*)(QSizeF, bool)>(&VTImage::setLargeCrop));
}

void VTImage::setLargeZoom(double zoom, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_largeZoom, zoom, fromALinkedProperty, LargeZoomSetter, &VTImage::largeZoomChanged,
                static_cast<void (VTImage::*)(double, bool)>(&VTImage::setThumbZoom));
}

void VTImage::setLargeOffset(QPointF offset, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_largeOffset, offset, fromALinkedProperty, LargeOffsetSetter, &VTImage::largeOffsetChanged,
                static_cast<void (VTImage::*)(QPointF, bool)>(&VTImage::setThumbOffset));
}

void VTImage::setLargeRotation(qint64 rotation, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_largeRotation, rotation, fromALinkedProperty, LargeRotationSetter,
                &VTImage::largeRotationChanged,
                static_cast<void (VTImage::*)(qint64, bool)>(&VTImage::setThumbRotation));
}

void VTImage::setLargeCrop(QSizeF crop, bool fromALinkedProperty)
{
    setGeometry(&VTImage::m_largeCrop, crop, fromALinkedProperty, LargeCropSetter, &VTImage::largeCropChanged,
                static_cast<void (VTImage::*)(QSizeF, bool)>(&VTImage::setThumbCrop));
}

void VTImage::syncThumbAndImagePropertiesInDirection(qint64 direction)
{
    // A value the other framing already has is not set again: a theme change syncs every image
    // of the gallery, and each set is an undo step and a change for the preview.
    const auto copy = [this](const auto &from, const auto &to, auto setter) {
        // Each property is compared by itself: framings that differ in their offset alone get one
        // call, to the offset's setter.
        if (!sameValue(from, to))
            (this->*setter)(from);
    };
    using Zoom = void (VTImage::*)(double);
    using Offset = void (VTImage::*)(QPointF);
    using Rotation = void (VTImage::*)(qint64);
    using Crop = void (VTImage::*)(QSizeF);
    // 0 copies the thumbnail's framing to the large image, 1 copies the large image's framing to
    // the thumbnail. Any other direction changes nothing.
    if (direction == 0) {
        copy(m_thumbZoom, m_largeZoom, Zoom(&VTImage::setLargeZoom));
        copy(m_thumbOffset, m_largeOffset, Offset(&VTImage::setLargeOffset));
        copy(m_thumbRotation, m_largeRotation, Rotation(&VTImage::setLargeRotation));
        copy(m_thumbCrop, m_largeCrop, Crop(&VTImage::setLargeCrop));
    } else if (direction == 1) {
        copy(m_largeZoom, m_thumbZoom, Zoom(&VTImage::setThumbZoom));
        copy(m_largeOffset, m_thumbOffset, Offset(&VTImage::setThumbOffset));
        copy(m_largeRotation, m_thumbRotation, Rotation(&VTImage::setThumbRotation));
        copy(m_largeCrop, m_thumbCrop, Crop(&VTImage::setThumbCrop));
    }
}

// File

void VTImage::setFileBookmark(std::shared_ptr<VTSecurityBookmark> fileBookmark)
{
    // The old bookmark is registered as a shared_ptr even when it is null, so an undo can also
    // bring back the state without a bookmark.
    if (undoManager()) {
        registerUndoSetValue(FileBookmarkSetter.key, QVariant::fromValue(m_fileBookmark));
        nameUndoAction(FileBookmarkSetter);
    }
    // Holds on to the old bookmark past the assignment below, for the comparison and the
    // notification.
    const std::shared_ptr<VTSecurityBookmark> oldBookmark = m_fileBookmark;
    const VTImageFileStatus oldStatus = m_fileStatus;
    m_fileBookmark = std::move(fileBookmark);
    // Missing until proven otherwise: no bookmark, or one that gives an empty URL, leaves it so.
    VTImageFileStatus status = VTImageFileStatusMissing;
    if (m_fileBookmark) {
        const QUrl url = m_fileBookmark->securityURL();
        if (!url.isEmpty()) {
            // The path is replaced only when the bookmark gives a URL, so an image whose file is
            // gone keeps its last known path. It is set before fileBookmarkChanged goes out, so
            // receivers of that signal see the new path; the new status follows later.
            setFilePath(url.path());
            status = VTImageFileStatusFound;
        }
    }
    announce(&VTImage::fileBookmarkChanged);
    // Compares the objects, not the files: a second bookmark object for the same file counts as a
    // change. Setting the same object again posts no bookmark change but still refreshes path and
    // status.
    const bool bookmarkChanged = oldBookmark != m_fileBookmark;
    if (bookmarkChanged && m_shouldPostNotifications)
        postImageChangedNotification(VTImagePropertyChangeTypeFileBookmark, boxedBookmark(oldBookmark),
                                     boxedBookmark(m_fileBookmark));
    // Not setFileStatus(), which would start a remeasure by its own, narrower rule; the test below
    // decides that once for both reasons.
    storeFileStatus(status);
    // Another bookmark, or the same one whose file has come back, may now give a real size where a
    // substitute stands.
    if (bookmarkChanged || (oldStatus == VTImageFileStatusMissing && status == VTImageFileStatusFound))
        remeasureSubstitutedSourceSize();
}

// No undo step and no notification here: this path follows the bookmark, whose own change is what
// gets recorded and posted.
void VTImage::setFilePath(const QString &filePath)
{
    m_filePath = filePath;
    announce(&VTImage::filePathChanged);
}

void VTImage::setFileStatus(VTImageFileStatus fileStatus)
{
    // Read first, because storeFileStatus() overwrites it. Just the step from missing to found can
    // call for a new measurement.
    const VTImageFileStatus oldStatus = m_fileStatus;
    storeFileStatus(fileStatus);
    if (oldStatus == VTImageFileStatusMissing && fileStatus == VTImageFileStatusFound)
        remeasureSubstitutedSourceSize();
}

// Announces and posts even when the status stays the same, which is why fileURL() compares before
// it sets one.
void VTImage::storeFileStatus(VTImageFileStatus fileStatus)
{
    const VTImageFileStatus oldStatus = m_fileStatus;
    m_fileStatus = fileStatus;
    announce(&VTImage::fileStatusChanged);
    if (m_shouldPostNotifications)
        postImageChangedNotification(VTImagePropertyChangeTypeFileStatus, VTValue::fromInteger(qint64(oldStatus)),
                                     VTValue::fromInteger(qint64(fileStatus)));
}

// Asks the bookmark for the file on each call and brings status and path in line with the answer.
// While nothing has changed it sets nothing, so repeated calls send no signals. When a missing
// file is found again, the status change may also measure its size.
QUrl VTImage::fileURL()
{
    const QUrl url = m_fileBookmark ? m_fileBookmark->securityURL() : QUrl();
    if (url.isEmpty()) {
        if (m_fileStatus != VTImageFileStatusMissing)
            setFileStatus(VTImageFileStatusMissing);
        // The remembered path is left as it was, so it can still name the place where the file
        // used to be.
        return {};
    }
    if (m_fileStatus != VTImageFileStatusFound)
        setFileStatus(VTImageFileStatusFound);
    updateFilePathIfNeededUsingURL(url);
    return url;
}

// Takes the URL the bookmark has cached and leaves the file status alone, so unlike fileURL() it
// never leads to a new measurement. The path is still brought up to date.
QUrl VTImage::cachedFileURL()
{
    if (!m_fileBookmark)
        return {};
    const QUrl url = m_fileBookmark->cachedURL();
    updateFilePathIfNeededUsingURL(url);
    return url;
}

void VTImage::updateFilePathIfNeededUsingURL(const QUrl &url)
{
    // An empty URL must not wipe out the last known path.
    if (url.isEmpty())
        return;
    const QString path = url.path();
    // An unchanged path is not set again, which spares receivers a filePathChanged at each lookup.
    if (!path.isEmpty() && path != m_filePath)
        setFilePath(path);
}

// Source size

bool VTImage::takeKnownSourceSize()
{
    // A size the bookmark already knows saves reading the file. A known size that is empty counts
    // as an answer too: the substitute is stored and true returned, so the file is not tried
    // again.
    const std::optional<QSizeF> size = m_fileBookmark ? m_fileBookmark->knownPixelSize() : std::nullopt;
    if (!size)
        return false;
    storeMeasuredSourceSize(*size);
    return true;
}

void VTImage::ensureSourceSize()
{
    // A size of (0, 0) means not measured yet. A failed measurement stores the substitute, so the
    // next call ends here and does not read the unreadable file once more.
    if (m_sourceSize != QSizeF(0, 0) || takeKnownSourceSize())
        return;
    const QUrl url = m_fileBookmark ? m_fileBookmark->securityURL() : QUrl();
    // Reads the file on the calling thread; for many images ensureSourceSizes() shares that work
    // among threads. Without a URL the zero size leads to the substitute.
    storeMeasuredSourceSize(url.isEmpty() ? QSizeF(0, 0) : QLSPixelSizeOfImageAtURL(url));
}

void VTImage::ensureSourceSizes(const QList<std::shared_ptr<VTImage>> &images)
{
    // One image's work order: its URL is filled in before the threads start, its size by them. The
    // bare pointer holds because the caller's list owns the images throughout the call.
    struct Measurement {
        VTImage *image;
        QUrl url;
        QSizeF size;
    };
    std::vector<Measurement> measurements;
    for (const std::shared_ptr<VTImage> &image : images) {
        // Skips null entries and images already measured. Asking the bookmark comes last, as it
        // stores the size at once when it knows one.
        if (!image || image->m_sourceSize != QSizeF(0, 0) || image->takeKnownSourceSize())
            continue;
        // Bookmarks are asked here, on the calling thread, so the work below needs nothing of the
        // image itself.
        const QUrl url = image->m_fileBookmark ? image->m_fileBookmark->securityURL() : QUrl();
        measurements.push_back({image.get(), url, {}});
    }
    if (measurements.empty())
        return;
    // Returns once all elements are done, so the loop after it can read the sizes without a lock.
    VTDoFileWorkConcurrently(measurements, [](Measurement &measurement) {
        // An element without a URL keeps its default size of -1 x -1, which counts as empty below
        // and gives the image the 100 x 100 substitute.
        if (!measurement.url.isEmpty())
            measurement.size = QLSPixelSizeOfImageAtURL(measurement.url);
    });
    // Stored back on the calling thread, because storing emits signals and runs link handlers,
    // which the helper threads must not do.
    for (const Measurement &measurement : measurements)
        measurement.image->storeMeasuredSourceSize(measurement.size);
}

void VTImage::storeMeasuredSourceSize(QSizeF measured)
{
    // Empty means that either side is zero or less: 0 x 300 is replaced by 100 x 100, while 640 x
    // 480 is kept. The flag is set before the size is announced, so it already fits the size that
    // receivers see.
    m_sourceSizeSubstituted = measured.isEmpty();
    setSourceSize(m_sourceSizeSubstituted ? SubstituteSourceSize : measured);
}

void VTImage::remeasureSubstitutedSourceSize()
{
    // A substitute stood in for a file that could not be read; keeping it once the file is back
    // would frame the image with the wrong proportions for the rest of the session.
    if (!m_sourceSizeSubstituted)
        return;
    // Back to unmeasured, or ensureSourceSize() would return at its first test. The reset itself
    // is not announced; receivers hear of the newly stored size, which is the substitute again if
    // the file still cannot be read.
    m_sourceSize = QSizeF(0, 0);
    ensureSourceSize();
}

// Stores and announces the size, without an undo step or a notification. It leaves
// m_sourceSizeSubstituted as it is; storeMeasuredSourceSize() sets that flag first.
void VTImage::setSourceSize(QSizeF size)
{
    m_sourceSize = size;
    announce(&VTImage::sourceSizeChanged);
}
