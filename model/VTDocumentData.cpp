/*
 * Holds a gallery's images, theme and output settings, and reads, writes and copies them. create
 * and createWithCoder both build through make, which keeps posting off until the fields are
 * filled; setDocument then passes the document on to the images and the theme. The setters of the
 * output settings register undo, store, emit and post, while the scaling values follow the theme
 * document through bindings and register no undo. The flags m_readingData, m_changingTheme and
 * m_detached decide which of these steps run.
 */
#include "model/VTDocumentData.h"

#include "model/VTDocument.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTPropertyChange.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTBinding.h"
#include "platform/VTDeferredCall.h"
#include "platform/VTError.h"
#include "platform/VTException.h"
#include "platform/VTIndexSet.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"
#include "platform/VTValue.h"
#include "model/VTTheme.h"
#include "model/VTThemeCatalog.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace {

// The initialiser runs for its side effect: it registers the class name with createWithCoder as
// its factory while static objects are set up. The constant itself is not read.
[[maybe_unused]] const bool registered = [] {
    VTCodingRegistry::registerClass({QStringLiteral("VTDocumentData"), QStringLiteral("NSObject")},
                                    [](VTKeyedUnarchiver &coder) -> VTCodingPtr {
                                        return VTDocumentData::createWithCoder(coder);
                                    });
    return true;
}();

// Each name serves as a property name on both ends of a binding and in setProperty, so it has to
// match the property on this class as well as the one on the theme document.
const char *const ScalingKeys[] = {"thumbnailScaling", "imageScaling"};

bool answersScalingKey(const VTPlugInDocument &themeDocument, const char *key)
{
    // Every theme document answers imageScaling; thumbnailScaling is optional.
    if (qstrcmp(key, "thumbnailScaling") == 0)
        return themeDocument.answersOptionalOperation(VTPlugInDocument::ThumbnailScaling);
    return true;
}

VTError themeError(qint64 code, const QString &description)
{
    return VTError::withDescription(VTErrorDomain, code, description);
}

