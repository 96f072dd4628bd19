#include "TSDocument.h"

#include "TSGalleryEntry.h"
#include "TSLivePage.h"
#include "TSStyleSheet.h"
#include "TessalPrincipal.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/VTBridgeDocument.h"
#include "themehost/VTExportInformation.h"
#include "themehost/VTHTMLUtilities.h"
#include "themehost/VTJavaScript.h"
#include "themehost/VTScriptWindowObject.h"
#include "themehost/VTThemeOutputUtilities.h"
#include "themes/common/VTThemePageNames.h"
#include "themes/common/VTThemeScriptObject.h"
#include "themes/common/VTThemeStyleSheet.h"
#include "themes/common/VTThemeViewController.h"

#include <QFile>
#include <QStringDecoder>

namespace {

constexpr quint64 ThumbsSection = 3;
constexpr quint64 ImagesSection = 4;

// A bundle text resource; empty when it cannot be read.
QString readResource(const VTBundle &bundle, const QString &name, const QString &type)
{
    QFile file(bundle.pathForResource(name, type));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    auto decoder = QStringDecoder::decoderForHtml(bytes);
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
}

} // namespace

TSDocument::TSDocument() : m_livePage(std::make_unique<TSLivePage>(*this)), m_scriptObject(new VTThemeScriptObject(this))
{
    connect(this, &VTThemeDocument::settingChanged, this, &TSDocument::tsSettingChanged);
    setDefaultDataValues();
}

TSDocument::~TSDocument() = default;

VTThemeDocument::ArchiveFormat TSDocument::archiveFormat() const
{
    return {QStringLiteral("TSDocumentVersionKey"), QStringLiteral("TSDocumentRevisionKey"), 1, 1};
}

std::shared_ptr<VTThemeDocument> TSDocument::makeDocument() const
{
    return std::make_shared<TSDocument>();
}

void TSDocument::settingDidChange(int index)
{
    m_livePage->settingDidChange(index);
}

void TSDocument::updateOpenLinksInNewWindow(bool openLinksInNewWindow)
{
    m_livePage->updateOpenLinksInNewWindow(openLinksInNewWindow);
}

QList<std::shared_ptr<VTPlugInSettingsSection>> TSDocument::createViews()
{
    return VTThemeViewController::createSections(
        this, {{QStringLiteral("TSInitialThumbStylePanel"), TSInitialThumbPanel, QStringLiteral("tsPlugIn.InitialThumbSectionName"),
                QStringLiteral("Initial Thumbnail"), false},
               {QStringLiteral("TSGridStylePanel"), TSGridPanel, QStringLiteral("tsPlugIn.GridSectionName"),
                QStringLiteral("Thumbnail Grid"), false},
               {QStringLiteral("TSHeaderStylePanel"), TSHeaderPanel, QStringLiteral("tsPlugIn.HeaderSectionName"),
                QStringLiteral("Header"), false},
               {QStringLiteral("TSThumbStylePanel"), TSThumbPanel, QStringLiteral("tsPlugIn.ThumbSectionName"),
                QStringLiteral("Thumbnails"), true},
               {QStringLiteral("TSImageStylePanel"), TSImagePanel, QStringLiteral("tsPlugIn.ImageSectionName"),
                QStringLiteral("Images"), true}});
}

