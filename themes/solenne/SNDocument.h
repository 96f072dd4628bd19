/*
 * Declares the document the host talks to for Solenne. The setting values themselves live in the
 * base class, addressed by the SN indexes; the typed accessors here only convert to and from
 * QVariant. A setter goes through setSettingValue(), and the settingDidChange() override passes
 * the changed index to the live page. The host's other calls fall into building the preview,
 * changing it in place and collecting export files, and all of them read the same settings.
 */
#pragma once

#include "SNSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>

#include <memory>

// A name is enough for the pointer member below; the code that creates, uses and destroys the
// object is in the .cpp file.
class SNLivePage;

// Solenne's side of a gallery document: twenty-one settings (one table, SNSettingsTable), the
// preview page, the live updates that keep it in step, and the export.
class SNDocument : public VTThemeDocument
{
    Q_OBJECT
    Q_PROPERTY(QColor containerBackgroundColour READ containerBackgroundColour WRITE setContainerBackgroundColour NOTIFY snSettingChanged)
    Q_PROPERTY(QColor containerBorderColour READ containerBorderColour WRITE setContainerBorderColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 containerBorderSize READ containerBorderSize WRITE setContainerBorderSize NOTIFY snSettingChanged)
    Q_PROPERTY(QColor containerShadowColour READ containerShadowColour WRITE setContainerShadowColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 containerShadowAngle READ containerShadowAngle WRITE setContainerShadowAngle NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 containerShadowOffset READ containerShadowOffset WRITE setContainerShadowOffset NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 containerShadowBlur READ containerShadowBlur WRITE setContainerShadowBlur NOTIFY snSettingChanged)
    Q_PROPERTY(bool imageSlideshow READ imageSlideshow WRITE setImageSlideshow NOTIFY snSettingChanged)
    Q_PROPERTY(float imageSlideshowDuration READ imageSlideshowDuration WRITE setImageSlideshowDuration NOTIFY snSettingChanged)
    Q_PROPERTY(QColor imageBorderColour READ imageBorderColour WRITE setImageBorderColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 imageBorderSize READ imageBorderSize WRITE setImageBorderSize NOTIFY snSettingChanged)
    Q_PROPERTY(QColor imageShadowColour READ imageShadowColour WRITE setImageShadowColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 imageShadowAngle READ imageShadowAngle WRITE setImageShadowAngle NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 imageShadowOffset READ imageShadowOffset WRITE setImageShadowOffset NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 imageShadowBlur READ imageShadowBlur WRITE setImageShadowBlur NOTIFY snSettingChanged)
    Q_PROPERTY(QString titleFont READ titleFont WRITE setTitleFont NOTIFY snSettingChanged)
    Q_PROPERTY(QColor titleFontColour READ titleFontColour WRITE setTitleFontColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 titleFontSize READ titleFontSize WRITE setTitleFontSize NOTIFY snSettingChanged)
    Q_PROPERTY(QString descriptionFont READ descriptionFont WRITE setDescriptionFont NOTIFY snSettingChanged)
    Q_PROPERTY(QColor descriptionFontColour READ descriptionFontColour WRITE setDescriptionFontColour NOTIFY snSettingChanged)
    Q_PROPERTY(qint64 descriptionFontSize READ descriptionFontSize WRITE setDescriptionFontSize NOTIFY snSettingChanged)

public:
    // Makes a document that already holds the default values of the settings.
    SNDocument();
    ~SNDocument() override;

