// Which files of a theme bundle the preview serves under "theme-resources/": the pure path rule,
// on a real folder with a file, a subfolder, a file outside and a symbolic link leading out.

#include "themehost/preview/VTPreviewThemeResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(PreviewThemeResources, OnlyRegularFilesInsideResourcesAreServed)
{
    QTemporaryDir bundle;
    ASSERT_TRUE(bundle.isValid());
    const QDir root(bundle.path());
    root.mkpath(QStringLiteral("Resources/fonts"));
    writeFile(root.filePath(QStringLiteral("Resources/fonts/icons.woff")));
    writeFile(root.filePath(QStringLiteral("Resources/a b.png")));
    writeFile(root.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("secret.txt")), root.filePath(QStringLiteral("Resources/link.txt"))));
    const QString resources = root.filePath(QStringLiteral("Resources"));

    struct Case
    {
        const char *urlPath;
        const char *served; // relative to the bundle; nullptr: refused
    };
    const Case cases[] = {
        {"/theme-resources/fonts/icons.woff", "Resources/fonts/icons.woff"},
        {"/theme-resources/a b.png", "Resources/a b.png"},
        {"/theme-resources/../secret.txt", nullptr},
        {"/theme-resources/fonts/../../secret.txt", nullptr},
        {"/theme-resources/fonts/../a b.png", nullptr},  // no dot segments at all, even harmless ones
        {"/theme-resources/./a b.png", nullptr},
        {"/theme-resources//etc/passwd", nullptr},        // an absolute path after the prefix
        {"/theme-resources/link.txt", nullptr},           // a link out of the folder
        {"/theme-resources/fonts", nullptr},              // a folder
        {"/theme-resources/fonts/", nullptr},
        {"/theme-resources/missing.png", nullptr},
        {"/theme-resources/", nullptr},
        {"/index.html", nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> path = VTPreviewThemeResources::filePathForURLPath(resources, QString::fromUtf8(c.urlPath));
        if (c.served) {
            ASSERT_TRUE(path.has_value()) << c.urlPath;
            EXPECT_EQ(*path, QFileInfo(root.filePath(QString::fromUtf8(c.served))).canonicalFilePath()) << c.urlPath;
        } else {
            EXPECT_FALSE(path.has_value()) << c.urlPath << " gave " << qPrintable(path.value_or(QString()));
        }
    }
    // Without a Resources folder nothing is served.
    EXPECT_FALSE(VTPreviewThemeResources::filePathForURLPath(QString(), QStringLiteral("/theme-resources/a b.png")));
}

TEST(PreviewThemeResources, RelativeURLsEncodeEachSegment)
{
    EXPECT_EQ(VTPreviewThemeResources::relativeURLForResource(QStringLiteral("fonts/a b#?.woff")),
              QStringLiteral("theme-resources/fonts/a%20b%23%3F.woff"));
}

} // namespace