void TSDocument::checkboxCreated(QObject *checkbox, quint64 sectionIndex)
{
    // The box follows the setting; clicks come back through checkboxChangedState(), which keeps
    // one of the two switches on.
    if (sectionIndex == ThumbsSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showThumbs"));
    else if (sectionIndex == ImagesSection)
        VTBinding::bind(checkbox, QStringLiteral("checked"), this, QStringLiteral("showImages"));
}

void TSDocument::checkboxChangedState(bool state, quint64 sectionIndex)
{
    if (sectionIndex == ImagesSection) {
        setShowImages(state);
        if (!state && !showThumbs())
            setShowThumbs(true);
    } else if (sectionIndex == ThumbsSection) {
        setShowThumbs(state);
        if (!state && !showImages())
            setShowImages(true);
    }
}

QString TSDocument::previewHTMLWithThumbnails(const QVariantList &thumbnails, const QVariantList &images, bool)
{
    if (const std::shared_ptr<VTBridgeDocument> &bridge = bridgeDocument()) {
        // Stored directly: the page being built takes these values, nothing needs a reload.
        storeHtmlOutputId(bridge->htmlOutputId());
        storeOpenLinksInNewWindow(bridge->openLinksInNewWindow());
    }
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle || bundle->bundlePath().isEmpty())
        return QString();

    const QString fontPath = bundle->pathForResource(QStringLiteral("modernpics-webfont"), QStringLiteral("eot"));
    QString iconFontPath;
    if (!fontPath.isEmpty()) {
        iconFontPath = QStringLiteral("file://")
                       + VTHTMLUtilities::escapedPathForURLValueFromFilePath(fontPath.chopped(QStringLiteral(".eot").size()));
    }
    const QString id = htmlOutputId();
    QString css = TSStyleSheet::prepareTemplate(readResource(*bundle, QStringLiteral("tessal-styles"), QStringLiteral("css")),
                                                id, iconFontPath);
    const QSizeF size = thumbnails.isEmpty() ? TessalPrincipal::staticValues().thumbnailSize
                                             : thumbnails.first().toMap().value(VTImageInfoExportSizeKey).toSizeF();
    const TSStyleSheet styleSheet(*this);
    css = styleSheet.modifyThumbSizeStylesInCSS(css, size);
    css = styleSheet.modifyInitialThumbSizeInCSS(css, size);
    css = styleSheet.modifyImageBorderWidthInCSS(css);

    QString script = readResource(*bundle, QStringLiteral("tessal"), QStringLiteral("js"));
    script.replace(QStringLiteral("/*__TS_JS_PLACEHOLDER__*/"), readResource(*bundle, QStringLiteral("tessal-insert"),
                                                                              QStringLiteral("js")));
    if (!images.isEmpty())
        storeOutputRetina(images.first().toMap().value(VTImageInfoWillOutputDoubleSizeKey).toBool());
    script.replace(QStringLiteral("__ts_retina__"), outputRetina() ? QStringLiteral("1") : QStringLiteral("0"));
    const QString loader = readResource(*bundle, QStringLiteral("loader"), QStringLiteral("css"));

    QString head = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>Tessal</title>");
    head += QStringLiteral("<style title=\"ts_loader\">%1</style><style>%2</style><script>%3</script>").arg(loader, css, script);
    head += QStringLiteral("<style>%1, %2 { position:relative;top:50px;margin:auto; }</style>")
                .arg(VTThemeStyleSheet::idSelector(id), QStringLiteral("#__TS_DIV_CONTAINER__"));
    head += QStringLiteral("<style>html{ height:100% } body{ margin:0px; background: #ddd -webkit-linear-gradient( 90deg, "
                           "#ddd, #eee); height:100% }</style>");
    head += VTThemeOutputUtilities::googleFontStylesheetLinksForFontsNamed(
                {headerFont(), thumbTitleFont(), imageDescriptionFont()},
                {QStringLiteral("__ts_header_google_font_link__"), QStringLiteral("__ts_thumb_title_google_font_link__"),
                 QStringLiteral("__ts_image_description_google_font_link__")})
                .join(QString());
    head += QStringLiteral("</head>");
    return head + makeBody(thumbnails) + QStringLiteral("</html>");
}

