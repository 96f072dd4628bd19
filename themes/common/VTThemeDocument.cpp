/*
 * Keeps a theme's settings in a list parallel to settingsTable() and moves them between the undo
 * manager, the keyed archive and the page. An edit goes through setSettingValue(), which registers
 * the undo, stores the value and then calls settingDidChange(); reading an archive only stores.
 * Page scripts are bundle texts whose placeholders are filled differently for preview and export,
 * and a null string on that path means that a file could not be read, while an empty one is valid
 * content. The helpers that act on the live page do nothing without a web view.
 */
#include "themes/common/VTThemeDocument.h"

#include "model/VTDocument.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBundle.h"
#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTUndoManager.h"
#include "platform/VTValue.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTDocumentInfoKeys.h"
#include "themehost/html/VTDOMDocument.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"
#include "themehost/contract/VTUndoManagerAdditions.h"
#include "themehost/contract/VTWebView.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTArchivedColour.h"

#include <QColor>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Where a page script takes the lightbox view the themes share, and the bundle script holding it.
const QString LightboxPlaceholder = QStringLiteral("/*__VT_LIGHTBOX__*/");
const QString LightboxScriptName = QStringLiteral("vt-lightbox");

// The switch has no default, so a compiler can warn when a new type is given no name here. The
// names go out as "type" in settingsDescription().
QString typeName(VTThemeSetting::Type type)
{
    switch (type) {
    case VTThemeSetting::Type::Colour: return QStringLiteral("colour");
    case VTThemeSetting::Type::Font: return QStringLiteral("font");
    case VTThemeSetting::Type::Float: return QStringLiteral("float");
    case VTThemeSetting::Type::Integer: return QStringLiteral("integer");
    case VTThemeSetting::Type::Int32: return QStringLiteral("int32");
    case VTThemeSetting::Type::Bool: return QStringLiteral("bool");
    case VTThemeSetting::Type::Size: return QStringLiteral("size");
    }
    Q_UNREACHABLE();
}

} // namespace

VTThemeDocument::VTThemeDocument(QObject *parent) : VTPlugInDocument(parent) {}

VTThemeDocument::~VTThemeDocument() = default;

std::shared_ptr<VTBundle> VTThemeDocument::plugInBundle() const
{
    // metaObject() is virtual, so the bundle is looked up for the concrete theme class and not for
    // this base.
    return VTBundle::bundleForClass(metaObject());
}

QString VTThemeDocument::themeId() const
{
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    return bundle ? bundle->bundleIdentifier() : QString();
}

void VTThemeDocument::setDocument(std::shared_ptr<VTBridgeDocument> bridgeDocument)
{
    m_bridgeDocument = std::move(bridgeDocument);
    // Read from the member, because the parameter is empty after the move.
    m_document = m_bridgeDocument ? m_bridgeDocument->document() : nullptr;
}

VTUndoManager *VTThemeDocument::undoManager() const
{
    // Without a document there is no undo manager, and setSettingValue() then changes the value
    // without registering a step.
    return m_document ? m_document->undoManager() : nullptr;
}

bool VTThemeDocument::isReplayingHistory() const
{
    const VTUndoManager *manager = undoManager();
    return manager && (manager->isUndoing() || manager->isRedoing());
}

void VTThemeDocument::setHtmlOutputId(const QString &identifier)
{
    // Stored before the reload, so that a page built by it already sees the new id.
    m_htmlOutputId = identifier;
    if (reloadsOnOutputChanges())
        reloadPreview();
}

void VTThemeDocument::setOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_openLinksInNewWindow = openLinksInNewWindow;
    updateOpenLinksInNewWindow(openLinksInNewWindow);
}

void VTThemeDocument::setOutputRetina(bool outputRetina)
{
    m_outputRetina = outputRetina;
    if (reloadsOnOutputChanges())
        reloadPreview();
}

void VTThemeDocument::storeOptionsForNewPage()
{
    // The members are written directly: going through the setters would reload the preview or
    // update the open-links option, which a page about to be built does not need.
    if (m_bridgeDocument) {
        m_htmlOutputId = m_bridgeDocument->htmlOutputId();
        m_openLinksInNewWindow = m_bridgeDocument->openLinksInNewWindow();
    }
}

