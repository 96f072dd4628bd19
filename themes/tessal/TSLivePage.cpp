/*
 * Carries changes of settings and images into the preview page that is already open. It works in
 * three ways: replacing properties of live CSS rules, calling the gallery's own page object, and
 * calling the tessalPreview helpers that edit the page's elements. settingDidChange picks the
 * update for one setting, collectionChanged replaces the entries, and the two property-change
 * methods patch single anchors found by id. The thumbnail count stored by collectionChanged is
 * what updateThumbStack later uses, so a new collection has to be announced before the stack can
 * follow it.
 */
#include "TSLivePage.h"

#include "TSDocument.h"
#include "TSGalleryEntry.h"
#include "TSSpecialSelectors.h"
#include "TSStyleSheet.h"
#include "TessalPrincipal.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

#include <cmath>

namespace {

using namespace TSSpecialSelectors;


// This has to stay above the link constants: they are initialized in order of definition, and
// their initializers call webFontLinkIds, which reads this object.
const VTThemePageNames names(QStringLiteral("ts"));

// The positions follow the order of the list in webFontLinkIds; reordering that list without these
// three lines would send a font to the wrong link element.
const QString HeaderFontLink = TSLivePage::webFontLinkIds().at(0);
const QString ThumbTitleFontLink = TSLivePage::webFontLinkIds().at(1);
const QString ImageDescriptionFontLink = TSLivePage::webFontLinkIds().at(2);

// These are function pointers deduced with auto, so an added overload of one of these functions
// would stop its alias from compiling, and default arguments are not available through them.
constexpr auto px = &VTThemeValues::px;
constexpr auto pxRounded = &VTThemeValues::pxRounded;
constexpr auto hex = &VTThemeValues::hex;
constexpr auto flag = &VTThemeValues::flag;
constexpr auto property = &VTThemeValues::declaration;

} // namespace

// The list is built once, on the first call, and the same reference is returned from then on.
const QStringList &TSLivePage::webFontLinkIds()
{
    static const QStringList ids{names.googleFontLinkId(QStringLiteral("header")),
                                 names.googleFontLinkId(QStringLiteral("thumb_title")),
                                 names.googleFontLinkId(QStringLiteral("image_description"))};
    return ids;
}

// The function name is appended to "tessalPreview.", so "rebuild" here is a different function
// from the "rebuild" that collectionChanged invokes through callPageObject.
void TSLivePage::helper(const QString &function, const QJsonArray &arguments) const
{
    m_document.evaluateScript(VTJavaScript::call(QStringLiteral("tessalPreview.") + function, arguments));
}

// An empty collection has no export size to read, so the theme's static default keeps the size
// rules at a usable value.
QSizeF TSLivePage::firstThumbnailSize(const QVariantList &thumbnails) const
{
    if (thumbnails.isEmpty())
        return TessalPrincipal::staticValues().thumbnailSize;
    return thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF();
}

// Refreshes the rules that depend on settings alone, plus the stack. The width and height rules of
// the initial thumbnail are not included, as they need an image size; they are written when the
// collection, a thumbnail or the matching setting changes. Font links and page object flags are
// not sent here either.
void TSLivePage::applyAllSettings() const
{
    updateGridCSS();
    updateHeaderCSS();
    updateThumbStack();
    updateInitialThumbCSS();
    updateThumbCSS();
    updateImageCSS();
}

