/*
 * Carries setting and image changes into the open preview page. settingDidChange() looks up the
 * changed row in the settings table and follows its live-update code to a rule update, a font link
 * swap or a reload. The rule updates build a fresh SNStyleSheet from the document on each call, so
 * the document must already hold the new value. Image changes take another way: they are sent to
 * the page as script calls, one per image.
 */
#include "SNLivePage.h"

#include "SNDocument.h"
#include "SNGalleryEntry.h"
#include "SNStyleSheet.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTDeferredCall.h"
#include "themehost/html/VTJavaScript.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeValues.h"

#include <QJsonObject>

namespace {

const VTThemePageNames names(QStringLiteral("sn"));

} // namespace

SNLivePage::SNLivePage(SNDocument &document) : m_document(document) {}

// Defined here, where VTDeferredCall is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
SNLivePage::~SNLivePage() = default;

// The order is fixed: settingDidChange() takes entry 0 for the title and entry 1 for the
// description.
const QStringList &SNLivePage::webFontLinkIds()
{
    static const QStringList ids{names.googleFontLinkId(QStringLiteral("title")),
                                 names.googleFontLinkId(QStringLiteral("description"))};
    return ids;
}

// Writes the style rules alone; web-font links and slides are left as the page has them.
void SNLivePage::applyAllSettings() const
{
    updateContainerCSS();
    updateImageCSS();
    updateTitleCSS();
    updateDescriptionCSS();
}

// The index is a row of snSettingsTable(), as listed in SNSetting. One outside the table makes
// at() throw std::out_of_range.
void SNLivePage::settingDidChange(int index)
{
    using U = SNLiveUpdate;
    const SNDocument &d = m_document;
    // The table stores the code as a plain int, so it is cast back here. For example, row 8, the
    // slideshow duration, holds DeferredReload and leads to scheduleDurationReload().
    switch (SNLiveUpdate(snSettingsTable().at(index).liveUpdate)) {
    case U::Container: updateContainerCSS(); break;
    case U::Image: updateImageCSS(); break;
    case U::TitleFont:
        // A new font may need another web-font style sheet, so the link is changed before the rule
        // that names the font.
        d.updateFontLink(d.titleFont(), webFontLinkIds().at(0));
        updateTitleCSS();
        break;
    case U::Title: updateTitleCSS(); break;
    case U::DescriptionFont:
        d.updateFontLink(d.descriptionFont(), webFontLinkIds().at(1));
        updateDescriptionCSS();
        break;
    case U::Description: updateDescriptionCSS(); break;
    case U::Reload: d.reloadPreview(); break;
    case U::DeferredReload: scheduleDurationReload(); break;
    }
}

void SNLivePage::scheduleDurationReload()
{
    // A document without a bridge (a fresh one, an export's copy) has no page to reload.
    if (!m_document.bridgeDocument())
        return;
    // The call object is made once and reused, so repeated changes reach the same pending call
    // instead of queueing one reload each. It captures this, which stays valid because the class
    // can be neither copied nor moved and owns the call.
    if (!m_durationReload)
        m_durationReload = std::make_unique<VTDeferredCall>([this] { m_document.imageSlideshowDurationFinishedChanging(); });
    m_durationReload->schedule();
}

bool SNLivePage::isDurationReloadPending() const
{
    // Before the first scheduled reload there is no call object, and the answer is false.
    return m_durationReload && m_durationReload->isPending();
}

void SNLivePage::updateContainerCSS() const
{
    const SNStyleSheet sheet(m_document);
    // The background colour has a rule of its own, apart from border and shadow, so a container
    // change writes two rules.
    m_document.setLiveRuleProperties(SNStyleSheet::specialSelector(SNStyleSheet::ContainerColour),
                                     sheet.liveDeclarations(SNStyleSheet::ContainerColour));
    m_document.setLiveRuleProperties(SNStyleSheet::specialSelector(SNStyleSheet::Container),
                                     sheet.liveDeclarations(SNStyleSheet::Container));
}

void SNLivePage::updateImageCSS() const
{
    m_document.setLiveRuleProperties(SNStyleSheet::specialSelector(SNStyleSheet::Image),
                                     SNStyleSheet(m_document).liveDeclarations(SNStyleSheet::Image));
}

void SNLivePage::updateTitleCSS() const
{
    m_document.setLiveRuleProperties(SNStyleSheet::specialSelector(SNStyleSheet::Title),
                                     SNStyleSheet(m_document).liveDeclarations(SNStyleSheet::Title));
}

void SNLivePage::updateDescriptionCSS() const
{
    m_document.setLiveRuleProperties(SNStyleSheet::specialSelector(SNStyleSheet::Description),
                                     SNStyleSheet(m_document).liveDeclarations(SNStyleSheet::Description));
}

void SNLivePage::updateOpenLinksInNewWindow(bool openLinksInNewWindow) const
{
    // The check before the call makes the script do nothing while the preview object is not
    // defined in the page, for example before its script has run.
    m_document.evaluateScript(
        QStringLiteral("window.vtSolennePreview && window.vtSolennePreview.updateOpenLinks(%1);")
            .arg(openLinksInNewWindow ? QStringLiteral("true") : QStringLiteral("false")));
}

void SNLivePage::imagesDidPropertyChange(const QVariantList &images) const
{
    for (const QVariant &value : images) {
        const QVariantMap information = value.toMap();
        // The index picks both the slide to patch and the image URL. A map without this key gives
        // 0 and so addresses the first slide.
        const qint64 index = information.value(VTImageInfoIndexKey).toLongLong();
        const SNGalleryEntry entry(index, information);
        const QSizeF size = information.value(VTImageInfoExportSizeKey).toSizeF();
        // Texts travel as JSON strings; the description is markup made of escaped lines.
        const QJsonObject patch{{QStringLiteral("src"), names.previewImageURL(index, VTThemePageNames::resourceUUID())},
                                {QStringLiteral("width"), VTThemeValues::wholeNumber(size.width())},
                                {QStringLiteral("height"), VTThemeValues::wholeNumber(size.height())},
                                {QStringLiteral("alt"), entry.altText()},
                                {QStringLiteral("title"), entry.title()},
                                {QStringLiteral("description"), entry.hasTextBlock() ? entry.descriptionHTML() : QString()},
                                {QStringLiteral("link"), entry.linkURL()},
                                {QStringLiteral("openLinksInNewWindow"), m_document.openLinksInNewWindow()}};
        // The patch values are the ones slide() uses, taken from an entry built the same way, so a
        // patched slide matches a freshly built one. If the page has no preview object, the call
        // is skipped.
        m_document.evaluateScript(QStringLiteral("window.vtSolennePreview && %1;")
                                      .arg(VTJavaScript::call(QStringLiteral("window.vtSolennePreview.patchSlide"),
                                                              {SNGalleryEntry::slideId(index), patch})));
    }
}