void VTThemeDocument::documentDidPropertyChange(const QVariantMap &changes)
{
    // Only keys present in the map are applied. Without the check a missing key would read as an
    // empty id, or as false for the option below.
    if (changes.contains(VTDocumentInfoHtmlOutputIdKey))
        setHtmlOutputId(changes.value(VTDocumentInfoHtmlOutputIdKey).toString());
    if (changes.contains(VTDocumentInfoOpenLinksInNewWindowKey))
        setOpenLinksInNewWindow(changes.value(VTDocumentInfoOpenLinksInNewWindowKey).toBool());
}

void VTThemeDocument::beginExport(std::shared_ptr<VTExportInformation> exportInformation)
{
    m_exportInformation = exportInformation;
    // The export names the gallery's files with its HTML id and "_". A theme document that never
    // built a page nor heard of a change of the id (a gallery exported without being shown) would
    // otherwise write its elements under an id that no script or style of the export uses.
    const QString prefix = exportInformation ? exportInformation->nonSharedResourcePrefix() : QString();
    // A prefix of "gallery1_" gives the id "gallery1". A lone "_" is passed over, as it would
    // leave an empty id.
    if (prefix.size() > 1 && prefix.endsWith(QLatin1Char('_')))
        storeHtmlOutputId(prefix.chopped(1));
    // Likewise the open-links option, read from the document data the export works on.
    if (m_bridgeDocument)
        storeOpenLinksInNewWindow(m_bridgeDocument->openLinksInNewWindow());
}

void VTThemeDocument::endExport()
{
    m_exportInformation.reset();
}

void VTThemeDocument::setImageScaling(qint32 scaling)
{
    if (scaling == m_imageScaling)
        return;
    m_imageScaling = scaling;
    emit imageScalingChanged();
}

void VTThemeDocument::setThumbnailScaling(qint32 scaling)
{
    if (scaling == m_thumbnailScaling)
        return;
    m_thumbnailScaling = scaling;
    emit thumbnailScalingChanged();
}

void VTThemeDocument::ensureValues()
{
    const std::vector<VTThemeSetting> &table = settingsTable();
    // The values are filled on first use, with each row's zero value and not its default; defaults
    // come from setDefaultDataValues(). Index i means the same setting in m_values and in the
    // table, so a differing size discards all values and starts again.
    if (m_values.size() == table.size())
        return;
    m_values.clear();
    for (const VTThemeSetting &row : table)
        m_values.push_back(row.zeroValue());
}

int VTThemeDocument::settingIndex(const QString &property) const
{
    const std::vector<VTThemeSetting> &table = settingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (property == QLatin1String(table[i].property))
            return int(i);
    }
    // Callers have to check for -1 before using the result as an index into the table or the
    // values.
    return -1;
}

QVariantList VTThemeDocument::settingsDescription() const
{
    QVariantList rows;
    for (const VTThemeSetting &row : settingsTable()) {
        QVariantMap description{{QStringLiteral("property"), QLatin1String(row.property)},
                                {QStringLiteral("type"), typeName(row.type)},
                                {QStringLiteral("default"), row.defaultValue},
                                {QStringLiteral("panel"), row.panel}};
        // Equal bounds, such as 0 and 0, mean that the row has no range, and both keys are then
        // left out of the description.
        if (row.maximum > row.minimum) {
            description.insert(QStringLiteral("minimum"), row.minimum);
            description.insert(QStringLiteral("maximum"), row.maximum);
        }
        if (!row.choices.isEmpty()) {
            QVariantList choices;
            for (const VTThemeSetting::Choice &choice : row.choices)
                choices << choice.value;
            description.insert(QStringLiteral("choices"), choices);
        }
        rows << description;
    }
    return rows;
}

