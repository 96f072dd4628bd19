/*
 * Builds the preview's gallery and keeps it current while it is on screen. The first page is
 * written as tags with a launch script; later changes travel as calls on the page's
 * vtPhotoSwipePreview object or as new properties for existing style rules. A new set of
 * thumbnails is handled by a rebuild, changed images by patches with their index, and a changed
 * setting by a switch over the update kind in its table row. Everything is read from the document
 * at the time of the call, so nothing is cached between updates.
 */
#include "PSLivePage.h"

#include "PSDocument.h"
#include "PSImageSize.h"
#include "PSStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

#include <QJsonArray>

namespace {

const VTThemePageNames Names(QStringLiteral("ps"));

QJsonArray pair(const QSize &size)
{
    return {size.width(), size.height()};
}

QJsonArray lines(const QStringList &lines)
{
    QJsonArray array;
    for (const QString &line : lines)
        array.append(line);
    return array;
}

} // namespace

VTHTMLTag::Ptr PSLivePage::galleryElementTag() const
{
    VTHTMLTag::Ptr gallery = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    // The same id names the options object and is what the launch script uses to find the gallery,
    // so all three have to come from htmlOutputId().
    gallery->addAttributeOfType(QStringLiteral("id"), m_document.htmlOutputId());
    gallery->addAttributeOfType(QStringLiteral("class"), QStringLiteral("vt_photoswipe"));
    return gallery;
}

VTHTMLTag::Ptr PSLivePage::listContainerTag(const QList<PSGalleryEntry> &entries)
{
    VTHTMLTag::Ptr list = VTHTMLTag::tagWithType(VTHTMLTagTypeUL);
    for (const PSGalleryEntry &entry : entries)
        list->addChildTag(entry.tag());
    VTHTMLTag::Ptr inner = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    inner->addAttributeOfType(QStringLiteral("class"), QStringLiteral("vtps-inner"));
    inner->addChildTag(list);
    VTHTMLTag::Ptr container = VTHTMLTag::tagWithType(VTHTMLTagTypeDiv);
    container->addAttributeOfType(QStringLiteral("class"), QStringLiteral("vtps-container"));
    container->addChildTag(inner);
    return container;
}

QList<PSGalleryEntry> PSLivePage::previewEntries(const QVariantList &thumbnails, const QVariantList &images,
                                                 const QString &postfix) const
{
    QList<PSGalleryEntry> entries;
    // Position is the only link between the two lists. With five thumbnails and three images the
    // loop stops at i = 3 and returns three entries.
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const QVariantMap thumbnail = thumbnails.at(i).toMap();
        // A large image the host did not send is skipped with its thumbnail, never paired with
        // another image's.
        if (i >= images.size())
            break;
        const QVariantMap image = images.at(i).toMap();
        PSGalleryEntry entry;
        entry.imageId = QStringLiteral("ps_oc_theme_thumb_%1").arg(i);
        entry.imageHref = Names.previewImageURL(i, postfix);
        entry.thumbSrc = Names.previewThumbURL(i, postfix);
        // The large image's size may be halved for the overlay, while the thumbnail's size on the
        // next line is only rounded down.
        entry.imageSize = PSImageSize::overlaySize(image);
        entry.thumbSize = PSImageSize::wholePixels(thumbnail.value(VTImageInfoExportSizeKey).toSizeF());
        entry.title = thumbnail.value(VTImageInfoTitleKey).toString();
        // The presence of the key decides, not the text: a description that is present but empty
        // still gets its figcaption.
        entry.hasDescription = thumbnail.contains(VTImageInfoDescriptionKey);
        entry.description = thumbnail.value(VTImageInfoDescriptionKey).toString();
        entry.portrait = m_document.imageIsPortrait(thumbnail, image);
        entries.append(entry);
    }
    return entries;
}

