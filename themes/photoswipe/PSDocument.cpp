/*
 * Keeps the settings of a PhotoSwipe gallery and turns them, with the host's thumbnails and
 * images, into a preview page or a set of export files. Both outputs go through the same helpers
 * for style sheets and scripts, while the tags come from PSLivePage. The preview carries its
 * styles and scripts inline, and the export names them as separate files that a loader fetches.
 * Most setting changes go on to the live page; the aspect ratio takes its own path, because the
 * host must refit its trims before the page is reloaded.
 */
#include "PSDocument.h"

#include "PSRatioControl.h"
#include "PSGalleryEntry.h"

#include "PSImageSize.h"
#include "PSLivePage.h"
#include "PSStyleSheet.h"
#include "PSTrimRatio.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTUndoManager.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/contract/VTUndoManagerAdditions.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeViewController.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QWidget>

#include <cmath>

namespace {

// The launch script in exportBodyTags() calls window.vt_photoswipe with this name spelled out, so
// the two must be changed together.
const QString LoaderIdentifier = QStringLiteral("vt_photoswipe");
// Both placeholders are JavaScript comments, so a library in which one stays unreplaced still
// parses. The text must match the bundled script exactly, or nothing is inserted.
const QString CorePlaceholder = QStringLiteral("/*__PS_JS_PLACEHOLDER__*/");
const QString InterfacePlaceholder = QStringLiteral("/*__PS_UI_JS_PLACEHOLDER__*/");

// The ids run counter, share, title, caption, the same order in which previewHTMLWithThumbnails()
// lists the fonts it passes along with them. Reordering one list alone would put an id on another
// font's link.
QStringList webFontLinkIds()
{
    return {QStringLiteral("__ps_counter_google_font_link__"), QStringLiteral("__ps_share_google_font_link__"),
            QStringLiteral("__ps_title_google_font_link__"), QStringLiteral("__ps_caption_google_font_link__")};
}

qint64 wholeComponent(double value)
{
    return std::isfinite(value) && value > 0 ? qint64(std::floor(value)) : 0;
}

} // namespace

// The live page is created in the initialiser list, before the signal is connected and the
// defaults are stored, because settingDidChange() uses it without a null check.
PSDocument::PSDocument() : m_livePage(std::make_unique<PSLivePage>(*this))
{
    connect(this, &VTThemeDocument::settingChanged, this, &PSDocument::psSettingChanged);
    setDefaultDataValues();
}

// Defined here and not in the header because unique_ptr needs the complete PSLivePage type to
// delete it.
PSDocument::~PSDocument() = default;

VTThemeDocument::ArchiveFormat PSDocument::archiveFormat() const
{
    return {QStringLiteral("PSDocumentVersionKey"), QStringLiteral("PSDocumentRevisionKey"), 1, 1};
}

std::shared_ptr<VTThemeDocument> PSDocument::makeDocument() const
{
    // The new document starts from the defaults its constructor stores; nothing of this document's
    // settings is carried over.
    return std::make_shared<PSDocument>();
}

void PSDocument::setDefaultDataValues()
{
    const std::vector<VTThemeSetting> &table = settingsTable();
    // The loop index doubles as the setting's number, so the table's order has to agree with
    // constants such as PSAspectRatio.
    for (size_t i = 0; i < table.size(); ++i)
        storeSettingValue(int(i), table[i].defaultValue);
    // The scaling modes are set through their own setters, outside the loop over the rows.
    // Trimming has to be on for the aspect ratio to have an effect on the pictures.
    setThumbnailScaling(VTScalingModeScaleAndTrim);
    setImageScaling(VTScalingModeScaleAndTrim);
}

bool PSDocument::readFromData(const QByteArray &data)
{
    // The base class reads the archive first, since the ratio checked below is the one just
    // loaded. When that fails, the method stops before touching the ratio.
    if (!VTThemeDocument::readFromData(data))
        return false;
    // An archived ratio is replaced only if usableAspectRatio() answers a different one. It is
    // stored directly and not through setAspectRatio(), which would post the trim notifications
    // and reload the preview in the middle of reading.
    const QSizeF usable = PSTrimRatio::usableAspectRatio(aspectRatio());
    if (usable != aspectRatio())
        storeSettingValue(PSAspectRatio, QVariant(usable));
    return true;
}

