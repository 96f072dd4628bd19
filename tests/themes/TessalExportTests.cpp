// Tessal's answers to an export, called in the order the export job calls them on a copy of the
// theme document: the images it asks for, the files it hands over (written for real, so the
// paths in the markup can be checked against the files), and the head and body markup per target.

#include "TessalTestSupport.h"

#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace TessalTest;

// Runs complete exports of a Tessal document and compares the answers with the expected markup and
// files. TessalExport does the run in its constructor: it configures a document, copies it, asks
// the copy which images it needs, registers just those, and stores each answer given between
// beginExport() and endExport() for the tests to read. Two tests also call beginExport() by hand,
// to leave out the output id or a large image. Where preview and export must agree, an
// AttachedTessal with the same settings is rendered next to the export. The texts declared here
// feed both sides.
const QString HostileTitle = QStringLiteral("<img src=x onerror=alert(1)>\"&'");
// As the export hands it over: the lines the user typed, joined with "<br/>".
const QString TwoLineDescription = QStringLiteral("first <i>line</i><br/>second & \"last\" </script>");

struct ImageText
{
    QString title;
    QString description;
    QString link;
};

// The second entry has no text at all and the third no link, so attributes that have to be left
// out are covered next to those that have to be escaped. Positions matter: file names carry them,
// and tests take parts of the list with mid().
const QList<ImageText> ThreeImages{{HostileTitle, TwoLineDescription, QStringLiteral("https://example.org/?a=1&b=2")},
                                   {QString(), QString(), QString()},
                                   {QStringLiteral("Third"), QStringLiteral("plain"), QString()}};

// Describes an image as if the job had written it; no file is created. The size stays 192 by 128
// even with doubleSize, which travels in the map alone.
std::shared_ptr<VTExportedImageResourceInformation> written(const QString &file, const ImageText &text,
                                                            bool doubleSize = false)
{
    return std::make_shared<VTExportedImageResourceInformation>(
        file, QSizeF(192, 128), text.title, text.description, text.link,
        QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, doubleSize}});
}

// One export of a gallery: the theme's copy, the export information filled as the export job
// fills it with the images the theme asked for, and every answer from beginExport() to endExport().
struct TessalExport
{
    // The whole export runs here, so a test reads finished answers. Without a document the members
    // stay empty and theme stays null; a constructor cannot stop a test with ASSERT, so each test
    // that makes a run asserts run.theme first.
    TessalExport(VTExportTarget target, const QList<ImageText> &images, const QVariantMap &settings = {},
                 bool retina = false)
    {
        std::shared_ptr<VTPlugInDocument> original = newTessalDocument();
        if (!original)
            return;
        original->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
        for (auto it = settings.begin(); it != settings.end(); ++it)
            original->setProperty(it.key().toLatin1().constData(), it.value());
        // A preview that last showed the other size has no say in the export.
        original->previewHTMLWithThumbnails({}, {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, !retina}}}, true);
        // Copied after the settings and the preview, so the answers depend on the copy carrying
        // the settings while the image size the preview saw must have no effect.
        theme = original->copy();

        QVariantList thumbnails, largeImages;
        for (qsizetype i = 0; i < images.size(); ++i) {
            thumbnails.append(imageInformation(i, images[i].title, images[i].description, images[i].link));
            largeImages.append(thumbnails.last());
        }
        // Asked before the export begins, because the answers decide which images get registered
        // below. File names keep the index in the gallery, so with the grid off there is one
        // thumbnail, number 0, next to all large images.
        thumbIndexes = theme->thumbIndexesRequired(thumbnails);
        imageIndexes = theme->imageIndexesRequired(largeImages);

        information = std::make_shared<VTExportInformation>(target, QStringLiteral("vistid_"));
        for (qsizetype i : thumbIndexes)
            information->addExportedThumbResource(written(QStringLiteral("vistid_thumb%1.jpg").arg(i), images[i], retina));
        for (qsizetype i : imageIndexes)
            information->addExportedImageResource(written(QStringLiteral("vistid_image%1.jpg").arg(i), images[i], retina));

        // The answers are collected while the export is open and kept in the members, so the tests
        // can read them after endExport(), when the theme no longer gives any markup.
        theme->beginExport(information);
        themeResources = theme->themeResourceFiles();
        scripts = theme->javaScriptFiles();
        styles = theme->cssFiles();
        previewHead = theme->exportPreviewHeadTags();
        previewBody = theme->exportPreviewBodyTags();
        head = theme->exportHeadTags();
        body = theme->exportBodyTags();
        theme->endExport();
    }

    // Each tag is rendered one level deep, which is why the expected texts in the tests start with
    // a tab.
    static QString html(const QList<VTHTMLTag::Ptr> &tags)
    {
        QStringList lines;
        for (const VTHTMLTag::Ptr &tag : tags)
            lines.append(tag->HTMLStringWithIndent(1));
        return lines.join(u'\n');
    }
    QString bodyHTML() const { return html(body); }

    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTExportInformation> information;
    VTPlugInIndexSet thumbIndexes, imageIndexes;
    QList<std::shared_ptr<VTPlugInResource>> themeResources, scripts, styles;
    QList<VTHTMLTag::Ptr> previewHead, previewBody, head, body;
};

