#pragma once

#include "MQSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>

#include <memory>

class MQLivePage;

// Marquel's side of a gallery document: the nineteen settings of MQSettingsTable, the thumbnail
// and large-image sizes taken from the host's image information, the preview page with its
// style sheet, the live updates of MQLivePage and the export.
class MQDocument : public VTThemeDocument
{
    Q_OBJECT
    // Not settings: they follow the images' export sizes, are never archived and are copied.
    Q_PROPERTY(quint64 thumbSize READ thumbSize)
    Q_PROPERTY(quint64 imageSize READ imageSize)
    Q_PROPERTY(qint64 thumbBorderSize READ thumbBorderSize WRITE setThumbBorderSize NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor thumbBorderColor READ thumbBorderColor WRITE setThumbBorderColor NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor thumbHoverBorderColor READ thumbHoverBorderColor WRITE setThumbHoverBorderColor NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor slideshowBackgroundColor READ slideshowBackgroundColor WRITE setSlideshowBackgroundColor NOTIFY mqSettingChanged)
    Q_PROPERTY(float slideshowBackgroundOpacity READ slideshowBackgroundOpacity WRITE setSlideshowBackgroundOpacity NOTIFY mqSettingChanged)
    Q_PROPERTY(qint64 imageBorderSize READ imageBorderSize WRITE setImageBorderSize NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor imageBorderColor READ imageBorderColor WRITE setImageBorderColor NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor UIBackgroundColor READ UIBackgroundColor WRITE setUIBackgroundColor NOTIFY mqSettingChanged)
    Q_PROPERTY(float UIBackgroundOpacity READ UIBackgroundOpacity WRITE setUIBackgroundOpacity NOTIFY mqSettingChanged)
    Q_PROPERTY(qint64 UIPadding READ UIPadding WRITE setUIPadding NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor UITextColor READ UITextColor WRITE setUITextColor NOTIFY mqSettingChanged)
    Q_PROPERTY(QString UIInfoTextFont READ UIInfoTextFont WRITE setUIInfoTextFont NOTIFY mqSettingChanged)
    Q_PROPERTY(QString titleFont READ titleFont WRITE setTitleFont NOTIFY mqSettingChanged)
    Q_PROPERTY(qint64 titleFontSize READ titleFontSize WRITE setTitleFontSize NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY mqSettingChanged)
    Q_PROPERTY(QString captionFont READ captionFont WRITE setCaptionFont NOTIFY mqSettingChanged)
    Q_PROPERTY(qint64 captionFontSize READ captionFontSize WRITE setCaptionFontSize NOTIFY mqSettingChanged)
    Q_PROPERTY(QColor captionColor READ captionColor WRITE setCaptionColor NOTIFY mqSettingChanged)
    Q_PROPERTY(bool showThumbs READ showThumbs WRITE setShowThumbs NOTIFY mqSettingChanged)

public:
    static inline const QString LoaderIdentifier = QStringLiteral("vt_marquel");

    MQDocument();
    ~MQDocument() override;

