#pragma once

#include "model/VTDocument.h"
#include "themehost/html/VTCSSProperty.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themes/common/VTThemeSetting.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class VTBundle;
class VTDocument;
class VTPlugInResource;
class VTUndoManager;
class VTWebView;

// What every theme document does alike: it keeps the bridge to its gallery document, the
// export bookkeeping and the document-wide options (HTML id, open-links, retina output), and it
// keeps the theme's settings as values of one table (VTThemeSetting rows). The table drives the
// settings archive, copying and the undoable setter; a theme adds its page, its live updates and
// thin Q_PROPERTY accessors that forward to settingValue() and setSettingValue().
//
// A theme's constructor calls setDefaultDataValues() once its table is reachable.
class VTThemeDocument : public VTPlugInDocument
{
    Q_OBJECT

public:
    // Keys and numbers of the settings archive. Archives of a version below `version` + 1 are
    // read; the revision is written and never read.
    struct ArchiveFormat
    {
        QString versionKey;
        QString revisionKey;
        qint32 version = 1;
        qint32 revision = 1;
    };

    explicit VTThemeDocument(QObject *parent = nullptr);
    ~VTThemeDocument() override;

    // The bundle holding the theme's classes; the identifier stored in gallery documents.
    std::shared_ptr<VTBundle> plugInBundle() const;
    QString themeId() const override;

    // Keeps the bridge and, weakly, its document (only to reach its undo manager).
    void setDocument(std::shared_ptr<VTBridgeDocument> bridgeDocument) override;
    const std::shared_ptr<VTBridgeDocument> &bridgeDocument() const { return m_bridgeDocument; }
    VTDocument *hostDocument() const { return m_document.data(); }
    VTUndoManager *undoManager() const;
    // True while the undo manager replays a step (undo or redo). A linked setting copies to its
    // twin only outside a replay: the twin's own step is replayed too.
    bool isReplayingHistory() const;

    QString htmlOutputId() const { return m_htmlOutputId; }
    // Stores, then rebuilds the preview page (for themes that reload on a new id).
    void setHtmlOutputId(const QString &identifier);
    bool openLinksInNewWindow() const { return m_openLinksInNewWindow; }
    // Stores, then lets the live page follow.
    void setOpenLinksInNewWindow(bool openLinksInNewWindow);
    bool outputRetina() const { return m_outputRetina; }
    // Stores, then rebuilds the preview page (for themes that reload on a new value).
    void setOutputRetina(bool outputRetina);
    // The HTML id first, then the open-links option; an empty dictionary changes nothing.
    void documentDidPropertyChange(const QVariantMap &changes) override;

    // Keeps the export information (weakly) until endExport(); the gallery's HTML id is taken from
    // its prefix, so the markup uses the id the exported files carry.
    void beginExport(std::shared_ptr<VTExportInformation> exportInformation) override;
    void endExport() override;
    std::shared_ptr<VTExportInformation> exportInformation() const { return m_exportInformation.lock(); }
    bool outputsThemeResourceFiles() const override { return true; }
    // None: a theme whose pages need files of their own lists them, and one that needs none also
    // answers false to outputsThemeResourceFiles(), so its export has no empty folder for them.
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override { return {}; }
    bool outputsJavaScriptFiles() const override { return true; }
    bool outputsCSSFiles() const override { return true; }
    QString headTagMessage() const override { return QString(""); }
    QString bodyTagMessage() const override { return QString(""); }

    void imageArrayInited(const QVariantList &) override {}
    // Images added, removed or moved: each hands the whole new list to imageListChanged().
    void imagesAdded(const QVariantList &thumbnails) override { imageListChanged(thumbnails); }
    void imagesRemoved(const QVariantList &thumbnails) override { imageListChanged(thumbnails); }
    void imagesMoved(const QVariantList &thumbnails) override { imageListChanged(thumbnails); }
    void imageResourceFinishedLoading(const QVariantMap &) override {}
    void thumbResourceFinishedLoading(const QVariantMap &) override {}

