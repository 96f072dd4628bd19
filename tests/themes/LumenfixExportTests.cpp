// Lumenfix's answers to an export, called in the order the export job calls them on a copy of
// the theme document: the images it asks for, the files it hands over by control style, the
// filled style sheet, and the gallery markup with its loaders and launch call.

#include "LumenfixTestSupport.h"

#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"
#include "themehost/contract/VTPlugInCopiedResource.h"
#include "themehost/contract/VTPlugInCreatedResource.h"

#include <QFileInfo>

namespace {

using namespace LumenfixTest;

// Plays a whole export through for each test and keeps the theme's answers as fields, so that a
// test only reads strings and lists. The LumenfixExport constructor sets up an original document,
// copies it, asks the copy which thumbnails and images it wants, describes just those in the
// export information, and then collects files and tags. Index i ties it all together: it picks the
// texts, names the file and appears in the expected markup. The helpers turn a missing or
// differently typed resource into an empty string, so a check for absent text needs a check for
// present text beside it.
const QString HostileTitle = QStringLiteral("<img src=x onerror=alert(1)>\"&'");
// As the export hands it over: the lines the user typed, joined with "<br/>".
const QString TwoLineDescription = QStringLiteral("first <i>line</i><br/>second & </script>");

struct ImageText
{
    QString title;
    QString description;
};

// The order of the rows matters: image 0 has both texts, image 1 has none and image 2 only a
// title, and the markup test looks them up by number. mid() stops at the end, so a count of 0
// gives an empty list and a count above 3 still gives three.
QList<ImageText> images(qsizetype count)
{
    QList<ImageText> result{{HostileTitle, TwoLineDescription}, {QString(), QString()}, {QStringLiteral("Third"), QString()}};
    return result.mid(0, count);
}

// One export of a gallery: the theme's copy, the export information filled as the export job
// fills it with the images the theme asked for, and every answer from beginExport() to endExport().
struct LumenfixExport
{
    // Leaves theme null and every list empty when no document could be made, so a test sees empty
    // answers rather than a half-run export.
    LumenfixExport(const QList<ImageText> &texts, const QVariantMap &settings = {}, bool retina = false,
                   VTExportTarget target = VTExportTargetWebSite)
    {
        std::shared_ptr<VTPlugInDocument> original = newLumenfixDocument();
        if (!original)
            return;
        original->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("vistid")}});
        // The settings go to the original, not to the copy, so the expected values also show that
        // copy() carries them over. The temporary byte array lives until the end of the statement,
        // which keeps the name pointer valid for the call.
        for (auto it = settings.begin(); it != settings.end(); ++it)
            original->setProperty(it.key().toLatin1().constData(), it.value());
        // A preview that last showed the other size has no say in the export.
        original->previewHTMLWithThumbnails({}, {QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, !retina}}}, true);
        // Copied only after the id, the settings and the preview call, so that whatever those left
        // in the original has its chance to reach the export.
        theme = original->copy();

        QVariantList infos;
        for (qsizetype i = 0; i < texts.size(); ++i)
            infos.append(imageInformation(i, texts[i].title, texts[i].description));
        // Asked before the export information exists, because the answers decide which resources
        // are added to it below.
        thumbIndexes = theme->thumbIndexesRequired(infos);
        imageIndexes = theme->imageIndexesRequired(infos);

        information = std::make_shared<VTExportInformation>(target, QStringLiteral("vistid_"));
        // Each index returned is used to look up texts, so it must be below texts.size(). The
        // width 204 comes back in the tests as the style sheet's "max-width: 204px;".
        for (qsizetype i : thumbIndexes)
            information->addExportedThumbResource(written(QStringLiteral("vistid_thumb%1.jpg").arg(i), texts[i], 204, retina));
        for (qsizetype i : imageIndexes)
            information->addExportedImageResource(written(QStringLiteral("vistid_image%1.jpg").arg(i), texts[i], 800, retina));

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

    // Describes an image as if it had been exported; only the name, size, texts and double-size
    // flag are given, and no file is made here. The height is 150 throughout, as only widths are
    // checked.
    static std::shared_ptr<VTExportedImageResourceInformation> written(const QString &file, const ImageText &text,
                                                                      double width, bool doubleSize)
    {
        return std::make_shared<VTExportedImageResourceInformation>(
            file, QSizeF(width, 150), text.title, text.description, QString(),
            QVariantMap{{VTImageInfoWillOutputDoubleSizeKey, doubleSize}});
    }

    // An indent of 1 is why the expected markup starts with one tab before the outer div and two
    // before its script.
    static QString html(const QList<VTHTMLTag::Ptr> &tags)
    {
        QStringList lines;
        for (const VTHTMLTag::Ptr &tag : tags)
            lines.append(tag->HTMLStringWithIndent(1));
        return lines.join(u'\n');
    }
    QString bodyHTML() const { return html(body); }
    // Gives an empty string when the index is past the end, since value() then returns a null
    // pointer, and also when the resource is a copied file rather than a created one.
    QString created(const QList<std::shared_ptr<VTPlugInResource>> &list, qsizetype i) const
    {
        auto resource = std::dynamic_pointer_cast<VTPlugInCreatedResource>(list.value(i));
        return resource ? QString::fromUtf8(resource->data()) : QString();
    }
    // Entry 0 is the copied loader.css; the sheet filled from the settings comes after it.
    QString styleSheet() const { return created(styles, 1); }

    std::shared_ptr<VTPlugInDocument> theme;
    std::shared_ptr<VTExportInformation> information;
    VTPlugInIndexSet thumbIndexes, imageIndexes;
    // The order inside each list is part of what is tested: the normal controls image before its
    // @2x one, jQuery before the theme's own script, and loader.css before the filled sheet.
    QList<std::shared_ptr<VTPlugInResource>> themeResources, scripts, styles;
    QList<VTHTMLTag::Ptr> previewHead, previewBody, head, body;
};

