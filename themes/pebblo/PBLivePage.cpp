/*
 * Keeps the open preview page in step with the document by sending it style rule changes and
 * scripts. A changed setting enters through settingDidChange, which looks up its kind of update in
 * the settings table and calls the matching update method; changed pictures enter through
 * thumbsDidPropertyChange and imagesDidPropertyChange. Most updates have two halves: the rules or
 * elements are changed first, then the page's gallery object is told, so that it works with the
 * new state. The class keeps no copy of the settings but reads them from the document on each
 * call.
 */
#include "PBLivePage.h"

#include "PBDocument.h"
#include "PBGalleryEntry.h"
#include "PBStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

#include <QJsonArray>

namespace {

// Needs the same "pb" as the gallery entries use, since the ids made from it are looked up in
// markup written there.
const VTThemePageNames names(QStringLiteral("pb"));

// Pairs in an array, not an object, because the script below reads p[0] as the name and p[1] as
// the value. An empty list gives an empty array, which removes every managed attribute.
QJsonArray jsonAttributes(const PBGalleryEntry::Attributes &attributes)
{
    QJsonArray result;
    for (const auto &[name, value] : attributes)
        result.append(QJsonArray{name, value});
    return result;
}

// Sets an element's attributes and removes those of `managed` it is no longer given, so an
// emptied text leaves no stale attribute behind.
const QString SetAttributesFunction = QStringLiteral(
    "(function(id,attributes,managed){var e=document.getElementById(id);if(!e)return;"
    "managed.forEach(function(n){if(!attributes.some(function(p){return p[0]===n;}))e.removeAttribute(n);});"
    "attributes.forEach(function(p){e.setAttribute(p[0],p[1]);});})");

QString selector(PBStyleSheet::Rule rule)
{
    return PBStyleSheet::specialSelector(rule);
}

} // namespace

// The order is fixed: settingDidChange takes 0 for the info text, 1 for the title and 2 for the
// caption.
const QStringList &PBLivePage::webFontLinkIds()
{
    static const QStringList ids{names.googleFontLinkId(QStringLiteral("ui_info")), names.googleFontLinkId(QStringLiteral("title")),
                                 names.googleFontLinkId(QStringLiteral("caption"))};
    return ids;
}

QString PBLivePage::pageObjectCall(const QString &method, const QString &arguments, const QString &condition) const
{
    const QString object = VTThemePageNames::pageObjectExpression(m_document.htmlOutputId(), QStringLiteral("Pebblo"));
    // The typeof test lets the script run on a page that has not defined the object, where naming
    // it directly could throw; the second test also turns away null. The extra condition comes
    // last, so it is evaluated only once the object exists.
    QString test = QStringLiteral("typeof %1 !== 'undefined' && %1").arg(object);
    if (!condition.isEmpty())
        test += QStringLiteral(" && ") + condition;
    // All four parts are filled in by one arg call, so a "%1" inside the arguments is not taken
    // for a placeholder. For an object P, the method "rebuild" without arguments gives: if (typeof
    // P !== 'undefined' && P) { P.rebuild(); }
    return QStringLiteral("if (%1) { %2.%3(%4); }").arg(test, object, method, arguments);
}

void PBLivePage::callGallery(const QString &method, const QString &arguments) const
{
    m_document.evaluateScript(pageObjectCall(method, arguments));
}

// Sends every group of rules again from the current settings. The web font links are left alone;
// only settingDidChange exchanges those.
void PBLivePage::applyAllSettings() const
{
    updateThumbCSSWithSize(m_document.thumbSize());
    updateThumbBorderCSS();
    updateOverlayCSS();
    updateImageCSS();
    updateUICSS();
    updateTitleCSS();
    updateCaptionCSS();
}

// The index is a row of the settings table, and at() throws when it lies outside. A setting that
// gets a new kind of live update needs a case here, or its change does not reach the page.
void PBLivePage::settingDidChange(int index) const
{
    using U = PBLiveUpdate;
    const PBDocument &d = m_document;
    switch (PBLiveUpdate(pbSettingsTable().at(index).liveUpdate)) {
    case U::Reload:
        d.reloadPreview();
        break;
    case U::ThumbBorders:
        updateThumbBorderCSS();
        break;
    case U::Overlay:
        updateOverlayCSS();
        break;
    case U::ImageBorder:
        updateImageCSS();
        break;
    case U::InfoFont:
        // A new font may need another web font style sheet, so its link is exchanged before the
        // rules that name the font. Settings of the same group that leave the font alone skip this
        // step.
        d.updateFontLink(d.UIInfoTextFont(), webFontLinkIds().at(0));
        updateUICSS();
        break;
    case U::Controls:
        updateUICSS();
        break;
    case U::TitleFont:
        d.updateFontLink(d.titleFont(), webFontLinkIds().at(1));
        updateTitleCSS();
        break;
    case U::Title:
        updateTitleCSS();
        break;
    case U::CaptionFont:
        d.updateFontLink(d.captionFont(), webFontLinkIds().at(2));
        updateCaptionCSS();
        break;
    case U::Caption:
        updateCaptionCSS();
        break;
    }
}

