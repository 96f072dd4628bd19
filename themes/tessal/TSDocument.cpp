/*
 * Turns the settings into a self-contained preview page, into updates for that page while it is
 * open, and into the files and tags of an export. The preview is one string whose style sheet has
 * just the sizes and the image border width filled in; once it has loaded, the live page applies
 * all settings to it, and later changes take the same path. An export has no such second step, so
 * makeStylesCSS() fills its sheet completely beforehand. Both routes start from the same style and
 * script templates and take the gallery's element id from htmlOutputId().
 */
#include "TSDocument.h"

#include "TSExportMarkup.h"
#include "TSGalleryEntry.h"
#include "TSLivePage.h"
#include "TSStyleSheet.h"
#include "TessalPrincipal.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/contract/VTScriptWindowObject.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeScriptObject.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeViewController.h"


namespace {

// Zero-based places in the list that createViews() builds: Initial Thumbnail is 0, Thumbnails 3
// and Images 4. Moving or inserting a section there means changing these two as well, or a
// checkbox would act on the wrong setting.
constexpr quint64 ThumbsSection = 3;
constexpr quint64 ImagesSection = 4;

} // namespace

// The live page is created in the initialiser list, so it already exists when the body below sets
// the defaults and a settingDidChange() could reach it.
TSDocument::TSDocument() : m_livePage(std::make_unique<TSLivePage>(*this)), m_scriptObject(new VTThemeScriptObject(this))
{
    // Signal to signal: the base class's notification is passed on as the one the properties name
    // in NOTIFY. It is connected before the defaults are set, so changes reported while they are
    // loaded get through too.
    connect(this, &VTThemeDocument::settingChanged, this, &TSDocument::tsSettingChanged);
    // Virtual calls made from here reach this class's overrides, such as settingsTable(); from a
    // base constructor they would not yet do so.
    setDefaultDataValues();
}

// Defaulted here and not in the header, because deleting the unique_ptr's TSLivePage needs the
// complete type, which the header only forward declares.
TSDocument::~TSDocument() = default;

VTThemeDocument::ArchiveFormat TSDocument::archiveFormat() const
{
    return {QStringLiteral("TSDocumentVersionKey"), QStringLiteral("TSDocumentRevisionKey"), 1, 1};
}

// The new document starts from the defaults its constructor sets; none of this document's settings
// are carried over here.
std::shared_ptr<VTThemeDocument> TSDocument::makeDocument() const
{
    return std::make_shared<TSDocument>();
}

void TSDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
}

void TSDocument::updateOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_livePage->updateOpenLinksInNewWindow(openLinksInNewWindow);
}

QList<std::shared_ptr<VTPlugInSettingsSection>> TSDocument::createViews()
{
    // The order of the entries fixes the section indexes used by the checkbox methods. The last
    // value is true for just the two sections those methods handle.
    return VTThemeViewController::createSections(
        this, {{QStringLiteral("TSInitialThumbStylePanel"), TSInitialThumbPanel, QStringLiteral("tsPlugIn.InitialThumbSectionName"),
                QStringLiteral("Initial Thumbnail"), false},
               {QStringLiteral("TSGridStylePanel"), TSGridPanel, QStringLiteral("tsPlugIn.GridSectionName"),
                QStringLiteral("Thumbnail Grid"), false},
               {QStringLiteral("TSHeaderStylePanel"), TSHeaderPanel, QStringLiteral("tsPlugIn.HeaderSectionName"),
                QStringLiteral("Header"), false},
               {QStringLiteral("TSThumbStylePanel"), TSThumbPanel, QStringLiteral("tsPlugIn.ThumbSectionName"),
                QStringLiteral("Thumbnails"), true},
               {QStringLiteral("TSImageStylePanel"), TSImagePanel, QStringLiteral("tsPlugIn.ImageSectionName"),
                QStringLiteral("Images"), true}});
}

void TSDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // The box follows the setting; clicks come back through checkboxChangedState(), which keeps
    // one of the two switches on.
    if (sectionIndex == ThumbsSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showThumbs"));
    else if (sectionIndex == ImagesSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showImages"));
}

// Keeps at least one of the two switches on after a click. With thumbnails already off, unticking
// Images stores showImages = false and then turns showThumbs on; unticking Thumbnails mirrors
// this. Ticking a box leaves the other one alone.
void TSDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == ImagesSection) {
        setShowImages(state);
        if (!state && !showThumbs())
            setShowThumbs(true);
    } else if (sectionIndex == ThumbsSection) {
        setShowThumbs(state);
        if (!state && !showImages())
            setShowImages(true);
    }
}