QByteArray createdData(const std::shared_ptr<VTPlugInResource> &resource)
{
    auto created = std::dynamic_pointer_cast<VTPlugInCreatedResource>(resource);
    return created ? created->data() : QByteArray();
}

TEST(TessalExport, AsksForTheImagesItShows)
{
    // The two settings act separately, with one exception: switching the grid off still leaves
    // index 0 for the thumbnail shown at first. Switching large images off leaves none of them.
    const struct {
        bool showThumbs;
        bool showImages;
        VTPlugInIndexSet thumbs;
        VTPlugInIndexSet images;
    } cases[] = {
        {true, true, {0, 1, 2}, {0, 1, 2}},
        // The initial thumbnail is always shown.
        {false, true, {0}, {0, 1, 2}},
        {true, false, {0, 1, 2}, {}},
    };
    for (const auto &c : cases) {
        const TessalExport run(VTExportTargetWebSite, ThreeImages,
                               {{QStringLiteral("showThumbs"), c.showThumbs}, {QStringLiteral("showImages"), c.showImages}});
        ASSERT_TRUE(run.theme);
        EXPECT_EQ(run.thumbIndexes, c.thumbs) << c.showThumbs << c.showImages;
        EXPECT_EQ(run.imageIndexes, c.images) << c.showThumbs << c.showImages;
    }
}

