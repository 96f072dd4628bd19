/*
 * Builds the HTML of an exported gallery from two sources it only reads: the theme document's
 * settings and the export's record of pictures, texts and paths. containerTag drives the work. It
 * puts the script from asyncScriptTag first, which joins the results of stylesheetPaths and
 * localJQueryLoader, then a list whose entries PBGalleryEntry writes, and last, with large images
 * on, the script that starts the overlay.
 */
#include "PBExportMarkup.h"

#include "PBDocument.h"
#include "PBGalleryEntry.h"
#include "PBLivePage.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"

QStringList PBExportMarkup::stylesheetPaths() const
{
    QStringList paths{m_information.relativePathForCSS(QStringLiteral("pebblo-styles.css"), false)};
    const VTHTMLFontManager &fonts = VTHTMLFontManager::sharedFontManager();
    for (const QString &font : {m_document.UIInfoTextFont(), m_document.titleFont(), m_document.captionFont()}) {
        const QString path = fonts.stylesheetPathForFontWithName(font);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QString PBExportMarkup::localJQueryLoader() const
{
    return VTThemeOutputUtilities::localJQueryLoader(
        m_information.relativePathForJavaScript(PBDocument::jQueryResourceName() + QStringLiteral(".js"), true));
}

VTHTMLTag::Ptr PBExportMarkup::asyncScriptTag() const
{
    QStringList lines = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheetPaths());
    lines.append(localJQueryLoader());
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

VTHTMLTag::Ptr PBExportMarkup::containerTag() const
{
    // Read once and reused, so the entry count, the anchors and the closing script all agree on
    // whether there are large images.
    const bool showImages = m_document.showImages();
    // Entries need both pictures when the large images are shown: a list that stopped short of
    // the thumbnails would read past the images written.
    const qsizetype count = showImages ? std::min(m_information.thumbCount(), m_information.imageCount())
                                       : m_information.thumbCount();
    // Only the thumbnails are tested here. With large images on, 5 thumbnails and 0 images still
    // give a container, but its list is empty because count is 0.
    if (m_information.thumbCount() == 0)
        return nullptr;

    VTHTMLTag::Ptr container = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    container->addAttributeOfType(QStringLiteral("id"), m_document.htmlOutputId());
    // The script precedes the list, so a browser reading the page from the top meets the style
    // sheet loader before the first entry.
    container->addChildTag(asyncScriptTag());

    VTHTMLTag::Ptr list = VTHTMLTag::tagWithType(VTHTMLTagTypeUL);
    list->addAttributeOfType(QStringLiteral("class"), PBLivePage::ThumbListClass);
    const PBGalleryEntry::Options options{showImages, m_document.openLinksInNewWindow()};
    // With large images on, 5 thumbnails and 3 images give a count of 3 and the entries 0 to 2;
    // with them off, all 5 are written.
    for (qsizetype i = 0; i < count; ++i) {
        const VTExportedImageResourceInformation::Ptr thumb = m_information.thumbAtIndex(i);
        // imageAtIndex must not be called with large images off: count then follows the thumbnails
        // alone, and i can pass the last image.
        const QString imagePath =
            showImages ? m_information.relativePathForImage(m_information.imageAtIndex(i)->filename()) : QString();
        const PBGalleryEntry entry(i, thumb->title(), thumb->imageDescription(), thumb->linkURL());
        list->addChildTag(entry.exportEntry(options, m_information.relativePathForImage(thumb->filename()), imagePath).tag());
    }
    container->addChildTag(list);

    // Without large images the anchors hold the images' own links and work by themselves, so no
    // gallery script is loaded.
    if (showImages) {
        QStringList launch = VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
            {m_information.relativePathForJavaScript(QStringLiteral("pebblo.js"), false)}, LoaderIdentifier);
        launch.append(QString());
        // The image is fitted to the window with its border, as the preview's live page tells it.
        const QStringList options{
            QStringLiteral("\"imageBorderWidth\": %1,").arg(m_document.imageBorderSize()),
            QStringLiteral("\"openLinksInNewWindow\": %1")
                .arg(m_document.openLinksInNewWindow() ? QStringLiteral("true") : QStringLiteral("false"))};
        // Each option is a finished line of the call's option list, and the comma belongs to the
        // line before the next one: a border of 4 gives "imageBorderWidth": 4, with its comma. The
        // loader and this call must be given the same identifier. The call comes back as one text
        // and is split, because the tag takes its script line by line.
        launch += VTThemePageNames::exportLoaderCall(LoaderIdentifier, options).split(u'\n');
        container->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch));
    }
    return container;
}