// Derives two edges from one size: the cell's, and that of the picture inside it. The cell gets a
// fixed width and height, while the picture gets upper limits only, so one that is not square can
// stay shorter on one side. The script receives the same two numbers, cell first.
void PBLivePage::updateThumbCSSWithSize(quint64 size) const
{
    const qint64 cell = PBStyleSheet::cellSize(size);
    const qint64 image = PBStyleSheet::thumbImageSize(size);
    m_document.setLiveRuleProperties(selector(PBStyleSheet::ThumbList),
                                     {VTThemeValues::declaration("width", VTThemeValues::px(cell)),
                                      VTThemeValues::declaration("height", VTThemeValues::px(cell))});
    m_document.setLiveRuleProperties(selector(PBStyleSheet::ThumbImage),
                                     {VTThemeValues::declaration("max-width", VTThemeValues::px(image)),
                                      VTThemeValues::declaration("max-height", VTThemeValues::px(image))});
    callGallery(QStringLiteral("thumbSizeCSSChanged"), QStringLiteral("%1, %2").arg(cell).arg(image));
}

void PBLivePage::updateThumbBorderCSS() const
{
    const PBDocument &d = m_document;
    // The hover border is as wide as the border: only its colour differs.
    const qint64 size = d.thumbBorderSize();
    d.setLiveRuleProperties(selector(PBStyleSheet::ThumbImage), style().liveDeclarations(VTThemeSlideshowStyle::ThumbBorder));
    d.setLiveRuleProperties(selector(PBStyleSheet::ThumbImageHover),
                            style().liveDeclarations(VTThemeSlideshowStyle::ThumbHoverBorder));
    // The script expects the normal and the hover width. Both are the one setting, so a border of
    // 3 is sent as "3, 3".
    callGallery(QStringLiteral("thumbBorderCSSChanged"), QStringLiteral("%1, %2").arg(size).arg(size));
}

void PBLivePage::updateOverlayCSS() const
{
    // The image container, behind the picture, takes the overlay's colour too.
    const QList<VTCSSProperty> background = style().liveDeclarations(VTThemeSlideshowStyle::Background);
    m_document.setLiveRuleProperties(selector(PBStyleSheet::Overlay), background);
    m_document.setLiveRuleProperties(selector(PBStyleSheet::ImageContainer), background);
}

void PBLivePage::updateImageCSS() const
{
    const PBDocument &d = m_document;
    d.setLiveRuleProperties(selector(PBStyleSheet::Image), style().liveDeclarations(VTThemeSlideshowStyle::ImageBorder));
    // The rule alone changes the look; the script also needs the width because it counts the
    // border when fitting the image to the window.
    callGallery(QStringLiteral("imageBorderCSSChanged"), QString::number(d.imageBorderSize()));
}

void PBLivePage::updateUICSS() const
{
    const VTThemeSlideshowStyle look = style();
    m_document.setLiveRuleProperties(selector(PBStyleSheet::UI), look.liveDeclarations(VTThemeSlideshowStyle::Bar));
    m_document.setLiveRuleProperties(selector(PBStyleSheet::UIText), look.liveDeclarations(VTThemeSlideshowStyle::BarText));
    const QList<VTCSSProperty> family = look.liveDeclarations(VTThemeSlideshowStyle::InfoText);
    // With no declaration for the font family, the info text's rule is left as it stands.
    if (!family.isEmpty())
        m_document.setLiveRuleProperties(selector(PBStyleSheet::InfoText), family);
}

void PBLivePage::updateTitleCSS() const
{
    m_document.setLiveRuleProperties(selector(PBStyleSheet::TitleText),
                                     style().liveDeclarations(VTThemeSlideshowStyle::TitleText));
}

void PBLivePage::updateCaptionCSS() const
{
    m_document.setLiveRuleProperties(selector(PBStyleSheet::CaptionText),
                                     style().liveDeclarations(VTThemeSlideshowStyle::CaptionText));
}

VTThemeSlideshowStyle PBLivePage::style() const
{
    // The two strings are the names of PBDocument's overlay properties and must follow them if
    // they are renamed.
    return VTThemeSlideshowStyle(m_document, "overlayBackgroundColor", "overlayBackgroundOpacity");
}

void PBLivePage::updateOpenLinksInNewWindow(bool openLinksInNewWindow) const
{
    if (m_document.showImages()) {
        callGallery(QStringLiteral("updateOpenLinksInNewWindow"), openLinksInNewWindow ? QStringLiteral("true")
                                                                                       : QStringLiteral("false"));
        // The anchors now point at the large images, so the target attribute below must not be set
        // on them; the script is told of the choice instead.
        return;
    }
    // A page without large images has no script: its anchors link out themselves. Only anchors
    // that carry a link open in a new window.
    m_document.evaluateScript(
        QStringLiteral("Array.prototype.forEach.call(document.getElementsByClassName(%1),function(a){"
                       "if(%2&&a.hasAttribute('href'))a.setAttribute('target','_blank');else a.removeAttribute('target');});")
            .arg(VTJavaScript::stringLiteral(PBGalleryEntry::PreviewLinkClass),
                 openLinksInNewWindow ? QStringLiteral("true") : QStringLiteral("false")));
}