// Only the last path component is compared, so the folder the theme was loaded from does not
// matter. A created or null resource gives an empty name.
QString copiedName(const std::shared_ptr<VTPlugInResource> &resource)
{
    auto copied = std::dynamic_pointer_cast<VTPlugInCopiedResource>(resource);
    return copied ? QFileInfo(copied->filePath()).fileName() : QString();
}

TEST(LumenfixExport, AsksForTheFirstThumbnailAndEveryImage)
{
    const LumenfixExport run(images(3));
    ASSERT_TRUE(run.theme);
    EXPECT_EQ(run.thumbIndexes, VTPlugInIndexSet{0});
    EXPECT_EQ(run.imageIndexes, (VTPlugInIndexSet{0, 1, 2}));
}

TEST(LumenfixExport, FilesFollowTheControlStyleAndRetinaOutput)
{
    // Style and retina change together, but they act on different things: the style picks the
    // image name and the colour, while retina sets only the RETINA value in the script. Both image
    // sizes are expected in both cases.
    const struct {
        qint32 style;
        bool retina;
        QString controls;
        const char *section1;
    } cases[] = {{0, false, QStringLiteral("controls-light"), "background: #dcdcdc;"},
                 {1, true, QStringLiteral("controls-dark"), "background: #454545;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        const LumenfixExport run(images(3), {{QStringLiteral("controlStyle"), QVariant(c.style)}}, c.retina);
        ASSERT_EQ(run.themeResources.size(), 2);
        EXPECT_EQ(copiedName(run.themeResources[0]), c.controls + QStringLiteral(".png"));
        EXPECT_EQ(copiedName(run.themeResources[1]), c.controls + QStringLiteral("@2x.png"));
        for (const auto &resource : run.themeResources)
            EXPECT_TRUE(resource->isSharedResource());

        ASSERT_EQ(run.scripts.size(), 2);
        EXPECT_EQ(copiedName(run.scripts[0]), QStringLiteral("jquery-3.7.1.min.js"));
        EXPECT_TRUE(run.scripts[0]->isSharedResource());
        EXPECT_TRUE(QFileInfo::exists(std::dynamic_pointer_cast<VTPlugInCopiedResource>(run.scripts[0])->filePath()));
        const QString script = run.created(run.scripts, 1);
        // This script carries a value of this one export, RETINA, and is expected not to be
        // shared, unlike the jQuery file.
        EXPECT_FALSE(run.scripts[1]->isSharedResource());
        EXPECT_TRUE(script.contains(c.retina ? QStringLiteral("var RETINA = 1;") : QStringLiteral("var RETINA = 0;")));
        EXPECT_FALSE(script.contains(QStringLiteral("__lx_retina__")));
        EXPECT_FALSE(script.contains(QStringLiteral("__LX_JS_PLACEHOLDER")));
        // setOption is a hook that the preview page puts in place of the placeholder; an export
        // must have neither.
        EXPECT_FALSE(script.contains(QStringLiteral("window.setOption")));
        EXPECT_TRUE(script.contains(QStringLiteral("window.vt_lumenfix = function")));

        ASSERT_EQ(run.styles.size(), 2);
        EXPECT_EQ(copiedName(run.styles[0]), QStringLiteral("loader.css"));
        const QString css = run.styleSheet();
        EXPECT_TRUE(css.contains(QLatin1String(c.section1))) << css.toStdString();
        // The loader takes the sheet from the css folder, so the path goes up one level before it
        // enters theme.
        EXPECT_TRUE(css.contains(QStringLiteral("url(\"../theme/%1.png\")").arg(c.controls))) << css.toStdString();
        EXPECT_TRUE(css.contains(QStringLiteral("url(\"../theme/%1@2x.png\")").arg(c.controls)));
    }
}

TEST(LumenfixExport, StyleSheetFillsEveryBlockAndKeepsNoSpecialSelector)
{
    const LumenfixExport run(images(3), {{QStringLiteral("thumbBorderSize"), qint64(3)},
                                         {QStringLiteral("titleFont"), QStringLiteral("Georgia")},
                                         {QStringLiteral("captionSize"), qint64(18)},
                                         {QStringLiteral("backgroundOverlayOpacity"), 0.5f}});
    const QString css = run.styleSheet();
    // Stops here on an empty sheet, because the checks for absent text below would all pass on
    // one.
    ASSERT_FALSE(css.isEmpty());
    EXPECT_FALSE(css.contains(QStringLiteral("USER_EDITABLE")));
    EXPECT_FALSE(css.contains(QStringLiteral("\n,#__LX_")));
    EXPECT_FALSE(css.contains(QStringLiteral("__lx_div_identifier__")));
    // The 3px, Georgia, 18px and the overlay's 0.50 come from the settings above, and 204px from
    // the first thumbnail. The rest, such as rgba(255,82,0,0.50), are values this test does not
    // set.
    for (const char *text : {"border: 3px solid #ffffff;", "-webkit-box-shadow:", "box-shadow: 0px 1px 3px #bebebe;",
                             "max-width: 204px;", "rgba(204,204,204,0.50)", "Georgia", "font-size: 18px;",
                             "rgba(255,82,0,0.50)", "background: #f6f6f6;", "background: #ffffff;"})
        EXPECT_TRUE(css.contains(QLatin1String(text))) << text << "\n" << css.toStdString();
}

TEST(LumenfixExport, StackAndTextsFollowOneRule)
{
    // The group needs both the setting and more than one image: 3 with the setting on gives it, 1
    // with it on does not, and 3 with it off does not.
    const struct {
        const char *name;
        qsizetype images;
        bool stackShown;
        bool group;
    } cases[] = {
        {"three images, stack on", 3, true, true},
        {"one image, stack on", 1, true, false},
        {"three images, stack off", 3, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LumenfixExport run(images(c.images), {{QStringLiteral("thumbStackShown"), c.stackShown}});
        const QString body = run.bodyHTML();
        EXPECT_EQ(body.contains(QStringLiteral("<ul class=\"lumenfix group\">")), c.group) << body.toStdString();
        EXPECT_EQ(body.contains(QStringLiteral("<div class=\"lumenfix-stack\"></div>")), c.group);
        // The stack is only decoration: whether it is shown or not, each image keeps its own list
        // entry.
        EXPECT_EQ(body.count(QStringLiteral("<li>")), c.images);
    }
}

TEST(LumenfixExport, GalleryMarkupWithUserTextEscaped)
{
    // With captions off the exported links still carry their texts; only the launch option
    // changes. The preview page differs, as it leaves the texts out.
    const LumenfixExport run(images(3), {{QStringLiteral("captions"), false}});
    const QString body = run.bodyHTML();
    EXPECT_TRUE(body.startsWith(QStringLiteral("\t<div id=\"vistid\">\n\t\t<script>"))) << body.toStdString();
    // The title is escaped once, the description's typed text twice: "<" becomes "&lt;" as text
    // and then "&amp;lt;" as attribute value. The line break between the lines is escaped only
    // once, so after the browser has decoded the attribute it is markup again while the typed tags
    // remain text.
    EXPECT_TRUE(body.contains(QStringLiteral(
        "<a href=\"image/vistid_image0.jpg\" class=\"thumb\" title=\"&lt;img src=x onerror=alert(1)&gt;&quot;&amp;'\" "
        "data-content=\"first &amp;lt;i&amp;gt;line&amp;lt;/i&amp;gt;&lt;br/&gt;second &amp;amp; &amp;lt;/script&amp;gt;\">")))
        << body.toStdString();
    // The thumbnail always has a name: the plain description, else the title.
    EXPECT_TRUE(body.contains(QStringLiteral("<img src=\"image/vistid_thumb0.jpg\" title=\"&lt;img src=x onerror=alert(1)&gt;&quot;&amp;'\" "
                                             "alt=\"first &lt;i&gt;line&lt;/i&gt; second &amp; &lt;/script&gt;\" />")))
        << body.toStdString();
    // Empty texts give no attributes.
    EXPECT_TRUE(body.contains(QStringLiteral("<li>\n\t\t\t\t<a href=\"image/vistid_image1.jpg\"></a>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<a href=\"image/vistid_image2.jpg\" title=\"Third\"></a>")));
    EXPECT_FALSE(body.contains(QStringLiteral("<img src=x")));
    // The two are the ends of the loader script and the launch script. A third would mean that the
    // description's own closing tag had come through unescaped.
    EXPECT_EQ(body.count(QStringLiteral("</script>")), 2);
}

TEST(LumenfixExport, LoadsItsOwnJQueryAndLaunchesWithBothCaptionOptions)
{
    const LumenfixExport run(images(2), {{QStringLiteral("captions"), false}, {QStringLiteral("titleFont"), QStringLiteral("Bitter")}});
    ASSERT_EQ(run.body.size(), 1);
    const QString loader = run.body[0]->childTagAtIndex(0)->contentLines().join(u'\n');
    EXPECT_TRUE(loader.contains(QStringLiteral("\"css/loader.css\"")));
    EXPECT_TRUE(loader.contains(QStringLiteral("\"css/vistid_lumenfix-styles.css\"")));
    EXPECT_TRUE(loader.contains(QStringLiteral("https://fonts.googleapis.com/css?family=Bitter:400,700")));
    EXPECT_TRUE(loader.contains(QStringLiteral("window.jQuery||document.write(\"\\u003cscript src=\\\"js/jquery-3.7.1.min.js\\\"")))
        << loader.toStdString();
    // The font link also points to googleapis.com, so the search has to name the ajax path.
    EXPECT_FALSE(loader.contains(QStringLiteral("googleapis.com/ajax")));

    const QString body = run.bodyHTML();
    EXPECT_TRUE(body.contains(QStringLiteral("\"js/vistid_lumenfix.js\"],\"vt_lumenfix\");")));
    // While the page is being parsed, the last script is the one running, so its parent is the
    // gallery's div and the id need not be repeated here. hideCaptions stays 1 because only
    // captions was switched off.
    EXPECT_TRUE(body.contains(QStringLiteral("window.vt_lumenfix(document.scripts[document.scripts.length-1].parentNode.id, {\n"
                                             "\t\t\t\t\"hideCaptions\": 1,\n\t\t\t\t\"captions\": 0\n\t\t\t});")))
        << body.toStdString();
    EXPECT_TRUE(run.head.isEmpty());
    EXPECT_TRUE(run.previewHead.isEmpty());
}

TEST(LumenfixExport, PreviewBodyTakesThePreviewsWidthAndNothingIsWrittenWithoutImages)
{
    // The preview's width is the thumbnail plus its border on both sides: 204 + 2 * 3 = 210.
    const LumenfixExport run(images(3), {{QStringLiteral("thumbBorderSize"), qint64(3)}});
    ASSERT_EQ(run.previewBody.size(), 1);
    EXPECT_TRUE(run.html(run.previewBody).contains(
        QStringLiteral("style=\"position:relative;top:0px;margin:20px auto;max-width:210px;\"")))
        << run.html(run.previewBody).toStdString();

    const LumenfixExport empty(images(0));
    EXPECT_TRUE(empty.body.isEmpty());
    EXPECT_TRUE(empty.previewBody.isEmpty());
    // The sheet still comes out complete, sized by the theme's thumbnail.
    EXPECT_TRUE(empty.styleSheet().contains(QStringLiteral("max-width: 200px;")));
}

} // namespace
