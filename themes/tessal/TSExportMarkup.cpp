/*
 * Writes the HTML that an export puts into its page for one gallery. containerTag drives the work:
 * it gives up early when there is nothing to show, and otherwise adds the loader script, the
 * entries and last the launch script, so the launch call comes after the loader it relies on. Both
 * scripts are built with LoaderIdentifier and must keep sharing it. The object holds only
 * references, so the document and the export information have to outlive it.
 */
#include "TSExportMarkup.h"

#include "TSDocument.h"
#include "TSGalleryEntry.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/html/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeText.h"

namespace {
// The alias is a pointer deduced with auto, which compiles only while addIfNotEmpty has a single
// overload.
constexpr auto addIfNotEmpty = &VTThemeElement::addIfNotEmpty;
} // namespace

QStringList TSExportMarkup::stylesheetPaths() const
{
    QStringList paths{m_information.relativePathForCSS(QStringLiteral("loader.css"), true),
                      m_information.relativePathForCSS(QStringLiteral("tessal-styles.css"), false)};
    const VTHTMLFontManager &fonts = VTHTMLFontManager::sharedFontManager();
    // A font without a style sheet of its own yields an empty path and is skipped, so the result
    // holds between two and five paths.
    for (const QString &font : {m_document.headerFont(), m_document.thumbTitleFont(), m_document.imageDescriptionFont()}) {
        const QString path = fonts.stylesheetPathForFontWithName(font);
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

VTHTMLTag::Ptr TSExportMarkup::asyncScriptTag(bool includingStyles) const
{
    // The style-sheet loader lines, when wanted, precede the script loader lines in the same
    // script element.
    QStringList lines;
    if (includingStyles)
        lines += VTThemeOutputUtilities::asyncStylesheetLoaderForStylesheetPaths(stylesheetPaths());
    lines += VTThemeOutputUtilities::asyncLocalJavascriptLoaderForJavascriptPaths(
        {m_information.relativePathForJavaScript(QStringLiteral("tessal.js"), false)}, LoaderIdentifier);
    return VTHTMLTag::tagWithType(VTHTMLTagTypeScript, lines);
}

VTHTMLTag::Ptr TSExportMarkup::containerTag() const
{
    const qsizetype thumbCount = m_information.thumbCount();
    const qsizetype imageCount = m_information.imageCount();
    const bool showThumbs = m_document.showThumbs();
    const bool showImages = m_document.showImages();
    // The thumbnail check holds even when thumbnails are switched off, because the first entry
    // below shows thumbnail 0 and dereferences it without a further test.
    if (thumbCount == 0 || (showImages && imageCount == 0))
        return nullptr;

    VTHTMLTag::Ptr container = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    container->addAttributeOfType(QStringLiteral("id"), m_document.htmlOutputId());
    // A Kestrix page links the style sheets in its head.
    container->addChildTag(asyncScriptTag(m_information.exportTo() != VTExportTargetKestrix));

    // The preview decides the stack by the same rule, so both show one gallery alike.
    const bool stack = m_document.showsThumbStack(thumbCount);
    // The large images set the length when they are shown, the thumbnails otherwise. With 12
    // images and 10 thumbnails, showing images gives 12 entries, and the last two have no
    // thumbnail.
    const qsizetype entryCount = showImages ? imageCount : thumbCount;
    for (qsizetype i = 0; i < entryCount; ++i) {
        const VTExportedImageResourceInformation::Ptr thumb = i < thumbCount ? m_information.thumbAtIndex(i) : nullptr;
        const VTExportedImageResourceInformation::Ptr image = i < imageCount ? m_information.imageAtIndex(i) : nullptr;
        // One of the two is set for each i: below imageCount there is an image, and when images
        // are not shown the loop stays below thumbCount. The image's texts win when both exist.
        const VTExportedImageResourceInformation &text = image ? *image : *thumb;
        const TSGalleryEntry entry(i, text.title(), text.imageDescription(), text.linkURL(), text.size());

        TSGalleryEntry::Attributes attributes{{QStringLiteral("class"), entry.anchorClass(stack)}};
        // Here entryCount equals imageCount, so image cannot be null.
        if (showImages)
            attributes.append({QStringLiteral("href"), m_information.relativePathForImage(image->filename())});
        addIfNotEmpty(attributes, QStringLiteral("title"), entry.title());
        addIfNotEmpty(attributes, QStringLiteral("data-content"), entry.descriptionHTML());
        addIfNotEmpty(attributes, QStringLiteral("data-url"), entry.linkURL());
        if (showThumbs && thumb)
            attributes.append({QStringLiteral("data-thumb"), m_information.relativePathForImage(thumb->filename())});
        const VTHTMLTag::Ptr anchor = TSGalleryEntry::tag(VTHTMLTagTypeA, attributes);

        // Only the first anchor gets visible content and a wrapping container. The others go
        // straight into the gallery div as empty anchors that just carry data for the script.
        if (i > 0) {
            container->addChildTag(anchor);
            continue;
        }
        // The stack is a drawn shape, not a picture: an <img> without a source is invalid HTML.
        if (stack)
            anchor->addChildTag(TSGalleryEntry::tag(VTHTMLTagTypeDiv, {{QStringLiteral("class"), QStringLiteral("tessal-stack")}}));
        TSGalleryEntry::Attributes initial{{QStringLiteral("class"), QStringLiteral("tessal-thumb-initial")},
                                           {QStringLiteral("src"), m_information.relativePathForImage(
                                                                       m_information.thumbAtIndex(0)->filename())}};
        addIfNotEmpty(initial, QStringLiteral("title"), entry.title());
        // Without an alt attribute a screen reader reads out the image's file name.
        initial.append({QStringLiteral("alt"), entry.plainDescription()});
        anchor->addChildTag(TSGalleryEntry::tag(VTHTMLTagTypeImg, initial));
        VTHTMLTag::Ptr thumbContainer = TSGalleryEntry::tag(VTHTMLTagTypeDiv, {{QStringLiteral("class"),
                                                                                QStringLiteral("tessal-thumb-container")}});
        thumbContainer->addChildTag(anchor);
        container->addChildTag(thumbContainer);
    }

    // The options are joined into one string and passed as a single argument; without options the
    // call gets an empty argument list.
    const QStringList options = m_document.galleryOptions();
    const QString launch = VTThemePageNames::exportLoaderCall(
        LoaderIdentifier, options.isEmpty() ? QStringList() : QStringList{options.join(QStringLiteral(", "))});
    // The launch call may span several lines, and the script tag takes its content as a list of
    // lines.
    container->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch.split(u'\n')));
    return container;
}