// The index is a row of the settings table and must be within its range. The row names the kind of
// update, so several settings can share one case.
void TSLivePage::settingDidChange(int index) const
{
    const TSDocument &d = m_document;
    switch (TSLiveUpdate(tsSettingsTable().at(index).liveUpdate)) {
    case TSLiveUpdate::GridRules: updateGridCSS(); break;
    // The font link is updated first, then the case falls through so that the header rules name
    // the new font. The thumbnail title and image description fonts work the same way.
    case TSLiveUpdate::HeaderFont: d.updateFontLink(d.headerFont(), HeaderFontLink); [[fallthrough]];
    case TSLiveUpdate::HeaderRules: updateHeaderCSS(); break;
    case TSLiveUpdate::ThumbStack: updateThumbStack(); break;
    case TSLiveUpdate::InitialThumbSize: {
        // Without a bridge document the list is empty, and firstThumbnailSize falls back to the
        // default size.
        const std::shared_ptr<VTBridgeDocument> &bridge = d.bridgeDocument();
        updateInitialThumbSizeCSS(firstThumbnailSize(bridge ? bridge->imageArrayForThumbs(true) : QVariantList()));
        // The size rules include the border width in the container's maximum width, so the size
        // and the border rules are refreshed together.
        updateInitialThumbCSS();
        break;
    }
    case TSLiveUpdate::InitialThumbRules: updateInitialThumbCSS(); break;
    // The page object learns the new flag first, then the stack is decided anew from the document.
    case TSLiveUpdate::ShowThumbs:
        d.callPageObject(QStringLiteral("setShowThumbs"), flag(d.showThumbs()));
        updateThumbStack();
        break;
    case TSLiveUpdate::ShowImages: d.callPageObject(QStringLiteral("setShowImages"), flag(d.showImages())); break;
    case TSLiveUpdate::ThumbTitleFont: d.updateFontLink(d.thumbTitleFont(), ThumbTitleFontLink); [[fallthrough]];
    case TSLiveUpdate::ThumbRules: updateThumbCSS(); break;
    case TSLiveUpdate::ThumbRulesAndBorderWidth:
        updateThumbCSS();
        // Besides the CSS rules, the page's script is told the border width as a number.
        d.callPageObject(QStringLiteral("updateThumbBorderWidth"), QString::number(d.thumbBorderSize()));
        break;
    case TSLiveUpdate::ThumbTitles:
        d.callPageObject(QStringLiteral("setThumbTitlesEnabled"), flag(d.thumbTitlesEnabled()));
        break;
    case TSLiveUpdate::ImageDescriptionFont:
        d.updateFontLink(d.imageDescriptionFont(), ImageDescriptionFontLink);
        [[fallthrough]];
    case TSLiveUpdate::ImageRules: updateImageCSS(); break;
    case TSLiveUpdate::ImageRulesAndBorderWidth:
        updateImageCSS();
        d.callPageObject(QStringLiteral("updateImageBorderWidth"), QString::number(d.imageBorderSize()));
        break;
    case TSLiveUpdate::ImageDescriptions:
        d.callPageObject(QStringLiteral("setImageDescriptionsEnabled"), flag(d.imageDescriptionsEnabled()));
        break;
    }
}

// The colour and its opacity are separate settings but form one RGBA value, so a change of either
// rewrites the same property.
void TSLivePage::updateGridCSS() const
{
    m_document.setLiveRuleProperties(
        GridColour, {property("background-color", VTCSSUtilities::RGBAStringFromColour(m_document.gridBackgroundColour(),
                                                                                        m_document.gridBackgroundOpacity()))});
}

// The two backgrounds combine a colour with an opacity setting, while the button colours are
// opaque hex values. The whole set is written on each call, whichever header setting changed.
void TSLivePage::updateHeaderCSS() const
{
    const TSDocument &d = m_document;
    d.setLiveRuleProperties(HeaderColour, {property("background-color", VTCSSUtilities::RGBAStringFromColour(
                                                                            d.headerBackgroundColour(), d.headerBackgroundOpacity()))});
    d.setLiveRuleProperties(HeaderButtonColour, {property("color", hex(d.headerButtonColour()))});
    d.setLiveRuleProperties(HeaderButtonBackgroundColour,
                            {property("background-color", VTCSSUtilities::RGBAStringFromColour(
                                                              d.headerButtonBackgroundColour(), d.headerButtonBackgroundOpacity()))});
    d.setLiveRuleProperties(HeaderButtonHoverColour, {property("color", hex(d.headerButtonHoverColour()))});
    d.setLiveRuleProperties(HeaderButtonDisabledColour, {property("color", hex(d.headerButtonDisabledColour()))});
    d.setLiveRuleProperties(HeaderFont, VTThemeStyleSheet::fontDeclarations(d.headerFont(), d.headerFontSize(), d.headerFontColour()));
}