void PSDocument::settingDidChange(int index)
{
    // The ratio's setter does its own page work: the host refits every trim, then the page reloads.
    if (index == PSAspectRatio)
        return;
    m_livePage->settingDidChange(index);
}

// Sends the thumbnail notification before the image one, both with this document as sender, so
// observers can tell which gallery is meant.
void PSDocument::postScaleAndTrim(const QString &thumbnailNotification, const QString &imageNotification)
{
    VTNotificationCenter &centre = VTNotificationCenter::defaultCenter();
    centre.post(VTNotification(thumbnailNotification, this));
    centre.post(VTNotification(imageNotification, this));
}

// The order is fixed: Will, store, Did, reload. Storing the ratio before Will would make the host
// measure the old trims against the new ratio, and reloading before Did would show trims not yet
// refitted. The value is not compared with the current one, so even an equal ratio posts the four
// notifications and reloads.
void PSDocument::setAspectRatio(const QSizeF &aspectRatio)
{
    // The host takes every image's trim at the old ratio on Will and refits it on Did.
    postScaleAndTrim(VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification,
                     VTScaleAndTrimCalculatorWillChangeImageCalculationNotification);
    setSettingValue(PSAspectRatio, QVariant(aspectRatio));
    postScaleAndTrim(VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification,
                     VTScaleAndTrimCalculatorDidChangeImageCalculationNotification);
    reloadPreview();
}

// Gives the whole part only, while the stored ratio keeps its fraction: a width of 1.5 reads as 1
// here.
qint64 PSDocument::horizontalAspectRatioComponent() const
{
    return wholeComponent(aspectRatio().width());
}

qint64 PSDocument::verticalAspectRatioComponent() const
{
    return wholeComponent(aspectRatio().height());
}

// The other side is taken from the stored ratio and not from its rounded component, so setting 3
// on a ratio of 1.5 by 2.5 gives 3 by 2.5.
void PSDocument::setHorizontalAspectRatioComponent(qint64 value)
{
    setAspectRatio(QSizeF(double(value), aspectRatio().height()));
}

void PSDocument::setVerticalAspectRatioComponent(qint64 value)
{
    setAspectRatio(QSizeF(aspectRatio().width(), double(value)));
}

QSizeF PSDocument::thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
{
    return PSTrimRatio::trimAspectRatio(sourceSize, rotation, aspectRatio());
}

QSizeF PSDocument::imageTrimAspectRatioForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const
{
    // Images follow the thumbnail rule, so a picture with the same source size and rotation is
    // trimmed to the same shape in the grid and in the overlay.
    return thumbnailTrimAspectRatioForThumbnailWithSourceSize(sourceSize, rotation);
}

// The source size is read from the image's dictionary but the rotation from the thumbnail's, so
// the order of the two arguments matters. The ratio goes through usableAspectRatio() first, in
// case the current setting is not usable as it stands.
bool PSDocument::imageIsPortrait(const QVariantMap &thumbnail, const QVariantMap &image) const
{
    return PSTrimRatio::imageIsPortrait(image.value(VTImageInfoSourceSizeKey).toSizeF(),
                                        thumbnail.value(VTImageInfoThumbRotationKey).toLongLong(),
                                        PSTrimRatio::usableAspectRatio(aspectRatio()));
}

