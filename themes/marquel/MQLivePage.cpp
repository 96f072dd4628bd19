/*
 * Keeps an open preview in step with the document without loading it again. Setting changes enter
 * through settingDidChange(), which picks an update method; that rewrites style rules from a fresh
 * MQStyleSheet and, where sizes or borders are concerned, then tells the page object. Image and
 * list changes go through callPreviewHelper() instead, which edits the page's markup using
 * MQGalleryEntry. The state lives in the document, and two of the handlers also write back to it:
 * the thumbnail size, the image size and the retina flag.
 */
#include "MQLivePage.h"

#include "MQDocument.h"
#include "MQGalleryEntry.h"
#include "MQStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

#include <QJsonArray>

#include <limits>

namespace {

const VTThemePageNames mq(QStringLiteral("mq"));

QString selector(MQStyleSheet::Region region)
{
    return MQStyleSheet::specialSelector(region);
}

// An array of name and value pairs keeps the attributes in their order, which a QJsonObject would
// not, as it sorts its keys.
QJsonArray pairs(const VTThemeElement::Attributes &attributes)
{
    QJsonArray result;
    for (const auto &[name, value] : attributes)
        result.append(QJsonArray{name, value});
    return result;
}

// An entry without an index reads as 0.
qint64 indexOf(const QVariant &information)
{
    return information.toMap().value(VTImageInfoIndexKey).toLongLong();
}

} // namespace

const QStringList &MQLivePage::webFontLinkIds()
{
    // settingDidChange() picks from this list by position: 0 for the info text, 1 for the title, 2
    // for the caption. Keep the order.
    static const QStringList ids{mq.googleFontLinkId(QStringLiteral("ui_info")), mq.googleFontLinkId(QStringLiteral("title")),
                                 mq.googleFontLinkId(QStringLiteral("caption"))};
    return ids;
}

QList<VTThemeElement> MQLivePage::previewThumbnails(const QVariantList &thumbnails)
{
    QList<VTThemeElement> entries;
    // The position in the list becomes the index in the ids, so a later thumbsDidPropertyChange()
    // reaches an entry when its stored index equals that position.
    for (qsizetype i = 0; i < thumbnails.size(); ++i)
        entries.append(MQGalleryEntry(i, thumbnails.at(i).toMap()).previewThumbnail(VTThemePageNames::resourceUUID()));
    return entries;
}

void MQLivePage::callPreviewHelper(const char *function, const QJsonArray &arguments) const
{
    // The gallery's id goes first, then the arguments one by one, so that an argument which is
    // itself an array stays a single argument. The "&&" in the call makes it do nothing on a page
    // that lacks the preview helpers.
    QJsonArray all{m_document.htmlOutputId()};
    for (const QJsonValue &argument : arguments)
        all.append(argument);
    m_document.evaluateScript(
        VTJavaScript::call(QStringLiteral("window.marquelPreview && window.marquelPreview.%1").arg(QLatin1String(function)),
                           all)
        + u';');
}

// Rewrites the style rules from the current values. Font links and the reel's visibility are not
// touched here; they are handled in settingDidChange(). A new update method for a style region
// belongs in this list as well.
void MQLivePage::applyAllSettings() const
{
    updateThumbCSSWithSize(m_document.thumbSize());
    updateThumbBorderCSS();
    updateSlideshowCSS();
    updateImageCSS();
    updateUICSS();
    updateTitleCSS();
    updateCaptionCSS();
}

