/*
 * Keeps a PhotoSwipe gallery's settings behind typed Qt properties and declares what turns them
 * into a preview page and an export. A getter reads the settings store by index and its setter
 * writes a QVariant back under the same index, so the store, not a member of this class, holds the
 * values. The options object, the style sheets and the page are built from those values. A running
 * preview is brought up to date by the live page object, which reads the document back through
 * these same getters. The aspect ratio goes its own way, with host notifications and a page
 * reload.
 */
#pragma once

#include "PSGalleryOptions.h"
#include "PSSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>
#include <QSizeF>

#include <memory>

// Forward declared because the class is only held by pointer here, which keeps users of the
// document from depending on the live page's header.
class PSLivePage;

// PhotoSwipe's side of a gallery document: thirty settings of one table (PSSettingsTable), among
// them the aspect ratio every thumbnail and large image is trimmed to, the preview page, its live
// updates and the export.
class PSDocument : public VTThemeDocument
{
    Q_OBJECT
    Q_PROPERTY(bool linkBackgroundForegroundColors READ linkBackgroundForegroundColors WRITE setLinkBackgroundForegroundColors NOTIFY psSettingChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY psSettingChanged)
    Q_PROPERTY(float backgroundOpacity READ backgroundOpacity WRITE setBackgroundOpacity NOTIFY psSettingChanged)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY psSettingChanged)
    Q_PROPERTY(float foregroundOpacity READ foregroundOpacity WRITE setForegroundOpacity NOTIFY psSettingChanged)
    Q_PROPERTY(qint32 galleryClosing READ galleryClosing WRITE setGalleryClosing NOTIFY psSettingChanged)
    Q_PROPERTY(qint32 iconColor READ iconColor WRITE setIconColor NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableCounter READ enableCounter WRITE setEnableCounter NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableZoom READ enableZoom WRITE setEnableZoom NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableFullscreen READ enableFullscreen WRITE setEnableFullscreen NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableShare READ enableShare WRITE setEnableShare NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableClose READ enableClose WRITE setEnableClose NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableTitle READ enableTitle WRITE setEnableTitle NOTIFY psSettingChanged)
    Q_PROPERTY(bool enableCaption READ enableCaption WRITE setEnableCaption NOTIFY psSettingChanged)
    Q_PROPERTY(QString counterTextFont READ counterTextFont WRITE setCounterTextFont NOTIFY psSettingChanged)
    Q_PROPERTY(qint64 counterTextFontSize READ counterTextFontSize WRITE setCounterTextFontSize NOTIFY psSettingChanged)
    Q_PROPERTY(QColor counterTextColor READ counterTextColor WRITE setCounterTextColor NOTIFY psSettingChanged)
    Q_PROPERTY(QString shareTextFont READ shareTextFont WRITE setShareTextFont NOTIFY psSettingChanged)
    Q_PROPERTY(qint64 shareTextFontSize READ shareTextFontSize WRITE setShareTextFontSize NOTIFY psSettingChanged)
    Q_PROPERTY(QColor shareTextColor READ shareTextColor WRITE setShareTextColor NOTIFY psSettingChanged)
    Q_PROPERTY(QColor shareTextHoverColor READ shareTextHoverColor WRITE setShareTextHoverColor NOTIFY psSettingChanged)
    Q_PROPERTY(QColor shareTextBackgroundColor READ shareTextBackgroundColor WRITE setShareTextBackgroundColor NOTIFY psSettingChanged)
    Q_PROPERTY(QColor shareTextBackgroundHoverColor READ shareTextBackgroundHoverColor WRITE setShareTextBackgroundHoverColor NOTIFY psSettingChanged)
    Q_PROPERTY(QString titleTextFont READ titleTextFont WRITE setTitleTextFont NOTIFY psSettingChanged)
    Q_PROPERTY(qint64 titleTextFontSize READ titleTextFontSize WRITE setTitleTextFontSize NOTIFY psSettingChanged)
    Q_PROPERTY(QColor titleTextColor READ titleTextColor WRITE setTitleTextColor NOTIFY psSettingChanged)
    Q_PROPERTY(QString captionTextFont READ captionTextFont WRITE setCaptionTextFont NOTIFY psSettingChanged)
    Q_PROPERTY(qint64 captionTextFontSize READ captionTextFontSize WRITE setCaptionTextFontSize NOTIFY psSettingChanged)
    Q_PROPERTY(QColor captionTextColor READ captionTextColor WRITE setCaptionTextColor NOTIFY psSettingChanged)
    Q_PROPERTY(QSizeF aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY psSettingChanged)
    // Read-only: the panel's fields set them through setAspectRatio(), so the ratio is the one
    // setting they change.
    Q_PROPERTY(qint64 horizontalAspectRatioComponent READ horizontalAspectRatioComponent NOTIFY psSettingChanged)
    Q_PROPERTY(qint64 verticalAspectRatioComponent READ verticalAspectRatioComponent NOTIFY psSettingChanged)