    // The type given to setting<>() must fit what the setter stores under the same index; the
    // compiler can't check this, because a QVariant lies between them.
    QColor containerBackgroundColour() const { return setting<QColor>(SNContainerBackgroundColour); }
    // Colours need QVariant::fromValue(): QColor belongs to Qt's GUI module, and QVariant has no
    // constructor for it.
    void setContainerBackgroundColour(const QColor &value) { setSettingValue(SNContainerBackgroundColour, QVariant::fromValue(value)); }
    QColor containerBorderColour() const { return setting<QColor>(SNContainerBorderColour); }
    void setContainerBorderColour(const QColor &value) { setSettingValue(SNContainerBorderColour, QVariant::fromValue(value)); }
    qint64 containerBorderSize() const { return setting<qint64>(SNContainerBorderSize); }
    // The variant holds a 64-bit integer because the parameter is qint64; the getter reads back
    // the same type.
    void setContainerBorderSize(qint64 value) { setSettingValue(SNContainerBorderSize, QVariant(value)); }
    QColor containerShadowColour() const { return setting<QColor>(SNContainerShadowColour); }
    void setContainerShadowColour(const QColor &value) { setSettingValue(SNContainerShadowColour, QVariant::fromValue(value)); }
    // Angle, offset and blur are separate settings, so a change of one reaches the live page under
    // its own index and leaves the other two as they are.
    qint64 containerShadowAngle() const { return setting<qint64>(SNContainerShadowAngle); }
    void setContainerShadowAngle(qint64 value) { setSettingValue(SNContainerShadowAngle, QVariant(value)); }
    qint64 containerShadowOffset() const { return setting<qint64>(SNContainerShadowOffset); }
    void setContainerShadowOffset(qint64 value) { setSettingValue(SNContainerShadowOffset, QVariant(value)); }
    qint64 containerShadowBlur() const { return setting<qint64>(SNContainerShadowBlur); }
    void setContainerShadowBlur(qint64 value) { setSettingValue(SNContainerShadowBlur, QVariant(value)); }
    // While this is false slideshowOptionLines() is empty, but the duration keeps its value and
    // counts again when the slideshow is switched on.
    bool imageSlideshow() const { return setting<bool>(SNImageSlideshow); }
    // Both writers of the property end here: the binding made in checkboxCreated() and the click
    // reported to checkboxChangedState().
    void setImageSlideshow(bool value) { setSettingValue(SNImageSlideshow, QVariant(value)); }
    // In seconds. The type matters: slideshowInterval() relies on single precision to get whole
    // milliseconds.
    float imageSlideshowDuration() const { return setting<float>(SNImageSlideshowDuration); }
    // Stores the float as it is; no range is checked here, so a zero or negative duration would
    // reach slideshowInterval() too.
    void setImageSlideshowDuration(float value) { setSettingValue(SNImageSlideshowDuration, QVariant(value)); }
    QColor imageBorderColour() const { return setting<QColor>(SNImageBorderColour); }
    void setImageBorderColour(const QColor &value) { setSettingValue(SNImageBorderColour, QVariant::fromValue(value)); }
    qint64 imageBorderSize() const { return setting<qint64>(SNImageBorderSize); }
    void setImageBorderSize(qint64 value) { setSettingValue(SNImageBorderSize, QVariant(value)); }
    // The images have a border and shadow set of their own, with the same types as the container's
    // and independent of it.
    QColor imageShadowColour() const { return setting<QColor>(SNImageShadowColour); }
    void setImageShadowColour(const QColor &value) { setSettingValue(SNImageShadowColour, QVariant::fromValue(value)); }
    qint64 imageShadowAngle() const { return setting<qint64>(SNImageShadowAngle); }
    void setImageShadowAngle(qint64 value) { setSettingValue(SNImageShadowAngle, QVariant(value)); }
    qint64 imageShadowOffset() const { return setting<qint64>(SNImageShadowOffset); }
    void setImageShadowOffset(qint64 value) { setSettingValue(SNImageShadowOffset, QVariant(value)); }
    qint64 imageShadowBlur() const { return setting<qint64>(SNImageShadowBlur); }
    void setImageShadowBlur(qint64 value) { setSettingValue(SNImageShadowBlur, QVariant(value)); }
    // This font and descriptionFont() are the two for which the preview page asks for web font
    // links.
    QString titleFont() const { return setting<QString>(SNTitleFont); }
    void setTitleFont(const QString &value) { setSettingValue(SNTitleFont, QVariant(value)); }
    QColor titleFontColour() const { return setting<QColor>(SNTitleFontColour); }
    void setTitleFontColour(const QColor &value) { setSettingValue(SNTitleFontColour, QVariant::fromValue(value)); }
    qint64 titleFontSize() const { return setting<qint64>(SNTitleFontSize); }
    void setTitleFontSize(qint64 value) { setSettingValue(SNTitleFontSize, QVariant(value)); }
    QString descriptionFont() const { return setting<QString>(SNDescriptionFont); }
    // Takes the name as a plain string; whether a web font link is needed is worked out when the
    // page is built.
    void setDescriptionFont(const QString &value) { setSettingValue(SNDescriptionFont, QVariant(value)); }
    QColor descriptionFontColour() const { return setting<QColor>(SNDescriptionFontColour); }
    void setDescriptionFontColour(const QColor &value) { setSettingValue(SNDescriptionFontColour, QVariant::fromValue(value)); }
    qint64 descriptionFontSize() const { return setting<qint64>(SNDescriptionFontSize); }
    void setDescriptionFontSize(qint64 value) { setSettingValue(SNDescriptionFontSize, QVariant(value)); }