TEST(TessalExport, FilesAreWrittenWhereTheMarkupLooksForThem)
{
    for (VTExportTarget target : {VTExportTargetWebSite, VTExportTargetBrimlock, VTExportTargetKestrix}) {
        SCOPED_TRACE(int(target));
        // Double size is switched on for Kestrix alone, so one loop covers both values of RETINA
        // in the script: 1 for double-size images, 0 otherwise.
        const TessalExport run(target, ThreeImages, {}, target == VTExportTargetKestrix);
        ASSERT_TRUE(run.theme);

        // Written as the export job writes them: a folder per kind on a web site, one resource
        // folder in a package.
        QTemporaryDir root;
        const bool package = target != VTExportTargetWebSite;
        // In a package the name asked for is ignored and all kinds share one folder, so file names
        // have to differ across kinds. Files that belong to one gallery get the prefix handed to
        // writeResourceInDirectory(); shared ones keep their plain name, as loader.css and
        // vistid_tessal-styles.css show.
        auto folder = [&](const QString &name) {
            const QString path = root.filePath(package ? VTExportInformation::singleResourceDirectoryName() : name);
            QDir().mkpath(path);
            return path;
        };
        for (const auto &resource : run.themeResources) {
            EXPECT_TRUE(resource->isSharedResource());
            EXPECT_TRUE(resource->writeResourceInDirectory(folder(VTExportInformation::themeResourceDirectoryName()), QStringLiteral("vistid_")));
        }
        ASSERT_EQ(run.scripts.size(), 1);
        // The script is not shared because its text depends on the gallery: RETINA is written into
        // it. The second style sheet likewise holds rules for this gallery's id, while the first
        // is a plain copied file that several galleries can use.
        EXPECT_FALSE(run.scripts[0]->isSharedResource());
        EXPECT_TRUE(run.scripts[0]->writeResourceInDirectory(folder(VTExportInformation::jsDirectoryName()), QStringLiteral("vistid_")));
        ASSERT_EQ(run.styles.size(), 2);
        EXPECT_TRUE(run.styles[0]->isSharedResource());
        EXPECT_TRUE(std::dynamic_pointer_cast<VTPlugInCopiedResource>(run.styles[0]));
        EXPECT_FALSE(run.styles[1]->isSharedResource());
        for (const auto &resource : run.styles)
            EXPECT_TRUE(resource->writeResourceInDirectory(folder(VTExportInformation::cssDirectoryName()), QStringLiteral("vistid_")));

        const QString script = QString::fromUtf8(createdData(run.scripts[0]));
        EXPECT_TRUE(script.contains(QStringLiteral("window.vt_tessal = function")));
        EXPECT_TRUE(script.contains(target == VTExportTargetKestrix ? QStringLiteral("var RETINA = 1;")
                                                                                : QStringLiteral("var RETINA = 0;")));
        // The preview's helper and its placeholder stay out of the export.
        EXPECT_FALSE(script.contains(QStringLiteral("__TS_JS_PLACEHOLDER__")));
        EXPECT_FALSE(script.contains(QStringLiteral("tessalPreview")));
        // The shared lightbox view travels inside the script, in place of its placeholder.
        EXPECT_FALSE(script.contains(QStringLiteral("__VT_LIGHTBOX__")));
        EXPECT_TRUE(script.contains(QStringLiteral("\tvar vtLightbox = {")));
        const QString css = QString::fromUtf8(createdData(run.styles[1]));
        EXPECT_TRUE(css.contains(QStringLiteral("#vistid .tessal-thumb-container")));
        EXPECT_FALSE(css.contains(QStringLiteral("\n,#__TS_")));

        // Every path the page loads names a written file.
        const QString markup = TessalExport::html(run.head) + run.bodyHTML();
        // The flag must agree with isSharedResource() of the file concerned: true gives the plain
        // name, false the prefixed one. A mismatch would make the markup ask for a name that was
        // not written.
        const QStringList paths{run.information->relativePathForJavaScript(QStringLiteral("tessal.js"), false),
                                run.information->relativePathForCSS(QStringLiteral("loader.css"), true),
                                run.information->relativePathForCSS(QStringLiteral("tessal-styles.css"), false)};
        for (const QString &path : paths) {
            EXPECT_TRUE(markup.contains(QStringLiteral("\"") + path + QStringLiteral("\""))) << path.toStdString();
            EXPECT_TRUE(QFile::exists(root.filePath(path))) << path.toStdString();
        }
    }
}

TEST(TessalExport, StyleSheetsLoadFromTheHeadOnlyForKestrix)
{
    const QString fonts = QStringLiteral("https://fonts.googleapis.com/css?family=Bitter:400,700");
    const struct {
        VTExportTarget target;
        bool headLinks;
    } cases[] = {{VTExportTargetWebSite, false}, {VTExportTargetBrimlock, false}, {VTExportTargetKestrix, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.target));
        // Two fonts share one web-font style sheet; the third is a plain font with none.
        const TessalExport run(c.target, ThreeImages,
                               {{QStringLiteral("headerFont"), QStringLiteral("Bitter")},
                                {QStringLiteral("thumbTitleFont"), QStringLiteral("Bitter")},
                                {QStringLiteral("imageDescriptionFont"), QStringLiteral("Arial")}});
        ASSERT_TRUE(run.theme);
        const QString head = TessalExport::html(run.head);
        const QString body = run.bodyHTML();
        ASSERT_EQ(run.body.size(), 1);
        // The loader is the first child of the gallery's element, ahead of the thumbnails.
        // Depending on the target it fetches the style sheets itself or leaves them to the head,
        // and must not do both.
        const VTHTMLTag::Ptr loader = run.body[0]->childTagAtIndex(0);
        EXPECT_EQ(loader->type(), VTHTMLTagTypeScript);
        const QString loaderText = loader->contentLines().join(u'\n');
        EXPECT_TRUE(loaderText.contains(QStringLiteral("\"vt_tessal\"")));
        if (c.headLinks) {
            EXPECT_EQ(run.head.size(), 4);
            EXPECT_TRUE(head.contains(QStringLiteral("<link href=\"Resources/loader.css\" rel=\"stylesheet\"")))
                << head.toStdString();
            EXPECT_TRUE(head.contains(QStringLiteral("Resources/vistid_tessal-styles.css")));
            EXPECT_EQ(head.count(fonts), 2);
            EXPECT_FALSE(loaderText.contains(QStringLiteral("stylesheet")));
        } else {
            EXPECT_TRUE(run.head.isEmpty());
            EXPECT_TRUE(loaderText.contains(QStringLiteral("\"stylesheet\"")));
            EXPECT_TRUE(loaderText.contains(fonts));
        }
        EXPECT_TRUE(run.previewHead.isEmpty());
    }
}

