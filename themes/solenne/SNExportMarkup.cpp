/*
 * Assembles the HTML of an exported gallery as one tag tree. containerTag() is the outer step: it
 * puts in asyncScriptTag(), which gets its list from stylesheetPaths(), then the slides in image
 * order, and last the script that starts the slideshow. File paths come from the export
 * information and settings from the document; both are held by reference, so they must outlive
 * this object.
 */
#include "SNExportMarkup.h"

#include "SNDocument.h"
#include "SNGalleryEntry.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"

QStringList SNExportMarkup::stylesheetPaths() const
{
    QStringList paths{m_information.relativePathForCSS(QStringLiteral("solenne-styles.css"), false)};
    const VTHTMLFontManager &fonts = VTHTMLFontManager::sharedFontManager();
    for (const QString &font : {m_document.titleFont(), m_document.descriptionFont()}) {
        // A font without a style sheet of its own gives an empty path, which must not reach the
        // loader as an entry.
        const QString path = fonts.stylesheetPathForFontWithName(font);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

VTHTMLTag::Ptr SNExportMarkup::asyncScriptTag() const
{
    QStringList lines = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheetPaths());
    lines.append(VTThemeOutputUtilities::localJQueryLoader(m_information.relativePathForJavaScript(
        VTThemeOutputUtilities::jQueryResourceName() + QStringLiteral(".js"), true)));
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

VTHTMLTag::Ptr SNExportMarkup::containerTag() const
{
    VTHTMLTag::Ptr container = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    container->addAttributeOfType(QStringLiteral("id"), m_document.htmlOutputId());
    container->addAttributeOfType(QStringLiteral("class"), QStringLiteral("solenne-slideshow"));
    container->addChildTag(asyncScriptTag());

    for (qsizetype i = 0; i < m_information.imageCount(); ++i) {
        const VTExportedImageResourceInformation::Ptr image = m_information.imageAtIndex(i);
        const SNGalleryEntry entry(i, image->title(), image->imageDescription(), image->linkURL(), image->size());
        // The last argument is false, so exported slides get no id; nothing patches them later.
        container->addChildTag(
            entry.slide(m_information.relativePathForImage(image->filename()), m_document.openLinksInNewWindow(), false).tag());
    }

    QStringList launch = VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
        {m_information.relativePathForJavaScript(QStringLiteral("jquery.jmslideshow.js"), true)}, LoaderIdentifier);
    launch.append(QString());
    // The loader above and this call must use the same LoaderIdentifier, or the call would wait
    // for a name the loader never announced. The call comes as one string and is split because the
    // script tag takes a list of lines.
    launch += VTThemePageNames::exportLoaderCall(LoaderIdentifier, m_document.slideshowOptionLines()).split(u'\n');
    container->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch));
    return container;
}