void MQLivePage::settingDidChange(int index) const
{
    const MQDocument &d = m_document;
    // The table row names the update, so several settings can share one. A value without a case
    // changes nothing in the page, and an index outside the table makes at() throw.
    switch (MQLiveUpdate(mqSettingsTable().at(index).liveUpdate)) {
    case MQLiveUpdate::ThumbBorders: updateThumbBorderCSS(); break;
    case MQLiveUpdate::SlideshowBackground: updateSlideshowCSS(); break;
    case MQLiveUpdate::ImageBorder: updateImageCSS(); break;
    case MQLiveUpdate::UIFont:
        // The font cases differ from their plain neighbours by this step: the page's web-font link
        // is updated before the rule that names the font is rewritten.
        d.updateFontLink(d.UIInfoTextFont(), webFontLinkIds().at(0));
        updateUICSS();
        break;
    case MQLiveUpdate::UI: updateUICSS(); break;
    case MQLiveUpdate::TitleFont:
        d.updateFontLink(d.titleFont(), webFontLinkIds().at(1));
        updateTitleCSS();
        break;
    case MQLiveUpdate::Title: updateTitleCSS(); break;
    case MQLiveUpdate::CaptionFont:
        d.updateFontLink(d.captionFont(), webFontLinkIds().at(2));
        updateCaptionCSS();
        break;
    case MQLiveUpdate::Caption: updateCaptionCSS(); break;
    case MQLiveUpdate::ThumbReel:
        // The new flag has to reach the page's settings before the gallery is told to adjust
        // itself.
        d.callPageObject(QStringLiteral("editSettings"), QStringLiteral("{showThumbs: %1}").arg(VTThemeValues::flag(d.showThumbs())));
        d.callPageObject(QStringLiteral("adjustGallery"));
        break;
    }
}

void MQLivePage::updateThumbCSSWithSize(quint64 size) const
{
    // Capped before the cast, since a value above the largest qint64 would come out negative and
    // give a negative width.
    const qint64 cell = qint64(std::min<quint64>(size, quint64(std::numeric_limits<qint64>::max())));
    const qint64 inner = MQStyleSheet::thumbImageSize(size);
    m_document.setLiveRuleProperties(selector(MQStyleSheet::ThumbList),
                                     {VTThemeValues::declaration("width", VTThemeValues::px(cell)),
                                      VTThemeValues::declaration("height", VTThemeValues::px(cell))});
    m_document.setLiveRuleProperties(selector(MQStyleSheet::ThumbImage),
                                     {VTThemeValues::declaration("max-width", VTThemeValues::px(inner)),
                                      VTThemeValues::declaration("max-height", VTThemeValues::px(inner))});
    // Sent last, when both rules already hold the new sizes, with the cell's edge first and the
    // picture's limit second.
    m_document.callPageObject(QStringLiteral("thumbSizeCSSChanged"), QStringLiteral("%1, %2").arg(cell).arg(inner));
}

void MQLivePage::setRegion(int region) const
{
    const auto which = MQStyleSheet::Region(region);
    // The sheet is built anew on each call, so the declarations reflect the document as it is now.
    // A region without live declarations keeps the rule it has. The number passed in must be a
    // MQStyleSheet::Region value.
    const QList<VTCSSProperty> declarations =
        MQStyleSheet(m_document, m_document.thumbSize()).style().liveDeclarations(MQStyleSheet::partOf(which));
    if (!declarations.isEmpty())
        m_document.setLiveRuleProperties(selector(which), declarations);
}

void MQLivePage::updateThumbBorderCSS() const
{
    setRegion(MQStyleSheet::ThumbImage);
    setRegion(MQStyleSheet::ThumbImageHover);
    // Every caller passes one width for both borders.
    const qint64 width = m_document.thumbBorderSize();
    // The repeated marker is filled twice by the one argument: a width of 3 is sent as "3, 3".
    m_document.callPageObject(QStringLiteral("thumbBorderCSSChanged"), QStringLiteral("%1, %1").arg(width));
}

void MQLivePage::updateSlideshowCSS() const
{
    setRegion(MQStyleSheet::Background);
}

void MQLivePage::updateImageCSS() const
{
    setRegion(MQStyleSheet::Image);
    m_document.callPageObject(QStringLiteral("imageBorderCSSChanged"), QString::number(m_document.imageBorderSize()));
}

void MQLivePage::updateUICSS() const
{
    setRegion(MQStyleSheet::UI);
    setRegion(MQStyleSheet::UIText);
    setRegion(MQStyleSheet::InfoText);
}

void MQLivePage::updateTitleCSS() const
{
    setRegion(MQStyleSheet::TitleText);
}

void MQLivePage::updateCaptionCSS() const
{
    setRegion(MQStyleSheet::CaptionText);
}

