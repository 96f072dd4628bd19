/*
 * Turns the results of an export into the tags of a gallery page. rootTag() takes the empty frame
 * from MQGallerySkeleton, fills it with MQGalleryEntry markup and places one script before the
 * content and one after it, while headTags() serves the page's head. Both ask linksStylesInHead(),
 * so a target gets its style sheets from the head or from the first script, not from both. The
 * object holds two references and no data of its own, so the document and the export information
 * must outlive it.
 */
#include "MQExportMarkup.h"

#include "MQDocument.h"
#include "MQGalleryEntry.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"

bool MQExportMarkup::linksStylesInHead() const
{
    return m_information.exportTo() == VTExportTargetKestrix;
}

QStringList MQExportMarkup::stylesheetPaths() const
{
    QStringList paths{m_information.relativePathForCSS(QStringLiteral("marquel-styles.css"), false)};
    // A font without a style sheet gives an empty path and is skipped: if just the title font has
    // one, the list holds two paths.
    for (const QString &font : {m_document.UIInfoTextFont(), m_document.titleFont(), m_document.captionFont()}) {
        if (const QString path = VTHTMLFontManager::sharedFontManager().stylesheetPathForFontWithName(font); !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QList<VTHTMLTag::Ptr> MQExportMarkup::headTags() const
{
    QList<VTHTMLTag::Ptr> links;
    if (linksStylesInHead()) {
        for (const QString &path : stylesheetPaths())
            links.append(VTHTMLTag::cssStylesheetLinkTagWithHref(path));
    }
    return links;
}

VTHTMLTag::Ptr MQExportMarkup::asyncScriptTag(bool includingStyles) const
{
    QStringList lines;
    if (includingStyles)
        lines = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheetPaths());
    lines.append(VTThemeOutputUtilities::localJQueryLoader(m_information.relativePathForJavaScript(
        VTThemeOutputUtilities::jQueryResourceName() + QStringLiteral(".js"), true)));
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

VTHTMLTag::Ptr MQExportMarkup::launchScriptTag() const
{
    QStringList lines = VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
        {m_information.relativePathForJavaScript(QStringLiteral("marquel.js"), false)}, MQDocument::LoaderIdentifier);
    lines.append(QString());
    // The start call must use the same identifier as the loader lines above. It comes as one text
    // and is split because the script tag is built from a list of lines.
    lines += VTThemePageNames::exportLoaderCall(MQDocument::LoaderIdentifier, m_document.pageOptions()).split(u'\n');
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

VTHTMLTag::Ptr MQExportMarkup::rootTag() const
{
    MQGallerySkeleton skeleton(m_document.htmlOutputId());
    skeleton.root->insertChildTag(asyncScriptTag(!linksStylesInHead()), 0);

    // Every entry needs its thumbnail and its image: the lists are read no further than both go.
    const qsizetype count = std::min(m_information.thumbCount(), m_information.imageCount());
    const bool openLinks = m_document.openLinksInNewWindow();
    // Thumbnail texts come from the thumbnail's record, the large picture's from the image's own.
    // With 5 thumbnails and 3 images, indexes 0 to 2 are written; with a count of 0 the frame
    // keeps its two scripts and stays otherwise empty.
    for (qsizetype i = 0; i < count; ++i) {
        const VTExportedImageResourceInformation::Ptr thumb = m_information.thumbAtIndex(i);
        const VTExportedImageResourceInformation::Ptr image = m_information.imageAtIndex(i);
        const QString imagePath = m_information.relativePathForImage(image->filename());
        if (i == 0) {
            const MQGalleryEntry shown(0, image->title(), image->imageDescription(), image->linkURL(), image->size());
            skeleton.imageContainer->addChildTag(shown.largeImage(imagePath, openLinks).tag());
        }
        const MQGalleryEntry entry(i, thumb->title(), thumb->imageDescription(), thumb->linkURL(), thumb->size());
        skeleton.thumbList->addChildTag(
            entry.thumbnail(m_information.relativePathForImage(thumb->filename()), imagePath, false).tag());
    }
    skeleton.root->addChildTag(launchScriptTag());
    return skeleton.root;
}