VTHTMLTag::Ptr PSLivePage::galleryTag(const QVariantList &thumbnails, const QVariantList &images) const
{
    VTHTMLTag::Ptr gallery = galleryElementTag();
    gallery->addChildTag(listContainerTag(previewEntries(thumbnails, images)));
    const QString id = m_document.htmlOutputId();
    const QString options = VTThemePageNames::pageObjectExpression(id, QStringLiteral("Options"));
    // The order inside the script matters. The options object is assigned first, because the
    // following lines read it. While the page is being parsed, the last script in the document is
    // the one running, so its parent is the gallery, provided the script is a direct child.
    // CSS.escape keeps an id valid as a selector even if it starts with a digit. Both placeholders
    // are filled by one arg() call, so a "%2" occurring in the options text would not be replaced
    // by mistake.
    const QString launch =
        QStringLiteral("\n\t\t%1\n\t\tvar el = document.scripts[document.scripts.length-1].parentNode;"
                       "\n\t\twindow.vt_photoswipe = {options: %2};if(window.vt_photoswipe.options.closable === false) "
                       "el.style.display = \"none\";\n\t\twindow.buildVTGridLayout(el);"
                       "\n\t\twindow.initVTPhotoSwipeFromDOM(\"#\" + CSS.escape(el.id),%2);\n\t")
            .arg(m_document.galleryOptionsScript(), options);
    // Added after the list, so that the grid items already exist when the script lays them out.
    gallery->addChildTag(VTHTMLTag::tagWithType(VTHTMLTagTypeScript, launch));
    return gallery;
}

void PSLivePage::call(const QString &method, const QJsonArray &arguments) const
{
    // Each element of the array becomes one argument of the page's function.
    m_document.evaluateScript(VTJavaScript::call(QStringLiteral("vtPhotoSwipePreview.") + method, arguments));
}

void PSLivePage::rebuild(const QVariantList &thumbnails) const
{
    const std::shared_ptr<VTBridgeDocument> &bridge = m_document.bridgeDocument();
    // Without a bridge there is no host to ask for the large images, so the page is left as it is.
    if (!bridge)
        return;
    // The caller supplies the thumbnails only; the matching large images are fetched from the
    // host. One postfix is shared by all the URLs of this rebuild.
    const QList<PSGalleryEntry> entries =
        previewEntries(thumbnails, bridge->imageArrayForThumbs(false), VTThemePageNames::resourceUUID());
    QJsonArray nodes;
    QJsonArray descriptions;
    for (const PSGalleryEntry &entry : entries) {
        nodes.append(entry.element().node());
        // Descriptions go in a second array, in step with the nodes, because element() leaves the
        // caption out. A null marks an image without a description and keeps the positions
        // aligned.
        descriptions.append(entry.hasDescription ? QJsonValue(lines(entry.descriptionLines())) : QJsonValue());
    }
    call(QStringLiteral("rebuild"), {m_document.htmlOutputId(), nodes, descriptions});
}

void PSLivePage::patchImages(const QVariantList &images) const
{
    const std::shared_ptr<VTBridgeDocument> &bridge = m_document.bridgeDocument();
    if (!bridge)
        return;
    // The changed images come without their thumbnails, so the host's full list is fetched to look
    // up each thumbnail's size and to check the index.
    const QVariantList thumbnails = bridge->imageArrayForThumbs(true);
    const QString postfix = VTThemePageNames::resourceUUID();
    QJsonArray patches;
    for (const QVariant &value : images) {
        const QVariantMap image = value.toMap();
        // The default of -1 makes an image without an index fail the check below, instead of
        // patching the first picture.
        const qint64 index = image.value(VTImageInfoIndexKey, -1).toLongLong();
        // An index the page does not have is skipped, not sent.
        if (index < 0 || index >= thumbnails.size())
            continue;
        const QVariantMap thumbnail = thumbnails.at(index).toMap();
        // Filled with just the title and the description, to reuse the line splitting and the alt
        // text rule of the grid. The alt text therefore follows the real title: with an empty
        // title and the description "Sea" the item title is a blank, but the alt text is the
        // description.
        PSGalleryEntry entry;
        entry.title = image.value(VTImageInfoTitleKey).toString();
        entry.description = image.value(VTImageInfoDescriptionKey).toString();
        const QStringList descriptionLines = entry.descriptionLines();
        // An empty title with a description becomes one blank, so the overlay still shows the
        // caption bar.
        const QString itemTitle = entry.title.isEmpty() && !entry.description.isEmpty() ? QStringLiteral(" ") : entry.title;
        patches.append(QJsonObject{
            {QStringLiteral("index"), index},
            {QStringLiteral("src"), Names.previewImageURL(index, postfix)},
            {QStringLiteral("size"), pair(PSImageSize::overlaySize(image))},
            {QStringLiteral("title"), itemTitle},
            {QStringLiteral("alt"), entry.altText()},
            {QStringLiteral("description"),
             image.contains(VTImageInfoDescriptionKey) ? QJsonValue(lines(descriptionLines)) : QJsonValue()},
            {QStringLiteral("thumbSrc"), Names.previewThumbURL(index, postfix)},
            {QStringLiteral("thumbSize"),
             pair(PSImageSize::wholePixels(thumbnail.value(VTImageInfoExportSizeKey).toSizeF()))},
        });
    }
    // One argument, the array: a braced single array would be copied and spread into one
    // argument per patch.
    QJsonArray arguments;
    arguments.append(patches);
    call(QStringLiteral("patchImages"), arguments);
}

