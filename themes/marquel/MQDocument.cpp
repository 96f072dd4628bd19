/*
 * Builds the Marquel gallery's preview page and its export files from one set of settings. Changed
 * settings and the host's notices about images go to the MQLivePage the document owns, which works
 * on the open preview, while previewHTMLWithThumbnails() builds a whole new page and notes the
 * sizes that page carries. makeStylesCSS() and pageScript() serve both sides and are told by a
 * flag which one is meant. The export's head and body tags come from MQExportMarkup and are left
 * out when there is no export information.
 */
#include "MQDocument.h"

#include "MQExportMarkup.h"
#include "MQGalleryEntry.h"
#include "MQLivePage.h"
#include "MQStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTCSSUtilities.h"
#include "themehost/html/VTHTMLDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"
#include "themes/common/VTThemeViewController.h"

namespace {

// Has to match the place, counted from 0, of the Thumbnails section in the list createViews()
// builds. It is the one section there with a checkbox.
constexpr quint64 ThumbnailsSection = 1;
const QString SpacerImage = QStringLiteral("clear.gif");

// Cuts the fraction off, so 199.9 gives 199. The lower bound comes before the conversion because
// turning a negative double into an unsigned number is undefined; a missing size reads as a
// default QSizeF, whose sides are -1, and gives 0.
quint64 wholePixels(double length)
{
    return quint64(std::max(length, 0.0));
}

} // namespace

MQDocument::MQDocument() : m_livePage(std::make_unique<MQLivePage>(*this))
{
    connect(this, &VTThemeDocument::settingChanged, this, &MQDocument::mqSettingChanged);
    // Needs m_livePage to exist already, since it reaches setThumbSize(), which passes the size on
    // to the live page.
    setDefaultDataValues();
}

// Defaulted here, where MQLivePage is a complete type, as the unique_ptr needs in order to delete
// it.
MQDocument::~MQDocument() = default;

VTThemeDocument::ArchiveFormat MQDocument::archiveFormat() const
{
    return {QStringLiteral("MQDocumentVersionKey"), QStringLiteral("MQDocumentRevisionKey"), 1, 1};
}

std::shared_ptr<VTThemeDocument> MQDocument::makeDocument() const
{
    return std::make_shared<MQDocument>();
}

void MQDocument::setDefaultDataValues()
{
    VTThemeDocument::setDefaultDataValues();
    // The two sizes are members of this class, so they get their starting values here, beside the
    // base's defaults.
    setThumbSize(200);
    setImageSize(500);
}

std::shared_ptr<VTPlugInDocument> MQDocument::copy() const
{
    std::shared_ptr<VTPlugInDocument> result = VTThemeDocument::copy();
    // The cast holds only while the base's copy() answers an MQDocument, the type makeDocument()
    // creates. The sizes are set afterwards because the new document starts with the default 200
    // and 500.
    auto *copied = static_cast<MQDocument *>(result.get());
    copied->setThumbSize(m_thumbSize);
    copied->setImageSize(m_imageSize);
    return result;
}

// Also updates the open preview. Code that is just building a new page sets the field directly
// instead, as previewHTMLWithThumbnails() does.
void MQDocument::setThumbSize(quint64 thumbSize)
{
    m_thumbSize = thumbSize;
    m_livePage->updateThumbCSSWithSize(thumbSize);
}

void MQDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
}

void MQDocument::updateOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_livePage->updateOpenLinksInNewWindow(openLinksInNewWindow);
}

QList<std::shared_ptr<VTPlugInSettingsSection>> MQDocument::createViews()
{
    // The role becomes the middle of the title's string key: "Controls" gives
    // "mqPlugIn.ControlsSectionName".
    const auto section = [](const char *panel, MQPanel index, const char *role, const char *title, bool checkbox) {
        return VTThemeSectionDescription{QLatin1String(panel), index,
                                         QStringLiteral("mqPlugIn.%1SectionName").arg(QLatin1String(role)),
                                         QLatin1String(title), checkbox};
    };
    return VTThemeViewController::createSections(
        this, {section("MQGeneralPanel", MQGeneralPanel, "Controls", "Controls", false),
               section("MQThumbStylePanel", MQThumbStylePanel, "ThumbStyle", "Thumbnails", true),
               section("MQImageStylePanel", MQImageStylePanel, "ImageStyle", "Images", false),
               section("MQCaptionsPanel", MQCaptionsPanel, "Captions", "Titles & Captions", false)});
}

void MQDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // One way: the box shows the setting; a click comes back through checkboxChangedState(), so
    // one click is one undo step.
    if (sectionIndex == ThumbnailsSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showThumbs"));
}

void MQDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == ThumbnailsSection)
        setShowThumbs(state);
}

// The entries bring their own commas because the caller joins them with spaces. The last has none,
// so a new option goes in before it.
QStringList MQDocument::pageOptions() const
{
    // The image's border is part of the size the script gives the shown image, from its first
    // view on.
    return {QStringLiteral("\"imageBorderWidth\": %1,").arg(imageBorderSize()),
            QStringLiteral("\"showThumbs\": %1,").arg(VTThemeValues::flag(showThumbs())),
            QStringLiteral("\"openLinksInNewWindow\": %1")
                .arg(openLinksInNewWindow() ? QStringLiteral("true") : QStringLiteral("false"))};
}

QString MQDocument::pageScript(bool forPreview) const
{
    return VTThemeDocument::pageScript(QStringLiteral("marquel"), QStringLiteral("/*__MQ_JS_PLACEHOLDER__*/"),
                                       QStringLiteral("marquel-insert"), QStringLiteral("__mq_retina__"), forPreview);
}

QString MQDocument::makeStylesCSS(bool forPreview) const
{
    // The preview asks for the spacer through a resource URL and the export by a path relative to
    // the style sheet. An export without export information leaves it empty.
    QString spacer;
    if (forPreview) {
        // The preview's scheme reads no local files: bundle files come through its own path.
        spacer = VTThemePageNames::previewThemeResourceURL(SpacerImage);
    } else if (const std::shared_ptr<VTExportInformation> information = exportInformation()) {
        spacer = information->relativePathFromCSSForThemeResource(SpacerImage, true);
    }
    // The cells are as wide as the first thumbnail: the preview's as it last showed it, the
    // export's as it wrote it (a command-line export has no preview to ask).
    return MQStyleSheet(*this, firstThumbnailWidth(m_thumbSize, forPreview)).filled(bundleText(QStringLiteral("marquel-styles"), QStringLiteral("css")),
                                      VTCSSUtilities::cssURLFromPath(spacer), forPreview);
}

QString MQDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    storeOptionsForNewPage();
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    // Without a bundle path there are no style and script texts to build from, so the answer is a
    // null string. The options have been stored by then all the same.
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();
    // Fields only: the page being built carries these values.
    if (!thumbnails.isEmpty())
        m_thumbSize = wholePixels(thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF().width());
    // The first image speaks for the whole list; with no images the stored retina state stays as
    // it was.
    if (!images.isEmpty())
        storeOutputRetina(images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool());
    // Starts from the size already held and takes the smallest height: with 500 held, heights of
    // 600 and 480 give 480.
    for (const QVariant &image : images)
        m_imageSize = std::min(m_imageSize, wholePixels(image.toMap().value(VTImageInfoExportSizeKey).toSizeF().height()));

    const QString id = htmlOutputId();
    VTHTMLDocument page;
    page.htmlTag()->addAttributeOfType(QStringLiteral("lang"), QStringLiteral("en"));
    const VTHTMLTag::Ptr head = page.headTag();
    head->addChildTagOfType(VTHTMLTagTypeMeta)->addAttributeOfType(QStringLiteral("charset"), QStringLiteral("utf-8"));
    head->addChildTagOfType(VTHTMLTagTypeTitle, QStringLiteral("Marquel"));
    head->addChildTagOfType(VTHTMLTagTypeStyle, makeStylesCSS(true));
    // jQuery comes before the gallery script and the starting call, which uses jQuery as soon as
    // it runs. The element that call looks up stands further down in the body, so the lookup waits
    // inside jQuery's ready callback.
    head->addChildTagOfType(VTHTMLTagTypeScript,
                            bundleText(VTThemeOutputUtilities::jQueryResourceName(), QStringLiteral("js")));
    head->addChildTagOfType(VTHTMLTagTypeScript, pageScript(true));
    // The id reaches the script as a string and the page object is a window property, so no id
    // can end the script or turn into code.
    head->addChildTagOfType(
        VTHTMLTagTypeScript,
        QStringLiteral("\njQuery(function(){\n\t%1 = $vt(document.getElementById(%2)).vtMarquel({showCaptions: 1, "
                       "showControls: 1, showInfo: 1, %3});\n});\n")
            .arg(VTThemePageNames::pageObjectAssignmentTarget(id, pageObjectSuffix()), VTJavaScript::stringLiteral(id),
                 pageOptions().join(u' ')));
    head->addChildTagOfType(
        VTHTMLTagTypeStyle,
        VTThemeStyleSheet::previewBackdropRules()
            + QStringLiteral("%1 { position:relative; margin: auto; }").arg(VTThemeStyleSheet::idSelector(id)));
    head->addChildTags(VTThemeOutputUtilities::tagsForGoogleFontStylesheetLinksForFontsNamed(
        {UIInfoTextFont(), titleFont(), captionFont()}, MQLivePage::webFontLinkIds()));

    MQGallerySkeleton skeleton(id);
    // The large image shown first is made from the first thumbnail's entry. With an empty list the
    // skeleton still goes into the page, only with its containers unfilled.
    if (!thumbnails.isEmpty()) {
        const MQGalleryEntry first(0, thumbnails.first().toMap());
        skeleton.imageContainer->addChildTag(
            first.previewLargeImage(VTThemePageNames::resourceUUID(), openLinksInNewWindow()).tag());
    }
    for (const VTThemeElement &entry : MQLivePage::previewThumbnails(thumbnails))
        skeleton.thumbList->addChildTag(entry.tag());
    page.bodyTag()->addChildTag(skeleton.root);
    return page.HTMLDocumentAsString();
}

