#include "LXDocument.h"

#include "LXExportMarkup.h"
#include "LXGalleryEntry.h"
#include "LXLivePage.h"
#include "LXStyleSheet.h"
#include "LumenfixPrincipal.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/contract/VTScriptWindowObject.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeScriptObject.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeViewController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QWidget>

#include <cmath>

namespace {

constexpr quint64 CaptionsSection = 3;

const VTThemePageNames names(QStringLiteral("lx"));

// The preview's additions to the page script: its window functions for the host, then the
// helpers by which the host edits the list.
const QString Placeholder1 = QStringLiteral("/*__LX_JS_PLACEHOLDER_1__*/");
const QString Placeholder2 = QStringLiteral("/*__LX_JS_PLACEHOLDER_2__*/");
const QString UpdateGroupFunction = QStringLiteral(
    "window.updateGroup = function() { $group = $$this.find(\"a\"); $group.click(groupOnClickHandler); };");
const QString RemoveBulletNavAndSetOptionFunctions = QStringLiteral(
    "window.removeBulletNav = function() { if ($bulletNav){$bulletNav.remove();$bulletNav = $bulletUl = $bullets = "
    "undefined;}group = $group.length > 1};window.setOption = function(option,value){settings[option] = value; "
    "console.log(settings[option]);}");

// Whether a value read from a file is one the pages can use: a finite number (numbers arrive
// already within the range their panel offers), a control style of either kind, a font of the
// font list.
bool isUsable(const VTThemeSetting &row, const QVariant &value)
{
    switch (row.type) {
    case VTThemeSetting::Type::Float:
    case VTThemeSetting::Type::Integer:
        // Brought into the panel's range as they were read.
        return std::isfinite(value.toDouble());
    case VTThemeSetting::Type::Int32: {
        const qint32 style = value.toInt();
        return style == LXControlStyleLight || style == LXControlStyleDark;
    }
    case VTThemeSetting::Type::Font:
        return VTHTMLFontManager::sharedFontManager().fontWithName(value.toString()) != nullptr;
    case VTThemeSetting::Type::Colour:
    case VTThemeSetting::Type::Bool:
    case VTThemeSetting::Type::Size: return true;
    }
    return true;
}

} // namespace

LXDocument::LXDocument() : m_livePage(std::make_unique<LXLivePage>(*this)), m_scriptObject(new VTThemeScriptObject(this))
{
    connect(this, &VTThemeDocument::settingChanged, this, &LXDocument::lxSettingChanged);
    setDefaultDataValues();
}

LXDocument::~LXDocument() = default;

VTThemeDocument::ArchiveFormat LXDocument::archiveFormat() const
{
    return {QStringLiteral("LXDocumentVersionKey"), QStringLiteral("LXDocumentRevisionKey"), 1, 1};
}

std::shared_ptr<VTThemeDocument> LXDocument::makeDocument() const
{
    return std::make_shared<LXDocument>();
}

bool LXDocument::readFromData(const QByteArray &data)
{
    std::vector<QVariant> before;
    for (int i = 0; i < LXSettingCount; ++i)
        before.push_back(settingValue(i));
    if (!VTThemeDocument::readFromData(data))
        return false;
    // A value no page can use reads as if its key were missing.
    const std::vector<VTThemeSetting> &table = lxSettingsTable();
    for (int i = 0; i < LXSettingCount; ++i) {
        const VTThemeSetting &row = table[i];
        if (isUsable(row, settingValue(i)))
            continue;
        switch (row.whenAbsent) {
        case VTThemeSetting::WhenAbsent::KeepCurrent: storeSettingValue(i, before[i]); break;
        case VTThemeSetting::WhenAbsent::UseAbsentValue: storeSettingValue(i, row.absentValue); break;
        case VTThemeSetting::WhenAbsent::UseZero: storeSettingValue(i, row.zeroValue()); break;
        }
    }
    return true;
}

