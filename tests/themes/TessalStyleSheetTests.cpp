// The style sheet an export of the loaded Tessal bundle writes: every region filled from the
// settings, no marker or special selector left, and a gallery without thumbnails handled.

#include "TessalTestSupport.h"

#include "themehost/contract/VTExportInformation.h"
#include "themehost/contract/VTExportedImageResourceInformation.h"

#include <QMetaObject>

namespace {

using namespace TessalTest;

// The document is known here only through its contract type, so the method is called by name
// through the meta-object. A return value can be collected only from a call that runs at once,
// hence the direct connection. If the name or return type does not match, the call reports false
// and the style sheet stays empty.
QString exportStyleSheet(VTPlugInDocument &document)
{
    QString css;
    EXPECT_TRUE(QMetaObject::invokeMethod(&document, "makeStylesCSS", Qt::DirectConnection, Q_RETURN_ARG(QString, css)));
    return css;
}

TEST(TessalStyleSheet, ExportFillsEveryRegionAndDropsSpecialSelectors)
{
    // The container is as wide as the first thumbnail plus the initial thumbnail's border on both
    // sides. With the border of 5 set below that is 150 + 2 * 5 = 160, and 192 + 2 * 5 = 202 when
    // the theme's own size stands in.
    const struct {
        const char *name;
        bool withThumbnail;
        const char *containerWidth;
        const char *thumbWidth;
        const char *initialThumbSize; // the initial thumbnail's box: the first thumbnail's own size
    } cases[] = {
        {"first thumbnail 150 wide", true, "max-width: 160px;", "width: 150px;", "width: 150px;\n\theight: 120px;"},
        // No thumbnails were written: the theme's thumbnail size stands in for the first one.
        {"no thumbnails", false, "max-width: 202px;", "width: 192px;", "width: 192px;\n\theight: 192px;"},
    };
    for (const auto &c : cases) {
        const auto document = newTessalDocument();
        document->setProperty("initialThumbBorderSize", qint64(5));
        document->setProperty("headerFontSize", qint64(27));
        auto information = std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("g"));
        // Only the resource's size of 150 by 120 matters to the style sheet checks. Leaving the
        // resource out is what makes the second case fall back.
        if (c.withThumbnail) {
            information->addExportedThumbResource(std::make_shared<VTExportedImageResourceInformation>(
                QStringLiteral("t0.jpg"), QSizeF(150, 120), QString(), QString(), QString(), QVariantMap()));
        }
        // The id in the selectors comes from this property and not from the "g" given to the
        // export information: the checks below look for #gallery.
        document->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("gallery")}});
        document->beginExport(information);
        // The style sheet has to be read between beginExport and endExport, while the document is
        // working with the export information that holds the first thumbnail.
        const QString css = exportStyleSheet(*document);
        document->endExport();

        EXPECT_FALSE(css.isEmpty()) << c.name;
        EXPECT_FALSE(css.contains(QStringLiteral("_BEGIN__*/"))) << c.name;
        EXPECT_FALSE(css.contains(QStringLiteral("_END__*/"))) << c.name;
        // A special selector stands on its own line after a comma. Looking for the line break and
        // comma together finds any that were not removed, whatever their name.
        EXPECT_FALSE(css.contains(QStringLiteral("\n,#__TS_"))) << c.name;
        EXPECT_FALSE(css.contains(QStringLiteral("__ts_div_identifier__"))) << c.name;
        EXPECT_TRUE(css.contains(QStringLiteral("#gallery .tessal-thumb-container"))) << c.name;
        EXPECT_TRUE(css.contains(QString::fromLatin1(c.containerWidth))) << c.name;
        EXPECT_TRUE(css.contains(QString::fromLatin1(c.thumbWidth))) << c.name;
        // The whole start of the rule is compared, because the same width also occurs in other
        // rules and would match there even if this box had the wrong size.
        EXPECT_TRUE(css.contains(QStringLiteral("#gallery .tessal-stack {\n\tdisplay: block;\n\t")
                                 + QString::fromLatin1(c.initialThumbSize)))
            << c.name << css.toStdString();
        EXPECT_FALSE(css.contains(QStringLiteral("__ts_thumb_container__"))) << c.name;
        EXPECT_TRUE(css.contains(QStringLiteral("font-size: 27px;"))) << c.name;
        EXPECT_TRUE(css.contains(QStringLiteral("font-family: Palatino Linotype,Palatino,Book Antiqua,serif;"))) << c.name;
    }
}

// The exported titles keep the margins the preview gives them: a thicker border takes them off,
// a rounded corner with a small font moves them in.
TEST(TessalStyleSheet, ExportedTitleMarginsAreThePreviews)
{
    // Without rounding, a border of 2 keeps the 0.5em margin and one of 8 drops it to 0. A radius
    // of 20 with a 16 pixel font gives 1em even at a border of 10, but at 13 the border wins and
    // the margin is 0 again. A radius of 10 with a 20 pixel font is not enough to move the title.
    const struct {
        qint64 border, radius, fontSize;
        const char *margin;
    } cases[] = {
        {2, 0, 20, "0.5em"}, {6, 10, 20, "0.5em"}, {8, 0, 20, "0"}, {10, 20, 16, "1em"}, {4, 30, 12, "1em"}, {13, 20, 16, "0"},
    };
    for (const auto &c : cases) {
        const auto document = newTessalDocument();
        document->setProperty("thumbBorderSize", c.border);
        document->setProperty("thumbBorderRadius", c.radius);
        document->setProperty("thumbTitleFontSize", c.fontSize);
        document->beginExport(std::make_shared<VTExportInformation>(VTExportTargetWebSite, QStringLiteral("g")));
        const QString css = exportStyleSheet(*document);
        document->endExport();

        const qsizetype rule = css.indexOf(QStringLiteral(".tessal-thumb-title {"));
        // Without the rule there is no valid start position to cut from, so the test cannot go on.
        ASSERT_GE(rule, 0);
        // Cuts out the text from the selector up to the first closing brace, so that margins of
        // other rules cannot satisfy the checks.
        const QString declarations = css.mid(rule, css.indexOf(u'}', rule) - rule);
        const QString margin = QString::fromLatin1(c.margin);
        const std::string which = std::to_string(c.border) + "/" + std::to_string(c.radius) + "/" + std::to_string(c.fontSize);
        // The semicolon belongs to the search text: without it an expected margin of 0 would also
        // match 0.5em.
        EXPECT_TRUE(declarations.contains(QStringLiteral("margin-left: %1;").arg(margin))) << which << declarations.toStdString();
        EXPECT_TRUE(declarations.contains(QStringLiteral("margin-bottom: %1;").arg(margin))) << which;
        // In CSS the later of two equal declarations wins, so a second margin-left could override
        // the right one while the check above still passed.
        EXPECT_EQ(declarations.count(QStringLiteral("margin-left")), 1) << which;
    }
}

} // namespace
