/*
 * Connects the Pebblo document to the helpers that produce its output. Changes of settings,
 * thumbnails and images go to PBLivePage, which updates the loaded preview. A new preview is built
 * as one string with styles and scripts inline, while the export hands out script files, a style
 * sheet and body tags separately. Both take their CSS from makeStylesCSS() and their script from
 * pageScript(). The thumbnail width in m_thumbSize is shared state: a preview build stores it
 * before asking for the CSS.
 */
#include "PBDocument.h"

#include "PBExportMarkup.h"
#include "PBGalleryEntry.h"
#include "PBLivePage.h"
#include "PBStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeValues.h"
#include "themes/common/VTThemeViewController.h"

namespace {

// The position of the Images panel in the list of createViews(), counted from 0. Reordering that
// list means changing this number too, or the checkbox would act for another section.
constexpr quint64 ImagesSection = 2;
const QString ScriptPlaceholder = QStringLiteral("/*__PB_JS_PLACEHOLDER__*/");
const QString RetinaPlaceholder = QStringLiteral("__pb_retina__");

} // namespace

QString PBDocument::jQueryResourceName()
{
    return VTThemeOutputUtilities::jQueryResourceName();
}

// The live page must exist before the body runs, because setDefaultDataValues() reaches it through
// setThumbSize().
PBDocument::PBDocument() : m_livePage(std::make_unique<PBLivePage>(*this))
{
    // Connected ahead of the defaults, so a settingChanged signal sent while they are being set is
    // handled as well.
    connect(this, &VTThemeDocument::settingChanged, this, &PBDocument::pbSettingChanged);
    setDefaultDataValues();
}

// Defined here, where PBLivePage is a complete type, as deleting it through a unique_ptr requires.
PBDocument::~PBDocument() = default;

VTThemeDocument::ArchiveFormat PBDocument::archiveFormat() const
{
    return {QStringLiteral("PBDocumentVersionKey"), QStringLiteral("PBDocumentRevisionKey"), 2, 1};
}

std::shared_ptr<VTThemeDocument> PBDocument::makeDocument() const
{
    return std::make_shared<PBDocument>();
}

void PBDocument::setDefaultDataValues()
{
    VTThemeDocument::setDefaultDataValues();
    // The width of 120 holds until a preview build or another setThumbSize() call replaces it.
    setThumbSize(120);
}

std::shared_ptr<VTPlugInDocument> PBDocument::copy() const
{
    std::shared_ptr<VTPlugInDocument> result = VTThemeDocument::copy();
    // The cast needs the base's copy to be a PBDocument, which is what makeDocument() creates. The
    // thumbnail width is a field of this class, so it is carried over by hand.
    std::static_pointer_cast<PBDocument>(result)->setThumbSize(m_thumbSize);
    return result;
}

void PBDocument::setThumbSize(quint64 thumbSize)
{
    m_thumbSize = thumbSize;
    // Also sends the width to a loaded page. previewHTMLWithThumbnails() writes the field directly
    // instead, since its new page already has the width in its CSS.
    m_livePage->updateThumbCSSWithSize(thumbSize);
}

void PBDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
}

void PBDocument::updateOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_livePage->updateOpenLinksInNewWindow(openLinksInNewWindow);
}

QList<std::shared_ptr<VTPlugInSettingsSection>> PBDocument::createViews()
{
    return VTThemeViewController::createSections(
        this, {{QStringLiteral("PBGeneralPanel"), PBGeneralPanel, QStringLiteral("pbPlugIn.ControlSectionName"),
                QStringLiteral("Controls"), false},
               {QStringLiteral("PBThumbStylePanel"), PBThumbStylePanel, QStringLiteral("pbPlugIn.ThumbStyleSectionName"),
                QStringLiteral("Thumbnails"), false},
               {QStringLiteral("PBImageStylePanel"), PBImageStylePanel, QStringLiteral("pbPlugIn.ImageStyleSectionName"),
                QStringLiteral("Images"), true},
               {QStringLiteral("PBCaptionsPanel"), PBCaptionsPanel, QStringLiteral("pbPlugIn.CaptionsSectionName"),
                QStringLiteral("Titles & Captions"), false}});
}

void PBDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // The box follows the setting; clicks come back through checkboxChangedState().
    if (sectionIndex == ImagesSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showImages"));
}

void PBDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == ImagesSection)
        setShowImages(state);
}

QString PBDocument::pageScript(bool forPreview) const
{
    return VTThemeDocument::pageScript(QStringLiteral("pebblo"), ScriptPlaceholder, QStringLiteral("pebblo-insert"),
                                       RetinaPlaceholder, forPreview);
}

QString PBDocument::makeStylesCSS(bool forPreview) const
{
    // The cells are as wide as the first thumbnail: the preview's as it last showed it, the
    // export's as it wrote it (a command-line export has no preview to ask).
    return PBStyleSheet(*this, firstThumbnailWidth(m_thumbSize, forPreview))
        .makeStylesCSS(bundleText(QStringLiteral("pebblo-styles"), QStringLiteral("css")), forPreview);
}