void VTThemeDocument::setSettingValue(int index, const QVariant &value)
{
    // Needed before m_values[index] is read, both for the comparison and as the old value handed
    // to undo.
    ensureValues();
    const VTThemeSetting &row = settingsTable().at(index);
    // Unless the row says otherwise, an equal value is registered and applied again: the step
    // still shows in the Edit menu, as every other setter of the application does.
    if (row.ignoresEqualValue && VTValue::equal(m_values[index], row.normalised(value)))
        return;
    // The undo step takes the value still in m_values, so it has to be registered before
    // storeSettingValue() overwrites it.
    if (VTUndoManager *manager = undoManager()) {
        const QString key = QLatin1String(row.property);
        const std::shared_ptr<VTBundle> bundle = plugInBundle();
        // The two forms differ in who names the action: prepareWithInvocationTarget() is handed
        // the bundle and the name's key, text and comment, while the other branch looks the name
        // up and sets it on the manager itself.
        if (row.undoForm == VTThemeSetting::UndoForm::UndoManagerAddition) {
            prepareWithInvocationTarget(*manager, this, m_values[index], key, bundle.get(), QString(),
                                        row.actionNameKey, row.actionName, row.actionNameComment);
        } else {
            manager->registerUndoSetValue(this, key, m_values[index]);
            manager->setActionName(bundle ? bundle->localizedStringForKey(row.actionNameKey, row.actionName)
                                          : row.actionName);
        }
    }
    storeSettingValue(index, value);
    // Called after the store, so that a theme reacting to the change reads the new value.
    settingDidChange(index);
}

void VTThemeDocument::storeSettingValue(int index, const QVariant &value)
{
    ensureValues();
    // The raw store: it neither registers undo nor calls settingDidChange(), which is why
    // readFromData() uses it. Normalising here means that values from edits and from archives are
    // kept in the same form.
    m_values[index] = settingsTable().at(index).normalised(value);
    emit settingChanged();
}

void VTThemeDocument::setDefaultDataValues()
{
    setThumbnailScaling(0);
    setImageScaling(0);
    const std::vector<VTThemeSetting> &table = settingsTable();
    // Goes through the full setter, so with an undo manager present the settings that change
    // register undo, and each gets its settingDidChange() call.
    for (size_t i = 0; i < table.size(); ++i)
        setSettingValue(int(i), table[i].defaultValue);
}

// The values are passed in because the two callers differ: data() asks about the current settings,
// readFromData() about those decoded so far. Both must use this one test, or a setting could be
// written and then not read back.
bool VTThemeDocument::isArchived(const VTThemeSetting &row, const std::vector<QVariant> &values) const
{
    if (row.archiveKey.isEmpty())
        return false;
    if (!row.archivedOnlyWhen)
        return true;
    // While an archive is being read, the condition's row has to stand earlier in the table than
    // the rows it governs; otherwise the test would see the value from before the read.
    const int condition = settingIndex(QLatin1String(row.archivedOnlyWhen));
    Q_ASSERT_X(condition >= 0, "VTThemeDocument", "archivedOnlyWhen names no row of the table");
    return condition < 0 || values.at(condition).toBool();
}

QByteArray VTThemeDocument::data() const
{
    const ArchiveFormat format = archiveFormat();
    VTKeyedArchiver archiver;
    // Version and revision are both written, but readFromData() decides on the version alone, so
    // raising only the revision keeps archives readable by code with the same version.
    archiver.encodeInt32(format.version, format.versionKey);
    archiver.encodeInt32(format.revision, format.revisionKey);
    // The archiver knows objects by identity: every colour object lives until the archive is
    // finished, so no two colours can share an address and be taken for one object.
    std::vector<VTCodingPtr> colours;
    const std::vector<VTThemeSetting> &table = settingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const VTThemeSetting &row = table[i];
        // A skipped row leaves no key behind. readFromData() skips it by the same test, so its
        // whenAbsent rule is not applied.
        if (!isArchived(row, m_values))
            continue;
        const QVariant &value = m_values.at(i);
        switch (row.type) {
        case VTThemeSetting::Type::Colour: {
            const QColor colour = value.value<QColor>();
            // No colour is written as nil, as an unset colour object would be.
            if (colour.isValid()) {
                colours.push_back(std::make_shared<VTArchivedColour>(colour));
                archiver.encodeObject(colours.back(), row.archiveKey);
            } else {
                archiver.encodeObject(QVariant(), row.archiveKey);
            }
            break;
        }
        case VTThemeSetting::Type::Font: archiver.encodeObject(QVariant(value.toString()), row.archiveKey); break;
        case VTThemeSetting::Type::Float: archiver.encodeFloat(value.toFloat(), row.archiveKey); break;
        case VTThemeSetting::Type::Integer: archiver.encodeInteger(value.toLongLong(), row.archiveKey); break;
        case VTThemeSetting::Type::Int32: archiver.encodeInt32(value.toInt(), row.archiveKey); break;
        case VTThemeSetting::Type::Bool: archiver.encodeBool(value.toBool(), row.archiveKey); break;
        case VTThemeSetting::Type::Size: archiver.encodeSize(value.toSizeF(), row.archiveKey); break;
        }
    }
    return archiver.finishEncoding();
}