TEST(TessalExport, GalleryMarkupCarriesEveryImageWithUserTextEscaped)
{
    const TessalExport run(VTExportTargetWebSite, ThreeImages);
    ASSERT_TRUE(run.theme);
    const QString body = run.bodyHTML();

    EXPECT_TRUE(body.startsWith(QStringLiteral("\t<div id=\"vistid\">\n\t\t<script>"))) << body.toStdString();
    // The description is escaped twice: the typed characters when it becomes HTML, then the whole
    // of it as an attribute value. Typed tags thus end up doubly escaped and the line break once,
    // so a script reading data-content gets HTML in which the break is the sole tag. Title and
    // address are escaped once; the apostrophe can stay, as the attributes are in double quotes.
    const QString firstAnchor =
        QStringLiteral("<a class=\"thumb tessal-group thumb-title\" href=\"image/vistid_image0.jpg\""
                       " title=\"&lt;img src=x onerror=alert(1)&gt;&quot;&amp;'\""
                       " data-content=\"first &amp;lt;i&amp;gt;line&amp;lt;/i&amp;gt;&lt;br/&gt;second &amp;amp; "
                       "&amp;quot;last&amp;quot; &amp;lt;/script&amp;gt;\""
                       " data-url=\"https://example.org/?a=1&amp;b=2\" data-thumb=\"image/vistid_thumb0.jpg\">");
    EXPECT_TRUE(body.contains(QStringLiteral("<div class=\"tessal-thumb-container\">\n\t\t\t") + firstAnchor))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("<div class=\"tessal-stack\"></div>")));
    // alt is plain text: the line break becomes a space and the typed characters are escaped once,
    // unlike in data-content.
    EXPECT_TRUE(body.contains(QStringLiteral("<img class=\"tessal-thumb-initial\" src=\"image/vistid_thumb0.jpg\" "
                                             "title=\"&lt;img src=x onerror=alert(1)&gt;&quot;&amp;'\" "
                                             "alt=\"first &lt;i&gt;line&lt;/i&gt; second &amp; &quot;last&quot; &lt;/script&gt;\" />")))
        << body.toStdString();
    // Empty texts give no attributes.
    EXPECT_TRUE(body.contains(QStringLiteral("<a class=\"hidden\" href=\"image/vistid_image1.jpg\" "
                                             "data-thumb=\"image/vistid_thumb1.jpg\"></a>")))
        << body.toStdString();
    // thumb-title depends on the title, which is why it is missing from the second entry and
    // present here; without a link there is no data-url.
    EXPECT_TRUE(body.contains(QStringLiteral("<a class=\"hidden thumb-title\" href=\"image/vistid_image2.jpg\" title=\"Third\" "
                                             "data-content=\"plain\" data-thumb=\"image/vistid_thumb2.jpg\"></a>")));
    // Nothing the user typed becomes markup or ends a script.
    EXPECT_FALSE(body.contains(QStringLiteral("<img src=x")));
    EXPECT_FALSE(body.contains(QStringLiteral("<i>")));
    // One end tag for the loader and one for the start call. A third would mean that the one typed
    // in the description had got through unescaped.
    EXPECT_EQ(body.count(QStringLiteral("</script>")), 2);
    EXPECT_TRUE(body.endsWith(QStringLiteral(
        "\t\t<script>\n\t\t\twindow.vt_tessal(document.scripts[document.scripts.length-1].parentNode.id, {\n"
        "\t\t\t\timageBorderWidth:2\n\t\t\t});\n\t\t</script>\n\t</div>")))
        << body.toStdString();

    // The page's copy of the markup only adds its placement.
    ASSERT_EQ(run.previewBody.size(), 1);
    EXPECT_TRUE(run.previewBody[0]->HTMLStringWithIndent(0).startsWith(
        QStringLiteral("<div id=\"vistid\" style=\"position:relative;margin:20px auto;\">")));
}