void PSLivePage::wake(bool share, bool hover) const
{
    call(QStringLiteral("wake"), {share, hover});
}

void PSLivePage::updateTextRule(const QString &selector, const QString &font, qint64 size, const QColor &colour) const
{
    // Font, size and colour are written together, so callers pass all three current values even if
    // only one has changed.
    m_document.setLiveRuleProperties(selector, PSStyleSheet::textDeclarations(font, size, colour));
}

void PSLivePage::settingDidChange(int index) const
{
    const PSDocument &d = m_document;
    const PSStyleSheet styleSheet(d);
    const QString id = d.htmlOutputId();
    // The index selects the table row, and the row's update kind selects the branch below. A new
    // setting needs a suitable kind in its row for the preview to follow it.
    const auto update = PSLiveUpdate(d.settingsTable().at(index).liveUpdate);
    const bool share = update == PSLiveUpdate::ShareText || update == PSLiveUpdate::ShareTextHover;
    // Returns before the page is woken, since a reload replaces the page anyway.
    if (update == PSLiveUpdate::AspectRatio)
        return;
    // A share hover setting sends true and true, any other share setting true and false, and the
    // remaining kinds false and false.
    wake(share, update == PSLiveUpdate::ShareTextHover);
    // Linked, the foreground follows as a step of its own, so undo takes back both. While undoing
    // or redoing no copy is made: the foreground's own step is replayed, and a copy would put the
    // background over the user's foreground.
    const bool copiesToForeground = d.linkBackgroundForegroundColors() && !d.isReplayingHistory();
    switch (update) {
    case PSLiveUpdate::LinkColours:
        // Runs when the link has just been switched on; when it is switched off the condition is
        // false and both colours stay.
        if (copiesToForeground)
            m_document.setForegroundColor(d.backgroundColor());
        break;
    case PSLiveUpdate::Background:
        // The background rule is written before the foreground is set, because that call is a
        // setting change of its own. The index check keeps other settings of this kind from
        // triggering the copy.
        d.setLiveRuleProperties(PSStyleSheet::BackgroundSelector, styleSheet.backgroundDeclarations());
        if (index == PSBackgroundColor && copiesToForeground)
            m_document.setForegroundColor(d.backgroundColor());
        break;
    case PSLiveUpdate::Foreground:
        // The arrows and both forms of the top bar take the same declarations, so leaving out a
        // selector would leave that part in the old colour.
        for (const QString &selector : {PSStyleSheet::ButtonArrowSelector, PSStyleSheet::TopBarSelector,
                                        PSStyleSheet::UIFitTopBarSelector})
            d.setLiveRuleProperties(selector, styleSheet.barDeclarations());
        break;
    case PSLiveUpdate::AspectRatio:
        // PSDocument::setAspectRatio reloads the page once the host has refitted every trim.
        break;
    case PSLiveUpdate::GalleryClosing:
        // Whether the overlay can be closed and whether the user wants the button are sent
        // separately, so the button's own setting is not lost while closing is off.
        call(QStringLiteral("setClosing"), {id, d.galleryClosing() != PSGalleryNeverCloses, d.enableClose()});
        break;
    case PSLiveUpdate::IconColor:
        // These two markers are element names, which the browser keeps in lower case: found by
        // their spelling as written, the rules would never change.
        d.setLiveRuleProperties(PSStyleSheet::ButtonPNGSelector.toLower(),
                                styleSheet.buttonPNGDeclarations(PSDocument::previewSkinFolderURL()));
        d.setLiveRuleProperties(PSStyleSheet::ButtonSVGSelector.toLower(),
                                styleSheet.buttonSVGDeclarations(PSDocument::previewSkinFolderURL()));
        break;
    case PSLiveUpdate::ButtonOption: {
        // The close button shows only while the overlay can be closed at all. Without any button
        // the overlay takes the minimal look, as the page started with those options would.
        const PSGalleryOptions options = d.galleryOptions();
        // With a gallery that never closes, switching the close button on still sends false. The
        // class name is sent every time: it is empty as soon as one button is on, which tells the
        // page that the minimal look no longer applies.
        call(QStringLiteral("setButton"),
             {id, psButtonOptionName(index),
              d.settingValue(index).toBool() && (index != PSEnableClose || d.galleryClosing() != PSGalleryNeverCloses),
              options.minimal() ? PSGalleryOptions::MinimalClass : QString()});
        break;
    }
    case PSLiveUpdate::Captions:
        call(QStringLiteral("setCaptions"), {id, d.enableTitle(), d.enableCaption()});
        break;
    case PSLiveUpdate::CounterText:
        // Only a change of the font itself touches the font link; size and colour need the rule
        // alone.
        if (index == PSCounterTextFont)
            d.updateFontLink(d.counterTextFont(), QStringLiteral("__ps_counter_google_font_link__"));
        updateTextRule(PSStyleSheet::CounterTextSelector, d.counterTextFont(), d.counterTextFontSize(), d.counterTextColor());
        break;
    case PSLiveUpdate::ShareText:
    case PSLiveUpdate::ShareTextHover:
        if (index == PSShareTextFont)
            d.updateFontLink(d.shareTextFont(), QStringLiteral("__ps_share_google_font_link__"));
        // All three share rules are rewritten for any share setting, plain or hover, so the two
        // kinds can use one branch without checking which colour changed.
        updateTextRule(PSStyleSheet::ShareTextSelector, d.shareTextFont(), d.shareTextFontSize(), d.shareTextColor());
        d.setLiveRuleProperties(PSStyleSheet::ShareTooltipSelector,
                                {VTCSSProperty(QStringLiteral("background"), VTThemeValues::hex(d.shareTextBackgroundColor()))});
        d.setLiveRuleProperties(PSStyleSheet::ShareTextHoverSelector,
                                {VTCSSProperty::colourPropertyWithColour(d.shareTextHoverColor()),
                                 VTCSSProperty(QStringLiteral("background"), VTThemeValues::hex(d.shareTextBackgroundHoverColor()))});
        break;
    case PSLiveUpdate::TitleText:
        if (index == PSTitleTextFont)
            d.updateFontLink(d.titleTextFont(), QStringLiteral("__ps_title_google_font_link__"));
        updateTextRule(PSStyleSheet::TitleTextSelector, d.titleTextFont(), d.titleTextFontSize(), d.titleTextColor());
        // Called after the rule has been updated, because a new font or size can change the room
        // the text takes.
        call(QStringLiteral("refreshLayout"), {});
        break;
    case PSLiveUpdate::CaptionText:
        if (index == PSCaptionTextFont)
            d.updateFontLink(d.captionTextFont(), QStringLiteral("__ps_caption_google_font_link__"));
        updateTextRule(PSStyleSheet::CaptionTextSelector, d.captionTextFont(), d.captionTextFontSize(), d.captionTextColor());
        // As with the title, the refresh has to follow the rule, or the layout would still be
        // based on the old text size.
        call(QStringLiteral("refreshLayout"), {});
        break;
    }
}