std::shared_ptr<VTPlugInDocument> LXDocument::copy() const
{
    // Through the setters, as the base does, but with the link left off: copying one side of a
    // linked pair would otherwise overwrite the other before its own value is copied.
    const std::shared_ptr<LXDocument> copy = std::make_shared<LXDocument>();
    copy->setHtmlOutputId(htmlOutputId());
    copy->setOpenLinksInNewWindow(openLinksInNewWindow());
    copy->setOutputRetina(outputRetina());
    for (int i = 0; i < LXSettingCount; ++i) {
        if (i != LXThumbAndImageSettingsLinked)
            copy->setSettingValue(i, settingValue(i));
    }
    return copy;
}

void LXDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
    // The other side follows; its own setter registers its step, and its call back here finds
    // the value equal and ends the exchange. Undo and redo replay the other side's own step, so
    // they copy nothing: a copy would put one side's restored value over the other's.
    const int twin = lxLinkedTwin(index);
    if (twin >= 0 && thumbAndImageSettingsLinked() && !isReplayingHistory())
        setSettingValue(twin, settingValue(index));
}

QList<std::shared_ptr<VTPlugInSettingsSection>> LXDocument::createViews()
{
    QList<std::shared_ptr<VTPlugInSettingsSection>> sections = VTThemeViewController::createSections(
        this, {{QStringLiteral("LXGeneralPanel"), LXGeneralPanel, QStringLiteral("lxPlugIn.GeneralSectionName"),
                QStringLiteral("General Settings"), false},
               {QStringLiteral("LXThumbStylePanel"), LXThumbPanel, QStringLiteral("lxPlugIn.ThumbnailStyleSectionName"),
                QStringLiteral("Thumbnails"), false},
               {QStringLiteral("LXImageStylePanel"), LXImagePanel, QStringLiteral("lxPlugIn.ImageStyleSectionName"),
                QStringLiteral("Images"), false},
               {QStringLiteral("LXCaptionsPanel"), LXCaptionsPanel, QStringLiteral("lxPlugIn.titlesAndCaptionsSectionName"),
                QStringLiteral("Titles & Captions"), true}});
    // Each style section has the link box. Linking from one gives the other side its style at
    // once (Thumbnails: the thumbnails take the images' style; Images: the other way round); the
    // click and the copied values are one undo step.
    const QString link = QStringLiteral("thumbAndImageSettingsLinked");
    auto view = [&](int panel) {
        return sections.size() > panel ? qobject_cast<QWidget *>(sections[panel]->contentView()) : nullptr;
    };
    if (QWidget *images = view(LXImagePanel); auto *form = images ? qobject_cast<QFormLayout *>(images->layout()) : nullptr) {
        const VTThemeSetting &row = settingsTable().at(LXThumbAndImageSettingsLinked);
        const std::shared_ptr<VTBundle> bundle = plugInBundle();
        auto *box = new QCheckBox;
        box->setObjectName(link);
        form->insertRow(0, bundle ? bundle->localizedStringForKey(row.actionNameKey, row.actionName) : row.actionName, box);
        VTBinding::Options options;
        options.direction = VTBinding::Options::TwoWay;
        VTBinding::bind(box, QStringLiteral("checked"), this, link, options);
    }
    const struct {
        int panel;
        void (LXDocument::*copy)();
    } boxes[] = {{LXThumbPanel, &LXDocument::thumbLinkCheckboxClicked}, {LXImagePanel, &LXDocument::imageLinkCheckboxClicked}};
    for (const auto &[panel, copy] : boxes) {
        QWidget *panelView = view(panel);
        if (auto *box = panelView ? panelView->findChild<QAbstractButton *>(link) : nullptr) {
            connect(box, &QAbstractButton::clicked, this, [this, copy = copy](bool checked) {
                if (checked)
                    (this->*copy)();
            });
        }
    }
    return sections;
}

void LXDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // The box follows the setting; a click comes back through checkboxChangedState(), one step.
    if (sectionIndex == CaptionsSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("captions"));
}

void LXDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == CaptionsSection)
        setCaptions(state);
}

void LXDocument::thumbLinkCheckboxClicked()
{
    for (const int row : lxThumbStyleRows())
        setSettingValue(row, settingValue(lxLinkedTwin(row)));
}