TEST(TessalExport, SettingsReachTheExportedGalleryAsThePreviewPassesThem)
{
    // The switches are passed when they are off and left out when on. The border is passed with
    // its default too, since 2 is not zero; at 0 nothing is left and the option list is empty.
    const struct {
        QVariantMap settings;
        QString options;
    } cases[] = {
        {{}, QStringLiteral("imageBorderWidth:2")},
        {{{QStringLiteral("thumbTitlesEnabled"), false}, {QStringLiteral("imageDescriptionsEnabled"), false}},
         QStringLiteral("thumbTitles:false, captions:false, imageBorderWidth:2")},
        {{{QStringLiteral("showThumbs"), false}}, QStringLiteral("showThumbs:false, imageBorderWidth:2")},
        {{{QStringLiteral("showImages"), false}}, QStringLiteral("showImages:false, imageBorderWidth:2")},
        // The lightbox fits the image with its border into the window from the first view on.
        {{{QStringLiteral("imageBorderSize"), qint64(40)}}, QStringLiteral("imageBorderWidth:40")},
        {{{QStringLiteral("imageBorderSize"), qint64(0)}}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        const TessalExport run(VTExportTargetWebSite, ThreeImages, c.settings);
        ASSERT_TRUE(run.theme);
        const QString body = run.bodyHTML();
        // Empty options leave out the whole options line, indentation and line break included, so
        // the braces close on the very next line.
        const QString launch = QStringLiteral("parentNode.id, {\n") + (c.options.isEmpty() ? QString() : QStringLiteral("\t\t\t\t") + c.options + QStringLiteral("\n")) + QStringLiteral("\t\t\t});");
        EXPECT_TRUE(body.contains(launch)) << body.toStdString();

        // The preview starts its gallery with the same options.
        AttachedTessal attached;
        // The same settings go to a second document in an attached gallery, whose preview writes
        // the same option text on one line between its braces.
        for (auto it = c.settings.begin(); it != c.settings.end(); ++it)
            attached.theme->setProperty(it.key().toLatin1().constData(), it.value());
        EXPECT_TRUE(attached.theme->previewHTMLWithThumbnails({}, {}, true).contains(QStringLiteral("{%1});").arg(c.options)));

        const bool showThumbs = c.settings.value(QStringLiteral("showThumbs"), true).toBool();
        const bool showImages = c.settings.value(QStringLiteral("showImages"), true).toBool();
        EXPECT_EQ(body.contains(QStringLiteral("data-thumb=")), showThumbs);
        EXPECT_EQ(body.contains(QStringLiteral(" href=\"")), showImages);
        // Without large images the thumbnails count the entries, and the other way round.
        EXPECT_EQ(body.count(QStringLiteral("<a ")), 3);
    }
}

TEST(TessalExport, TheInitialThumbnailHasAltTextEvenWithoutADescription)
{
    // mid(1, 1) takes the entry without texts, which becomes number 0 of its own gallery. The
    // title attribute disappears with its text, but alt stays and is empty: an empty alt marks the
    // image as one to skip when read aloud, a missing one does not.
    const TessalExport run(VTExportTargetWebSite, ThreeImages.mid(1, 1));
    ASSERT_TRUE(run.theme);
    EXPECT_TRUE(run.bodyHTML().contains(
        QStringLiteral("<img class=\"tessal-thumb-initial\" src=\"image/vistid_thumb0.jpg\" alt=\"\" />")))
        << run.bodyHTML().toStdString();
}

TEST(TessalExport, PreviewAndExportShowTheSameStack)
{
    // A stack needs all three: the setting on, the grid shown and more than one image. Each of the
    // last three rows takes one of them away.
    const struct {
        const char *name;
        qsizetype images;
        bool stackSetting;
        bool showThumbs;
        bool stack;
    } cases[] = {
        {"three images", 3, true, true, true},
        {"one image", 1, true, true, false},
        {"stack switched off", 3, false, true, false},
        // Only the initial thumbnail is shown (and exported).
        {"no grid", 3, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap settings{{QStringLiteral("initialThumbStackShown"), c.stackSetting},
                                   {QStringLiteral("showThumbs"), c.showThumbs}};
        const TessalExport run(VTExportTargetWebSite, ThreeImages.mid(0, c.images), settings);
        ASSERT_TRUE(run.theme);
        const QString body = run.bodyHTML();
        EXPECT_EQ(body.contains(QStringLiteral("tessal-stack")), c.stack);
        EXPECT_EQ(body.contains(QStringLiteral("class=\"thumb tessal-group")), c.stack);
        // An image without a source is invalid HTML; the stack is drawn by its style alone.
        EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("<img(?![^>]* src=\")[^>]*>"))))
            << body.toStdString();

        AttachedTessal attached;
        for (auto it = settings.begin(); it != settings.end(); ++it)
            attached.theme->setProperty(it.key().toLatin1().constData(), it.value());
        QVariantList thumbnails;
        for (qsizetype i = 0; i < c.images; ++i)
            thumbnails.append(imageInformation(i, ThreeImages[i].title, ThreeImages[i].description));
        const QString page = attached.theme->previewHTMLWithThumbnails(thumbnails, {}, true);
        EXPECT_EQ(page.contains(QStringLiteral("class=\"thumb tessal-group")), c.stack);
        // Changing settings and rendering can leave scripts, so they are dropped before the page
        // is reported as loaded. What is found afterwards was sent by previewLoadedAsVisible(),
        // which passes false as well as true, so the page is also told to show no stack.
        attached.page.scripts.clear();
        attached.theme->previewLoadedAsVisible(true);
        EXPECT_TRUE(attached.page.all().contains(
            QStringLiteral("tessalPreview.setStack(\"ts_oc_theme_image_0\",%1)").arg(c.stack ? "true" : "false")))
            << attached.page.all().toStdString();
    }
}

