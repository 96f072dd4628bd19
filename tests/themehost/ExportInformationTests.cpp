/*
 * Checks the relative paths by which exported pages and style sheets reach their resources, and
 * the lists of written images kept beside them. A table of targets, prefixes and expected strings
 * goes through one dispatcher, so a single loop covers four path methods. Images take separate
 * methods, which put a directory in front and leave the name alone. The last test adds records and
 * reads them back by index.
 */
#include "themehost/contract/VTExportInformation.h"

#include <gtest/gtest.h>

namespace {

// Names the path method a table row calls, so that rows for different methods fit in one table.
enum class Op { Theme, ThemeFromCSS, JavaScript, CSS };

QString pathFor(const VTExportInformation &info, Op op, const QString &name, bool shared)
{
    switch (op) {
    case Op::Theme: return info.relativePathForThemeResource(name, shared);
    case Op::ThemeFromCSS: return info.relativePathFromCSSForThemeResource(name, shared);
    case Op::JavaScript: return info.relativePathForJavaScript(name, shared);
    case Op::CSS: return info.relativePathForCSS(name, shared);
    }
    // Reached when op matches no case. The empty string then fails the comparison, since no row
    // expects an empty path.
    return {};
}

} // namespace

// The names must match what the resource writers put on disk: underscores removed from the
// theme's own name, the prefix (with its underscore) in front unless shared.
TEST(VTExportInformation, SpellsResourcePathsForEachTarget)
{
    struct Case {
        VTExportTarget target;
        Op op;
        const char *prefix;
        bool shared;
        const char *expected;
    };
    // In the first row "my_font.woff" loses its underscore, then gets "vistid_" and "theme/" in
    // front. From a style sheet the web site needs "../" to climb out of css/, Brimlock needs no
    // directory, and Kestrix keeps "Resources/".
    const Case cases[] = {
        {VTExportTargetWebSite, Op::Theme, "vistid_", false, "theme/vistid_myfont.woff"},
        {VTExportTargetWebSite, Op::Theme, "vistid_", true, "theme/myfont.woff"},
        {VTExportTargetWebSite, Op::Theme, "", false, "theme/myfont.woff"},
        {VTExportTargetWebSite, Op::ThemeFromCSS, "vistid_", false, "../theme/vistid_myfont.woff"},
        {VTExportTargetWebSite, Op::ThemeFromCSS, "vistid_", true, "../theme/myfont.woff"},
        {VTExportTargetWebSite, Op::JavaScript, "vistid_", false, "js/vistid_myfont.woff"},
        {VTExportTargetWebSite, Op::CSS, "vistid_", false, "css/vistid_myfont.woff"},
        {VTExportTargetWebSite, Op::CSS, "", true, "css/myfont.woff"},
        {VTExportTargetBrimlock, Op::Theme, "vistid_", false, "Resources/vistid_myfont.woff"},
        {VTExportTargetBrimlock, Op::ThemeFromCSS, "vistid_", false, "vistid_myfont.woff"},
        {VTExportTargetBrimlock, Op::ThemeFromCSS, "vistid_", true, "myfont.woff"},
        {VTExportTargetBrimlock, Op::JavaScript, "", false, "Resources/myfont.woff"},
        {VTExportTargetBrimlock, Op::CSS, "vistid_", false, "Resources/vistid_myfont.woff"},
        {VTExportTargetBrimlock, Op::CSS, "vistid_", true, "Resources/myfont.woff"},
        {VTExportTargetKestrix, Op::Theme, "vistid_", true, "Resources/myfont.woff"},
        {VTExportTargetKestrix, Op::ThemeFromCSS, "vistid_", false, "Resources/vistid_myfont.woff"},
        {VTExportTargetKestrix, Op::JavaScript, "vistid_", false, "Resources/vistid_myfont.woff"},
        {VTExportTargetKestrix, Op::CSS, "", false, "Resources/myfont.woff"},
        {VTExportTarget(7), Op::CSS, "g_", false, "css/g_myfont.woff"}, // unknown targets use the web-site layout
    };
    for (const Case &c : cases) {
        const VTExportInformation info(c.target, c.prefix);
        // The cast of op is needed because a scoped enum has no stream output.
        EXPECT_EQ(pathFor(info, c.op, "my_font.woff", c.shared), c.expected)
            << "target " << c.target << " op " << int(c.op) << " prefix " << c.prefix << " shared " << c.shared;
    }
}

// Image names arrive finished, so the prefix given to the constructor must not be added a second
// time and their underscores must survive.
TEST(VTExportInformation, ImagePathsKeepTheJobsNames)
{
    const std::pair<VTExportTarget, const char *> cases[] = {
        {VTExportTargetWebSite, "image/vistid_IMG_1_thumb.jpg"},
        {VTExportTargetBrimlock, "Resources/vistid_IMG_1_thumb.jpg"},
        {VTExportTargetKestrix, "Resources/vistid_IMG_1_thumb.jpg"},
    };
    for (const auto &[target, expected] : cases)
        EXPECT_EQ(VTExportInformation(target, "vistid_").relativePathForImage("vistid_IMG_1_thumb.jpg"), expected);
    // Neither the prefix "x_" nor underscore removal applies here, and the directory is
    // "Resources/" even for the web-site target.
    EXPECT_EQ(VTExportInformation(VTExportTargetWebSite, "x_").relativePathForSingleResourceDirectoryResource("a_b"),
              "Resources/a_b");
}

TEST(VTExportInformation, KeepsWrittenImagesInOrder)
{
    VTExportInformation info(VTExportTargetWebSite, "vistid_");
    QVariantMap imageInfo{{"title", "A"}};
    auto first = std::make_shared<VTExportedImageResourceInformation>("a_thumb.jpg", QSizeF(120, 80), "A", "x<br/>y",
                                                                      "https://example.org/", imageInfo);
    imageInfo.insert("title", "changed"); // the record keeps what it was given
    info.addExportedThumbResource(first);
    // QSizeF() is an invalid size, not 0 x 0; a record with one is still expected to be kept in
    // its place.
    info.addExportedThumbResource(std::make_shared<VTExportedImageResourceInformation>(
        "b_thumb.jpg", QSizeF(), "", "", "", QVariantMap()));
    info.addExportedImageResource(std::make_shared<VTExportedImageResourceInformation>(
        "a.jpg", QSizeF(800, 533), "A", "", "", QVariantMap()));
    // These two assert, since the reads below dereference what they get: a wrong count has to end
    // the test first.
    ASSERT_EQ(info.thumbCount(), 2);
    ASSERT_EQ(info.imageCount(), 1);
    EXPECT_EQ(info.thumbAtIndex(0)->filename(), "a_thumb.jpg");
    EXPECT_EQ(info.thumbAtIndex(0)->imageInfo().value("title"), "A");
    EXPECT_EQ(info.thumbAtIndex(1)->filename(), "b_thumb.jpg");
    EXPECT_EQ(info.imageAtIndex(0)->size(), QSizeF(800, 533));
}
