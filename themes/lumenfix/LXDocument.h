#pragma once

#include "LXSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>
#include <QSizeF>

#include <memory>

class LXLivePage;
class VTThemeScriptObject;

// Lumenfix's side of a gallery document: twenty-nine settings (one table, LXSettingsTable), the
// preview page, the live updates that keep it in step without reloading, and the export.
class LXDocument : public VTThemeDocument
{
    Q_OBJECT
    Q_PROPERTY(qint32 controlStyle READ controlStyle WRITE setControlStyle NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor backgroundOverlayColour READ backgroundOverlayColour WRITE setBackgroundOverlayColour NOTIFY lxSettingChanged)
    Q_PROPERTY(float backgroundOverlayOpacity READ backgroundOverlayOpacity WRITE setBackgroundOverlayOpacity NOTIFY lxSettingChanged)
    Q_PROPERTY(bool thumbAndImageSettingsLinked READ thumbAndImageSettingsLinked WRITE setThumbAndImageSettingsLinked NOTIFY lxSettingChanged)
    Q_PROPERTY(bool thumbStackShown READ thumbStackShown WRITE setThumbStackShown NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor thumbBorderColour READ thumbBorderColour WRITE setThumbBorderColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 thumbBorderSize READ thumbBorderSize WRITE setThumbBorderSize NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor thumbShadowColour READ thumbShadowColour WRITE setThumbShadowColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 thumbShadowAngle READ thumbShadowAngle WRITE setThumbShadowAngle NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 thumbShadowOffset READ thumbShadowOffset WRITE setThumbShadowOffset NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 thumbShadowBlur READ thumbShadowBlur WRITE setThumbShadowBlur NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor imageBorderColour READ imageBorderColour WRITE setImageBorderColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 imageBorderSize READ imageBorderSize WRITE setImageBorderSize NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor imageShadowColour READ imageShadowColour WRITE setImageShadowColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 imageShadowAngle READ imageShadowAngle WRITE setImageShadowAngle NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 imageShadowOffset READ imageShadowOffset WRITE setImageShadowOffset NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 imageShadowBlur READ imageShadowBlur WRITE setImageShadowBlur NOTIFY lxSettingChanged)
    Q_PROPERTY(bool captions READ captions WRITE setCaptions NOTIFY lxSettingChanged)
    Q_PROPERTY(bool captionsAutohide READ captionsAutohide WRITE setCaptionsAutohide NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor titleBackgroundColour READ titleBackgroundColour WRITE setTitleBackgroundColour NOTIFY lxSettingChanged)
    Q_PROPERTY(float titleBackgroundOpacity READ titleBackgroundOpacity WRITE setTitleBackgroundOpacity NOTIFY lxSettingChanged)
    Q_PROPERTY(QString titleFont READ titleFont WRITE setTitleFont NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor titleColour READ titleColour WRITE setTitleColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 titleSize READ titleSize WRITE setTitleSize NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor captionBackgroundColour READ captionBackgroundColour WRITE setCaptionBackgroundColour NOTIFY lxSettingChanged)
    Q_PROPERTY(float captionBackgroundOpacity READ captionBackgroundOpacity WRITE setCaptionBackgroundOpacity NOTIFY lxSettingChanged)
    Q_PROPERTY(QString captionFont READ captionFont WRITE setCaptionFont NOTIFY lxSettingChanged)
    Q_PROPERTY(QColor captionColour READ captionColour WRITE setCaptionColour NOTIFY lxSettingChanged)
    Q_PROPERTY(qint64 captionSize READ captionSize WRITE setCaptionSize NOTIFY lxSettingChanged)

public:
    LXDocument();
    ~LXDocument() override;