public:
    PSDocument();
    // Must be defined where PSLivePage is a complete type, because destroying the unique_ptr
    // deletes one. Defaulted here in the header, it would fail to compile in files that know only
    // the forward declaration.
    ~PSDocument() override;

    // In every pair below, the getter and the setter name the same index, and the getter's
    // template type is the type the setter stores. When a pair is copied for a new setting, the
    // index has to change in both halves, or the new property would read one setting and write
    // another.
    bool linkBackgroundForegroundColors() const { return setting<bool>(PSLinkBackgroundForegroundColors); }
    // Switching the link on makes the live page copy the background colour to the foreground at
    // once. Switching it off copies nothing, so the foreground keeps the colour it had last.
    void setLinkBackgroundForegroundColors(bool value) { setSettingValue(PSLinkBackgroundForegroundColors, QVariant(value)); }
    QColor backgroundColor() const { return setting<QColor>(PSBackgroundColor); }
    // Colours go through fromValue() because QVariant belongs to Qt Core and has no constructor
    // for QColor, a Qt GUI type. Booleans, numbers and strings are passed to the constructor
    // directly. While the colours are linked, a new background colour is also set as the
    // foreground, by a second call to setForegroundColor().
    void setBackgroundColor(const QColor &value) { setSettingValue(PSBackgroundColor, QVariant::fromValue(value)); }
    float backgroundOpacity() const { return setting<float>(PSBackgroundOpacity); }
    // The link between background and foreground covers the colour only: the live page compares
    // the index with PSBackgroundColor before it copies, so a new opacity leaves the foreground as
    // it is.
    void setBackgroundOpacity(float value) { setSettingValue(PSBackgroundOpacity, QVariant(value)); }
    QColor foregroundColor() const { return setting<QColor>(PSForegroundColor); }
    void setForegroundColor(const QColor &value) { setSettingValue(PSForegroundColor, QVariant::fromValue(value)); }
    float foregroundOpacity() const { return setting<float>(PSForegroundOpacity); }
    void setForegroundOpacity(float value) { setSettingValue(PSForegroundOpacity, QVariant(value)); }
    // A choice stored as a number. The options script tests for exactly 1, so 0 and, say, 2 both
    // give an overlay that can be closed.
    qint32 galleryClosing() const { return setting<qint32>(PSGalleryClosing); }
    void setGalleryClosing(qint32 value) { setSettingValue(PSGalleryClosing, QVariant(value)); }
    // Also a number rather than a colour, since it picks between sets of skin images. A change
    // rewrites the PNG and SVG button rules of the preview with URLs from the preview's skin
    // folder.
    qint32 iconColor() const { return setting<qint32>(PSIconColor); }
    void setIconColor(qint32 value) { setSettingValue(PSIconColor, QVariant(value)); }
    // The counter, zoom, fullscreen, share and close switches also act together: once all five
    // options are off the overlay gets the minimal class, and turning one on takes it away again.
    // A change to one button can therefore alter the look of the whole overlay.
    bool enableCounter() const { return setting<bool>(PSEnableCounter); }
    void setEnableCounter(bool value) { setSettingValue(PSEnableCounter, QVariant(value)); }
    bool enableZoom() const { return setting<bool>(PSEnableZoom); }
    void setEnableZoom(bool value) { setSettingValue(PSEnableZoom, QVariant(value)); }
    bool enableFullscreen() const { return setting<bool>(PSEnableFullscreen); }
    void setEnableFullscreen(bool value) { setSettingValue(PSEnableFullscreen, QVariant(value)); }
    bool enableShare() const { return setting<bool>(PSEnableShare); }
    void setEnableShare(bool value) { setSettingValue(PSEnableShare, QVariant(value)); }
    // This switch is subordinate to galleryClosing(). While the gallery never closes, the live
    // page reports the button as hidden even if the value here is true, and the stored value stays
    // untouched for when closing is allowed again.
    bool enableClose() const { return setting<bool>(PSEnableClose); }
    void setEnableClose(bool value) { setSettingValue(PSEnableClose, QVariant(value)); }
    // Titles and captions are sent to the preview as a pair, so switching one also resends the
    // current state of the other. In the page's options the caption bar disappears only when both
    // parts are off.
    bool enableTitle() const { return setting<bool>(PSEnableTitle); }
    void setEnableTitle(bool value) { setSettingValue(PSEnableTitle, QVariant(value)); }
    bool enableCaption() const { return setting<bool>(PSEnableCaption); }
    void setEnableCaption(bool value) { setSettingValue(PSEnableCaption, QVariant(value)); }
    // Each of the four text groups, counter, share, title and caption, has a font link of its own
    // in the preview. Changing a font updates that link; changing only the size or the colour does
    // not.
    QString counterTextFont() const { return setting<QString>(PSCounterTextFont); }
    void setCounterTextFont(const QString &value) { setSettingValue(PSCounterTextFont, QVariant(value)); }
    // Font sizes are qint64 throughout, unlike the two qint32 choices above, and the live page
    // passes them on in that width. A change of size rewrites the group's font, size and colour
    // together.
    qint64 counterTextFontSize() const { return setting<qint64>(PSCounterTextFontSize); }
    void setCounterTextFontSize(qint64 value) { setSettingValue(PSCounterTextFontSize, QVariant(value)); }
    QColor counterTextColor() const { return setting<QColor>(PSCounterTextColor); }
    void setCounterTextColor(const QColor &value) { setSettingValue(PSCounterTextColor, QVariant::fromValue(value)); }
    QString shareTextFont() const { return setting<QString>(PSShareTextFont); }
    void setShareTextFont(const QString &value) { setSettingValue(PSShareTextFont, QVariant(value)); }
    qint64 shareTextFontSize() const { return setting<qint64>(PSShareTextFontSize); }
    void setShareTextFontSize(qint64 value) { setSettingValue(PSShareTextFontSize, QVariant(value)); }
    QColor shareTextColor() const { return setting<QColor>(PSShareTextColor); }
    void setShareTextColor(const QColor &value) { setSettingValue(PSShareTextColor, QVariant::fromValue(value)); }
    // The hover colours share one live update path with the plain share colours: each change
    // rewrites the text, tooltip and hover rules together, and the kind of update decides whether
    // the page is woken with the hover flag set.
    QColor shareTextHoverColor() const { return setting<QColor>(PSShareTextHoverColor); }
    void setShareTextHoverColor(const QColor &value) { setSettingValue(PSShareTextHoverColor, QVariant::fromValue(value)); }
    QColor shareTextBackgroundColor() const { return setting<QColor>(PSShareTextBackgroundColor); }
    void setShareTextBackgroundColor(const QColor &value) { setSettingValue(PSShareTextBackgroundColor, QVariant::fromValue(value)); }
    QColor shareTextBackgroundHoverColor() const { return setting<QColor>(PSShareTextBackgroundHoverColor); }
    void setShareTextBackgroundHoverColor(const QColor &value) { setSettingValue(PSShareTextBackgroundHoverColor, QVariant::fromValue(value)); }
    QString titleTextFont() const { return setting<QString>(PSTitleTextFont); }
    void setTitleTextFont(const QString &value) { setSettingValue(PSTitleTextFont, QVariant(value)); }
    qint64 titleTextFontSize() const { return setting<qint64>(PSTitleTextFontSize); }
    void setTitleTextFontSize(qint64 value) { setSettingValue(PSTitleTextFontSize, QVariant(value)); }
    QColor titleTextColor() const { return setting<QColor>(PSTitleTextColor); }
    void setTitleTextColor(const QColor &value) { setSettingValue(PSTitleTextColor, QVariant::fromValue(value)); }
    QString captionTextFont() const { return setting<QString>(PSCaptionTextFont); }
    void setCaptionTextFont(const QString &value) { setSettingValue(PSCaptionTextFont, QVariant(value)); }
    qint64 captionTextFontSize() const { return setting<qint64>(PSCaptionTextFontSize); }
    void setCaptionTextFontSize(qint64 value) { setSettingValue(PSCaptionTextFontSize, QVariant(value)); }
    QColor captionTextColor() const { return setting<QColor>(PSCaptionTextColor); }
    void setCaptionTextColor(const QColor &value) { setSettingValue(PSCaptionTextColor, QVariant::fromValue(value)); }

    // The trim ratio chosen by the user. Setting it is one undo step; the host hears the two Will
    // notifications while the old ratio still holds, then the two Did ones, and the page reloads
    // with the new trim.
    QSizeF aspectRatio() const { return setting<QSizeF>(PSAspectRatio); }
    // Defined in the source file rather than inline, because it does more than store a value. The
    // live page deliberately ignores a change of ratio, so the reload has to come from here.
    void setAspectRatio(const QSizeF &aspectRatio);
    // The ratio's sides as whole numbers, for the panel's two fields; setting one keeps the other.
    qint64 horizontalAspectRatioComponent() const;
    qint64 verticalAspectRatioComponent() const;
    // Neither this setter nor the next is a slot, an invokable method or the WRITE part of a
    // property, so they can be called from C++ only.
    void setHorizontalAspectRatioComponent(qint64 value);
    void setVerticalAspectRatioComponent(qint64 value);

    // A row's position in the table is its setting index: the live page looks up at(index) with
    // the same index it hands to settingValue(). Moving a row without its index would run another
    // setting's live update. An index outside the table makes at() throw std::out_of_range.
    const std::vector<VTThemeSetting> &settingsTable() const override { return psSettingsTable(); }
    ArchiveFormat archiveFormat() const override;
    // The table's defaults and both scalings scale-and-trim, stored directly.
    void setDefaultDataValues() override;
    // A stored ratio the host cannot trim to (0 x 0, NaN, a value of the wrong kind) reads as the
    // default 6 x 4.
    bool readFromData(const QByteArray &data) override;

    // The host's trim calculation.
    Operations scaleAndTrimOperations() const override { return ThumbnailTrimAspectRatio | ImageTrimAspectRatio; }
    // The source size and the rotation are passed in, so the answer can differ from picture to
    // picture although there is a single ratio setting.
    QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const override;
    QSizeF imageTrimAspectRatioForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const override;
    // Thumbnails and large images have no separate ratio settings, which fits the two trim flags
    // returned together above.
    bool thumbAndImagePropertiesLinked() const override { return true; }

    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    void checkboxCreated(QObject *, quint64) override {}
    void checkboxChangedState(bool, quint64) override {}

    // Preview page.
    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    // No host object is added to the page. The live page works in the other direction, by
    // evaluating calls on the page's vtPhotoSwipePreview object.
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    // Nothing is left to do after loading, because the script inside the gallery markup lays out
    // the grid and starts PhotoSwipe by itself.
    void previewLoadedAsVisible(bool) override {}
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;

    // Export.
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) override;
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // The skin's PNG and SVG (the black ones for icon colour 1) and the preloader, shared.
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override;
    // The library and its interface, each with the theme's insert filled in.
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    // Shares its tags with the real export, so a change made in exportBodyTags() shows up in both.
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return exportBodyTags(); }
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportBodyTags() override;

    // The options the page starts the overlay with, from the settings.
    PSGalleryOptions galleryOptions() const;
    // The options object of the page, named after the HTML id.
    QString galleryOptionsScript() const { return galleryOptions().script(htmlOutputId()); }
    // The base and skin style sheets, for the preview (special selectors kept) or the export.
    QString baseCSS(bool forPreview) const;
    // The preview needs the special selectors because setLiveRuleProperties() is later given them
    // to find the rules it changes. Without them a new icon colour would find no button rule to
    // update.
    QString skinCSS(bool forPreview) const;
    // A library file of the bundle with the theme's insert in place of its placeholder.
    QString libraryScript(const QString &library, const QString &placeholder, const QString &insert) const;
    // The preview's folder of the skin images, ending in "/".
    static QString previewSkinFolderURL();
    // The thumbnail infos' rotation and the large images' source sizes decide which are portrait.
    bool imageIsPortrait(const QVariantMap &thumbnail, const QVariantMap &image) const;

signals:
    // One signal without arguments serves all the properties, the two ratio components included. A
    // listener cannot tell which setting changed and has to read again whatever it shows.
    void psSettingChanged();

protected:
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    // The index is a position in settingsTable(). With linked colours the live page sets the
    // foreground while it is still handling the background, so a second change can begin before
    // the first has been dealt with completely.
    void settingDidChange(int index) override;
    void imageListChanged(const QVariantList &thumbnails) override;
    // The grid's links carry only an address and a size, with no target attribute, so this option
    // has nothing to update in them.
    void updateOpenLinksInNewWindow(bool) override {}

private:
    // Takes the thumbnail and the image notification as a pair, since one ratio affects both kinds
    // of picture and the host is told of both before and after a change.
    void postScaleAndTrim(const QString &thumbnailNotification, const QString &imageNotification);

    // Owned by the document and working on it through a reference back, so it must not outlive it.
    // As a member it is destroyed before the base class part of the document.
    std::unique_ptr<PSLivePage> m_livePage;
    bool m_outputOriginalSize = false;
};