// Typed reads of the document's values: a value of another type reads as absent.
QString decodedString(VTKeyedUnarchiver &coder, const QString &key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

bool decodedBool(VTKeyedUnarchiver &coder, const QString &key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    // Any nonzero number is true; a string such as "1" is not a number here and reads as false.
    return VTValue::isNumber(value) && value.toDouble() != 0;
}

double decodedNumber(VTKeyedUnarchiver &coder, const QString &key)
{
    const QVariant value = coder.decodeObjectForKey(key);
    // The 0 for a missing value is not a usable scale or option; createWithCoder replaces it with
    // a default in both cases.
    return VTValue::isNumber(value) ? value.toDouble() : 0.0;
}

// Converting a double outside the target's range is undefined in C++, so values are clamped first:
// 3e9 becomes 2147483647. NaN fails every comparison and needs its own test; as 0 it ends up as
// the default option in createWithCoder.
qint32 toInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

bool isIdentifierCharacter(QChar c)
{
    // Compares against ASCII ranges on purpose of the rule: QChar::isLetter would also accept
    // letters such as "é".
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

// Creating

VTDocumentData::VTDocumentData() : m_themeCatalog(nullptr)
{
    // The default constructor only raises. Instances come from create, createWithCoder or copy,
    // which use the constructor that takes a Passkey and a catalog.
    VTException::invalidInitializerException(QStringLiteral("init"), QStringLiteral("VTDocumentData")).raise();
}

// Only the catalog's address is kept, and copy() passes the same catalog on, so it must outlive
// this object and its copies.
VTDocumentData::VTDocumentData(Passkey, const VTThemeCatalog &catalog) : m_themeCatalog(&catalog)
{
    m_sliderDidChange = new VTDeferredCall([this] { thumbOutputScaleSliderDidChange(); }, this);
}

VTDocumentData::~VTDocumentData() = default;

std::shared_ptr<VTDocumentData> VTDocumentData::create(std::shared_ptr<VTImageCollection> collection,
                                                       const QString &themeId, VTError *error,
                                                       const VTThemeCatalog *catalog)
{
    return create(std::move(collection), themeId, nullptr, Settings{}, error, catalog);
}

std::shared_ptr<VTDocumentData> VTDocumentData::create(std::shared_ptr<VTImageCollection> collection,
                                                       const QString &themeId,
                                                       std::shared_ptr<VTPlugInDocument> themeDocument,
                                                       const Settings &settings, VTError *error,
                                                       const VTThemeCatalog *catalog)
{
    return make(std::move(collection), themeId, std::move(themeDocument), settings, false, error,
                VTThemeCatalog::orDefault(catalog));
}

// Shared by create and createWithCoder. It returns null, with the error assigned, when no theme
// document can be had, and otherwise fills a new object through the ordinary setters. The settings
// therefore pass through the same checks as later edits, such as the one for the HTML id.
std::shared_ptr<VTDocumentData> VTDocumentData::make(std::shared_ptr<VTImageCollection> collection,
                                                     const QString &givenThemeId,
                                                     std::shared_ptr<VTPlugInDocument> themeDocument,
                                                     const Settings &settings, bool reading, VTError *error,
                                                     const VTThemeCatalog &catalog)
{
    QString themeId = givenThemeId;
    // An empty id picks the first theme in the catalog. With an empty catalog value(0) is an empty
    // string, and the lookup below fails. The error then depends on givenThemeId, because themeId
    // may have been replaced here: no theme installed at all, or the named one missing.
    if (themeId.isEmpty())
        themeId = catalog.themeIdentifiers().value(0);
    auto theme = std::make_shared<VTTheme>(themeId, std::move(themeDocument), catalog);
    // Without a theme document there is no preview, no settings and nothing to export.
    if (!theme->themeDocument()) {
        if (givenThemeId.isEmpty())
            VTError::assign(error, themeError(VTNoThemeInstalledError, VTLocalizedString(QStringLiteral("documentData.noThemeInstalled"),
                                                                      QStringLiteral("No theme is installed that can "
                                                                                     "be used for a gallery."))));
        else
            VTError::assign(error, themeError(VTThemeNotInstalledError, VTLocalizedString(QStringLiteral("documentData.themeNotInstalled"),
                                                                      QStringLiteral("The theme \u201c%1\u201d used by "
                                                                                     "this gallery is not installed."))
                                                        .arg(givenThemeId)));
        return nullptr;
    }

    auto data = std::make_shared<VTDocumentData>(Passkey{}, catalog);
    // Has to be set before setThemeData, which reads it to decide whether to bind the scaling
    // values now or leave that to createWithCoder.
    data->m_readingData = reading;
    // Posting is off and there is no document yet, so none of this registers undo or posts.
    data->setImageCollection(std::move(collection));
    data->setThemeData(std::move(theme));
    data->setThumbOutputScale(settings.thumbOutputScale);
    data->setHtmlOutputId(settings.htmlOutputId);
    data->setImagePassthrough(settings.imagePassthrough);
    data->setRemoveGeolocation(settings.removeGeolocation);
    data->setImageOptimiseForOption(settings.imageOptimiseForOption);
    data->setOpenLinksInNewWindow(settings.openLinksInNewWindow);
    // Comes after setImageCollection because it also switches posting on in m_imageCollection,
    // which must exist by then.
    data->setShouldPostNotifications(true);
    return data;
}

VTDocumentData::Settings VTDocumentData::settings() const
{
    // Filled by position, so the order must follow the fields of Settings. Swapping two of the
    // bool values would still compile.
    return {m_imagePassthrough, m_removeGeolocation,      m_htmlOutputId,
            m_openLinksInNewWindow, m_thumbOutputScale, m_imageOptimiseForOption};
}

// Builds a detached copy for an export. Images are rebuilt one by one from their values, the theme
// document is copied, and the plain settings are written straight to the fields, which skips undo,
// signals and notifications.
std::shared_ptr<VTDocumentData> VTDocumentData::copy() const
{
    // The copy is read on the export's thread while the live images are edited here: nothing
    // mutable may be shared, the bookmarks (which cache where the file was found) included.
    auto images = VTImageCollection::create();
    images->setShouldPostNotifications(false);
    VTImageCollection::Images copies;
    for (const std::shared_ptr<VTImage> &image : m_imageCollection->images()) {
        const std::shared_ptr<VTSecurityBookmark> bookmark = image->fileBookmark();
        copies.append(VTImage::create(bookmark ? bookmark->copy() : nullptr, image->filePath(), image->title(),
                                      image->imageDescription(), image->linkURL(), image->thumbFraming(),
                                      image->largeFraming()));
    }
    images->insertImages(copies, VTIndexSet::range(0, copies.size()), false);

    const std::shared_ptr<VTPlugInDocument> current = themeDocument();
    auto data = std::make_shared<VTDocumentData>(Passkey{}, *m_themeCatalog);
    // Set before anything else, since undoManager, setShouldPostNotifications and setDocument all
    // test it. Without it, giving the copy the live document below would open that document's undo
    // history to the copy.
    data->m_detached = true;
    data->m_imageCollection = images;
    // The new object has no theme yet, so the same-id test in setThemeData does not stop this call
    // although the id equals that of the original.
    data->setThemeData(std::make_shared<VTTheme>(themeId(), current ? current->copy() : nullptr, *m_themeCatalog));
    data->m_thumbOutputScale = m_thumbOutputScale;
    data->m_htmlOutputId = m_htmlOutputId;
    data->m_imagePassthrough = m_imagePassthrough;
    data->m_removeGeolocation = m_removeGeolocation;
    data->m_imageOptimiseForOption = m_imageOptimiseForOption;
    data->m_openLinksInNewWindow = m_openLinksInNewWindow;
    data->setShouldPostNotifications(false);
    data->setDocument(m_document.data());
    return data;
}

// Coding

void VTDocumentData::encodeWithCoder(VTKeyedArchiver &coder) const
{
    const std::shared_ptr<VTPlugInDocument> theme = themeDocument();
    coder.encodeObject(themeId(), ThemeIdentifierKey);
    coder.encodeObject(VTValue::fromBool(m_imagePassthrough), ImagePassthroughKey);
    coder.encodeObject(VTValue::fromBool(m_removeGeolocation), RemoveGeolocationKey);
    coder.encodeObject(m_htmlOutputId, HtmlOutputIdKey);
    coder.encodeObject(VTValue::fromBool(m_openLinksInNewWindow), OpenLinksInNewWindowKey);
    coder.encodeObject(VTCodingValue::fromObject(m_imageCollection), ImageCollectionKey);
    // Without a theme document an invalid value is written. createWithCoder reads that as an empty
    // byte array and passes it to the theme's readFromData.
    coder.encodeObject(theme ? QVariant(theme->data()) : QVariant(), ThemeDataKey);
    coder.encodeObject(VTValue::fromFloat(m_thumbOutputScale), ThumbOutputScaleKey);
    coder.encodeObject(QVariant::fromValue(qint32(m_imageOptimiseForOption)), ImageOptimiseForKey);
}

// Reads in an order that lets it give up early: the theme is looked up and its settings are read
// before the images are decoded. Each failure is recorded on the coder and returns null. Only then
// is the object built, with m_readingData set until the collection is in place and the bindings
// exist.
std::shared_ptr<VTDocumentData> VTDocumentData::createWithCoder(VTKeyedUnarchiver &coder)
{
    const VTThemeCatalog &catalog = VTThemeCatalog::orDefault(coder.themeCatalog());
    float scale = float(decodedNumber(coder, ThumbOutputScaleKey));
    qint32 option = toInt32(decodedNumber(coder, ImageOptimiseForKey));

    const QString themeId = decodedString(coder, ThemeIdentifierKey);
    VTPlugInInterface *const theme = catalog.themeWithIdentifier(themeId);
    std::shared_ptr<VTPlugInDocument> themeDocument = theme ? theme->createPlugInDocument() : nullptr;
    if (!themeDocument) {
        coder.failWithError(
            themeError(VTThemeNotInstalledError, VTLocalizedString(QStringLiteral("documentData.themeNotInstalled"),
                                               QStringLiteral("The theme \u201c%1\u201d used by this gallery is not "
                                                              "installed."))
                                 .arg(themeId)));
        return nullptr;
    }
    const QVariant themeData = coder.decodeObjectForKey(ThemeDataKey);
    const QByteArray settingsData =
        themeData.metaType() == QMetaType::fromType<QByteArray>() ? themeData.toByteArray() : QByteArray();
    if (!themeDocument->readFromData(settingsData)) {
        // theme is not null at this point, because a theme document could only have come from it.
        // Its name is used in the message, with the id standing in when the name is empty.
        coder.failWithError(themeError(
            VTThemeRefusedSettingsError, VTLocalizedString(QStringLiteral("documentData.themeRefusedSettings"),
                                    QStringLiteral("The settings of the theme \u201c%1\u201d in this gallery could "
                                                   "not be read. They may come from a newer version of the theme."))
                      .arg(theme->plugInName().isEmpty() ? themeId : theme->plugInName())));
        return nullptr;
    }

    const QStringList collectionClasses = VTKeyedUnarchiver::valueClasses() + QStringList{QStringLiteral("VTImageCollection")};
    std::shared_ptr<VTImageCollection> collection =
        VTCodingValue::objectAs<VTImageCollection>(coder.decodeObjectOfClasses(ImageCollectionKey, collectionClasses));
    Settings settings;
    settings.imagePassthrough = decodedBool(coder, ImagePassthroughKey);
    settings.removeGeolocation = decodedBool(coder, RemoveGeolocationKey);
    settings.htmlOutputId = decodedString(coder, HtmlOutputIdKey);
    settings.openLinksInNewWindow = decodedBool(coder, OpenLinksInNewWindowKey);
    // Decoding the values above may itself have failed the coder, so its state is checked once
    // before an object is built from them.
    if (coder.hasFailed())
        return nullptr;

    if (option == 0)
        option = VTImageOptimiseForOptionDefault;
    // Written as a negated range so that NaN, which fails both comparisons, is also replaced. A
    // missing scale arrives as 0 and becomes 1, as does 2.5; 0.5 and 2 themselves are kept.
    if (!(scale >= 0.5f && scale <= 2.0f))
        scale = 1.0f;
    settings.thumbOutputScale = scale;
    settings.imageOptimiseForOption = option;

    // The collection was just read: store it as it is rather than as a copy.
    std::shared_ptr<VTDocumentData> data = make(nullptr, themeId, themeDocument, settings, true, nullptr, catalog);
    // make was given no collection and so created an empty one. That one stays when the archive
    // held no image collection.
    if (!data)
        return nullptr;
    if (collection) {
        // make switched posting on only for the collection it created, so the one that replaces it
        // needs the same call.
        collection->setShouldPostNotifications(true);
        data->m_imageCollection = std::move(collection);
        emit data->imageCollectionChanged();
    }
    // Bound while m_readingData is still true, so scaling values that change during binding are
    // stored and signalled but not posted as edits.
    data->bindThemeDocumentProperties();
    data->m_readingData = false;
    return data;
}

// Document and posting

void VTDocumentData::setDocument(VTDocument *document)
{
    m_document = document;
    if (m_detached && document && document->undoManager()) {
        // Linked framings are brought in line as images get their document; for a copy that
        // must not reach the live document's history.
        VTUndoManager *undo = document->undoManager();
        // Covers only the call on the collection, and has to be matched by the enable below: the
        // undo manager belongs to the live document.
        undo->disableUndoRegistration();
        m_imageCollection->setDocument(document);
        undo->enableUndoRegistration();
    } else {
        m_imageCollection->setDocument(document);
    }
    attachThemeDocument();
}

// Builds a new bridge that links the theme document to the current document and this data. Both
// setDocument and setThemeData call it, so the link is renewed whichever of the two changes. The
// data is passed as a weak pointer because it owns the theme, which in turn receives the bridge.
void VTDocumentData::attachThemeDocument()
{
    if (const std::shared_ptr<VTPlugInDocument> theme = themeDocument()) {
        auto bridge = std::make_shared<VTBridgeDocument>();
        bridge->setDocument(m_document.data());
        bridge->setDocumentData(weak_from_this());
        bridge->setThemeDocument(theme.get());
        theme->setDocument(std::move(bridge));
    }
}

VTUndoManager *VTDocumentData::undoManager() const
{
    // Null for a detached copy even though m_document is set. The undo helpers below then do
    // nothing, so the setters can be used on a copy without further tests.
    return m_document && !m_detached ? m_document->undoManager() : nullptr;
}

void VTDocumentData::setShouldPostNotifications(bool shouldPost)
{
    // An export's copy never posts: its document is the live one, whose listeners would take
    // the copy's changes for their own.
    m_shouldPostNotifications = shouldPost && !m_detached;
    m_imageCollection->setShouldPostNotifications(m_shouldPostNotifications);
}

void VTDocumentData::registerUndoSetValue(const QString &key, const QVariant &oldValue)
{
    VTUndoManager *undo = undoManager();
    if (!undo)
        return;
    // When the object is held by a shared_ptr, the step gets a QObject pointer that shares its
    // ownership. An object without such an owner is passed as a plain pointer.
    if (std::shared_ptr<VTDocumentData> self = weak_from_this().lock())
        undo->registerUndoSetValue(std::shared_ptr<QObject>(self, self.get()), key, oldValue);
    else
        undo->registerUndoSetValue(this, key, oldValue);
}

void VTDocumentData::nameUndoAction(const QString &key, const QString &englishDefault)
{
    if (VTUndoManager *undo = undoManager())
        undo->setActionName(VTLocalizedString(key, englishDefault));
}

void VTDocumentData::postDocumentChangedNotification(const QString &changeType, const QVariant &oldValue,
                                                     const QVariant &newValue)
{
    VTDocument *document = m_document.data();
    // Missing values go in as null objects, so all four keys are present and a listener can tell
    // "no value" from "no key".
    const QVariantMap userInfo{
        {VTPropertyChangeOldKey, VTValue::orNull(oldValue)},
        {VTPropertyChangeNewKey, VTValue::orNull(newValue)},
        {VTPropertyChangeDocumentKey, document ? QVariant::fromValue(document) : VTValue::null()},
        {VTPropertyChangeTypeKey, changeType},
    };
    VTNotificationCenter::defaultCenter().post(VTDocumentPropertyChangedNotification, this, userInfo);
}

// Collection

void VTDocumentData::setImageCollection(std::shared_ptr<VTImageCollection> collection)
{
    // Without this test, setting the collection already held would replace it with a copy of
    // itself, and image objects held elsewhere might no longer be the ones in use.
    if (collection && collection == m_imageCollection)
        return;
    // Null becomes an empty collection, so the rest of the class can use m_imageCollection without
    // testing it. The new collection also needs the current posting state and document, which the
    // next two lines pass on.
    m_imageCollection = collection ? collection->copy() : VTImageCollection::create();
    m_imageCollection->setShouldPostNotifications(m_shouldPostNotifications);
    m_imageCollection->setDocument(m_document.data());
    emit imageCollectionChanged();
}

// Theme

QString VTDocumentData::themeId() const
{
    return m_themeData ? m_themeData->themeId() : QString();
}

void VTDocumentData::setThemeId(const QString &themeId)
{
    // Goes through setThemeData, so an id equal to the current one changes nothing and registers
    // no undo.
    setThemeData(std::make_shared<VTTheme>(themeId, nullptr, *m_themeCatalog));
}

std::shared_ptr<VTPlugInDocument> VTDocumentData::themeDocument() const
{
    return m_themeData ? m_themeData->themeDocument() : nullptr;
}

// Swaps the theme in a fixed order: unbind from the old one, record it for undo, store the new
// one, refresh the cached flags, attach the bridge, bind again. A null theme or one with the
// current id is ignored, so new settings for the same theme cannot be brought in this way.
void VTDocumentData::setThemeData(std::shared_ptr<VTTheme> theme)
{
    if (!theme || (m_themeData && m_themeData->themeId() == theme->themeId()))
        return;
    // Keeps setScaling from posting while unbinding and binding move the scaling values. To a
    // listener those would look like edits, although they only follow from the new theme.
    m_changingTheme = true;
    if (!m_readingData)
        unbindThemeDocumentProperties();

    // Must come before m_themeData is overwritten. The step keeps the old VTTheme object rather
    // than its id, so undoing brings back its theme document too.
    registerUndoSetValue(QStringLiteral("themeData"), QVariant::fromValue(m_themeData));
    nameUndoAction(QStringLiteral("document.changeThemeActionName"), QStringLiteral("Change Theme"));

    m_themeData = std::move(theme);
    const VTPlugInInterface *plugIn = m_themeCatalog->themeWithIdentifier(m_themeData->themeId());
    // A theme missing from the catalog leaves all three flags false, since each one tests plugIn
    // first.
    m_userSpecifiesImageSize = plugIn && plugIn->userSpecifiesImageSize();
    m_userSpecifiesThumbnailSize = plugIn && plugIn->userSpecifiesThumbnailSize();
    m_themeSupportsHyperlinks = plugIn && plugIn->supportsHyperlinks();
    attachThemeDocument();

    if (!m_readingData)
        bindThemeDocumentProperties();
    m_changingTheme = false;
    emit themeDataChanged();
}

void VTDocumentData::bindThemeDocumentProperties()
{
    const std::shared_ptr<VTPlugInDocument> theme = themeDocument();
    if (!theme)
        return;
    for (const char *key : ScalingKeys) {
        // thumbnailScaling is left unbound when the theme does not answer it, and so keeps the 0
        // that unbindThemeDocumentProperties gave it.
        if (answersScalingKey(*theme, key))
            VTBinding::bind(this, QString::fromLatin1(key), theme.get(), QString::fromLatin1(key));
    }
}

void VTDocumentData::unbindThemeDocumentProperties()
{
    for (const char *key : ScalingKeys) {
        const QString name = QString::fromLatin1(key);
        if (VTBinding::isBound(this, name)) {
            VTBinding::unbind(this, name);
            // Reset after unbinding, so that the 0 is not sent through the binding to the old
            // theme document. Without the reset, a theme with no thumbnailScaling would go on
            // showing the value of the theme before it.
            setProperty(key, QVariant::fromValue(VTScalingModeValue(0)));
        }
    }
}

// Shared by both scaling setters, which pass the field and its signal as member pointers. An equal
// value stops here, which also ends any echo between the two sides of a binding. The signal goes
// out on every real change; the notification is held back while reading, while changing themes and
// while posting is off.
void VTDocumentData::setScaling(VTScalingModeValue VTDocumentData::*member, VTScalingModeValue scaling,
                                const QString &changeType, void (VTDocumentData::*changed)())
{
    const VTScalingModeValue oldValue = this->*member;
    if (oldValue == scaling)
        return;
    this->*member = scaling;
    emit(this->*changed)();
    if (!m_readingData && !m_changingTheme && m_shouldPostNotifications)
        postDocumentChangedNotification(changeType, VTValue::fromInteger(oldValue), VTValue::fromInteger(scaling));
}

void VTDocumentData::setThumbnailScaling(VTScalingModeValue scaling)
{
    setScaling(&VTDocumentData::m_thumbnailScaling, scaling, VTDocumentPropertyChangeTypeThumbScaling,
               &VTDocumentData::thumbnailScalingChanged);
}

void VTDocumentData::setImageScaling(VTScalingModeValue scaling)
{
    setScaling(&VTDocumentData::m_imageScaling, scaling, VTDocumentPropertyChangeTypeImageScaling,
               &VTDocumentData::imageScalingChanged);
}

// Undoable settings

namespace {

QVariant boxed(float value) { return VTValue::fromFloat(value); }
// Only a null string becomes the null object; an empty but non-null string stays a string.
QVariant boxed(const QString &value) { return value.isNull() ? VTValue::null() : QVariant(value); }
QVariant boxed(bool value) { return VTValue::fromBool(value); }
QVariant boxed(qint32 value) { return VTValue::fromInteger(value); }

} // namespace

// Common path of the output settings. The key is the property name that undo sets again, so it
// must match the setter's property. Unlike setScaling it does not compare values: setting an equal
// one also registers a step, emits and posts.
template <typename T>
void VTDocumentData::setUndoable(T VTDocumentData::*member, const T &value, const char *key, const QString &actionKey,
                                 const QString &actionDefault, const QString &changeType,
                                 void (VTDocumentData::*changed)())
{
    // Copied before the store, because both the undo step and the notification need the value from
    // before the change.
    const T oldValue = this->*member;
    registerUndoSetValue(QString::fromLatin1(key), QVariant::fromValue(oldValue));
    nameUndoAction(actionKey, actionDefault);
    this->*member = value;
    emit(this->*changed)();
    if (m_shouldPostNotifications)
        postDocumentChangedNotification(changeType, boxed(oldValue), boxed(value));
}

void VTDocumentData::setThumbOutputScale(float scale)
{
    // A slider sends a stream of changes; the preview follows once the stream pauses.
    VTDocument *document = m_detached ? nullptr : m_document.data();
    // On the first change of a drag, updates are on, so they are switched off and the flag is set.
    // Later changes find them off and skip this block, yet the flag still makes them schedule the
    // deferred call. If something else had already switched updates off, the flag stays false and
    // this class will not switch them on.
    if (document && document->areVistrelPreviewUpdatesEnabled()) {
        document->disableVistrelPreviewUpdates();
        m_disabledPreviewUpdates = true;
    }
    setUndoable(&VTDocumentData::m_thumbOutputScale, scale, "thumbOutputScale",
                QStringLiteral("document.changeThumbOutputScale"), QStringLiteral("Change Thumbnail Output Scale"),
                VTDocumentPropertyChangeTypeThumbScale, &VTDocumentData::thumbOutputScaleChanged);
    if (m_disabledPreviewUpdates)
        m_sliderDidChange->schedule();
}

// Runs from the deferred call. Called directly, it ends the wait at once and cancels the pending
// call. The flag is cleared before updates are enabled, so a change made while the kept ones are
// forwarded starts a new round.
void VTDocumentData::thumbOutputScaleSliderDidChange()
{
    m_sliderDidChange->cancel();
    if (!m_disabledPreviewUpdates)
        return;
    m_disabledPreviewUpdates = false;
    if (VTDocument *document = m_document.data())
        document->enableVistrelPreviewUpdates();
}

// Turns any text into an id of ASCII letters, digits and underscores that does not start with a
// digit: "2 cats" becomes "_2_cats". A valid id comes back unchanged, so an id that is saved and
// read again, or restored by undo, stays the same.
QString VTDocumentData::validHtmlOutputId(const QString &htmlOutputId)
{
    if (htmlOutputId.isEmpty())
        return DefaultHtmlOutputId;
    QString id;
    id.reserve(htmlOutputId.size() + 1);
    if (htmlOutputId.front() >= u'0' && htmlOutputId.front() <= u'9')
        id += u'_';
    // Works on UTF-16 units, so a character outside the basic plane, such as most emoji, becomes
    // two underscores.
    for (QChar c : htmlOutputId)
        id += isIdentifierCharacter(c) ? c : QChar(u'_');
    return id;
}

void VTDocumentData::setHtmlOutputId(const QString &htmlOutputId)
{
    // The checked id is what gets stored and posted, so it can differ from the text passed in. An
    // empty string gives the default id.
    setUndoable(&VTDocumentData::m_htmlOutputId, validHtmlOutputId(htmlOutputId), "htmlOutputId",
                QStringLiteral("document.changeHtmlOutputId"), QStringLiteral("Change HTML Output ID"),
                VTDocumentPropertyChangeTypeHtmlOutputId, &VTDocumentData::htmlOutputIdChanged);
}

void VTDocumentData::setImagePassthrough(bool passthrough)
{
    setUndoable(&VTDocumentData::m_imagePassthrough, passthrough, "imagePassthrough",
                QStringLiteral("document.changeImagePassthrough"), QStringLiteral("Change Image Passthrough"),
                VTDocumentPropertyChangeTypeImagePassthrough, &VTDocumentData::imagePassthroughChanged);
}

void VTDocumentData::setRemoveGeolocation(bool remove)
{
    setUndoable(&VTDocumentData::m_removeGeolocation, remove, "removeGeolocation",
                QStringLiteral("document.changeRemoveGeolocation"), QStringLiteral("Change Remove Geolocation"),
                VTDocumentPropertyChangeTypeRemoveGeolocation, &VTDocumentData::removeGeolocationChanged);
}

void VTDocumentData::setImageOptimiseForOption(VTImageOptimiseForOption option)
{
    setUndoable(&VTDocumentData::m_imageOptimiseForOption, option, "imageOptimiseForOption",
                QStringLiteral("document.changeImageOptimiseForOption"),
                QStringLiteral("Change Image Optimise for Option"), VTDocumentPropertyChangeTypeOptimiseOption,
                &VTDocumentData::imageOptimiseForOptionChanged);
}

void VTDocumentData::setOpenLinksInNewWindow(bool openLinks)
{
    setUndoable(&VTDocumentData::m_openLinksInNewWindow, openLinks, "openLinksInNewWindow",
                QStringLiteral("document.changeOpenLinksInNewWindow"), QStringLiteral("Change Open Links in New Window"),
                VTDocumentPropertyChangeTypeOpenLinksInNewWindow, &VTDocumentData::openLinksInNewWindowChanged);
}

QSizeF VTDocumentData::sizeForImageOptimiseOption(VTImageOptimiseForOption option)
{
    static const QHash<VTImageOptimiseForOption, QSizeF> sizes{
        {101, QSizeF(1024, 1024)},
        {102, QSizeF(480, 480)},
        {103, QSizeF(2048, 2048)},
        {104, QSizeF(0, 0)},
        {105, QSizeF(0, 0)},
    };
    // Unknown options give 0 by 0, the same as 104 and 105, so a caller cannot tell them apart by
    // size: 103 gives 2048 by 2048, 7 gives 0 by 0.
    return sizes.value(option, QSizeF(0, 0));
}