void MQDocument::previewLoadedAsVisible(bool)
{
    // The page carries the settings as they were when it was built; applying them again once it
    // has loaded brings in changes made in between.
    m_livePage->applyAllSettings();
}

void MQDocument::imageListChanged(const QVariantList &thumbnails)
{
    m_livePage->regenerateBodyFromImageArray(thumbnails);
}

void MQDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    m_livePage->thumbsDidPropertyChange(thumbnails);
}

void MQDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

// Asks for the whole list: three thumbnails give 0, 1 and 2, and an empty list gives an empty set.
VTPlugInIndexSet MQDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    for (qsizetype i = 0; i < thumbnails.size(); ++i)
        indexes.insert(i);
    return indexes;
}

VTPlugInIndexSet MQDocument::imageIndexesRequired(const QVariantList &images)
{
    // Only the length of the list counts there, so images can go the same way.
    return thumbIndexesRequired(images);
}

QList<std::shared_ptr<VTPlugInResource>> MQDocument::themeResourceFiles()
{
    return {copiedBundleResource(QStringLiteral("clear"), QStringLiteral("gif"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> MQDocument::javaScriptFiles()
{
    QString script = pageScript(false);
    // A null script is handed on untouched, so createdOrBundleResource() can still tell it from a
    // script with text.
    if (!script.isNull())
        script.replace(MQStyleSheet::IdPlaceholder, htmlOutputId());
    return {createdOrBundleResource(QStringLiteral("marquel"), QStringLiteral("js"), script, false),
            copiedBundleResource(VTThemeOutputUtilities::jQueryResourceName(), QStringLiteral("js"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> MQDocument::cssFiles()
{
    return {createdOrBundleResource(QStringLiteral("marquel-styles"), QStringLiteral("css"), makeStylesCSS(false),
                                    false)};
}

QList<VTHTMLTag::Ptr> MQDocument::exportPreviewHeadTags()
{
    return {VTHTMLTag::tagWithType(VTHTMLTagTypeStyle, QStringLiteral(".preview { height: 700px; }"))};
}

QList<VTHTMLTag::Ptr> MQDocument::exportHeadTags()
{
    // The local pointer keeps the export information alive while MQExportMarkup works with a
    // reference to it.
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    return information ? MQExportMarkup(*this, *information).headTags() : QList<VTHTMLTag::Ptr>();
}

QList<VTHTMLTag::Ptr> MQDocument::exportBodyTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    const VTHTMLTag::Ptr root = information ? MQExportMarkup(*this, *information).rootTag() : nullptr;
    // A missing root gives an empty list and not a list holding a null tag, so callers can use
    // each entry without a check.
    return root ? QList<VTHTMLTag::Ptr>{root} : QList<VTHTMLTag::Ptr>();
}