// Builds the page from templates in the plug-in bundle and returns a null string when there is no
// bundle or it has no path. The visibility flag is not used.
QString TSDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    storeOptionsForNewPage();
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();

    const QString id = htmlOutputId();
    QString css = TSStyleSheet::prepareTemplate(bundleText(QStringLiteral("tessal-styles"), QStringLiteral("css")), id);
    // The first thumbnail's export size stands for the whole gallery; the theme's static size is
    // used only when the list is empty.
    const QSizeF size = thumbnails.isEmpty() ? TessalPrincipal::staticValues().thumbnailSize
                                             : thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF();
    // Only what affects the layout is filled in here. Compare makeStylesCSS(), which also fills
    // the grid, header and remaining thumbnail and image settings.
    const TSStyleSheet styleSheet(*this);
    css = styleSheet.modifyThumbSizeStylesInCSS(css, size);
    css = styleSheet.modifyInitialThumbSizeInCSS(css, size);
    css = styleSheet.modifyImageBorderWidthInCSS(css);

    QString script = withLightboxScript(bundleText(QStringLiteral("tessal"), QStringLiteral("js")));
    script.replace(QStringLiteral("/*__TS_JS_PLACEHOLDER__*/"), previewInsertScript(QStringLiteral("tessal-insert")));
    if (!images.isEmpty())
        storeOutputRetina(images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool());
    // With an empty image list nothing new was stored just above, so the flag keeps the value it
    // had before.
    script.replace(QStringLiteral("__ts_retina__"), outputRetina() ? QStringLiteral("1") : QStringLiteral("0"));
    const QString loader = bundleText(QStringLiteral("loader"), QStringLiteral("css"));

    QString head = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>Tessal</title>");
    // The three texts go through a single arg() call, which substitutes them in one pass. Chained
    // calls would also replace any %2 or %3 that happens to occur inside the inserted style sheet
    // or script.
    head += QStringLiteral("<style title=\"ts_loader\">%1</style><style>%2</style><script>%3</script>").arg(loader, css, script);
    // Places the gallery within the preview window. It follows the template's style element
    // because, at equal specificity, the later CSS rule wins.
    head += QStringLiteral("<style>%1, %2 { position:relative;top:50px;margin:auto; }</style>")
                .arg(VTThemeStyleSheet::idSelector(id), QStringLiteral("#__TS_DIV_CONTAINER__"));
    // The body's percentage height only works because html has a height of its own; together they
    // let the gradient cover the whole window.
    head += QStringLiteral("<style>html{ height:100% } body{ margin:0px; background: #ddd -webkit-linear-gradient( 90deg, "
                           "#ddd, #eee); height:100% }</style>");
    // The link ids come from the live page's class, so the links written here and the later font
    // updates use one set of ids.
    head += VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed(
                {headerFont(), thumbTitleFont(), imageDescriptionFont()}, TSLivePage::webFontLinkIds())
                .join(QString());
    head += QStringLiteral("</head>");
    m_livePage->setThumbCount(thumbnails.size());
    return head + makeBody(thumbnails) + QStringLiteral("</html>");
}

// The first thumbnail becomes the initial entry and the others plain entries. An empty gallery
// still gets its container and the script that starts it.
QString TSDocument::makeBody(const QVariantList &thumbnails) const
{
    const QString id = htmlOutputId();
    QString body = QStringLiteral("<body><div id=\"%1\">").arg(VTHTMLUtilities::escapeHTMLAttributeValue(id));
    const bool group = showsThumbStack(thumbnails.size());
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const TSGalleryEntry entry(i, thumbnails.at(i).toMap());
        // The initial page has no stack image; previewLoadedAsVisible() adds it when asked for.
        const VTHTMLTag::Ptr tag = i == 0 ? entry.initialEntryTag(group, false) : entry.plainEntryTag();
        body += tag->HTMLStringWithIndent(0);
    }
    // The id reaches the script as a string literal; the page object is a window property.
    const QString pageObject = VTThemePageNames::pageObjectAssignmentTarget(id, pageObjectSuffix());
    // Placed after the entries but inside the container, so all of them are already parsed when
    // the constructor runs. With images switched off and a 5 pixel border, the options read
    // {showImages:false, imageBorderWidth:5}.
    body += QStringLiteral("<script>%1 = new Tessal(document.getElementById(%2), {%3});</script></div></body>")
                .arg(pageObject, VTJavaScript::stringLiteral(id), galleryOptions().join(QStringLiteral(", ")));
    return body;
}

// Each item is a bare name:value piece of a JavaScript object literal, without braces or
// separators; the caller adds those. An empty list is valid and gives {}.
QStringList TSDocument::galleryOptions() const
{
    QStringList options;
    if (!showThumbs())
        options.append(QStringLiteral("showThumbs:false"));
    if (!showImages())
        options.append(QStringLiteral("showImages:false"));
    if (openLinksInNewWindow())
        options.append(QStringLiteral("openLinksInNewWindow:true"));
    if (!thumbTitlesEnabled())
        options.append(QStringLiteral("thumbTitles:false"));
    if (!imageDescriptionsEnabled())
        options.append(QStringLiteral("captions:false"));
    // The lightbox fits the image and its border into the window, so the script needs the
    // width as soon as it starts.
    if (imageBorderSize() > 0)
        options.append(QStringLiteral("imageBorderWidth:%1").arg(imageBorderSize()));
    return options;
}

bool TSDocument::showsThumbStack(qsizetype thumbCount) const
{
    // Without the grid only the initial thumbnail is shown (and exported): a stack would promise
    // more thumbnails than there are.
    const qsizetype shown = showThumbs() ? thumbCount : std::min<qsizetype>(thumbCount, 1);
    // With 12 thumbnails and the grid on, 12 are shown and the stack setting decides; with the
    // grid off the count drops to 1 and there is no stack. An empty gallery never has one.
    return initialThumbStackShown() && shown > 1;
}

