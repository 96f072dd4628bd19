#include "LXLivePage.h"

#include "LXDocument.h"
#include "LXGalleryEntry.h"
#include "LXSpecialSelectors.h"
#include "LXStyleSheet.h"
#include "LumenfixPrincipal.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTCSSUtilities.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

namespace {

namespace S = LXSpecialSelectors;

const VTThemePageNames names(QStringLiteral("lx"));

constexpr auto px = &VTThemeValues::px;
constexpr auto hex = &VTThemeValues::hex;
constexpr auto property = &VTThemeValues::declaration;

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// A page still being replaced has no helpers yet; it is built from the current settings, so an
// edit that reaches it early has nothing to change.
QString helper(const QString &function, const QJsonArray &arguments)
{
    return QStringLiteral("window.lumenfixPreview && ")
        + VTJavaScript::call(QStringLiteral("window.lumenfixPreview.") + function, arguments) + u';';
}

// The same call up to its arguments, which the caller appends as literals and closes with ");":
// a list of thousands of entries is written once, into the script itself.
QString helperCallStart(const QString &function)
{
    return QStringLiteral("window.lumenfixPreview && window.lumenfixPreview.") + function + u'(';
}

// About what one entry of the page's list takes as script text.
constexpr qsizetype EntryLiteralLength = 400;

QString controlsURL(qint32 style, bool retina)
{
    return VTCSSUtilities::cssURLFromPath(
        VTThemePageNames::previewThemeResourceURL(LXStyleSheet::controlsImage(style, retina)));
}

} // namespace

const QString LXLivePage::ResizeEventScript = QStringLiteral(
    "var e = document.createEvent('HTMLEvents');e.initEvent('resize', true, false);document.body.dispatchEvent(e);");

const QStringList &LXLivePage::webFontLinkIds()
{
    static const QStringList ids{QStringLiteral("#__LX_TITLE_GOOGLE_FONT_LINK__"),
                                 QStringLiteral("#__LX_CAPTION_GOOGLE_FONT_LINK__")};
    return ids;
}

void LXLivePage::applyAllSettings() const
{
    updateControlStyleCSS();
    updateBackgroundOverlayColourCSS();
    updateThumbCSS();
    updateImageCSS();
    updateTitleCSS();
    updateCaptionCSS();
    updateThumbStack();
}

void LXLivePage::settingDidChange(int index)
{
    const LXDocument &d = m_document;
    switch (LXLiveUpdate(lxSettingsTable().at(index).liveUpdate)) {
    case LXLiveUpdate::None: break;
    case LXLiveUpdate::ControlStyle: updateControlStyleCSS(); break;
    case LXLiveUpdate::OverlayRule: updateBackgroundOverlayColourCSS(); break;
    case LXLiveUpdate::ThumbStack: updateThumbStack(); break;
    case LXLiveUpdate::ThumbSizeAndRule:
        updateThumbSizeCSS(firstThumbnailSize(galleryThumbnails()));
        updateThumbCSS();
        break;
    case LXLiveUpdate::ThumbRule: updateThumbCSS(); break;
    case LXLiveUpdate::ImageRule: updateImageCSS(); break;
    case LXLiveUpdate::Captions:
        captionOptionChanged(QStringLiteral("captions"), d.captions());
        break;
    case LXLiveUpdate::CaptionsAutohide:
        captionOptionChanged(QStringLiteral("hideCaptions"), d.captionsAutohide());
        break;
    case LXLiveUpdate::TitleFont: d.updateFontLink(d.titleFont(), webFontLinkIds().at(0)); [[fallthrough]];
    case LXLiveUpdate::TitleRule: updateTitleCSS(); break;
    case LXLiveUpdate::CaptionFont: d.updateFontLink(d.captionFont(), webFontLinkIds().at(1)); [[fallthrough]];
    case LXLiveUpdate::CaptionRule: updateCaptionCSS(); break;
    }
}

void LXLivePage::updateControlStyleCSS() const
{
    const qint32 style = m_document.controlStyle();
    m_document.setLiveRuleProperties(S::ControlsImagePath, {property("background-image", controlsURL(style, false))});
    m_document.setLiveRuleProperties(S::RetinaControlsImagePath,
                                     {property("background-image", controlsURL(style, true))});
    for (const LXStyleSheet::BulletBlock &block : LXStyleSheet::bulletNavigationBlocks(style))
        m_document.setLiveRuleProperties(block.selector, block.declarations);
}

void LXLivePage::updateBackgroundOverlayColourCSS() const
{
    m_document.setLiveRuleProperties(
        S::Overlay, {VTCSSProperty::backgroundPropertyWithColour(m_document.backgroundOverlayColour(),
                                                                  m_document.backgroundOverlayOpacity())});
}