bool VTThemeDocument::readFromData(const QByteArray &data)
{
    // No data counts as success and leaves every setting as it is.
    if (data.isEmpty())
        return true;
    ensureValues();
    // The NSColor reader has to be registered before any colour row is decoded below.
    VTArchivedColour::registerClass();
    VTKeyedUnarchiver unarchiver(data);
    const ArchiveFormat format = archiveFormat();
    const qint32 version = unarchiver.decodeInt32(format.versionKey);
    // Older and equal versions are read, newer ones refused: with format version 3, an archive
    // marked 3 passes and one marked 4 does not.
    if (unarchiver.hasFailed() || version >= format.version + 1)
        return false;

    // Everything is decoded first and applied only when the whole archive read cleanly, so a
    // damaged archive leaves every setting as it was.
    const std::vector<VTThemeSetting> &table = settingsTable();
    // Starting from a copy of the current values means that a row skipped with continue keeps what
    // it had.
    std::vector<QVariant> decoded = m_values;
    for (size_t i = 0; i < table.size(); ++i) {
        const VTThemeSetting &row = table[i];
        // A setting written only while another is on keeps its value when that one is off.
        if (!isArchived(row, decoded))
            continue;
        if (!unarchiver.containsValueForKey(row.archiveKey)) {
            // A missing key has three outcomes: the current value stays, the row's absentValue is
            // taken in normalised form, or the row falls back to its zero value.
            if (row.whenAbsent == VTThemeSetting::WhenAbsent::KeepCurrent)
                continue;
            decoded[i] = row.whenAbsent == VTThemeSetting::WhenAbsent::UseAbsentValue ? row.normalised(row.absentValue)
                                                                                       : row.zeroValue();
            continue;
        }
        switch (row.type) {
        case VTThemeSetting::Type::Colour:
            decoded[i] = QVariant::fromValue(VTArchivedColour::decodeColour(unarchiver, row.archiveKey));
            break;
        case VTThemeSetting::Type::Font:
            decoded[i] = QVariant(unarchiver.decodeObjectOfClass(row.archiveKey, QStringLiteral("NSString")).toString());
            break;
        case VTThemeSetting::Type::Float: {
            // A stored NaN or infinity would reach style sheets and scripts as it stands: it reads
            // as 0, as a value of the wrong kind does.
            const float value = unarchiver.decodeFloat(row.archiveKey);
            decoded[i] = QVariant(std::isfinite(value) ? value : 0.0f);
            break;
        }
        case VTThemeSetting::Type::Integer: {
            // No setting means more than a 32-bit number. A stored value past that (a damaged or
            // hostile file) is brought to its edge, so arithmetic on it (twice a border width,
            // added to a thumbnail's) cannot overflow.
            const qint64 value = unarchiver.decodeInteger(row.archiveKey);
            // For example, 3000000000 becomes 2147483647. The template argument is spelled out
            // because the value and the limits have different integer types.
            decoded[i] = QVariant(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                     std::numeric_limits<qint32>::max()));
            break;
        }
        case VTThemeSetting::Type::Int32: decoded[i] = QVariant(unarchiver.decodeInt32(row.archiveKey)); break;
        case VTThemeSetting::Type::Bool: decoded[i] = QVariant(unarchiver.decodeBool(row.archiveKey)); break;
        case VTThemeSetting::Type::Size: {
            // As with floats: a side that is NaN, infinite or negative (a value of the wrong
            // kind reads as the invalid size -1 x -1) reads as 0 x 0.
            const QSizeF size = unarchiver.decodeSize(row.archiveKey);
            const bool usable = std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 0
                                && size.height() >= 0;
            // Both sides are dropped together: 100 x -1 becomes the row's zero value, not 100 x 0.
            decoded[i] = usable ? QVariant(size) : row.zeroValue();
            break;
        }
        }
    }
    // Asked again after the loop, since a failure may only show while the rows are decoded.
    // Nothing has been stored up to here, so returning leaves the settings untouched.
    if (unarchiver.hasFailed())
        return false;
    // settingChanged() is emitted once per row, so a listener called during this loop can see a
    // mix of new and old settings. Only rows marked clampedWhenRead are forced into their range;
    // others keep an archived value outside it.
    for (size_t i = 0; i < table.size(); ++i)
        storeSettingValue(int(i), table[i].clampedWhenRead ? table[i].withinRange(decoded[i]) : decoded[i]);
    return true;
}