    OptionalOperations optionalOperations() const override { return ThumbnailScaling; }
    qint32 imageScaling() const override { return m_imageScaling; }
    void setImageScaling(qint32 scaling) override;
    qint32 thumbnailScaling() const override { return m_thumbnailScaling; }
    void setThumbnailScaling(qint32 scaling) override;

    // Settings.
    virtual const std::vector<VTThemeSetting> &settingsTable() const = 0;
    virtual ArchiveFormat archiveFormat() const = 0;
    // The row of a property name, or -1.
    int settingIndex(const QString &property) const;
    // The table as plain values, for programs outside the bundle that work through settings by
    // name (the page checks draw random settings from it): one map a row with "property",
    // "type" ("colour", "font", "float", "integer", "int32", "bool" or "size"), "default",
    // "minimum" and "maximum" (only for a row with a range), "choices" (the values of a pop-up)
    // and "panel" (-1 for a row no panel shows).
    Q_INVOKABLE QVariantList settingsDescription() const;
    QVariant settingValue(int index) const { return m_values.at(index); }
    template <typename T>
    T setting(int index) const { return m_values.at(index).template value<T>(); }
    // The undoable setter: registers the old value as one named undo step (nothing before the
    // document is attached), stores, then brings the live page up to date.
    void setSettingValue(int index, const QVariant &value);
    // Stores without undo or page work (reading, defaults stored directly).
    void storeSettingValue(int index, const QVariant &value);
    // Every row's default through its setter; both scalings back to 0.
    virtual void setDefaultDataValues();

    // The settings archive: version, revision, then every row under its archive key.
    QByteArray data() const override;
    // Reads an archive of a version this theme knows; anything else (a newer version, bytes that
    // are no archive) is refused and changes nothing. No data means nothing was stored.
    bool readFromData(const QByteArray &data) override;
    // A new document of the theme with the same options and settings, set through the setters
    // while it has no bridge; scalings and the page state are not copied.
    std::shared_ptr<VTPlugInDocument> copy() const override;

    // Bundle files and the export's resources.
    // A text file of the theme's bundle (UTF-8 unless it says otherwise); null when it cannot be read.
    QString bundleText(const QString &name, const QString &type) const;
    // The preview-only script a theme splices into its page script: the shared helpers of
    // "vt-theme-preview.js" (window.vtThemePreview), then the theme's own "<themeInsertName>.js".
    QString previewInsertScript(const QString &themeInsertName) const;
    // The theme's page script "<scriptName>.js" as a page holds it: the preview-only scripts
    // (previewInsertScript of `themeInsertName`) in place of `insertPlaceholder` for the preview,
    // nothing there for the export, the retina flag ("1" or "0", retinaFlag()) in place of
    // `retinaPlaceholder` and the lightbox view (withLightboxScript). Null when the bundle lacks
    // either.
    QString pageScript(const QString &scriptName, const QString &insertPlaceholder, const QString &themeInsertName,
                       const QString &retinaPlaceholder, bool forPreview) const;
    // `script` with the lightbox view the themes share ("vt-lightbox.js") in place of the line
    // "/*__VT_LIGHTBOX__*/", inside the script's own function: one source for the keys, focus,
    // swipes and link checks of every lightbox, and no extra file or global name on the page.
    // A script without the line comes back as it is; null when the bundle lacks the view.
    QString withLightboxScript(const QString &script) const;
    // Whether a page script scales its large images for double-density screens: the preview as
    // its page was built (outputRetina()), an export as its large images were written (the first
    // one says it for all; without large images nothing is scaled). An export never reads the
    // preview's flag: a command-line export has no preview at all.
    bool retinaFlag(bool forPreview) const;
    // The width of the first thumbnail a style sheet sizes its cells for: `previewWidth` (what the
    // preview last showed) for the preview, the first thumbnail the export wrote for an export
    // (`previewWidth` when it wrote none).
    quint64 firstThumbnailWidth(quint64 previewWidth, bool forPreview) const;
    // The page script "<name>.js" made from `script`; when that is null (the bundle lacks the
    // script or the lightbox view), a copy of the missing file, whose writing fails the export.
    std::shared_ptr<VTPlugInResource> pageScriptResource(const QString &name, const QString &script) const;
    // A bundle file copied as it is; a file the bundle lacks gives a resource whose writing
    // fails, so the export reports the broken bundle instead of writing a gallery without it.
    std::shared_ptr<VTPlugInResource> copiedBundleResource(const QString &name, const QString &type, bool shared) const;
    // Text the theme made, written as UTF-8 under `filename`.
    static std::shared_ptr<VTPlugInResource> createdTextResource(const QString &filename, const QString &text, bool shared);
    // "<name>.<type>" made from `text`; when the theme could make no text (its template is
    // missing), the bundle's own file, whose copy then fails the export and names it.
    std::shared_ptr<VTPlugInResource> createdOrBundleResource(const QString &name, const QString &type,
                                                              const QString &text, bool shared) const;