QString TSDocument::makeBody(const QVariantList &thumbnails) const
{
    const QString id = htmlOutputId();
    QString body = QStringLiteral("<body><div id=\"%1\">").arg(VTHTMLUtilities::escapeHTMLAttributeValue(id));
    const bool group = thumbnails.size() >= 2;
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const TSGalleryEntry entry(i, thumbnails.at(i).toMap());
        // The initial page has no stack image; previewLoadedAsVisible() adds it when asked for.
        const VTHTMLTag::Ptr tag = i == 0 ? entry.initialEntryTag(group, false) : entry.plainEntryTag();
        body += tag->HTMLStringWithIndent(0);
    }
    QStringList options;
    if (!showThumbs())
        options.append(QStringLiteral("showThumbs:false"));
    if (!showImages())
        options.append(QStringLiteral("showImages:false"));
    if (openLinksInNewWindow())
        options.append(QStringLiteral("openLinksInNewWindow:true"));
    if (!thumbTitlesEnabled())
        options.append(QStringLiteral("thumbTitles:false"));
    if (!imageDescriptionsEnabled())
        options.append(QStringLiteral("captions:false"));
    // The id reaches the script as a string literal; the page object's name is a plain window
    // property only for an id that is a script identifier.
    const QString pageObject = VTThemePageNames::isValidHtmlOutputId(id)
                                   ? QStringLiteral("window.") + id + QStringLiteral("Tessal")
                                   : VTThemePageNames::pageObjectExpression(id, QStringLiteral("Tessal"));
    body += QStringLiteral("<script>%1 = new Tessal(document.getElementById(%2), {%3});</script></div></body>")
                .arg(pageObject, VTJavaScript::stringLiteral(id), options.join(QStringLiteral(", ")));
    return body;
}

QString TSDocument::makeStylesCSS() const
{
    const std::shared_ptr<VTBundle> bundle = plugInBundle();
    if (!bundle)
        return QString();
    const std::shared_ptr<VTExportInformation> information = exportInformation();
    const QString fontPath = information ? information->relativePathFromCSSForThemeResource(
                                               QStringLiteral("modernpics-webfont"), true)
                                         : QString();
    QString css = TSStyleSheet::prepareTemplate(readResource(*bundle, QStringLiteral("tessal-styles"), QStringLiteral("css")),
                                                htmlOutputId(), fontPath);
    const TSStyleSheet styleSheet(*this);
    css = styleSheet.modifyGridSettingsInCSS(css);
    css = styleSheet.modifyHeaderSettingsInCSS(css);
    css = styleSheet.modifyThumbSizeStylesInCSS(css, information.get());
    css = styleSheet.modifyInitialThumbSettingsStylesInCSS(css, information.get());
    css = styleSheet.modifyThumbSettingsInCSS(css);
    return styleSheet.modifyImageSettingsInCSS(css);
}

void TSDocument::prepareJavaScriptWindowObject(VTScriptWindowObject *windowObject)
{
    if (windowObject)
        windowObject->setValue(m_scriptObject, VTThemeScriptObject::WindowKey);
}

void TSDocument::previewLoadedAsVisible(bool)
{
    m_livePage->applyAllSettings();
}

void TSDocument::imagesAdded(const QVariantList &thumbnails)
{
    m_livePage->collectionChanged(thumbnails);
}

void TSDocument::imagesRemoved(const QVariantList &thumbnails)
{
    m_livePage->collectionChanged(thumbnails);
}

void TSDocument::imagesMoved(const QVariantList &thumbnails)
{
    m_livePage->collectionChanged(thumbnails);
}

void TSDocument::thumbResourceFinishedLoading(const QVariantMap &thumbnailInformation)
{
    m_livePage->thumbResourceFinishedLoading(thumbnailInformation);
}

void TSDocument::thumbsDidPropertyChange(const QVariantList &thumbnails)
{
    m_livePage->thumbsDidPropertyChange(thumbnails);
}

void TSDocument::imagesDidPropertyChange(const QVariantList &images)
{
    m_livePage->imagesDidPropertyChange(images);
}

VTPlugInIndexSet TSDocument::thumbIndexesRequired(const QVariantList &thumbnails)
{
    VTPlugInIndexSet indexes;
    const qsizetype count = showThumbs() ? thumbnails.size() : std::min<qsizetype>(thumbnails.size(), 1);
    for (qsizetype i = 0; i < count; ++i)
        indexes.insert(i);
    return indexes;
}

VTPlugInIndexSet TSDocument::imageIndexesRequired(const QVariantList &images)
{
    VTPlugInIndexSet indexes;
    if (showImages()) {
        for (qsizetype i = 0; i < images.size(); ++i)
            indexes.insert(i);
    }
    return indexes;
}
