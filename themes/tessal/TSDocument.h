/*
 * Declares a document whose settings are all reached by index through the base class: each
 * property has a getter and a setter here, but no field that holds its value. A change made
 * through a setter can reach the outside by two paths, the common tsSettingChanged() signal for
 * bindings and settingDidChange() for the open preview. The preview methods and the export methods
 * read the same settings, so a new setting normally needs a property, an entry in the table and a
 * place in both outputs. The class itself keeps only its live page and the script object given to
 * that page.
 */
#pragma once

#include "TSSettingsTable.h"
#include "themes/common/VTThemeDocument.h"

#include <QColor>
#include <QPointer>
#include <QSizeF>

// Forward declarations are enough because both types are held by pointer. The price is that the
// destructor has to be defined where TSLivePage is complete.
class TSLivePage;
class VTThemeScriptObject;

// Tessal's side of a gallery document: forty settings (one table, TSSettingsTable), the preview
// page with its style sheet, and the live updates that keep the page in step without reloading.
class TSDocument : public VTThemeDocument
{
    Q_OBJECT
    Q_PROPERTY(QColor gridBackgroundColour READ gridBackgroundColour WRITE setGridBackgroundColour NOTIFY tsSettingChanged)
    Q_PROPERTY(float gridBackgroundOpacity READ gridBackgroundOpacity WRITE setGridBackgroundOpacity NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerBackgroundColour READ headerBackgroundColour WRITE setHeaderBackgroundColour NOTIFY tsSettingChanged)
    Q_PROPERTY(float headerBackgroundOpacity READ headerBackgroundOpacity WRITE setHeaderBackgroundOpacity NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerButtonColour READ headerButtonColour WRITE setHeaderButtonColour NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerButtonBackgroundColour READ headerButtonBackgroundColour WRITE setHeaderButtonBackgroundColour NOTIFY tsSettingChanged)
    Q_PROPERTY(float headerButtonBackgroundOpacity READ headerButtonBackgroundOpacity WRITE setHeaderButtonBackgroundOpacity NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerButtonHoverColour READ headerButtonHoverColour WRITE setHeaderButtonHoverColour NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerButtonDisabledColour READ headerButtonDisabledColour WRITE setHeaderButtonDisabledColour NOTIFY tsSettingChanged)
    Q_PROPERTY(QString headerFont READ headerFont WRITE setHeaderFont NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 headerFontSize READ headerFontSize WRITE setHeaderFontSize NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor headerFontColour READ headerFontColour WRITE setHeaderFontColour NOTIFY tsSettingChanged)
    Q_PROPERTY(bool initialThumbStackShown READ initialThumbStackShown WRITE setInitialThumbStackShown NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor initialThumbBorderColour READ initialThumbBorderColour WRITE setInitialThumbBorderColour NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 initialThumbBorderSize READ initialThumbBorderSize WRITE setInitialThumbBorderSize NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor initialThumbShadowColour READ initialThumbShadowColour WRITE setInitialThumbShadowColour NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 initialThumbShadowAngle READ initialThumbShadowAngle WRITE setInitialThumbShadowAngle NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 initialThumbShadowOffset READ initialThumbShadowOffset WRITE setInitialThumbShadowOffset NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 initialThumbShadowBlur READ initialThumbShadowBlur WRITE setInitialThumbShadowBlur NOTIFY tsSettingChanged)
    Q_PROPERTY(bool showThumbs READ showThumbs WRITE setShowThumbs NOTIFY tsSettingChanged)
    Q_PROPERTY(bool showImages READ showImages WRITE setShowImages NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 thumbBorderSize READ thumbBorderSize WRITE setThumbBorderSize NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 thumbBorderRadius READ thumbBorderRadius WRITE setThumbBorderRadius NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor thumbBorderColour READ thumbBorderColour WRITE setThumbBorderColour NOTIFY tsSettingChanged)
    Q_PROPERTY(bool thumbTitlesEnabled READ thumbTitlesEnabled WRITE setThumbTitlesEnabled NOTIFY tsSettingChanged)
    Q_PROPERTY(QString thumbTitleFont READ thumbTitleFont WRITE setThumbTitleFont NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 thumbTitleFontSize READ thumbTitleFontSize WRITE setThumbTitleFontSize NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor thumbTitleFontColour READ thumbTitleFontColour WRITE setThumbTitleFontColour NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor imageBackgroundColour READ imageBackgroundColour WRITE setImageBackgroundColour NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageBorderSize READ imageBorderSize WRITE setImageBorderSize NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageBorderRadius READ imageBorderRadius WRITE setImageBorderRadius NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor imageShadowColour READ imageShadowColour WRITE setImageShadowColour NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageShadowAngle READ imageShadowAngle WRITE setImageShadowAngle NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageShadowOffset READ imageShadowOffset WRITE setImageShadowOffset NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageShadowBlur READ imageShadowBlur WRITE setImageShadowBlur NOTIFY tsSettingChanged)
    Q_PROPERTY(bool imageDescriptionsEnabled READ imageDescriptionsEnabled WRITE setImageDescriptionsEnabled NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor imageDescriptionBackgroundColour READ imageDescriptionBackgroundColour WRITE setImageDescriptionBackgroundColour NOTIFY tsSettingChanged)
    Q_PROPERTY(QString imageDescriptionFont READ imageDescriptionFont WRITE setImageDescriptionFont NOTIFY tsSettingChanged)
    Q_PROPERTY(qint64 imageDescriptionFontSize READ imageDescriptionFontSize WRITE setImageDescriptionFontSize NOTIFY tsSettingChanged)
    Q_PROPERTY(QColor imageDescriptionFontColour READ imageDescriptionFontColour WRITE setImageDescriptionFontColour NOTIFY tsSettingChanged)

public:
    // A new document is ready to use: the live page exists and every default is set before the
    // constructor returns.
    TSDocument();
    ~TSDocument() override;