    // Returns a reference to one table, not a copy. The index used in an accessor above is the
    // index handed to settingDidChange().
    const std::vector<VTThemeSetting> &settingsTable() const override { return snSettingsTable(); }
    ArchiveFormat archiveFormat() const override;

    // Settings panels; the "Slideshow" section's checkbox shows and sets imageSlideshow.
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    // The index counts the sections from zero in the order createViews() lists them. A checkbox of
    // another section is left unbound.
    void checkboxCreated(QObject *checkbox, quint64 sectionIndex) override;
    // A state reported for any section but the slideshow's has no effect.
    void checkboxChangedState(bool state, quint64 sectionIndex) override;

    // The slideshow's wait in milliseconds: the duration's seconds times 1000, rounded down.
    qint64 slideshowInterval() const;
    // The options the slideshow starts with, one per line ("autoplay: true," and "interval: <ms>");
    // none while the slideshow is off.
    QStringList slideshowOptionLines() const;
    // The reload that follows the last duration change of an event-loop turn.
    Q_INVOKABLE void imageSlideshowDurationFinishedChanging();
    // Asks the live page, which keeps this state; the document holds no copy of it.
    bool isDurationReloadPending() const;

    // Preview page.
    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    // "<div class="container"><div id="<id>" class="solenne-slideshow">…</div></div>", with the
    // body tags around it when asked.
    QString makeBody(const QVariantList &images, bool includingBodyTag) const;
    // Empty because this theme adds no object of its own to the preview's script window.
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    // The step that follows previewHTMLWithThumbnails(): it brings the loaded page up to the
    // current settings.
    void previewLoadedAsVisible(bool visible) override;

    // Changes of the gallery, applied to the live page.
    void thumbsDidPropertyChange(const QVariantList &) override {}
    // Changes the images' properties in the existing page. A change of the list itself takes the
    // other way, a reload through imageListChanged().
    void imagesDidPropertyChange(const QVariantList &images) override;

    // Export: every image, no thumbnail.
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &) override { return {}; }
    // Takes its indexes from the length of the list alone; the contents of the entries don't
    // matter.
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // The two arrows (shared), jQuery and "jquery.jmslideshow.js" (shared), the filled
    // "solenne-styles.css".
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    // The sheet holds this document's values, so two documents with different settings need
    // different texts.
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    // "#<id> { width: 80% }" for the preview of an export.
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override;
    // Empty because the export's styles and scripts go out as files, through cssFiles() and
    // javaScriptFiles().
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    // The preview of an export shows the real export body; what differs is the extra width rule in
    // its head.
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return exportBodyTags(); }
    QList<VTHTMLTag::Ptr> exportBodyTags() override;
    bool thumbAndImagePropertiesLinked() const override { return false; }

    // The filled style sheet: special selectors kept for the preview, dropped for the export.
    // Invokable by name: the tests reach it through the bundle.
    Q_INVOKABLE QString makeStylesCSS(bool forPreview = false) const;

signals:
    // One signal serves every property. It carries no index, so anything bound to one property
    // reads its value again when another changes.
    void snSettingChanged();

protected:
    // Gives the base class a new document of this type, filled with defaults and not with this
    // document's values.
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    // Forwards the index unchanged, so the live page must use the same SN numbering.
    void settingDidChange(int index) override;
    // Slides are written into the page when it is built, so added, removed or reordered images
    // need a whole new page.
    void imageListChanged(const QVariantList &) override { reloadPreview(); }
    // Goes to the live page directly instead of through settingDidChange(), as the link target is
    // not one of this theme's settings.
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) override;

private:
    // Owned by this document alone and created in its constructor. The overrides call it without a
    // null check, so it must stay set for the document's whole life.
    std::unique_ptr<SNLivePage> m_livePage;
};