QString TSDocument::makeStylesCSS() const
{
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle)
        return QString();
    // Held in a local shared pointer so that the object outlives the raw pointers handed to the
    // steps below.
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    QString css = TSStyleSheet::prepareTemplate(bundleText(QStringLiteral("tessal-styles"), QStringLiteral("css")),
                                                htmlOutputId());
    const TSStyleSheet styleSheet(*this);
    css = styleSheet.modifyGridSettingsInCSS(css);
    css = styleSheet.modifyHeaderSettingsInCSS(css);
    // This overload takes the export information, where the preview passes a size read from its
    // thumbnail list.
    css = styleSheet.modifyThumbSizeStylesInCSS(css, information.get());
    css = styleSheet.modifyInitialThumbSettingsStylesInCSS(css, information.get());
    css = styleSheet.modifyThumbSettingsInCSS(css);
    return styleSheet.modifyImageSettingsInCSS(css);
}

void TSDocument::prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject)
{
    if (windowObject)
        windowObject->setValue(m_scriptObject, VTThemeScriptObject::WindowKey);
}

// Runs the second half of the preview: colours, fonts and the other settings that
// previewHTMLWithThumbnails() left out of the sheet are applied now that the page exists.
void TSDocument::previewLoadedAsVisible(bool)
{
    m_livePage->applyAllSettings();
}

void TSDocument::imageListChanged(const QVariantList &thumbnails)
{
    m_livePage->collectionChanged(thumbnails);
}

void TSDocument::thumbResourceFinishedLoading(const QVariantMap &thumbnailInformation)
{
    m_livePage->thumbResourceFinishedLoading(thumbnailInformation);
}

void TSDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    m_livePage->thumbsDidPropertyChange(thumbnails);
}

void TSDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

VTPlugInIndexSet TSDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    // Without the grid only index 0 is requested, the same limit showsThumbStack() applies; an
    // empty list gives an empty set.
    const qsizetype count = showThumbs() ? thumbnails.size() : std::min<qsizetype>(thumbnails.size(), 1);
    for (qsizetype i = 0; i < count; ++i)
        indexes.insert(i);
    return indexes;
}

VTPlugInIndexSet TSDocument::imageIndexesRequired(const QVariantList &images)
{
    VTPlugInIndexSet indexes;
    if (showImages()) {
        for (qsizetype i = 0; i < images.size(); ++i)
            indexes.insert(i);
    }
    return indexes;
}

QList<std::shared_ptr<VTPlugInResource>> TSDocument::javaScriptFiles()
{
    QString script = withLightboxScript(bundleText(QStringLiteral("tessal"), QStringLiteral("js")));
    // A null script skips the replacements and is handed on as null.
    if (script.isNull())
        return {pageScriptResource(QStringLiteral("tessal"), script)};
    // The preview's helper stays out of exported pages.
    script.replace(QStringLiteral("/*__TS_JS_PLACEHOLDER__*/"), QString());
    // Uses retinaFlag(), not the outputRetina() value that the preview stores from its own image
    // list.
    script.replace(QStringLiteral("__ts_retina__"), retinaFlag(false) ? QStringLiteral("1") : QStringLiteral("0"));
    return {pageScriptResource(QStringLiteral("tessal"), script)};
}

QList<std::shared_ptr<VTPlugInResource>> TSDocument::cssFiles()
{
    QList<std::shared_ptr<VTPlugInResource>> resources{
        copiedBundleResource(QStringLiteral("loader"), QStringLiteral("css"), true)};
    resources.append(createdOrBundleResource(QStringLiteral("tessal-styles"), QStringLiteral("css"), makeStylesCSS(), false));
    return resources;
}

QList<VTHTMLTag::Ptr> TSDocument::exportHeadTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    if (!information || information->exportTo() != VTExportTargetKestrix)
        return {};
    QList<VTHTMLTag::Ptr> tags;
    for (const QString &path : TSExportMarkup(*this, *information).stylesheetPaths())
        tags.append(VTHTMLTag::cssStylesheetLinkTagWithHref(path));
    return tags;
}

QList<VTHTMLTag::Ptr> TSDocument::exportBodyTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    const VTHTMLTag::Ptr container = information ? TSExportMarkup(*this, *information).containerTag() : nullptr;
    // A missing container becomes an empty list, so callers never find a null tag in it.
    // exportPreviewBodyTags() relies on this when it uses the first tag after checking only for
    // emptiness.
    return container ? QList<VTHTMLTag::Ptr>{container} : QList<VTHTMLTag::Ptr>();
}

QList<VTHTMLTag::Ptr> TSDocument::exportPreviewBodyTags()
{
    QList<VTHTMLTag::Ptr> tags = exportBodyTags();
    if (!tags.isEmpty())
        tags.first()->addAttributeOfType(QStringLiteral("style"), QStringLiteral("position:relative;margin:20px auto;"));
    return tags;
}