void LXDocument::imageLinkCheckboxClicked()
{
    for (const int row : lxThumbStyleRows())
        setSettingValue(lxLinkedTwin(row), settingValue(row));
}

bool LXDocument::showsThumbStack(qsizetype imageCount) const
{
    return thumbStackShown() && imageCount >= 2;
}

qint64 LXDocument::containerWidth(const QSizeF &firstThumbnailSize) const
{
    // Halves go to the even neighbour, as the default rounding mode does.
    return qint64(std::nearbyint(double(2 * thumbBorderSize()) + firstThumbnailSize.width()));
}

QString LXDocument::jQueryResourceName()
{
    return VTThemeOutputUtilities::jQueryResourceName();
}

QString LXDocument::pageScript(bool forPreview) const
{
    QString script = withLightboxScript(bundleText(QStringLiteral("lumenfix"), QStringLiteral("js")));
    if (script.isNull())
        return script;
    script.replace(Placeholder1, forPreview ? UpdateGroupFunction : QString());
    script.replace(Placeholder2, forPreview ? RemoveBulletNavAndSetOptionFunctions : QString());
    script.replace(QStringLiteral("__lx_retina__"), retinaFlag(forPreview) ? QStringLiteral("1") : QStringLiteral("0"));
    return script;
}

QString LXDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    if (const std::shared_ptr<VTBridgeDocument> &bridge = bridgeDocument()) {
        // Stored directly: the page being built takes these values, nothing needs a reload.
        storeHtmlOutputId(bridge->htmlOutputId());
        storeOpenLinksInNewWindow(bridge->openLinksInNewWindow());
    }
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();

    const QString id = htmlOutputId();
    const QSizeF size = thumbnails.isEmpty() ? LumenfixPrincipal::staticValues().thumbnailSize
                                             : thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF();
    if (!images.isEmpty())
        storeOutputRetina(images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool());
    const QString script = pageScript(true);
    QString css = LXStyleSheet::prepareTemplate(bundleText(QStringLiteral("lumenfix-styles"), QStringLiteral("css")), id);
    css = LXStyleSheet::modifyThumbSizeStylesInCSS(css, size);
    const QString fontLinks = VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed(
                                  {titleFont(), captionFont()}, LXLivePage::webFontLinkIds())
                                  .join(QString());

    QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>Lumenfix</title>");
    // The host's edit helpers run as the page is parsed, not when the gallery starts (jQuery runs
    // ready handlers later), so the settings applied when the page has loaded find them.
    page += QStringLiteral("<style>%1</style><style title=\"lx_loader\">%2</style><script>%3</script><script>%4</script>"
                           "<script>%5</script>%6")
                .arg(css, bundleText(QStringLiteral("loader"), QStringLiteral("css")),
                     bundleText(jQueryResourceName(), QStringLiteral("js")), script,
                     previewInsertScript(QStringLiteral("lumenfix-insert")), fontLinks);
    // The id reaches the script as a string, so no id can end the selector or the script.
    page += QStringLiteral("<script>$(function(){$(document.getElementById(%1)).lumenfix({ \"hideCaptions\": %2, "
                           "\"captions\": %3 } );});</script>")
                .arg(VTJavaScript::stringLiteral(id), captionsAutohide() ? QStringLiteral("1") : QStringLiteral("0"),
                     captions() ? QStringLiteral("1") : QStringLiteral("0"));
    page += QStringLiteral("<style>%1, %2 { position:relative;top:50px;margin:auto;} </style>")
                .arg(VTThemeStyleSheet::idSelector(id), QStringLiteral("#__LX_DIV_CONTAINER__"));
    page += QStringLiteral("<style>html{ height:100% } body{ margin:0px; background: #ddd -webkit-linear-gradient( "
                           "90deg, #ddd, #eee); height:100% }</style>");
    page += QStringLiteral("</head>");
    m_livePage->setImageCount(thumbnails.size());
    return page + makeBody(thumbnails) + QStringLiteral("</html>");
}