TEST(TessalExport, TheGalleryTakesTheIdItsFilesCarry)
{
    // A gallery exported without ever being shown: its theme document has not heard of the id.
    std::shared_ptr<VTPlugInDocument> theme = newTessalDocument();
    ASSERT_TRUE(theme);
    // The id comes from the file prefix without its last underscore: my_gallery_ gives my_gallery,
    // and the underscore inside the name stays.
    auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("my_gallery_"));
    information->addExportedThumbResource(written(QStringLiteral("my_gallery_thumb0.jpg"), ThreeImages[1]));
    information->addExportedImageResource(written(QStringLiteral("my_gallery_image0.jpg"), ThreeImages[1]));
    theme->beginExport(information);
    const QList<VTHTMLTag::Ptr> body = theme->exportBodyTags();
    // Position 1 is the sheet written for the gallery; position 0 is the copied loader. A missing
    // entry gives a null pointer and so an empty text, which fails the comparison.
    const QString css = QString::fromUtf8(createdData(theme->cssFiles().value(1)));
    theme->endExport();
    ASSERT_EQ(body.size(), 1);
    EXPECT_TRUE(body[0]->HTMLStringWithIndent(0).startsWith(QStringLiteral("<div id=\"my_gallery\">")));
    EXPECT_TRUE(css.contains(QStringLiteral("#my_gallery .tessal-thumb-container")));
}

TEST(TessalExport, NothingToShowGivesNoMarkup)
{
    // Entries are counted by the large images, or by the thumbnails when large images are off. The
    // two rows cover both ways, and neither may produce an empty gallery element.
    const struct {
        const char *name;
        QList<ImageText> images;
        bool showImages;
    } cases[] = {{"no images", {}, true}, {"no images, large images off", {}, false}};
    for (const auto &c : cases) {
        const TessalExport run(VTExportTargetWebSite, c.images, {{QStringLiteral("showImages"), c.showImages}});
        ASSERT_TRUE(run.theme);
        EXPECT_TRUE(run.body.isEmpty()) << c.name;
        EXPECT_TRUE(run.previewBody.isEmpty()) << c.name;
    }
    // Thumbnails were written but no large image although the gallery shows them.
    std::shared_ptr<VTPlugInDocument> theme = newTessalDocument();
    ASSERT_TRUE(theme);
    auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("g_"));
    information->addExportedThumbResource(written(QStringLiteral("g_thumb0.jpg"), ThreeImages[0]));
    theme->beginExport(information);
    // One thumbnail is registered and large images are on by default, so no entry is complete.
    // Checked while the export is still open: the emptiness comes from the missing large image, in
    // contrast to the check after endExport(), where the information is gone.
    EXPECT_TRUE(theme->exportBodyTags().isEmpty());
    theme->endExport();
    // After the export the theme holds nothing of it.
    EXPECT_TRUE(theme->exportBodyTags().isEmpty());
}

} // namespace