// Only the border and the shadow are set here. The size of the same thumbnail is handled by
// updateInitialThumbSizeCSS.
void TSLivePage::updateInitialThumbCSS() const
{
    const TSDocument &d = m_document;
    const QString shadow = VTThemeValues::boxShadow(d.initialThumbShadowOffset(), d.initialThumbShadowAngle(),
                                                    d.initialThumbShadowBlur(), d.initialThumbShadowColour());
    d.setLiveRuleProperties(InitialThumbSettings, {property("border-width", px(d.initialThumbBorderSize())),
                                                   property("border-color", hex(d.initialThumbBorderColour())),
                                                   property("box-shadow", shadow)});
}

// The size is rounded to whole pixels before use, so each rule gets the same number. The container
// also has to hold the border on both sides: a 200 pixel wide thumbnail with a border of 5 gives a
// max-width of 210px.
void TSLivePage::updateInitialThumbSizeCSS(const QSizeF &size) const
{
    const TSDocument &d = m_document;
    const qint64 width = std::lround(size.width());
    const qint64 height = std::lround(size.height());
    d.setLiveRuleProperties(ThumbSize, {property("width", px(width)), property("height", px(height))});
    d.setLiveRuleProperties(DivContainer, {property("max-width", px(width + 2 * d.initialThumbBorderSize()))});
    // updateThumbCSS writes to this selector and the next one too, but sets other properties: the
    // radius, padding and background there, the width here.
    d.setLiveRuleProperties(ThumbImageBorderRadius, {property("width", px(width))});
    d.setLiveRuleProperties(ThumbSettings, {property("width", px(width))});
}

void TSLivePage::updateThumbCSS() const
{
    const TSDocument &d = m_document;
    const qint64 border = d.thumbBorderSize();
    const qint64 radius = d.thumbBorderRadius();
    // The inner corner is the outer radius less the frame, so the two curves run parallel. A
    // radius of 10 with a border of 4 leaves 6; a radius of 3 with a border of 5 would be negative
    // and becomes 0.
    const qint64 innerRadius = std::max<qint64>(radius - border, 0);
    d.setLiveRuleProperties(ThumbBorderRadius, {property("border-radius", px(radius))});
    d.setLiveRuleProperties(ThumbImageBorderRadius, {property("border-radius", px(innerRadius))});
    // With a title, only the image's top corners are rounded. An inner radius of 6 gives "6px 6px
    // 0px 0px", as arg replaces both places of %1.
    d.setLiveRuleProperties(ThumbImageBorderRadiusWithTitle,
                            {property("border-radius", QStringLiteral("%1px %1px 0px 0px").arg(innerRadius))});
    d.setLiveRuleProperties(ThumbTitleFont, TSStyleSheet(d).thumbTitleDeclarations());
    // The frame is made from padding over a background in the border colour, not from a CSS
    // border.
    d.setLiveRuleProperties(ThumbSettings,
                            {property("padding", px(border)), property("background-color", hex(d.thumbBorderColour()))});
}

