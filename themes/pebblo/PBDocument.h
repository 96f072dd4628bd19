#pragma once

#include "PBSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>

#include <memory>

class PBLivePage;

// Pebblo's side of a gallery document: nineteen settings (one table, PBSettingsTable), the
// thumbnail cell size taken from the thumbnails, the preview page with its style sheet, the live
// updates that keep the page in step without reloading, and the export.
class PBDocument : public VTThemeDocument
{
    Q_OBJECT
    // Not a setting: the cell size follows the thumbnails and is never archived.
    Q_PROPERTY(quint64 thumbSize READ thumbSize)
    Q_PROPERTY(bool showImages READ showImages WRITE setShowImages NOTIFY pbSettingChanged)
    Q_PROPERTY(qint64 thumbBorderSize READ thumbBorderSize WRITE setThumbBorderSize NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor thumbBorderColor READ thumbBorderColor WRITE setThumbBorderColor NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor thumbHoverBorderColor READ thumbHoverBorderColor WRITE setThumbHoverBorderColor NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor overlayBackgroundColor READ overlayBackgroundColor WRITE setOverlayBackgroundColor NOTIFY pbSettingChanged)
    Q_PROPERTY(float overlayBackgroundOpacity READ overlayBackgroundOpacity WRITE setOverlayBackgroundOpacity NOTIFY pbSettingChanged)
    Q_PROPERTY(qint64 imageBorderSize READ imageBorderSize WRITE setImageBorderSize NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor imageBorderColor READ imageBorderColor WRITE setImageBorderColor NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor UIBackgroundColor READ UIBackgroundColor WRITE setUIBackgroundColor NOTIFY pbSettingChanged)
    Q_PROPERTY(float UIBackgroundOpacity READ UIBackgroundOpacity WRITE setUIBackgroundOpacity NOTIFY pbSettingChanged)
    Q_PROPERTY(qint64 UIPadding READ UIPadding WRITE setUIPadding NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor UITextColor READ UITextColor WRITE setUITextColor NOTIFY pbSettingChanged)
    Q_PROPERTY(QString UIInfoTextFont READ UIInfoTextFont WRITE setUIInfoTextFont NOTIFY pbSettingChanged)
    Q_PROPERTY(QString titleFont READ titleFont WRITE setTitleFont NOTIFY pbSettingChanged)
    Q_PROPERTY(qint64 titleFontSize READ titleFontSize WRITE setTitleFontSize NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY pbSettingChanged)
    Q_PROPERTY(QString captionFont READ captionFont WRITE setCaptionFont NOTIFY pbSettingChanged)
    Q_PROPERTY(qint64 captionFontSize READ captionFontSize WRITE setCaptionFontSize NOTIFY pbSettingChanged)
    Q_PROPERTY(QColor captionColor READ captionColor WRITE setCaptionColor NOTIFY pbSettingChanged)

public:
    // The name of the jQuery file in the bundle, without its extension.
    static QString jQueryResourceName();

    PBDocument();
    ~PBDocument() override;