QList<std::shared_ptr<VTPlugInSettingsSection>> PSDocument::createViews()
{
    // The position in this list matters as well as the panel number: the Thumbnails & Images
    // section is fetched below with sections.at(PSThumbsAndImagesPanel), so it must stay at that
    // index.
    const QList<std::shared_ptr<VTPlugInSettingsSection>> sections = VTThemeViewController::createSections(
        this, {{QStringLiteral("PSGeneralStylePanel"), PSGeneralPanel, QStringLiteral("psPlugIn.GeneralStyleSectionName"),
                QStringLiteral("General Settings"), false},
               {QStringLiteral("PSThumbsAndImagesStylePanel"), PSThumbsAndImagesPanel,
                QStringLiteral("psPlugIn.ThumbsAndImagesStyleSectionName"), QStringLiteral("Thumbnails & Images"), false},
               {QStringLiteral("PSButtonsElementsStylePanel"), PSButtonsElementsPanel,
                QStringLiteral("psPlugIn.ButtonsElementsSectionName"), QStringLiteral("Buttons and Elements"), false},
               {QStringLiteral("PSTextStylePanel"), PSTextPanel, QStringLiteral("psPlugIn.TextSectionName"),
                QStringLiteral("Text"), false}});
    // The ratio's row has no automatic control: its pop-up and two fields go in here.
    auto *view = qobject_cast<QWidget *>(sections.at(PSThumbsAndImagesPanel)->contentView());
    // A missing content view, or one laid out by something other than a form, leaves the sections
    // as they are, without the ratio control.
    if (auto *form = view ? qobject_cast<QFormLayout *>(view->layout()) : nullptr) {
        const std::shared_ptr<VTBundle> bundle = plugInBundle();
        auto *control = new PSRatioControl(bundle.get());
        control->setObjectName(QStringLiteral("aspectRatio"));
        const VTThemeSetting &row = settingsTable().at(PSAspectRatio);
        // Without a bundle the label falls back to the row's untranslated action name. Adding the
        // row also gives the control a parent widget, which then owns it.
        form->addRow(bundle ? bundle->localizedStringForKey(row.actionNameKey, row.actionName) : row.actionName, control);
        VTBinding::Options options;
        // Two-way, so the control also follows a ratio that changes elsewhere, besides passing on
        // what is entered in it.
        options.direction = VTBinding::Options::TwoWay;
        VTBinding::bind(control, QStringLiteral("aspectRatio"), this, QStringLiteral("aspectRatio"), options);
    }
    return sections;
}

PSGalleryOptions PSDocument::galleryOptions() const
{
    PSGalleryOptions options;
    options.counter = enableCounter();
    options.zoom = enableZoom();
    options.fullscreen = enableFullscreen();
    options.share = enableShare();
    options.close = enableClose();
    options.titles = enableTitle();
    // What the settings call a caption is called a description in the gallery options and entries.
    options.descriptions = enableCaption();
    options.galleryClosing = galleryClosing();
    return options;
}

QString PSDocument::previewSkinFolderURL()
{
    return VTThemePageNames::previewThemeResourceURL(QString());
}

QString PSDocument::baseCSS(bool forPreview) const
{
    return PSStyleSheet(*this).baseCSS(bundleText(QStringLiteral("photoswipe-styles"), QStringLiteral("css")), forPreview);
}

QString PSDocument::skinCSS(bool forPreview) const
{
    // In the export only the folder of the skin image is wanted. A path of "../images/skin.png"
    // gives "../images/", and a bare "skin.png", for which QFileInfo answers ".", gives an empty
    // prefix. The folder is escaped because it ends up inside a CSS URL. With no export
    // information the prefix stays empty too.
    QString folder;
    if (forPreview) {
        folder = previewSkinFolderURL();
    } else if (const std::shared_ptr<VTExportInformation> information = exportInformation()) {
        const QString skinFile = PSStyleSheet::skinName(iconColor()) + QStringLiteral(".png");
        folder = QFileInfo(information->relativePathFromCSSForThemeResource(skinFile, true)).path();
        folder = folder == QStringLiteral(".") ? QString()
                                               : VTHTMLUtilities::escapedPathForURLValueFromFilePath(folder) + u'/';
    }
    return PSStyleSheet(*this).skinCSS(bundleText(QStringLiteral("default-skin"), QStringLiteral("css")), folder,
                                       forPreview);
}

QString PSDocument::libraryScript(const QString &library, const QString &placeholder, const QString &insert) const
{
    QString script = bundleText(library, QStringLiteral("js"));
    // Works on a local copy of the library's text, and a placeholder that is not found leaves the
    // script as it was.
    return script.replace(placeholder, insert);
}