QString PBDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    storeOptionsForNewPage();
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    // With no bundle to read scripts and styles from, the result is a null string and the stored
    // width stays as it was.
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();
    // The fields alone: the page about to be built carries the values.
    if (!thumbnails.isEmpty())
        m_thumbSize = quint64(std::max(thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF().width(), 0.0));
    // As with the width above, the first entry speaks for the whole list, and an empty list leaves
    // the earlier value in place. A negative width is raised to 0 before it becomes unsigned. Both
    // steps have to come before makeStylesCSS(true), which reads m_thumbSize.
    if (!images.isEmpty())
        storeOutputRetina(images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool());

    const QString id = htmlOutputId();
    QString page = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\" /><title>Pebblo</title>");
    page += QStringLiteral("<style>%1</style>").arg(makeStylesCSS(true));
    // Without large images the page holds no script at all: the thumbnails are plain links.
    if (showImages()) {
        // The id reaches the script as a string and the object is a window property, so no id
        // can end the script or turn into code.
        const QString start = QStringLiteral("\njQuery(function(){\n\t%1 = $vt(document.getElementById(%2)).vtPebblo({"
                                             "showCaptions: 1, showControls: 1, showInfo: 1, openLinksInNewWindow: %3});\n});\n")
                                  .arg(VTThemePageNames::pageObjectAssignmentTarget(id, pageObjectSuffix()),
                                       VTJavaScript::stringLiteral(id),
                                       openLinksInNewWindow() ? QStringLiteral("true") : QStringLiteral("false"));
        // jQuery comes first because the scripts after it use it. The start script waits for the
        // document to be ready, since it runs in the head, before the gallery's div exists. All
        // three texts go into a single arg() call: with chained calls, a "%1" inside one script
        // would be taken for a placeholder.
        page += QStringLiteral("<script>%1</script><script>%2</script><script>%3</script>")
                    .arg(bundleText(jQueryResourceName(), QStringLiteral("js")), pageScript(true), start);
    }
    // Placed after the main style sheet, so at equal specificity these preview rules win.
    page += QStringLiteral("<style>%1%2 { position:relative; padding: 10px; margin: auto; text-align: center }</style>")
                .arg(VTThemeStyleSheet::previewBackdropRules(), VTThemeStyleSheet::idSelector(id));
    page += VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed({UIInfoTextFont(), titleFont(), captionFont()},
                                                                         PBLivePage::webFontLinkIds())
                .join(QString());
    // The id is escaped differently for each place it appears in: as an attribute value here, as a
    // selector in the styles and as a string literal in the script. One form cannot stand in for
    // another.
    page += QStringLiteral("</head><body><div id=\"%1\"><ul class=\"%2\">%3</ul></div></body></html>")
                .arg(VTHTMLUtilities::escapeHTMLAttributeValue(id), PBLivePage::ThumbListClass,
                     previewEntriesHTML(thumbnails));
    return page;
}

QString PBDocument::previewEntriesHTML(const QVariantList &thumbnails) const
{
    // Read once before the loop, so the entries of one page agree on links and large images.
    const PBGalleryEntry::Options options{showImages(), openLinksInNewWindow()};
    QString html;
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const PBGalleryEntry entry(i, thumbnails.at(i).toMap());
        // resourceUUID() is asked again for each entry, not once for the page. No indentation is
        // requested, and the entries are joined without separators.
        html += entry.previewEntry(options, VTThemePageNames::resourceUUID()).tag()->HTMLStringWithIndent(0);
    }
    return html;
}

void PBDocument::previewLoadedAsVisible(bool)
{
    // The page carries the settings as they were when it was built. Sending them all once it has
    // loaded covers changes made in between.
    m_livePage->applyAllSettings();
}

void PBDocument::imageListChanged(const QVariantList &thumbnails)
{
    m_livePage->regenerateBodyFromImageArray(thumbnails);
}

void PBDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    m_livePage->thumbsDidPropertyChange(thumbnails);
}

void PBDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

VTPlugInIndexSet PBDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    // The preview lists each thumbnail, so each index is needed: three thumbnails give 0, 1 and 2,
    // and an empty list gives an empty set.
    for (qsizetype i = 0; i < thumbnails.size(); ++i)
        indexes.insert(i);
    return indexes;
}

VTPlugInIndexSet PBDocument::imageIndexesRequired(const QVariantList &images)
{
    // With large images switched off none is requested, in keeping with the preview, which then
    // holds plain links and no script.
    return showImages() ? thumbIndexesRequired(images) : VTPlugInIndexSet();
}

QList<std::shared_ptr<VTPlugInResource>> PBDocument::javaScriptFiles()
{
    QString script = pageScript(false);
    // Only a script that was found is edited, so a null one reaches pageScriptResource() still
    // null.
    if (!script.isNull())
        script.replace(PBStyleSheet::DivIdentifierPlaceholder, htmlOutputId());
    return {pageScriptResource(QStringLiteral("pebblo"), script),
            copiedBundleResource(jQueryResourceName(), QStringLiteral("js"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> PBDocument::cssFiles()
{
    return {createdOrBundleResource(QStringLiteral("pebblo-styles"), QStringLiteral("css"), makeStylesCSS(false), false)};
}

QList<VTHTMLTag::Ptr> PBDocument::exportBodyTags()
{
    // The local shared pointer keeps the export information alive while PBExportMarkup works on
    // it. Missing information and a null container both end in an empty list, so callers never
    // receive a null tag.
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    const VTHTMLTag::Ptr container = information ? PBExportMarkup(*this, *information).containerTag() : nullptr;
    return container ? QList<VTHTMLTag::Ptr>{container} : QList<VTHTMLTag::Ptr>();
}