    bool showImages() const { return setting<bool>(PBShowImages); }
    void setShowImages(bool value) { setSettingValue(PBShowImages, QVariant(value)); }
    qint64 thumbBorderSize() const { return setting<qint64>(PBThumbBorderSize); }
    void setThumbBorderSize(qint64 value) { setSettingValue(PBThumbBorderSize, QVariant(value)); }
    QColor thumbBorderColor() const { return setting<QColor>(PBThumbBorderColor); }
    void setThumbBorderColor(const QColor &value) { setSettingValue(PBThumbBorderColor, QVariant::fromValue(value)); }
    QColor thumbHoverBorderColor() const { return setting<QColor>(PBThumbHoverBorderColor); }
    void setThumbHoverBorderColor(const QColor &value) { setSettingValue(PBThumbHoverBorderColor, QVariant::fromValue(value)); }
    QColor overlayBackgroundColor() const { return setting<QColor>(PBOverlayBackgroundColor); }
    void setOverlayBackgroundColor(const QColor &value) { setSettingValue(PBOverlayBackgroundColor, QVariant::fromValue(value)); }
    float overlayBackgroundOpacity() const { return setting<float>(PBOverlayBackgroundOpacity); }
    void setOverlayBackgroundOpacity(float value) { setSettingValue(PBOverlayBackgroundOpacity, QVariant(value)); }
    qint64 imageBorderSize() const { return setting<qint64>(PBImageBorderSize); }
    void setImageBorderSize(qint64 value) { setSettingValue(PBImageBorderSize, QVariant(value)); }
    QColor imageBorderColor() const { return setting<QColor>(PBImageBorderColor); }
    void setImageBorderColor(const QColor &value) { setSettingValue(PBImageBorderColor, QVariant::fromValue(value)); }
    QColor UIBackgroundColor() const { return setting<QColor>(PBUIBackgroundColor); }
    void setUIBackgroundColor(const QColor &value) { setSettingValue(PBUIBackgroundColor, QVariant::fromValue(value)); }
    float UIBackgroundOpacity() const { return setting<float>(PBUIBackgroundOpacity); }
    void setUIBackgroundOpacity(float value) { setSettingValue(PBUIBackgroundOpacity, QVariant(value)); }
    qint64 UIPadding() const { return setting<qint64>(PBUIPadding); }
    void setUIPadding(qint64 value) { setSettingValue(PBUIPadding, QVariant(value)); }
    QColor UITextColor() const { return setting<QColor>(PBUITextColor); }
    void setUITextColor(const QColor &value) { setSettingValue(PBUITextColor, QVariant::fromValue(value)); }
    QString UIInfoTextFont() const { return setting<QString>(PBUIInfoTextFont); }
    void setUIInfoTextFont(const QString &value) { setSettingValue(PBUIInfoTextFont, QVariant(value)); }
    QString titleFont() const { return setting<QString>(PBTitleFont); }
    void setTitleFont(const QString &value) { setSettingValue(PBTitleFont, QVariant(value)); }
    qint64 titleFontSize() const { return setting<qint64>(PBTitleFontSize); }
    void setTitleFontSize(qint64 value) { setSettingValue(PBTitleFontSize, QVariant(value)); }
    QColor titleColor() const { return setting<QColor>(PBTitleColor); }
    void setTitleColor(const QColor &value) { setSettingValue(PBTitleColor, QVariant::fromValue(value)); }
    QString captionFont() const { return setting<QString>(PBCaptionFont); }
    void setCaptionFont(const QString &value) { setSettingValue(PBCaptionFont, QVariant(value)); }
    qint64 captionFontSize() const { return setting<qint64>(PBCaptionFontSize); }
    void setCaptionFontSize(qint64 value) { setSettingValue(PBCaptionFontSize, QVariant(value)); }
    QColor captionColor() const { return setting<QColor>(PBCaptionColor); }
    void setCaptionColor(const QColor &value) { setSettingValue(PBCaptionColor, QVariant::fromValue(value)); }

    // The edge of a thumbnail cell in pixels, from the first thumbnail's export width; never
    // archived. Setting it updates the live page's cell rules.
    quint64 thumbSize() const { return m_thumbSize; }
    void setThumbSize(quint64 thumbSize);

    const std::vector<VTThemeSetting> &settingsTable() const override { return pbSettingsTable(); }
    ArchiveFormat archiveFormat() const override;
    void setDefaultDataValues() override;
    // The settings through the setters, then the cell size last.
    std::shared_ptr<VTPlugInDocument> copy() const override;

    // Settings panels; the "Images" section's header checkbox switches the large images.
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    void checkboxCreated(QObject *checkbox, quint64 sectionIndex) override;
    void checkboxChangedState(bool state, quint64 sectionIndex) override;

    // Preview page.
    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    void previewLoadedAsVisible(bool visible) override;
    // The entries of the thumbnail list, each with a fresh URL postfix.
    QString previewEntriesHTML(const QVariantList &thumbnails) const;
    // The gallery script as a page holds it: the preview's helpers spliced in or left out.
    QString pageScript(bool forPreview) const;
    // The filled style sheet (special selectors kept for the preview, dropped for the export).
    QString makeStylesCSS(bool forPreview) const;

    // Changes of the gallery, applied to the live page.
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;

    // Export: every thumbnail; every large image only while they are shown.
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) override;
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // "pebblo.js" and the jQuery it needs, and the filled "pebblo-styles.css". The style sheet
    // draws its icons itself and names no image, so the gallery has no theme files.
    bool outputsThemeResourceFiles() const override { return false; }
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return exportBodyTags(); }
    QList<VTHTMLTag::Ptr> exportBodyTags() override;
    bool thumbAndImagePropertiesLinked() const override { return false; }

signals:
    void pbSettingChanged();

protected:
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    void settingDidChange(int index) override;
    void imageListChanged(const QVariantList &thumbnails) override;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) override;
    QString pageObjectSuffix() const override { return QStringLiteral("Pebblo"); }

private:
    std::unique_ptr<PBLivePage> m_livePage;
    quint64 m_thumbSize = 120;
};