std::shared_ptr<VTPlugInDocument> VTThemeDocument::copy() const
{
    // Values are handed over by index, so makeDocument() has to return a document with the same
    // settings table. If this document's values were never filled, the loop passes on none.
    std::shared_ptr<VTThemeDocument> copy = makeDocument();
    copy->setHtmlOutputId(m_htmlOutputId);
    copy->setOpenLinksInNewWindow(m_openLinksInNewWindow);
    copy->setOutputRetina(m_outputRetina);
    for (size_t i = 0; i < m_values.size(); ++i)
        copy->setSettingValue(int(i), m_values[i]);
    return copy;
}

QString VTThemeDocument::previewInsertScript(const QString &themeInsertName) const
{
    // The shared preview script comes first, then the theme's own. The line break keeps a closing
    // line comment in the first from swallowing the start of the second.
    return bundleText(QStringLiteral("vt-theme-preview"), QStringLiteral("js")) + u'\n'
           + bundleText(themeInsertName, QStringLiteral("js"));
}

QString VTThemeDocument::pageScript(const QString &scriptName, const QString &insertPlaceholder,
                                    const QString &themeInsertName, const QString &retinaPlaceholder,
                                    bool forPreview) const
{
    // The lightbox text goes in first, so placeholders inside it are filled by the replacements
    // below as well.
    QString script = withLightboxScript(bundleText(scriptName, QStringLiteral("js")));
    // Null is handed on untouched, so that pageScriptResource() can tell a missing file from an
    // empty script.
    if (script.isNull())
        return script;
    // For an export the placeholder is simply removed. This runs before the retina replacement, so
    // a retina placeholder within the inserted preview code is filled too.
    script.replace(insertPlaceholder, forPreview ? previewInsertScript(themeInsertName) : QString());
    script.replace(retinaPlaceholder, retinaFlag(forPreview) ? QStringLiteral("1") : QStringLiteral("0"));
    return script;
}

quint64 VTThemeDocument::firstThumbnailWidth(quint64 previewWidth, bool forPreview) const
{
    const std::shared_ptr<VTExportInformation> information = forPreview ? nullptr : exportInformation();
    // The preview, and an export without thumbnails, use the width passed in; the guard also keeps
    // thumbAtIndex(0) from being asked of an empty list.
    if (!information || information->thumbCount() == 0)
        return previewWidth;
    // An invalid size has width -1, which must not be converted to an unsigned number: it becomes
    // 0. Fractions are cut off, so 160.5 gives 160.
    return quint64(std::max(information->thumbAtIndex(0)->size().width(), 0.0));
}

bool VTThemeDocument::retinaFlag(bool forPreview) const
{
    if (forPreview)
        return m_outputRetina;
    // An export goes by its first image alone, not by m_outputRetina; with no export information
    // or no images the answer is false.
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    return information && information->imageCount() > 0
           && information->imageAtIndex(0)->imageInfo().value(VTImageInfoWillOutputDoubleSizeKey).toBool();
}

QString VTThemeDocument::withLightboxScript(const QString &script) const
{
    // A script without the placeholder passes unchanged, so a bundle needs the lightbox file only
    // when one of its scripts asks for it.
    if (script.isNull() || !script.contains(LightboxPlaceholder))
        return script;
    const QString lightbox = bundleText(LightboxScriptName, QStringLiteral("js"));
    // A missing lightbox makes the whole script null rather than leaving a gap in it. An empty
    // lightbox file is not null and just removes the placeholder.
    if (lightbox.isNull())
        return QString();
    // The placeholder's own line gives the view its first indent and its last line break.
    QString result = script;
    return result.replace(LightboxPlaceholder, lightbox.trimmed());
}

