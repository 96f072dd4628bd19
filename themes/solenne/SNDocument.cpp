/*
 * Builds Solenne's preview page and export files from the document's settings, and passes later
 * changes to a live page object. A new preview is one self-contained HTML text with scripts,
 * filled style sheet and slides; once it has loaded, the live page applies all settings to it.
 * Changes of single settings or image properties then go to the live page, while a new duration
 * ends in a reload. The export takes the same style sheet through makeStylesCSS(), but with paths
 * from the export information and with its body built by SNExportMarkup.
 */
#include "SNDocument.h"

#include "SNExportMarkup.h"
#include "SNGalleryEntry.h"
#include "SNLivePage.h"
#include "SNStyleSheet.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeViewController.h"

#include <cmath>

namespace {

// Zero-based place of the slideshow panel in createViews(). Reordering the panels there means
// changing this number, or the checkbox loses its setting.
constexpr quint64 SlideshowSection = 3;

const VTThemePageNames names(QStringLiteral("sn"));

const QString StyleSheetName = QStringLiteral("solenne-styles");
const QString SlideshowScriptName = QStringLiteral("jquery.jmslideshow");
// The arrows as the bundle holds them; the export writes them without the underscore.
const QString ArrowLeft = QStringLiteral("arrow_left");
const QString ArrowRight = QStringLiteral("arrow_right");

} // namespace

// The live page is made in the initialiser list, ahead of the default values, because
// settingDidChange() uses the pointer without a check. The connection also comes before the
// defaults, so any settingChanged they emit is passed on as snSettingChanged, the notify signal of
// the properties.
SNDocument::SNDocument() : m_livePage(std::make_unique<SNLivePage>(*this))
{
    connect(this, &VTThemeDocument::settingChanged, this, &SNDocument::snSettingChanged);
    setDefaultDataValues();
}

// Defaulted here and not in the header, where SNLivePage is only declared: destroying the
// unique_ptr needs the complete type.
SNDocument::~SNDocument() = default;

VTThemeDocument::ArchiveFormat SNDocument::archiveFormat() const
{
    return {QStringLiteral("SNDocumentVersionKey"), QStringLiteral("SNDocumentRevisionKey"), 1, 1};
}

std::shared_ptr<VTThemeDocument> SNDocument::makeDocument() const
{
    return std::make_shared<SNDocument>();
}

void SNDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
}

void SNDocument::updateOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_livePage->updateOpenLinksInNewWindow(openLinksInNewWindow);
}

QList<std::shared_ptr<VTPlugInSettingsSection>> SNDocument::createViews()
{
    // The order of the entries fixes the section indexes that come back to the checkbox methods.
    // Only the slideshow entry, which has the checkbox, passes true.
    return VTThemeViewController::createSections(
        this, {{QStringLiteral("SNContainerStylePanel"), SNContainerPanel, QStringLiteral("snPlugIn.ContainerSectionName"),
                QStringLiteral("Container"), false},
               {QStringLiteral("SNImageStylePanel"), SNImagePanel, QStringLiteral("snPlugIn.ImageSectionName"),
                QStringLiteral("Images"), false},
               {QStringLiteral("SNCaptionsPanel"), SNCaptionsPanel, QStringLiteral("snPlugIn.CaptionsSectionName"),
                QStringLiteral("Title & Captions"), false},
               {QStringLiteral("SNSlideshowPanel"), SNSlideshowPanel, QStringLiteral("snPlugIn.SlideshowSectionName"),
                QStringLiteral("Slideshow"), true}});
}

void SNDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // The box follows the setting; a click comes back through checkboxChangedState(), one step.
    if (sectionIndex == SlideshowSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("imageSlideshow"));
}

void SNDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == SlideshowSection)
        setImageSlideshow(state);
}

qint64 SNDocument::slideshowInterval() const
{
    // Single precision, as the duration is kept: 2.5 s is 2500 ms and 0.5 s is 500 ms.
    return qint64(std::floor(imageSlideshowDuration() * 1000.0f));
}

QStringList SNDocument::slideshowOptionLines() const
{
    if (!imageSlideshow())
        return {};
    // For 2.5 s the lines are "autoplay: true," and "interval: 2500". The last has no comma
    // because the caller closes the object right after it.
    return {QStringLiteral("autoplay: true,"), QStringLiteral("interval: %1").arg(slideshowInterval())};
}

void SNDocument::imageSlideshowDurationFinishedChanging()
{
    // The interval is written into the page's start script, so a new duration needs a newly built
    // page.
    reloadPreview();
}

bool SNDocument::isDurationReloadPending() const
{
    return m_livePage->isDurationReloadPending();
}

// The arrow addresses depend on where the sheet is used: preview resource URLs for the preview,
// paths relative to the CSS file for the export. An export without export information leaves both
// empty.
QString SNDocument::makeStylesCSS(bool forPreview) const
{
    QString left;
    QString right;
    if (forPreview) {
        left = VTThemePageNames::previewThemeResourceURL(ArrowLeft + QStringLiteral(".png"));
        right = VTThemePageNames::previewThemeResourceURL(ArrowRight + QStringLiteral(".png"));
    } else if (const std::shared_ptr<VTExportInformation> information = exportInformation()) {
        left = information->relativePathFromCSSForThemeResource(QStringLiteral("arrowleft.png"), true);
        right = information->relativePathFromCSSForThemeResource(QStringLiteral("arrowright.png"), true);
    }
    return SNStyleSheet(*this).makeStylesCSS(bundleText(StyleSheetName, QStringLiteral("css")), left, right, forPreview);
}