    // The pattern for all accessors below: the getter reads the value at its index as the named
    // type, and the setter wraps the new value in a QVariant and hands it to setSettingValue().
    // Getter, setter and property must agree on the index and the type. No range is checked here,
    // so limits have to come from elsewhere.
    QColor gridBackgroundColour() const { return setting<QColor>(TSGridBackgroundColour); }
    // QColor belongs to Qt GUI, and QVariant, from Qt Core, has no constructor for it; fromValue()
    // is therefore used for the colours, while numbers, switches and strings use the constructor
    // directly.
    void setGridBackgroundColour(const QColor &value) { setSettingValue(TSGridBackgroundColour, QVariant::fromValue(value)); }
    // Opacity is a setting of its own beside the colour, so changing one leaves the other as
    // stored.
    float gridBackgroundOpacity() const { return setting<float>(TSGridBackgroundOpacity); }
    void setGridBackgroundOpacity(float value) { setSettingValue(TSGridBackgroundOpacity, QVariant(value)); }
    QColor headerBackgroundColour() const { return setting<QColor>(TSHeaderBackgroundColour); }
    void setHeaderBackgroundColour(const QColor &value) { setSettingValue(TSHeaderBackgroundColour, QVariant::fromValue(value)); }
    float headerBackgroundOpacity() const { return setting<float>(TSHeaderBackgroundOpacity); }
    void setHeaderBackgroundOpacity(float value) { setSettingValue(TSHeaderBackgroundOpacity, QVariant(value)); }
    QColor headerButtonColour() const { return setting<QColor>(TSHeaderButtonColour); }
    void setHeaderButtonColour(const QColor &value) { setSettingValue(TSHeaderButtonColour, QVariant::fromValue(value)); }
    QColor headerButtonBackgroundColour() const { return setting<QColor>(TSHeaderButtonBackgroundColour); }
    void setHeaderButtonBackgroundColour(const QColor &value) { setSettingValue(TSHeaderButtonBackgroundColour, QVariant::fromValue(value)); }
    float headerButtonBackgroundOpacity() const { return setting<float>(TSHeaderButtonBackgroundOpacity); }
    void setHeaderButtonBackgroundOpacity(float value) { setSettingValue(TSHeaderButtonBackgroundOpacity, QVariant(value)); }
    QColor headerButtonHoverColour() const { return setting<QColor>(TSHeaderButtonHoverColour); }
    void setHeaderButtonHoverColour(const QColor &value) { setSettingValue(TSHeaderButtonHoverColour, QVariant::fromValue(value)); }
    QColor headerButtonDisabledColour() const { return setting<QColor>(TSHeaderButtonDisabledColour); }
    void setHeaderButtonDisabledColour(const QColor &value) { setSettingValue(TSHeaderButtonDisabledColour, QVariant::fromValue(value)); }
    // This font, the thumbnail title font and the image description font are the three that the
    // preview requests web font links for. A further font setting would have to join that list in
    // previewHTMLWithThumbnails().
    QString headerFont() const { return setting<QString>(TSHeaderFont); }
    void setHeaderFont(const QString &value) { setSettingValue(TSHeaderFont, QVariant(value)); }
    // Sizes are qint64 all the way from property to QVariant, so no narrowing takes place on this
    // route.
    qint64 headerFontSize() const { return setting<qint64>(TSHeaderFontSize); }
    void setHeaderFontSize(qint64 value) { setSettingValue(TSHeaderFontSize, QVariant(value)); }
    QColor headerFontColour() const { return setting<QColor>(TSHeaderFontColour); }
    void setHeaderFontColour(const QColor &value) { setSettingValue(TSHeaderFontColour, QVariant::fromValue(value)); }
    // Only the user's wish. Whether a stack is really drawn also depends on the number of
    // thumbnails shown, so markup code asks showsThumbStack() instead.
    bool initialThumbStackShown() const { return setting<bool>(TSInitialThumbStackShown); }
    void setInitialThumbStackShown(bool value) { setSettingValue(TSInitialThumbStackShown, QVariant(value)); }
    QColor initialThumbBorderColour() const { return setting<QColor>(TSInitialThumbBorderColour); }
    void setInitialThumbBorderColour(const QColor &value) { setSettingValue(TSInitialThumbBorderColour, QVariant::fromValue(value)); }
    qint64 initialThumbBorderSize() const { return setting<qint64>(TSInitialThumbBorderSize); }
    void setInitialThumbBorderSize(qint64 value) { setSettingValue(TSInitialThumbBorderSize, QVariant(value)); }
    QColor initialThumbShadowColour() const { return setting<QColor>(TSInitialThumbShadowColour); }
    void setInitialThumbShadowColour(const QColor &value) { setSettingValue(TSInitialThumbShadowColour, QVariant::fromValue(value)); }
    // Shadows are kept as an angle, an offset and a blur, just as they are set. CSS shadows take
    // horizontal and vertical offsets instead, and the accessors do no such conversion.
    qint64 initialThumbShadowAngle() const { return setting<qint64>(TSInitialThumbShadowAngle); }
    void setInitialThumbShadowAngle(qint64 value) { setSettingValue(TSInitialThumbShadowAngle, QVariant(value)); }
    qint64 initialThumbShadowOffset() const { return setting<qint64>(TSInitialThumbShadowOffset); }
    void setInitialThumbShadowOffset(qint64 value) { setSettingValue(TSInitialThumbShadowOffset, QVariant(value)); }
    qint64 initialThumbShadowBlur() const { return setting<qint64>(TSInitialThumbShadowBlur); }
    void setInitialThumbShadowBlur(qint64 value) { setSettingValue(TSInitialThumbShadowBlur, QVariant(value)); }
    // Reaches further than the look of the page: when off, only the first thumbnail is requested
    // for export, the stack disappears and the script is started with showThumbs:false.
    bool showThumbs() const { return setting<bool>(TSShowThumbs); }
    // Changes this one switch and does not look at showImages. The rule that one of the two stays
    // on is kept by checkboxChangedState(), so code that calls this setter directly bypasses it.
    void setShowThumbs(bool value) { setSettingValue(TSShowThumbs, QVariant(value)); }
    // When off, no image indexes are requested for export and the script gets showImages:false.
    // Thumbnail indexes do not depend on it.
    bool showImages() const { return setting<bool>(TSShowImages); }
    void setShowImages(bool value) { setSettingValue(TSShowImages, QVariant(value)); }
    qint64 thumbBorderSize() const { return setting<qint64>(TSThumbBorderSize); }
    void setThumbBorderSize(qint64 value) { setSettingValue(TSThumbBorderSize, QVariant(value)); }
    qint64 thumbBorderRadius() const { return setting<qint64>(TSThumbBorderRadius); }
    void setThumbBorderRadius(qint64 value) { setSettingValue(TSThumbBorderRadius, QVariant(value)); }
    QColor thumbBorderColour() const { return setting<QColor>(TSThumbBorderColour); }
    void setThumbBorderColour(const QColor &value) { setSettingValue(TSThumbBorderColour, QVariant::fromValue(value)); }
    // When off, the script is told thumbTitles:false; when on, nothing is passed, since that is
    // the script's default.
    bool thumbTitlesEnabled() const { return setting<bool>(TSThumbTitlesEnabled); }
    void setThumbTitlesEnabled(bool value) { setSettingValue(TSThumbTitlesEnabled, QVariant(value)); }
    // A change here also concerns the preview's head, where the font's style-sheet link is
    // written.
    QString thumbTitleFont() const { return setting<QString>(TSThumbTitleFont); }
    void setThumbTitleFont(const QString &value) { setSettingValue(TSThumbTitleFont, QVariant(value)); }
    qint64 thumbTitleFontSize() const { return setting<qint64>(TSThumbTitleFontSize); }
    void setThumbTitleFontSize(qint64 value) { setSettingValue(TSThumbTitleFontSize, QVariant(value)); }
    QColor thumbTitleFontColour() const { return setting<QColor>(TSThumbTitleFontColour); }
    void setThumbTitleFontColour(const QColor &value) { setSettingValue(TSThumbTitleFontColour, QVariant::fromValue(value)); }
    QColor imageBackgroundColour() const { return setting<QColor>(TSImageBackgroundColour); }
    void setImageBackgroundColour(const QColor &value) { setSettingValue(TSImageBackgroundColour, QVariant::fromValue(value)); }
    // Used twice: the style sheet draws the border, and the script receives the width as
    // imageBorderWidth to fit the image into the window. The two must stay equal. At 0 the option
    // is left out.
    qint64 imageBorderSize() const { return setting<qint64>(TSImageBorderSize); }
    void setImageBorderSize(qint64 value) { setSettingValue(TSImageBorderSize, QVariant(value)); }
    qint64 imageBorderRadius() const { return setting<qint64>(TSImageBorderRadius); }
    void setImageBorderRadius(qint64 value) { setSettingValue(TSImageBorderRadius, QVariant(value)); }
    QColor imageShadowColour() const { return setting<QColor>(TSImageShadowColour); }
    void setImageShadowColour(const QColor &value) { setSettingValue(TSImageShadowColour, QVariant::fromValue(value)); }
    // Set independently of the initial thumbnail's shadow, which has its own angle, offset, blur
    // and colour.
    qint64 imageShadowAngle() const { return setting<qint64>(TSImageShadowAngle); }
    void setImageShadowAngle(qint64 value) { setSettingValue(TSImageShadowAngle, QVariant(value)); }
    qint64 imageShadowOffset() const { return setting<qint64>(TSImageShadowOffset); }
    void setImageShadowOffset(qint64 value) { setSettingValue(TSImageShadowOffset, QVariant(value)); }
    qint64 imageShadowBlur() const { return setting<qint64>(TSImageShadowBlur); }
    void setImageShadowBlur(qint64 value) { setSettingValue(TSImageShadowBlur, QVariant(value)); }
    // The script knows this switch under another name, captions, and is told only when it is off.
    bool imageDescriptionsEnabled() const { return setting<bool>(TSImageDescriptionsEnabled); }
    void setImageDescriptionsEnabled(bool value) { setSettingValue(TSImageDescriptionsEnabled, QVariant(value)); }
    QColor imageDescriptionBackgroundColour() const { return setting<QColor>(TSImageDescriptionBackgroundColour); }
    void setImageDescriptionBackgroundColour(const QColor &value) { setSettingValue(TSImageDescriptionBackgroundColour, QVariant::fromValue(value)); }
    // The third font the preview loads; the order there is header, thumbnail title, image
    // description.
    QString imageDescriptionFont() const { return setting<QString>(TSImageDescriptionFont); }
    void setImageDescriptionFont(const QString &value) { setSettingValue(TSImageDescriptionFont, QVariant(value)); }
    qint64 imageDescriptionFontSize() const { return setting<qint64>(TSImageDescriptionFontSize); }
    void setImageDescriptionFontSize(qint64 value) { setSettingValue(TSImageDescriptionFontSize, QVariant(value)); }
    QColor imageDescriptionFontColour() const { return setting<QColor>(TSImageDescriptionFontColour); }
    void setImageDescriptionFontColour(const QColor &value) { setSettingValue(TSImageDescriptionFontColour, QVariant::fromValue(value)); }