    qint32 controlStyle() const { return setting<qint32>(LXControlStyle); }
    void setControlStyle(qint32 value) { setSettingValue(LXControlStyle, QVariant(value)); }
    QColor backgroundOverlayColour() const { return setting<QColor>(LXBackgroundOverlayColour); }
    void setBackgroundOverlayColour(const QColor &value) { setSettingValue(LXBackgroundOverlayColour, QVariant::fromValue(value)); }
    float backgroundOverlayOpacity() const { return setting<float>(LXBackgroundOverlayOpacity); }
    void setBackgroundOverlayOpacity(float value) { setSettingValue(LXBackgroundOverlayOpacity, QVariant(value)); }
    bool thumbAndImageSettingsLinked() const { return setting<bool>(LXThumbAndImageSettingsLinked); }
    void setThumbAndImageSettingsLinked(bool value) { setSettingValue(LXThumbAndImageSettingsLinked, QVariant(value)); }
    bool thumbStackShown() const { return setting<bool>(LXThumbStackShown); }
    void setThumbStackShown(bool value) { setSettingValue(LXThumbStackShown, QVariant(value)); }
    QColor thumbBorderColour() const { return setting<QColor>(LXThumbBorderColour); }
    void setThumbBorderColour(const QColor &value) { setSettingValue(LXThumbBorderColour, QVariant::fromValue(value)); }
    qint64 thumbBorderSize() const { return setting<qint64>(LXThumbBorderSize); }
    void setThumbBorderSize(qint64 value) { setSettingValue(LXThumbBorderSize, QVariant(value)); }
    QColor thumbShadowColour() const { return setting<QColor>(LXThumbShadowColour); }
    void setThumbShadowColour(const QColor &value) { setSettingValue(LXThumbShadowColour, QVariant::fromValue(value)); }
    qint64 thumbShadowAngle() const { return setting<qint64>(LXThumbShadowAngle); }
    void setThumbShadowAngle(qint64 value) { setSettingValue(LXThumbShadowAngle, QVariant(value)); }
    qint64 thumbShadowOffset() const { return setting<qint64>(LXThumbShadowOffset); }
    void setThumbShadowOffset(qint64 value) { setSettingValue(LXThumbShadowOffset, QVariant(value)); }
    qint64 thumbShadowBlur() const { return setting<qint64>(LXThumbShadowBlur); }
    void setThumbShadowBlur(qint64 value) { setSettingValue(LXThumbShadowBlur, QVariant(value)); }
    QColor imageBorderColour() const { return setting<QColor>(LXImageBorderColour); }
    void setImageBorderColour(const QColor &value) { setSettingValue(LXImageBorderColour, QVariant::fromValue(value)); }
    qint64 imageBorderSize() const { return setting<qint64>(LXImageBorderSize); }
    void setImageBorderSize(qint64 value) { setSettingValue(LXImageBorderSize, QVariant(value)); }
    QColor imageShadowColour() const { return setting<QColor>(LXImageShadowColour); }
    void setImageShadowColour(const QColor &value) { setSettingValue(LXImageShadowColour, QVariant::fromValue(value)); }
    qint64 imageShadowAngle() const { return setting<qint64>(LXImageShadowAngle); }
    void setImageShadowAngle(qint64 value) { setSettingValue(LXImageShadowAngle, QVariant(value)); }
    qint64 imageShadowOffset() const { return setting<qint64>(LXImageShadowOffset); }
    void setImageShadowOffset(qint64 value) { setSettingValue(LXImageShadowOffset, QVariant(value)); }
    qint64 imageShadowBlur() const { return setting<qint64>(LXImageShadowBlur); }
    void setImageShadowBlur(qint64 value) { setSettingValue(LXImageShadowBlur, QVariant(value)); }
    bool captions() const { return setting<bool>(LXCaptions); }
    void setCaptions(bool value) { setSettingValue(LXCaptions, QVariant(value)); }
    bool captionsAutohide() const { return setting<bool>(LXCaptionsAutohide); }
    void setCaptionsAutohide(bool value) { setSettingValue(LXCaptionsAutohide, QVariant(value)); }
    QColor titleBackgroundColour() const { return setting<QColor>(LXTitleBackgroundColour); }
    void setTitleBackgroundColour(const QColor &value) { setSettingValue(LXTitleBackgroundColour, QVariant::fromValue(value)); }
    float titleBackgroundOpacity() const { return setting<float>(LXTitleBackgroundOpacity); }
    void setTitleBackgroundOpacity(float value) { setSettingValue(LXTitleBackgroundOpacity, QVariant(value)); }
    QString titleFont() const { return setting<QString>(LXTitleFont); }
    void setTitleFont(const QString &value) { setSettingValue(LXTitleFont, QVariant(value)); }
    QColor titleColour() const { return setting<QColor>(LXTitleColour); }
    void setTitleColour(const QColor &value) { setSettingValue(LXTitleColour, QVariant::fromValue(value)); }
    qint64 titleSize() const { return setting<qint64>(LXTitleSize); }
    void setTitleSize(qint64 value) { setSettingValue(LXTitleSize, QVariant(value)); }
    QColor captionBackgroundColour() const { return setting<QColor>(LXCaptionBackgroundColour); }
    void setCaptionBackgroundColour(const QColor &value) { setSettingValue(LXCaptionBackgroundColour, QVariant::fromValue(value)); }
    float captionBackgroundOpacity() const { return setting<float>(LXCaptionBackgroundOpacity); }
    void setCaptionBackgroundOpacity(float value) { setSettingValue(LXCaptionBackgroundOpacity, QVariant(value)); }
    QString captionFont() const { return setting<QString>(LXCaptionFont); }
    void setCaptionFont(const QString &value) { setSettingValue(LXCaptionFont, QVariant(value)); }
    QColor captionColour() const { return setting<QColor>(LXCaptionColour); }
    void setCaptionColour(const QColor &value) { setSettingValue(LXCaptionColour, QVariant::fromValue(value)); }
    qint64 captionSize() const { return setting<qint64>(LXCaptionSize); }
    void setCaptionSize(qint64 value) { setSettingValue(LXCaptionSize, QVariant(value)); }