void MQLivePage::updateOpenLinksInNewWindow(bool openLinksInNewWindow) const
{
    callPreviewHelper("setOpenLinksInNewWindow", {openLinksInNewWindow});
}

void MQLivePage::regenerateBodyFromImageArray(const QVariantList &thumbnails) const
{
    // The large image of every entry goes along: the page picks the one it shows, within the
    // new list.
    QJsonArray images;
    QJsonArray entries;
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const MQGalleryEntry entry(i, thumbnails.at(i).toMap());
        images.append(entry.previewLargeImage(VTThemePageNames::resourceUUID(), m_document.openLinksInNewWindow()).node());
    }
    for (const VTThemeElement &entry : previewThumbnails(thumbnails))
        entries.append(entry.node());
    // The markup is replaced first, and the page object is told to rebuild only afterwards, so
    // that it works on the new entries.
    callPreviewHelper("regenerate", {images, entries});
    m_document.callPageObject(QStringLiteral("rebuild"));
}

void MQLivePage::thumbsDidPropertyChange(const QVariantList &thumbnails) const
{
    for (const QVariant &information : thumbnails) {
        // The list may hold just some of the gallery's thumbnails, so the index is taken from the
        // entry and not from its place in this list.
        const qint64 index = indexOf(information);
        const MQGalleryEntry entry(index, information.toMap());
        // One postfix for both pictures, so the page fetches both again.
        const QString postfix = VTThemePageNames::resourceUUID();
        callPreviewHelper("setAttributes",
                          {mq.thumbAnchorId(index), pairs(entry.anchorAttributes(mq.previewImageURL(index, postfix), false)),
                           QJsonArray{}});
        // An emptied title or link takes its attribute with it.
        callPreviewHelper("setAttributes",
                          {mq.thumbImageId(index), pairs(entry.thumbImageAttributes(mq.previewThumbURL(index, postfix), false)),
                           QJsonArray{QStringLiteral("title"), QStringLiteral("data-url")}});
    }
    qint64 first = 0;
    if (!thumbnails.isEmpty()) {
        first = indexOf(thumbnails.first());
        const double width = thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF().width();
        // A missing export size reads as an invalid QSizeF with a width of -1. It is raised to 0
        // because converting a negative double to an unsigned type is undefined.
        const quint64 size = quint64(std::max(width, 0.0));
        // setThumbSize() updates the reel in the page, so an unchanged size is not set again.
        if (size != m_document.thumbSize())
            m_document.setThumbSize(size);
    }
    m_document.callPageObject(QStringLiteral("thumbPropertyChanged"), QString::number(first));
}

void MQLivePage::imagesDidPropertyChange(const QVariantList &images) const
{
    if (!images.isEmpty()) {
        // The first image speaks for the whole list. When its flag differs from the document's,
        // the flag is stored and the call ends there: pictures, image size and page object are
        // left as they were.
        const bool retina = images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool();
        if (retina != m_document.outputRetina()) {
            m_document.setOutputRetina(retina);
            return;
        }
    }
    quint64 smallest = std::numeric_limits<quint64>::max();
    for (const QVariant &information : images) {
        const qint64 index = indexOf(information);
        const QVariantMap map = information.toMap();
        // Starting from the largest value lets the first height win. Heights of 500, 333.5 and 400
        // give 333, as the fraction is cut off; a negative height counts as 0.
        smallest = std::min(smallest, quint64(std::max(map.value(VTImageInfoExportSizeKey).toSizeF().height(), 0.0)));
        // Only the image the page shows is rewritten; the page knows which that is.
        const MQGalleryEntry entry(index, map);
        callPreviewHelper("replaceShownImage",
                          {index, entry.previewLargeImage(VTThemePageNames::resourceUUID(), m_document.openLinksInNewWindow())
                                      .node()});
    }
    // For an empty list the starting value is still in place and must not be stored as a size.
    if (!images.isEmpty())
        m_document.setImageSize(smallest);
    // The page is told even when the list is empty, with index 0, since first() must not be called
    // then.
    m_document.callPageObject(QStringLiteral("imagePropertyChanged"), QString::number(images.isEmpty() ? 0 : indexOf(images.first())));
}