QString PSDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    // Runs ahead of the bundle check, so the options are stored even when the method then returns
    // an empty page.
    storeOptionsForNewPage();
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();
    // The output flags are taken from the first image and stand for the whole gallery. An empty
    // list keeps the flags from the previous call.
    if (!images.isEmpty()) {
        const QVariantMap first = images.first().toMap();
        storeOutputRetina(first.value(VTImageInfoWillOutputDoubleSizeKey).toBool());
        m_outputOriginalSize = first.value(VTImageInfoWillOutputOriginalSizeKey).toBool();
    }
    // The core library comes first, then its interface, then the live edits, with a line break
    // between them so that one script's last line cannot run into the next one's first.
    const QString scripts =
        libraryScript(QStringLiteral("photoswipe"), CorePlaceholder, bundleText(QStringLiteral("ps-gallery-additions"), QStringLiteral("js")))
        + u'\n'
        + libraryScript(QStringLiteral("photoswipe-ui-default"), InterfacePlaceholder,
                        bundleText(QStringLiteral("ps-ui-additions"), QStringLiteral("js")))
        + u'\n' + previewInsertScript(QStringLiteral("ps-live-edits"));

    QString page = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\" /><title>PhotoSwipe</title>");
    // The three texts go in through a single arg() call, which replaces the markers in one pass.
    // Chained calls would also replace a "%2" that happened to occur inside the inserted CSS or
    // script.
    page += QStringLiteral("<style>%1</style><style>%2</style><script>%3</script>")
                .arg(baseCSS(true), skinCSS(true), scripts);
    page += QStringLiteral("<style>%1</style>").arg(VTThemeStyleSheet::previewBackdropRules());
    page += VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed(
                {counterTextFont(), shareTextFont(), titleTextFont(), captionTextFont()}, webFontLinkIds())
                .join(QString());
    page += QStringLiteral("</head><body>");
    page += m_livePage->galleryTag(thumbnails, images)->HTMLStringWithIndent(0);
    return page + QStringLiteral("</body></html>");
}

void PSDocument::imageListChanged(const QVariantList &thumbnails)
{
    m_livePage->rebuild(thumbnails);
}

void PSDocument::thumbsDidPropertyChange(const QVariantList &)
{
    // The list passed in is ignored. The rebuild takes the array from the bridge document, or an
    // empty list when there is none.
    m_livePage->rebuild(bridgeDocument() ? bridgeDocument()->imageArrayForThumbs(true) : QVariantList());
}

void PSDocument::imagesDidPropertyChange(const QVariantList &images)
{
    // Image changes are patched into the existing page, where thumbnail changes rebuild the list.
    m_livePage->patchImages(images);
}

// Asks for every index: three thumbnails give 0, 1 and 2, and an empty list gives an empty set.
VTPlugInIndexSet PSDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    for (qsizetype i = 0; i < thumbnails.size(); ++i)
        indexes.insert(i);
    return indexes;
}

VTPlugInIndexSet PSDocument::imageIndexesRequired(const QVariantList &images)
{
    return thumbIndexesRequired(images);
}

QList<std::shared_ptr<VTPlugInResource>> PSDocument::themeResourceFiles()
{
    // The name depends on the icon colour and comes from the same function skinCSS() uses for the
    // export, so the copied files and the sheet's folder lookup agree.
    const QString skin = PSStyleSheet::skinName(iconColor());
    return {copiedBundleResource(skin, QStringLiteral("png"), true), copiedBundleResource(skin, QStringLiteral("svg"), true),
            copiedBundleResource(QStringLiteral("preloader"), QStringLiteral("gif"), true)};
}

QList<std::shared_ptr<VTPlugInResource>> PSDocument::javaScriptFiles()
{
    // The exported page needs the theme's additions as much as the preview does: the loader's
    // queue is drained, and the grid and overlay wired, by them.
    const QString core = libraryScript(QStringLiteral("photoswipe"), CorePlaceholder,
                                       bundleText(QStringLiteral("ps-gallery-additions"), QStringLiteral("js")));
    const QString ui = libraryScript(QStringLiteral("photoswipe-ui-default"), InterfacePlaceholder,
                                     bundleText(QStringLiteral("ps-ui-additions"), QStringLiteral("js")));
    // exportBodyTags() asks for the paths of these files by name, so a file renamed here must be
    // renamed there too.
    return {createdOrBundleResource(QStringLiteral("photoswipe"), QStringLiteral("js"), core, false),
            createdOrBundleResource(QStringLiteral("photoswipe-ui-default"), QStringLiteral("js"), ui, false)};
}