    qint64 thumbBorderSize() const { return setting<qint64>(MQThumbBorderSize); }
    void setThumbBorderSize(qint64 value) { setSettingValue(MQThumbBorderSize, QVariant(value)); }
    QColor thumbBorderColor() const { return setting<QColor>(MQThumbBorderColor); }
    void setThumbBorderColor(const QColor &value) { setSettingValue(MQThumbBorderColor, QVariant::fromValue(value)); }
    QColor thumbHoverBorderColor() const { return setting<QColor>(MQThumbHoverBorderColor); }
    void setThumbHoverBorderColor(const QColor &value) { setSettingValue(MQThumbHoverBorderColor, QVariant::fromValue(value)); }
    QColor slideshowBackgroundColor() const { return setting<QColor>(MQSlideshowBackgroundColor); }
    void setSlideshowBackgroundColor(const QColor &value) { setSettingValue(MQSlideshowBackgroundColor, QVariant::fromValue(value)); }
    float slideshowBackgroundOpacity() const { return setting<float>(MQSlideshowBackgroundOpacity); }
    void setSlideshowBackgroundOpacity(float value) { setSettingValue(MQSlideshowBackgroundOpacity, QVariant(value)); }
    qint64 imageBorderSize() const { return setting<qint64>(MQImageBorderSize); }
    void setImageBorderSize(qint64 value) { setSettingValue(MQImageBorderSize, QVariant(value)); }
    QColor imageBorderColor() const { return setting<QColor>(MQImageBorderColor); }
    void setImageBorderColor(const QColor &value) { setSettingValue(MQImageBorderColor, QVariant::fromValue(value)); }
    QColor UIBackgroundColor() const { return setting<QColor>(MQUIBackgroundColor); }
    void setUIBackgroundColor(const QColor &value) { setSettingValue(MQUIBackgroundColor, QVariant::fromValue(value)); }
    float UIBackgroundOpacity() const { return setting<float>(MQUIBackgroundOpacity); }
    void setUIBackgroundOpacity(float value) { setSettingValue(MQUIBackgroundOpacity, QVariant(value)); }
    qint64 UIPadding() const { return setting<qint64>(MQUIPadding); }
    void setUIPadding(qint64 value) { setSettingValue(MQUIPadding, QVariant(value)); }
    QColor UITextColor() const { return setting<QColor>(MQUITextColor); }
    void setUITextColor(const QColor &value) { setSettingValue(MQUITextColor, QVariant::fromValue(value)); }
    QString UIInfoTextFont() const { return setting<QString>(MQUIInfoTextFont); }
    void setUIInfoTextFont(const QString &value) { setSettingValue(MQUIInfoTextFont, QVariant(value)); }
    QString titleFont() const { return setting<QString>(MQTitleFont); }
    void setTitleFont(const QString &value) { setSettingValue(MQTitleFont, QVariant(value)); }
    qint64 titleFontSize() const { return setting<qint64>(MQTitleFontSize); }
    void setTitleFontSize(qint64 value) { setSettingValue(MQTitleFontSize, QVariant(value)); }
    QColor titleColor() const { return setting<QColor>(MQTitleColor); }
    void setTitleColor(const QColor &value) { setSettingValue(MQTitleColor, QVariant::fromValue(value)); }
    QString captionFont() const { return setting<QString>(MQCaptionFont); }
    void setCaptionFont(const QString &value) { setSettingValue(MQCaptionFont, QVariant(value)); }
    qint64 captionFontSize() const { return setting<qint64>(MQCaptionFontSize); }
    void setCaptionFontSize(qint64 value) { setSettingValue(MQCaptionFontSize, QVariant(value)); }
    QColor captionColor() const { return setting<QColor>(MQCaptionColor); }
    void setCaptionColor(const QColor &value) { setSettingValue(MQCaptionColor, QVariant::fromValue(value)); }
    bool showThumbs() const { return setting<bool>(MQShowThumbs); }
    void setShowThumbs(bool value) { setSettingValue(MQShowThumbs, QVariant(value)); }

    // The thumbnail cell's edge: the first thumbnail's export width. Setting it updates the
    // live page's reel.
    quint64 thumbSize() const { return m_thumbSize; }
    void setThumbSize(quint64 thumbSize);
    // The smallest large-image export height seen; kept and copied.
    quint64 imageSize() const { return m_imageSize; }
    void setImageSize(quint64 imageSize) { m_imageSize = imageSize; }

    const std::vector<VTThemeSetting> &settingsTable() const override { return mqSettingsTable(); }
    ArchiveFormat archiveFormat() const override;
    void setDefaultDataValues() override;
    // The options and settings, then both sizes.
    std::shared_ptr<VTPlugInDocument> copy() const override;

    // Four sections; the header checkbox of "Thumbnails" shows or hides the reel.
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    void checkboxCreated(QObject *checkbox, quint64 sectionIndex) override;
    void checkboxChangedState(bool state, quint64 sectionIndex) override;

    // The page script's options, the same in the preview's start and the export's launch.
    QStringList pageOptions() const;
    // "marquel.js" as a page holds it: the preview helpers in place or none, the retina flag set.
    QString pageScript(bool forPreview) const;
    // The filled style sheet (special selectors kept for the preview only).
    QString makeStylesCSS(bool forPreview) const;

    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    void previewLoadedAsVisible(bool visible) override;
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;

    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) override;
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // The spacer image (the style sheet draws every icon itself: the bundle holds no icon font).
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override;
    // The filled "marquel.js" and the jQuery it is written for.
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override;
    // The style-sheet links, for a Kestrix page only: the others load them from the body.
    QList<VTHTMLTag::Ptr> exportHeadTags() override;
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return exportBodyTags(); }
    QList<VTHTMLTag::Ptr> exportBodyTags() override;
    bool thumbAndImagePropertiesLinked() const override { return false; }

signals:
    void mqSettingChanged();

protected:
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    void settingDidChange(int index) override;
    void imageListChanged(const QVariantList &thumbnails) override;
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) override;
    QString pageObjectSuffix() const override { return QStringLiteral("Marquel"); }

private:
    std::unique_ptr<MQLivePage> m_livePage;
    quint64 m_thumbSize = 200;
    quint64 m_imageSize = 500;
};