void TSLivePage::updateImageCSS() const
{
    const TSDocument &d = m_document;
    const QString shadow = VTThemeValues::boxShadow(d.imageShadowOffset(), d.imageShadowAngle(), d.imageShadowBlur(),
                                                    d.imageShadowColour());
    // The frame is its border alone, as the exported style sheet draws it: behind the image it
    // stays clear.
    d.setLiveRuleProperties(ImageSettings, {property("border-width", px(d.imageBorderSize())),
                                            property("border-color", hex(d.imageBackgroundColour())),
                                            property("border-radius", px(d.imageBorderRadius())),
                                            property("box-shadow", shadow)});
    // The image's own corners are reduced by the border width and stop at 0, as for the
    // thumbnails: a radius of 12 with a border of 4 leaves 8.
    d.setLiveRuleProperties(ImageImageSettings,
                            {property("border-radius", px(std::max<qint64>(d.imageBorderRadius() - d.imageBorderSize(), 0)))});
    d.setLiveRuleProperties(ImageDescriptionBackgroundColour,
                            {property("background", hex(d.imageDescriptionBackgroundColour()))});
    d.setLiveRuleProperties(ImageDescriptionFont, VTThemeStyleSheet::fontDeclarations(d.imageDescriptionFont(), d.imageDescriptionFontSize(),
                                                                 d.imageDescriptionFontColour()));
    // The description button has no colour setting of its own here and follows the description's
    // font colour.
    d.setLiveRuleProperties(DescriptionButtonColour, {property("color", hex(d.imageDescriptionFontColour()))});
}

// The helper gets the id of the first anchor and whether the stack is wanted. The count comes from
// the last collectionChanged call, because a settings change brings no image list with it.
void TSLivePage::updateThumbStack() const
{
    helper(QStringLiteral("setStack"), {names.imageElementId(0), m_document.showsThumbStack(m_thumbCount)});
}

void TSLivePage::updateOpenLinksInNewWindow(bool openLinksInNewWindow) const
{
    m_document.callPageObject(QStringLiteral("updateOpenLinksInNewWindow"), flag(openLinksInNewWindow));
}

// The list has to be the whole collection in order, since an entry's index is its position here
// and not an index read from its dictionary. An empty list sends an empty array of nodes.
void TSLivePage::regenerateBodyFromImageArray(const QVariantList &thumbnails) const
{
    QJsonArray nodes;
    const bool group = m_document.showsThumbStack(thumbnails.size());
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const TSGalleryEntry entry(i, thumbnails.at(i).toMap());
        // Each entry gets a fresh identifier, which goes into both its image and its thumbnail URL
        // so that the page loads them again.
        const QString uuid = VTThemePageNames::resourceUUID();
        // The first entry receives the group value twice, as the group class and the stack element
        // appear together.
        nodes.append(i == 0 ? entry.initialEntryNode(group, group, uuid) : entry.plainEntryNode(uuid));
    }
    helper(QStringLiteral("rebuild"), {m_document.htmlOutputId(), nodes});
}

void TSLivePage::collectionChanged(const QVariantList &thumbnails)
{
    // The count is stored first so that later stack updates see the new collection.
    m_thumbCount = thumbnails.size();
    regenerateBodyFromImageArray(thumbnails);
    updateInitialThumbSizeCSS(firstThumbnailSize(thumbnails));
    // The page object is called only after the new elements and size rules have been sent, so that
    // its rebuild and resize work on the new entries.
    m_document.callPageObject(QStringLiteral("rebuild"));
    m_document.callPageObject(QStringLiteral("resize"));
}

// Only the first thumbnail is visible in the page, so the others need no new container size. A
// dictionary without an index reads as 0 and is treated as the first.
void TSLivePage::thumbResourceFinishedLoading(const QVariantMap &thumbnail) const
{
    if (thumbnail.value(VTImageInfoIndexKey).toLongLong() != 0)
        return;
    const QSizeF size = thumbnail.value(VTImageInfoExportSizeKey).toSizeF();
    m_document.setLiveRuleProperties(ThumbContainer,
                                     {property("width", pxRounded(size.width())), property("height", pxRounded(size.height()))});
}