std::shared_ptr<VTPlugInResource> VTThemeDocument::pageScriptResource(const QString &name, const QString &script) const
{
    if (!script.isNull())
        return createdTextResource(name + QStringLiteral(".js"), script, false);
    // The bundle lacks the script or the lightbox script it takes: the copy of the missing file
    // fails the export and names it, instead of writing a gallery that cannot open.
    const bool hasScript = !bundleText(name, QStringLiteral("js")).isNull();
    // If the theme's own script can be read, the null must have come from the lightbox, so that is
    // the file to name.
    return copiedBundleResource(hasScript ? LightboxScriptName : name, QStringLiteral("js"), false);
}

QString VTThemeDocument::bundleText(const QString &name, const QString &type) const
{
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    // A missing bundle and an unreadable file both answer null, the sign that callers test for
    // with isNull().
    if (!bundle)
        return QString();
    QFile file(bundle->pathForResource(name, type));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // The decoder follows a byte order mark or a charset declared in the text, and takes UTF-8
    // when it finds neither. It is invalid only for a declared encoding Qt does not support, and
    // the bytes are then read as UTF-8.
    auto decoder = QStringDecoder::decoderForHtml(bytes);
    const QString text = decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
    // An empty file is still a file: only an unreadable one answers null.
    return text.isNull() ? QStringLiteral("") : text;
}

std::shared_ptr<VTPlugInResource> VTThemeDocument::copiedBundleResource(const QString &name, const QString &type,
                                                                        bool shared) const
{
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    // A resource is returned even without a bundle; it then holds an empty path, so callers need
    // no null check.
    return std::make_shared<VTPlugInCopiedResource>(bundle ? bundle->pathForResource(name, type) : QString(), shared);
}

std::shared_ptr<VTPlugInResource> VTThemeDocument::createdTextResource(const QString &filename, const QString &text,
                                                                       bool shared)
{
    return std::make_shared<VTPlugInCreatedResource>(filename, text.toUtf8(), shared);
}

std::shared_ptr<VTPlugInResource> VTThemeDocument::createdOrBundleResource(const QString &name, const QString &type,
                                                                          const QString &text, bool shared) const
{
    // Null and empty text are treated alike here: either way the bundle's own file is copied.
    // Otherwise "style" and "css" name a created file "style.css".
    if (text.isEmpty())
        return copiedBundleResource(name, type, shared);
    return createdTextResource(name + u'.' + type, text, shared);
}

VTWebView *VTThemeDocument::webView() const
{
    // Null until a bridge document is set, so the helpers below test the view before each use.
    return m_bridgeDocument ? m_bridgeDocument->webView() : nullptr;
}

void VTThemeDocument::reloadPreview() const
{
    if (VTWebView *view = webView())
        view->reload();
}

void VTThemeDocument::evaluateScript(const QString &script) const
{
    if (VTWebView *view = webView())
        view->evaluateScript(script);
}

void VTThemeDocument::setLiveRuleProperties(const QString &specialSelector, const QList<VTCSSProperty> &properties) const
{
    // The DOM wrapper lives for this one call. The edit goes to the loaded page's rule and changes
    // no stored setting.
    if (VTWebView *view = webView())
        VTDOMDocument(*view).setStyleRuleProperties(VTStyleRuleMatch::ContainingSelector, specialSelector, properties);
}

void VTThemeDocument::callPageObject(const QString &method, const QString &arguments) const
{
    const QString pageObject = VTThemePageNames::pageObjectExpression(m_htmlOutputId, pageObjectSuffix());
    // The three-argument arg() replaces all markers in one pass, so a "%1" within the arguments
    // stays as it is; chained calls would replace it. The arguments go in as script source, so
    // callers must quote strings themselves: method "setWidth" with "120" ends in
    // ".setWidth(120)".
    evaluateScript(QStringLiteral("%1.%2(%3)").arg(pageObject, method, arguments));
}

void VTThemeDocument::updateFontLink(const QString &font, const QString &linkIdentifier) const
{
    // Only the link element in the live page is updated here; the font setting itself is not
    // touched.
    if (VTWebView *view = webView()) {
        VTDOMDocument dom(*view);
        VTThemeOutputUtilities::updateGoogleFontLinkElementForFontNamed(font, linkIdentifier, dom);
    }
}