QString LXDocument::makeBody(const QVariantList &thumbnails) const
{
    const QString group = showsThumbStack(thumbnails.size()) ? QStringLiteral(" group") : QString();
    QString body = QStringLiteral("<body><div id=\"%1\"><ul id=\"%2\" class=\"lumenfix%3\">")
                       .arg(VTHTMLUtilities::escapeHTMLAttributeValue(htmlOutputId()), LXGalleryEntry::ListId, group);
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const LXGalleryEntry entry(i, thumbnails.at(i).toMap());
        // The built page has no stack image; the page brings it when it has loaded.
        const LXGalleryEntry::Form form{.imageURL = names.previewImageURL(i),
                                        .thumbURL = names.previewThumbURL(0),
                                        .linkId = names.imageElementId(i),
                                        .withTexts = captions(),
                                        .withStack = false};
        body += entry.element(form).tag()->HTMLStringWithIndent(0);
    }
    return body + QStringLiteral("</ul></div></body>");
}

void LXDocument::prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject)
{
    if (windowObject)
        windowObject->setValue(m_scriptObject, VTThemeScriptObject::WindowKey);
}

void LXDocument::previewLoadedAsVisible(bool)
{
    m_livePage->applyAllSettings();
}

void LXDocument::imageListChanged(const QVariantList &thumbnails)
{
    m_livePage->imageListChanged(thumbnails);
}

void LXDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    m_livePage->thumbsDidPropertyChange(thumbnails);
}

void LXDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

VTPlugInIndexSet LXDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    if (!thumbnails.isEmpty())
        indexes.insert(0);
    return indexes;
}

VTPlugInIndexSet LXDocument::imageIndexesRequired(const QVariantList &images)
{
    VTPlugInIndexSet indexes;
    for (qsizetype i = 0; i < images.size(); ++i)
        indexes.insert(i);
    return indexes;
}

QList<std::shared_ptr<VTPlugInResource>> LXDocument::themeResourceFiles()
{
    return {copiedBundleResource(LXStyleSheet::controlsImage(controlStyle(), false).chopped(4), QStringLiteral("png"), true),
            copiedBundleResource(LXStyleSheet::controlsImage(controlStyle(), true).chopped(4), QStringLiteral("png"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> LXDocument::javaScriptFiles()
{
    return {copiedBundleResource(jQueryResourceName(), QStringLiteral("js"), true),
            createdOrBundleResource(QStringLiteral("lumenfix"), QStringLiteral("js"), pageScript(false), false)};
}

QList<std::shared_ptr<VTPlugInResource>> LXDocument::cssFiles()
{
    return {copiedBundleResource(QStringLiteral("loader"), QStringLiteral("css"), true),
            createdOrBundleResource(QStringLiteral("lumenfix-styles"), QStringLiteral("css"), makeStylesCSS(), false)};
}

QString LXDocument::makeStylesCSS() const
{
    const QString css = bundleText(QStringLiteral("lumenfix-styles"), QStringLiteral("css"));
    if (css.isNull())
        return QString();
    return LXStyleSheet(*this).exportStyleSheet(LXStyleSheet::prepareTemplate(css, htmlOutputId()),
                                                exportInformation().get());
}

QList<VTHTMLTag::Ptr> LXDocument::exportBodyTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    const VTHTMLTag::Ptr container = information ? LXExportMarkup(*this, *information).containerTag() : nullptr;
    return container ? QList<VTHTMLTag::Ptr>{container} : QList<VTHTMLTag::Ptr>();
}

QList<VTHTMLTag::Ptr> LXDocument::exportPreviewBodyTags()
{
    QList<VTHTMLTag::Ptr> tags = exportBodyTags();
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    if (!tags.isEmpty() && information) {
        // The preview's width: the thumbnail with its border on both sides.
        const QSizeF size = information->thumbAtIndex(0)->size();
        tags.first()->addAttributeOfType(
            QStringLiteral("style"),
            QStringLiteral("position:relative;top:0px;margin:20px auto;max-width:%1px;").arg(containerWidth(size)));
    }
    return tags;
}