// Replaces all entries at once, for changes to the list itself. The script is called afterwards
// because the old elements are gone and it has to take up the new ones. The markup travels as a
// string literal, and both placeholders are filled in one step, so a "%1" in a caption stays as
// typed.
void PBLivePage::regenerateBodyFromImageArray(const QVariantList &thumbnails) const
{
    // The markup is the page builder's own, every text escaped as on a page load.
    m_document.evaluateScript(
        QStringLiteral("(function(html){var list=document.querySelector(%1);if(list){list.innerHTML=html;}})(%2);")
            .arg(VTJavaScript::stringLiteral(QLatin1Char('.') + ThumbListClass),
                 VTJavaScript::stringLiteral(m_document.previewEntriesHTML(thumbnails))));
    callGallery(QStringLiteral("rebuild"));
}

// Rewrites the attributes of the given entries in place, then adjusts the cell size, and tells the
// script last, when the page already holds the new values.
void PBLivePage::thumbsDidPropertyChange(const QVariantList &thumbnails) const
{
    const PBGalleryEntry::Options options{m_document.showImages(), m_document.openLinksInNewWindow()};
    for (const QVariant &value : thumbnails) {
        const QVariantMap information = value.toMap();
        // The index comes from the image's information, not from its place in this list: a list
        // holding only image 7 updates the elements of image 7.
        const qint64 index = information.value(VTImageInfoIndexKey).toLongLong();
        const PBGalleryEntry entry(index, information);
        // One postfix for both pictures, so the host serves both re-rendered.
        const QString postfix = VTThemePageNames::resourceUUID();
        // With large images off the anchor keeps linking to the image's link, as the page
        // builder wrote it.
        const PBGalleryEntry::Attributes anchor =
            entry.anchorAttributes(options, names.previewImageURL(index, postfix), false);
        // Built without the preview flag, because the elements already carry their ids and class
        // and are found by them.
        const PBGalleryEntry::Attributes image = entry.imageAttributes(options, names.previewThumbURL(index, postfix), false);
        // With large images off and the link deleted, the attribute list is empty, so both href
        // and target are removed and the anchor stops linking.
        m_document.evaluateScript(VTJavaScript::call(SetAttributesFunction, {names.thumbAnchorId(index), jsonAttributes(anchor),
                                                                          QJsonArray{"href", "target"}})
                                  + u';');
        // src is not among the managed names, since imageAttributes supplies it each time.
        m_document.evaluateScript(VTJavaScript::call(SetAttributesFunction, {names.thumbImageId(index), jsonAttributes(image),
                                                                          QJsonArray{"title", "alt", "data-url"}})
                                  + u';');
    }
    qint64 firstIndex = 0;
    if (!thumbnails.isEmpty()) {
        const QVariantMap first = thumbnails.first().toMap();
        firstIndex = first.value(VTImageInfoIndexKey).toLongLong();
        // The first thumbnail's width stands for the whole gallery. A missing size has a width of
        // -1 and is raised to 0 before the unsigned conversion, which also drops fractions: 150.7
        // becomes 150.
        const quint64 width = quint64(std::max(first.value(VTImageInfoExportSizeKey).toSizeF().width(), 0.0));
        // setThumbSize updates the page's cell rules, so it is called only when the width really
        // differs.
        if (width != m_document.thumbSize())
            m_document.setThumbSize(width);
    }
    // Sent once for the whole list, with the index of its first thumbnail, or 0 for an empty list.
    callGallery(QStringLiteral("thumbPropertyChanged"), QString::number(firstIndex));
}

void PBLivePage::imagesDidPropertyChange(const QVariantList &images) const
{
    if (!images.isEmpty()) {
        const bool retina = images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool();
        // The first image decides for all. When its double size flag differs from the document's,
        // the document takes the new value and the calls for single images are skipped.
        if (retina != m_document.outputRetina()) {
            m_document.setOutputRetina(retina);
            return;
        }
    }
    // Which image the overlay shows is known only in the page: the test runs there.
    for (const QVariant &value : images) {
        const qint64 index = value.toMap().value(VTImageInfoIndexKey).toLongLong();
        // Each image sends its own guarded call. For index 4 the condition is window.pbIndex ===
        // 4, so the page ignores it while the overlay shows another image.
        m_document.evaluateScript(pageObjectCall(QStringLiteral("imagePropertyChanged"), QString(),
                                                 QStringLiteral("window.pbIndex === %1").arg(index)));
    }
}