    // The live page (null before the window has one, or without a bridge).
    VTWebView *webView() const;
    void reloadPreview() const;
    void evaluateScript(const QString &script) const;
    // Sets properties of the live rule whose selector holds `specialSelector`; nothing when the
    // page is missing or has no such rule.
    void setLiveRuleProperties(const QString &specialSelector, const QList<VTCSSProperty> &properties) const;
    // "<page object>.<method>(<arguments>)", arguments written as they are (numbers, flags or
    // JSON-encoded text); the page object is "<id><pageObjectSuffix()>", or window["…"] for an id
    // that is no script name.
    void callPageObject(const QString &method, const QString &arguments = QString()) const;
    // Replaces the page's web-font link `linkIdentifier` by the one of `font` (none for a font
    // every browser has).
    void updateFontLink(const QString &font, const QString &linkIdentifier) const;

signals:
    // Any setting changed (the NOTIFY of every setting property).
    void settingChanged();

protected:
    // A page being built: the HTML id and open-links option taken from the bridge, stored
    // without a reload, since the page takes these values anyway.
    void storeOptionsForNewPage();
    // The fields alone, for a page being built that takes these values anyway.
    void storeHtmlOutputId(const QString &identifier) { m_htmlOutputId = identifier; }
    void storeOpenLinksInNewWindow(bool openLinksInNewWindow) { m_openLinksInNewWindow = openLinksInNewWindow; }
    void storeOutputRetina(bool outputRetina) { m_outputRetina = outputRetina; }
    // A fresh document of the same theme, defaults set.
    virtual std::shared_ptr<VTThemeDocument> makeDocument() const = 0;
    // The live update for one row, after its value was stored.
    virtual void settingDidChange(int index) = 0;
    virtual void updateOpenLinksInNewWindow(bool openLinksInNewWindow) = 0;
    // Whether a new HTML id or retina flag reloads the preview page. Every delivered theme keeps
    // the answer true: the id is in its page (the gallery element, its rules' selectors, the page
    // object's name) and a retina change asks for pictures of another size, so a page kept would
    // go stale. A theme whose page uses neither may answer false and only store them.
    virtual bool reloadsOnOutputChanges() const { return true; }
    // The gallery's images changed in number or order: the thumbnail information of all of them.
    virtual void imageListChanged(const QVariantList &thumbnails) = 0;
    // The name the page script gives its gallery object after the HTML id ("Tessal").
    virtual QString pageObjectSuffix() const { return QString(); }

private:
    void ensureValues();
    // Whether `row` is in the archive, given the values of the other rows.
    bool isArchived(const VTThemeSetting &row, const std::vector<QVariant> &values) const;

    std::shared_ptr<VTBridgeDocument> m_bridgeDocument;
    QPointer<VTDocument> m_document;
    std::weak_ptr<VTExportInformation> m_exportInformation;
    QString m_htmlOutputId;
    bool m_openLinksInNewWindow = false;
    bool m_outputRetina = false;
    qint32 m_thumbnailScaling = 0;
    qint32 m_imageScaling = 0;
    std::vector<QVariant> m_values;
};