    const std::vector<VTThemeSetting> &settingsTable() const override { return lxSettingsTable(); }
    ArchiveFormat archiveFormat() const override;
    // Reads the archive; a value no page could use (an opacity that is no number or outside 0 to
    // 1, a size outside its control's range, a font the font list does not know, a control style
    // that is neither light nor dark) reads as if its key were missing.
    bool readFromData(const QByteArray &data) override;
    // The copy does not carry the link between the thumbnail and image styles.
    std::shared_ptr<VTPlugInDocument> copy() const override;

    // Settings panels; the "Titles & Captions" section's checkbox shows and sets the captions.
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    void checkboxCreated(QObject *checkbox, quint64 sectionIndex) override;
    void checkboxChangedState(bool state, quint64 sectionIndex) override;
    // The link checkboxes' actions: the thumbnail style takes the image's, or the other way.
    Q_INVOKABLE void thumbLinkCheckboxClicked();
    Q_INVOKABLE void imageLinkCheckboxClicked();

    // Preview page.
    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    QString makeBody(const QVariantList &thumbnails) const;
    void prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject) override;
    void previewLoadedAsVisible(bool visible) override;

    // Changes of the gallery, applied to the live page.
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;

    // Export.
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) override;
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // The control images of the control style (shared), jQuery (shared) and "lumenfix.js" with
    // the retina flag, "loader.css" (shared) and the filled "lumenfix-styles.css".
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportBodyTags() override;
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override;
    bool thumbAndImagePropertiesLinked() const override { return false; }

    // The style sheet of an export, every block filled from the settings and no special
    // selector left. Invokable by name: the tests reach it through the bundle.
    Q_INVOKABLE QString makeStylesCSS() const;
    // The page script with the preview's insertions (or, for the export, none) and the retina flag.
    QString pageScript(bool forPreview) const;

    // Whether the thumbnail is drawn as a stack (with the group class) for a gallery of
    // `imageCount` images: the preview and the export decide alike.
    bool showsThumbStack(qsizetype imageCount) const;
    // The gallery's maximum width: the first thumbnail with its border on both sides.
    qint64 containerWidth(const QSizeF &firstThumbnailSize) const;

    // The names of the jQuery file the page loads.
    static QString jQueryResourceName();

signals:
    void lxSettingChanged();

protected:
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    void settingDidChange(int index) override;
    void updateOpenLinksInNewWindow(bool) override {}
    void imageListChanged(const QVariantList &thumbnails) override;

private:
    std::unique_ptr<LXLivePage> m_livePage;
    VTThemeScriptObject *m_scriptObject;
};