// Order matters in the head: jQuery comes before the slideshow script that builds on it, and both
// before the call that starts the slideshow. Without a bundle the result is an empty string,
// though the options have been stored by then.
QString SNDocument::previewHTMLWithThumbnails(const QVariantList &, const QVariantList &images, bool)
{
    storeOptionsForNewPage();
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();

    const QString id = htmlOutputId();
    // jQuery and the slideshow file (which carries jmpress) once each, then the preview's helpers.
    QString page = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\" /><title>Solenne</title>");
    // The three texts go in through one arg() call. Chained calls would search the inserted
    // scripts again and could replace a "%2" inside them.
    page += QStringLiteral("<script>%1</script><script>%2</script><script>%3</script>")
                .arg(bundleText(VTThemeOutputUtilities::jQueryResourceName(), QStringLiteral("js")), bundleText(SlideshowScriptName, QStringLiteral("js")),
                     previewInsertScript(QStringLiteral("solenne-insert")));
    // The id reaches the script as a string, so no id can end the selector or the script.
    const QStringList options = slideshowOptionLines();
    // With no options this stays empty and the page calls jmslideshow() without an argument,
    // leaving the script to its own defaults.
    const QString optionsObject =
        options.isEmpty() ? QString() : QStringLiteral("{\n\t%1\n}").arg(options.join(QStringLiteral("\n\t")));
    // The wrapping $(function() ...) waits for the document to be ready, since the slideshow's div
    // comes later, in the body.
    page += QStringLiteral("<script>$(function() { $(document.getElementById(%1)).jmslideshow(%2); });</script>")
                .arg(VTJavaScript::stringLiteral(id), optionsObject);
    page += QStringLiteral("<style>%1</style>").arg(makeStylesCSS(true));
    // Placed after the theme's sheet so that its width and offset win over rules of equal weight.
    // A percent sign directly before a digit would be taken by arg() as a placeholder; only %1 may
    // be one.
    page += QStringLiteral("<style>html{ height:100% } body{ margin:0px; background: #ddd -webkit-linear-gradient( 90deg, "
                           "#ddd, #eee); height:100% }%1 { margin: auto !important; width: 80%; top: 20px }</style>")
                .arg(VTThemeStyleSheet::idSelector(id));
    // The links carry ids supplied by the live page class rather than ids chosen here.
    page += VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed({titleFont(), descriptionFont()},
                                                                         SNLivePage::webFontLinkIds())
                .join(QString());
    page += QStringLiteral("</head>");
    return page + makeBody(images, true) + QStringLiteral("</html>");
}

// An empty image list still gives both divs. The id is escaped for use in an attribute, unlike the
// script, which takes it as a JavaScript string.
QString SNDocument::makeBody(const QVariantList &images, bool includingBodyTag) const
{
    QString body = includingBodyTag ? QStringLiteral("<body>") : QString();
    body += QStringLiteral("<div class=\"container\"><div id=\"%1\" class=\"solenne-slideshow\">")
                .arg(VTHTMLUtilities::escapeHTMLAttributeValue(htmlOutputId()));
    for (qsizetype i = 0; i < images.size(); ++i) {
        // The index i names both the slide and its preview image URL, so slides keep the order of
        // the list.
        const SNGalleryEntry entry(i, images.at(i).toMap());
        body += entry.slide(names.previewImageURL(i, VTThemePageNames::resourceUUID()), openLinksInNewWindow(), true)
                    .tag()
                    ->HTMLStringWithIndent(0);
    }
    body += QStringLiteral("</div></div>");
    if (includingBodyTag)
        body += QStringLiteral("</body>");
    return body;
}

void SNDocument::previewLoadedAsVisible(bool)
{
    // Runs whether or not the preview is visible; the flag is ignored.
    m_livePage->applyAllSettings();
}

void SNDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

// For three images the set is 0, 1 and 2; for none it is empty.
VTPlugInIndexSet SNDocument::imageIndexesRequired(const QVariantList &images)
{
    VTPlugInIndexSet indexes;
    for (qsizetype i = 0; i < images.size(); ++i)
        indexes.insert(i);
    return indexes;
}

QList<std::shared_ptr<VTPlugInResource>> SNDocument::themeResourceFiles()
{
    return {copiedBundleResource(ArrowLeft, QStringLiteral("png"), true),
            copiedBundleResource(ArrowRight, QStringLiteral("png"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> SNDocument::javaScriptFiles()
{
    return {copiedBundleResource(SlideshowScriptName, QStringLiteral("js"), true),
            copiedBundleResource(VTThemeOutputUtilities::jQueryResourceName(), QStringLiteral("js"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> SNDocument::cssFiles()
{
    // The sheet is generated from the settings at the time of the call, not copied from the bundle
    // as the arrows and scripts are.
    return {createdOrBundleResource(StyleSheetName, QStringLiteral("css"), makeStylesCSS(false), false)};
}

QList<VTHTMLTag::Ptr> SNDocument::exportPreviewHeadTags()
{
    // Gives the exported slideshow the same 80% width as the normal preview page.
    return {VTHTMLTag::tagWithType(VTHTMLTagTypeStyle,
                                   QStringLiteral("%1 { width: 80% }").arg(VTThemeStyleSheet::idSelector(htmlOutputId())))};
}

QList<VTHTMLTag::Ptr> SNDocument::exportBodyTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    // SNExportMarkup takes the information by reference, so without it there is no body to build.
    if (!information)
        return {};
    return {SNExportMarkup(*this, *information).containerTag()};
}