QList<std::shared_ptr<VTPlugInResource>> PSDocument::cssFiles()
{
    // These two names are also repeated in exportBodyTags(), which hands their paths to the style
    // sheet loader.
    return {createdOrBundleResource(QStringLiteral("photoswipe-styles"), QStringLiteral("css"), baseCSS(false), false),
            createdOrBundleResource(QStringLiteral("default-skin"), QStringLiteral("css"), skinCSS(false), false)};
}

QList<VTHTMLTag::Ptr> PSDocument::exportBodyTags()
{
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    // Without export information no path can be worked out, so nothing is put into the body.
    if (!information)
        return {};
    VTHTMLTag::Ptr gallery = m_livePage->galleryElementTag();

    QStringList stylesheets{information->relativePathForCSS(QStringLiteral("photoswipe-styles.css"), false),
                            information->relativePathForCSS(QStringLiteral("default-skin.css"), false)};
    const VTHTMLFontManager &fonts = VTHTMLFontManager::sharedFontManager();
    for (const QString &font : {counterTextFont(), shareTextFont(), titleTextFont(), captionTextFont()}) {
        const QString path = fonts.stylesheetPathForFontWithName(font);
        // A font whose style sheet path is empty needs no link and is left out.
        if (!path.isEmpty())
            stylesheets.append(path);
    }
    QStringList loader = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheets);
    loader += VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
        {information->relativePathForJavaScript(QStringLiteral("photoswipe.js"), false),
         information->relativePathForJavaScript(QStringLiteral("photoswipe-ui-default.js"), false)},
        LoaderIdentifier);
    gallery->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, loader));

    QList<PSGalleryEntry> entries;
    // Stops at the shorter of the two lists, so five thumbnails and four images give four entries,
    // each with both files.
    for (qsizetype i = 0; i < information->thumbCount() && i < information->imageCount(); ++i) {
        const auto &thumb = information->thumbAtIndex(i);
        const auto &image = information->imageAtIndex(i);
        PSGalleryEntry entry;
        entry.imageHref = information->relativePathForImage(image->filename());
        entry.thumbSrc = information->relativePathForImage(thumb->filename());
        entry.imageSize = PSImageSize::overlaySize(image->imageInfo());
        // When the image's dictionary yields no usable overlay size, the exported file's own size
        // takes its place.
        if (entry.imageSize.isEmpty())
            entry.imageSize = PSImageSize::wholePixels(image->size());
        entry.thumbSize = PSImageSize::wholePixels(thumb->size());
        entry.title = thumb->title();
        entry.description = thumb->imageDescription();
        // Tests for null and not for empty, so a description that is present but blank still
        // counts as one.
        entry.hasDescription = !thumb->imageDescription().isNull();
        // The thumbnail's dictionary is passed for both arguments here, so the source size is read
        // from it along with the rotation.
        entry.portrait = imageIsPortrait(thumb->imageInfo(), thumb->imageInfo());
        entries.append(entry);
    }
    gallery->addChildTag(PSLivePage::listContainerTag(entries));
    // While the page is being parsed, the last entry of document.scripts is the script now
    // running, so its parentNode is the gallery element. This holds only as long as the script is
    // inline and a direct child of that element.
    const QString launch = QStringLiteral("\n\t\t%1\n\t\tvar el = document.scripts[document.scripts.length-1].parentNode;"
                                          "\n\t\twindow.vt_photoswipe(el.id,%2);\n\t")
                               .arg(galleryOptionsScript(),
                                    VTThemePageNames::pageObjectExpression(htmlOutputId(), QStringLiteral("Options")));
    // Added after the list, so the gallery's entries are already in the page when the launch
    // script runs.
    gallery->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch));
    return {gallery};
}