    // Returns a reference to one table rather than a copy. The TS indexes used by the accessors
    // above are positions in it, so the table and the indexes have to change together.
    const std::vector<VTThemeSetting> &settingsTable() const override { return tsSettingsTable(); }
    ArchiveFormat archiveFormat() const override;

    // Settings panels and the two header checkboxes (thumbnails, images), which never both end
    // up off.
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override;
    // Binds the box to showThumbs or showImages by section index; a box of any other section is
    // left unbound.
    void checkboxCreated(QObject *checkbox, quint64 sectionIndex) override;
    // Receives the clicks. A second switch turned on here shows in its own box as well, because
    // that box is bound to the property.
    void checkboxChangedState(bool state, quint64 sectionIndex) override;

    // Preview page.
    QString previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images,
                                      bool previewIsVisible) override;
    // Gives the page's script access to the document's script object under
    // VTThemeScriptObject::WindowKey. A null window object is ignored.
    void prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject) override;
    // Needed after each page load, visible or not: until it runs, the page shows the template with
    // only its sizes filled in. The argument is not used.
    void previewLoadedAsVisible(bool visible) override;

    // Changes of the gallery, applied to the live page.
    void thumbResourceFinishedLoading(const QVariantMap &thumbnailInformation) override;
    // Like the two methods around it, this goes straight to the live page and changes no setting.
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;

    // Export. The exported gallery takes its options from the exported gallery (the document data
    // the export copied, the images it wrote), never from what a preview last showed.
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &thumbnails) override;
    // Either every index or none, depending on showImages.
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &images) override;
    // "tessal.js" with the retina flag, "loader.css" (shared) and the filled "tessal-styles.css".
    // The style sheet draws its icons itself, so the gallery has no theme files (and no folder
    // for them).
    bool outputsThemeResourceFiles() const override { return false; }
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override;
    // The list holds the shared loader sheet first and the sheet filled by makeStylesCSS() second.
    // The loader is copied as it is, so settings affect only the second.
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override;
    // Stays empty whatever the export target is; the links from exportHeadTags() are not repeated
    // here.
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    // The tags of exportBodyTags() with a style attribute added to the first one, which centres
    // the gallery with a 20 pixel margin above and below.
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override;
    // Style-sheet links for a Kestrix page only; the other pages load them from the body.
    QList<VTHTMLTag::Ptr> exportHeadTags() override;
    // Gives one container tag, or an empty list when there is no export information or no
    // container.
    QList<VTHTMLTag::Ptr> exportBodyTags() override;
    bool thumbAndImagePropertiesLinked() const override { return false; }

    // The style sheet of an export, every region filled from the settings and no special
    // selector left. Invokable by name: the export and the tests reach it through the bundle.
    Q_INVOKABLE QString makeStylesCSS() const;
    // The body markup of the preview page.
    QString makeBody(const QVariantList &thumbnails) const;

    // The options the gallery's script is started with, only those that differ from the
    // script's defaults; the preview and the export pass the same.
    QStringList galleryOptions() const;
    // Whether the initial thumbnail is drawn as a stack (with the group class) for a gallery of
    // `thumbCount` thumbnails: only when the grid shows more than one.
    bool showsThumbStack(qsizetype thumbCount) const;

signals:
    // One signal for every property and without arguments, so a listener cannot tell which setting
    // changed and bindings have to read their value again. Code that needs the index uses
    // settingDidChange().
    void tsSettingChanged();

protected:
    std::shared_ptr<VTThemeDocument> makeDocument() const override;
    // Hands the index of the changed setting to the live page, which can then update just what
    // depends on it without a reload.
    void settingDidChange(int index) override;
    // Passes the new thumbnail list on, since the live page was given its thumbnail count when the
    // page was built and has to follow later additions and removals.
    void imageListChanged(const QVariantList &thumbnails) override;
    // This option is not among the properties above but comes from the base class, so it has a
    // hook of its own beside settingDidChange().
    void updateOpenLinksInNewWindow(bool openLinksInNewWindow) override;
    // Combined with the element id to name the window property that holds the page's gallery
    // object. Code that looks the object up has to use the same suffix.
    QString pageObjectSuffix() const override { return QStringLiteral("Tessal"); }

private:
    // Owned by the document and built with a reference to it, so it must not outlive the document.
    std::unique_ptr<TSLivePage> m_livePage;
    // Created once in the constructor and not replaced afterwards, so each page that loads is
    // given the same object.
    VTThemeScriptObject *m_scriptObject;
};