namespace {

QList<VTCSSProperty> borderAndShadow(const QColor &borderColour, qint64 borderSize, const QColor &shadowColour,
                                     qint64 angle, qint64 offset, qint64 blur)
{
    return {property("border", QStringLiteral("%1 %2 solid").arg(hex(borderColour), px(borderSize))),
            property("box-shadow", VTThemeValues::boxShadow(offset, angle, blur, shadowColour))};
}

QList<VTCSSProperty> textBlock(const QString &font, qint64 size, const QColor &colour, const QColor &background,
                               float opacity)
{
    QList<VTCSSProperty> properties = VTThemeStyleSheet::fontDeclarations(font, size, colour);
    properties.append(property("background", VTCSSUtilities::RGBAStringFromColour(background, opacity)));
    return properties;
}

} // namespace

void LXLivePage::updateThumbCSS() const
{
    const LXDocument &d = m_document;
    d.setLiveRuleProperties(S::Thumb, borderAndShadow(d.thumbBorderColour(), d.thumbBorderSize(), d.thumbShadowColour(),
                                                      d.thumbShadowAngle(), d.thumbShadowOffset(), d.thumbShadowBlur()));
}

void LXLivePage::updateImageCSS() const
{
    const LXDocument &d = m_document;
    d.setLiveRuleProperties(S::Image, borderAndShadow(d.imageBorderColour(), d.imageBorderSize(), d.imageShadowColour(),
                                                      d.imageShadowAngle(), d.imageShadowOffset(), d.imageShadowBlur()));
    // The slide's size depends on its border.
    d.evaluateScript(ResizeEventScript);
}

void LXLivePage::updateTitleCSS() const
{
    const LXDocument &d = m_document;
    d.setLiveRuleProperties(S::Title, textBlock(d.titleFont(), d.titleSize(), d.titleColour(), d.titleBackgroundColour(),
                                                d.titleBackgroundOpacity()));
}

void LXLivePage::updateCaptionCSS() const
{
    const LXDocument &d = m_document;
    d.setLiveRuleProperties(S::Caption, textBlock(d.captionFont(), d.captionSize(), d.captionColour(),
                                                  d.captionBackgroundColour(), d.captionBackgroundOpacity()));
}

void LXLivePage::updateThumbSizeCSS(const QSizeF &size) const
{
    m_document.setLiveRuleProperties(S::DivContainer, {property("max-width", px(m_document.containerWidth(size)))});
}

void LXLivePage::updateThumbStack() const
{
    m_document.evaluateScript(helper(QStringLiteral("setStack"), {m_document.showsThumbStack(m_imageCount)}));
}

QSizeF LXLivePage::firstThumbnailSize(const QVariantList &thumbnails) const
{
    if (thumbnails.isEmpty())
        return LumenfixPrincipal::staticValues().thumbnailSize;
    return thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF();
}

QVariantList LXLivePage::galleryThumbnails() const
{
    const std::shared_ptr<VTBridgeDocument> &bridge = m_document.bridgeDocument();
    return bridge ? bridge->imageArrayForThumbs(true) : QVariantList();
}

void LXLivePage::regenerateListEntriesFromImageArray(const QVariantList &thumbnails)
{
    m_imageCount = thumbnails.size();
    const bool group = m_document.showsThumbStack(thumbnails.size());
    QString script = helperCallStart(QStringLiteral("rebuildList"));
    script.reserve(script.size() + thumbnails.size() * EntryLiteralLength);
    script += u'[';
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const LXGalleryEntry entry(i, thumbnails.at(i).toMap());
        const QString uuid = VTThemePageNames::resourceUUID();
        const LXGalleryEntry::Form form{.imageURL = names.previewImageURL(i, uuid),
                                        .thumbURL = names.previewThumbURL(0, uuid),
                                        .linkId = names.imageElementId(i),
                                        .withTexts = m_document.captions(),
                                        .withStack = group};
        if (i > 0)
            script += u',';
        entry.element(form).appendNodeLiteral(script);
    }
    script += QStringLiteral("],");
    VTJavaScript::appendString(script, LXGalleryEntry::listClass(group));
    script += QStringLiteral(");");
    m_document.evaluateScript(script);
}

