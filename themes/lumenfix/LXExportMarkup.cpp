#include "LXExportMarkup.h"

#include "LXDocument.h"
#include "LXGalleryEntry.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTHTMLUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"

QStringList LXExportMarkup::stylesheetPaths() const
{
    QStringList paths{m_information.relativePathForCSS(QStringLiteral("loader.css"), true),
                      m_information.relativePathForCSS(QStringLiteral("lumenfix-styles.css"), false)};
    const VTHTMLFontManager &fonts = VTHTMLFontManager::sharedFontManager();
    for (const QString &font : {m_document.titleFont(), m_document.captionFont()}) {
        const QString path = fonts.stylesheetPathForFontWithName(font);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

QString LXExportMarkup::localJQueryLoader() const
{
    return VTThemeOutputUtilities::localJQueryLoader(
        m_information.relativePathForJavaScript(LXDocument::jQueryResourceName() + QStringLiteral(".js"), true));
}

VTHTMLTag::Ptr LXExportMarkup::asyncScriptTag() const
{
    QStringList lines = VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheetPaths());
    lines.append(localJQueryLoader());
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

QStringList LXExportMarkup::launchOptionLines() const
{
    // Captions go with the export too, so it shows what the preview shows.
    return {QStringLiteral("\"hideCaptions\": %1,").arg(m_document.captionsAutohide() ? 1 : 0),
            QStringLiteral("\"captions\": %1").arg(m_document.captions() ? 1 : 0)};
}

VTHTMLTag::Ptr LXExportMarkup::containerTag() const
{
    const qsizetype imageCount = m_information.imageCount();
    if (m_information.thumbCount() == 0 || imageCount == 0)
        return nullptr;

    VTHTMLTag::Ptr container = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    container->addAttributeOfType(QStringLiteral("id"), m_document.htmlOutputId());
    container->addChildTag(asyncScriptTag());

    // The preview decides the stack by the same rule, so both show one gallery alike.
    const bool stack = m_document.showsThumbStack(imageCount);
    VTHTMLTag::Ptr list = VTHTMLTag::tagWithType(VTHTMLTagTypeUL);
    list->addAttributeOfType(QStringLiteral("class"), LXGalleryEntry::listClass(stack));
    const QString thumbPath = m_information.relativePathForImage(m_information.thumbAtIndex(0)->filename());
    for (qsizetype i = 0; i < imageCount; ++i) {
        const VTExportedImageResourceInformation::Ptr image = m_information.imageAtIndex(i);
        const LXGalleryEntry entry(i, image->title(), image->imageDescription());
        const LXGalleryEntry::Form form{.imageURL = m_information.relativePathForImage(image->filename()),
                                        .thumbURL = thumbPath,
                                        .linkId = QString(),
                                        .withTexts = true,
                                        .withStack = stack};
        list->addChildTag(entry.element(form).tag());
    }
    container->addChildTag(list);

    QStringList launch = VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
        {m_information.relativePathForJavaScript(QStringLiteral("lumenfix.js"), false)}, LoaderIdentifier);
    launch.append(QString());
    launch += VTThemePageNames::exportLoaderCall(LoaderIdentifier, launchOptionLines()).split(u'\n');
    container->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch));
    return container;
}