// Patches the anchors of the given thumbnails in place. The list may be a part of the collection,
// so each index is read from the dictionary, unlike in regenerateBodyFromImageArray.
void TSLivePage::thumbsDidPropertyChange(const QVariantList &thumbnails) const
{
    const qint64 first = thumbnails.isEmpty() ? 0 : thumbnails.first().toMap().value(VTImageInfoIndexKey).toLongLong();
    double lastWidth = 0;
    for (const QVariant &item : thumbnails) {
        const QVariantMap thumbnail = item.toMap();
        const qint64 index = thumbnail.value(VTImageInfoIndexKey).toLongLong();
        const TSGalleryEntry entry(index, thumbnail);
        const QString uuid = VTThemePageNames::resourceUUID();
        // This URL is built once and used for both data-thumb and, at index 0, the visible image's
        // source, so the two name the same resource.
        const QString thumbURL = names.previewThumbURL(index, uuid);
        const QJsonArray attributes{QJsonArray{QStringLiteral("data-thumb"), thumbURL},
                                    QJsonArray{QStringLiteral("title"), entry.title()},
                                    QJsonArray{QStringLiteral("class"), entry.anchorClass(false)},
                                    QJsonArray{QStringLiteral("data-content"), entry.descriptionHTML()},
                                    QJsonArray{QStringLiteral("data-width"), entry.dimension(entry.size().width())},
                                    QJsonArray{QStringLiteral("data-height"), entry.dimension(entry.size().height())}};
        // The first anchor keeps its group class, which follows the number of images.
        helper(QStringLiteral("updateAnchor"), {names.imageElementId(index), attributes, index == 0});
        // The first thumbnail is also drawn by the initial image element, so its size rules, its
        // container and that element's source have to follow the anchor.
        if (index == 0) {
            updateInitialThumbSizeCSS(entry.size());
            m_document.setLiveRuleProperties(ThumbContainer, {property("width", pxRounded(entry.size().width())),
                                                              property("height", pxRounded(entry.size().height()))});
            helper(QStringLiteral("updateAnchor"),
                   {TSGalleryEntry::ThumbImageId, QJsonArray{QJsonArray{QStringLiteral("src"), thumbURL}}, false});
        }
        lastWidth = entry.size().width();
    }
    // Both arguments travel in one string. If the first changed index is 0, the last width 200 and
    // the border 5, the page object receives "0, 210".
    m_document.callPageObject(QStringLiteral("thumbPropertyChanged"),
                   QStringLiteral("%1, %2").arg(first).arg(qint64(lastWidth) + 2 * m_document.initialThumbBorderSize()));
}

// Updates the large images' links and texts, after first checking whether the output resolution
// has changed.
void TSLivePage::imagesDidPropertyChange(const QVariantList &images) const
{
    qint64 first = 0;
    if (!images.isEmpty()) {
        const QVariantMap image = images.first().toMap();
        first = image.value(VTImageInfoIndexKey).toLongLong();
        const bool doubleSize = image.value(VTImageInfoWillOutputDoubleSizeKey).toBool();
        // Only the first image is asked about double size. When its value differs from the
        // document's, the document's setting is changed and the method returns without patching an
        // anchor or notifying the page object.
        if (doubleSize != m_document.outputRetina()) {
            m_document.setOutputRetina(doubleSize);
            return;
        }
    }
    for (const QVariant &item : images) {
        const QVariantMap image = item.toMap();
        const qint64 index = image.value(VTImageInfoIndexKey).toLongLong();
        const TSGalleryEntry entry(index, image);
        // The anchor already exists and may hold an earlier link, so data-url is sent even when
        // empty, whereas a newly built anchor leaves it out.
        const QJsonArray attributes{
            QJsonArray{QStringLiteral("href"), names.previewImageURL(index, VTThemePageNames::resourceUUID())},
            QJsonArray{QStringLiteral("title"), entry.title()},
            QJsonArray{QStringLiteral("data-content"), entry.descriptionHTML()},
            QJsonArray{QStringLiteral("data-url"), entry.linkURL()}};
        helper(QStringLiteral("updateAnchor"), {names.imageElementId(index), attributes, false});
    }
    // The page object is called once, after the anchors have been updated, with the first changed
    // index, or 0 for an empty list.
    m_document.callPageObject(QStringLiteral("imagePropertyChanged"), QString::number(first));
}