void LXLivePage::appendLinkArguments(QString &arguments, qint64 index, const QVariantMap &information) const
{
    const LXGalleryEntry entry(index, information);
    VTJavaScript::appendString(arguments, names.imageElementId(index));
    arguments += QStringLiteral(",[[\"href\",");
    VTJavaScript::appendString(arguments, names.previewImageURL(index, VTThemePageNames::resourceUUID()));
    arguments += QStringLiteral("],[\"title\",");
    VTJavaScript::appendString(arguments, entry.title());
    arguments += QStringLiteral("],[\"data-content\",");
    VTJavaScript::appendString(arguments, entry.descriptionHTML());
    arguments += QStringLiteral("]]");
}

bool LXLivePage::reloadsForRetinaChange(const QVariantList &images) const
{
    if (images.isEmpty())
        return false;
    const bool doubleSize = images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool();
    if (doubleSize == m_document.outputRetina())
        return false;
    m_document.setOutputRetina(doubleSize);
    return true;
}

void LXLivePage::imageListChanged(const QVariantList &thumbnails)
{
    regenerateListEntriesFromImageArray(thumbnails);
    updateThumbSizeCSS(firstThumbnailSize(thumbnails));
    if (thumbnails.isEmpty()) {
        m_document.reloadPreview();
        return;
    }
    // The shown slide is refreshed from the large-image information, whose double-size flag is
    // the one the page was built with; a changed flag needs the whole page anew.
    const std::shared_ptr<VTBridgeDocument> &bridge = m_document.bridgeDocument();
    const std::optional<QVariantMap> first = bridge ? bridge->imageInfoAtExportedIndex(0, false) : std::nullopt;
    if (first && reloadsForRetinaChange({*first}))
        return;

    // The bullets go (the shown slide brings them back, one per image), and an index beyond the
    // new list (the shown slide was among the last) moves to the last slide. A link's texts are
    // the same in both forms of the information.
    QString script = QStringLiteral("window.updateGroup();\n"
                                    "(function (links) {\n"
                                    "var i = window.lxIndex;\n"
                                    "window.removeBulletNav();\n"
                                    "if (i === undefined) { return; }\n"
                                    "if (i > links.length - 1) { i = links.length - 1; window.lxIndex = i; }\n"
                                    "window.lumenfixPreview.setAttributes(links[i][0], links[i][1]);\n");
    script += ResizeEventScript;
    script += QStringLiteral("\nwindow.showSlide(i);\n})([");
    script.reserve(script.size() + thumbnails.size() * EntryLiteralLength / 2);
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        script += i > 0 ? QStringLiteral(",[") : QStringLiteral("[");
        appendLinkArguments(script, i, thumbnails.at(i).toMap());
        script += u']';
    }
    script += QStringLiteral("]);");
    m_document.evaluateScript(script);
}

void LXLivePage::thumbsDidPropertyChange(const QVariantList &thumbnails) const
{
    // Only the first thumbnail is shown; a changed crop of any image may be the reason for the call.
    m_document.evaluateScript(helper(
        QStringLiteral("setAttributes"),
        {LXGalleryEntry::ThumbImageId,
         QJsonArray{QJsonArray{QStringLiteral("src"), names.previewThumbURL(0, VTThemePageNames::resourceUUID())}}}));
    for (const QVariant &item : thumbnails) {
        const QVariantMap thumbnail = item.toMap();
        if (thumbnail.value(VTImageInfoIndexKey).toLongLong() == 0)
            updateThumbSizeCSS(thumbnail.value(VTImageInfoExportSizeKey).toSizeF());
    }
}

void LXLivePage::imagesDidPropertyChange(const QVariantList &images) const
{
    for (const QVariant &item : images) {
        if (reloadsForRetinaChange({item}))
            return;
        const qint64 index = item.toMap().value(VTImageInfoIndexKey).toLongLong();
        QString script = helperCallStart(QStringLiteral("setAttributes"));
        appendLinkArguments(script, index, item.toMap());
        m_document.evaluateScript(script + QStringLiteral(");")
                                  + QStringLiteral("\nif (window.lxIndex === %1) {\n%2\nwindow.showSlide(%1)\n}")
                                        .arg(index)
                                        .arg(ResizeEventScript));
    }
}

void LXLivePage::captionOptionChanged(const QString &option, bool value)
{
    if (option == QLatin1String("captions")) {
        // A page built with captions off has no texts in its entries.
        regenerateListEntriesFromImageArray(galleryThumbnails());
        m_document.evaluateScript(QStringLiteral("window.updateGroup()"));
    }
    m_document.evaluateScript(QStringLiteral("window.setOption(%1, %2);\n"
                                             "(function () {\n"
                                             "var i = window.lxIndex;\n"
                                             "if (i !== undefined) { window.showSlide(i); }\n"
                                             "})();")
                                  .arg(VTJavaScript::stringLiteral(option), flag(value)));
}
