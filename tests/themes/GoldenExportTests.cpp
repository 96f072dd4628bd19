// Golden export folders: each tests/golden/<theme>/<case>/ describes a small gallery
// (gallery.json) and holds what its export must give: the listing of every file and folder
// (listing.txt) and, normalised, the files named under "compare" (expected/<path>; of the web
// site's index.html only its body). The driver exports each case through the real export job and compares.
//
// VISTREL_UPDATE_GOLDEN=1 rewrites the expected files from the current export instead, for a
// person to review with `git diff tests/golden`.

#include "ThemeConformanceExport.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString GoldenFolder = QStringLiteral(VISTREL_GOLDEN_DIR);

// "<theme>/<case>" for every folder that holds a gallery.json.
std::vector<std::string> goldenCases()
{
    std::vector<std::string> cases;
    QDirIterator it(GoldenFolder, {QStringLiteral("gallery.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        cases.push_back(QDir(GoldenFolder).relativeFilePath(QFileInfo(it.next()).path()).toStdString());
    std::sort(cases.begin(), cases.end());
    return cases;
}

bool updating()
{
    return qEnvironmentVariableIntValue("VISTREL_UPDATE_GOLDEN") == 1;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

std::optional<VTExportTarget> targetNamed(const QString &name)
{
    if (name == QLatin1String("WebSite"))
        return VTExportTargetWebSite;
    if (name == QLatin1String("Brimlock"))
        return VTExportTargetBrimlock;
    if (name == QLatin1String("Kestrix"))
        return VTExportTargetKestrix;
    return std::nullopt;
}

// Leaves out what differs from run to run or from release to release: identifiers, dates and
// the application's version.
QString normalised(QString text)
{
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    static const QRegularExpression date(
        QStringLiteral(R"(\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?)"));
    static const QRegularExpression version(QStringLiteral(R"(Vistrel \d+(?:\.\d+)+)"));
    text.replace(uuid, QStringLiteral("<UUID>"));
    text.replace(date, QStringLiteral("<DATE>"));
    text.replace(version, QStringLiteral("Vistrel <VERSION>"));
    return text;
}

// Of the web site's page only its body: the rest is the application's template, with its
// name and version.
QString comparedText(const QString &relativePath, const QString &text)
{
    if (relativePath == QLatin1String("index.html")) {
        const qsizetype begin = text.indexOf(QLatin1String("<body"));
        const qsizetype end = text.lastIndexOf(QLatin1String("</body>"));
        if (begin >= 0 && end > begin)
            return normalised(text.mid(begin, end - begin + 7)) + u'\n';
    }
    return normalised(text);
}

// Where two texts part, for a message short enough to read: the first differing line of each.
std::string firstDifference(const QString &expected, const QString &actual)
{
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    return QStringLiteral("line %1: expected \"%2\", exported \"%3\"")
        .arg(line + 1)
        .arg(want.value(line, QStringLiteral("<end>")), got.value(line, QStringLiteral("<end>")))
        .toStdString();
}

struct GoldenCase
{
    ThemeTest::GalleryDescription gallery;
    QStringList compared;
};

// The case's gallery.json; false with the reason in `*failure`.
bool readCase(const QString &folder, GoldenCase *golden, QString *failure)
{
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(readBytes(folder + QStringLiteral("/gallery.json")), &error).object();
    if (error.error != QJsonParseError::NoError) {
        *failure = QStringLiteral("gallery.json: ") + error.errorString();
        return false;
    }
    const std::optional<VTExportTarget> target = targetNamed(json.value(QLatin1String("target")).toString());
    if (!target) {
        *failure = QStringLiteral("gallery.json: \"target\" is WebSite, Brimlock or Kestrix");
        return false;
    }
    ThemeTest::GalleryDescription &gallery = golden->gallery;
    gallery.themeIdentifier = json.value(QLatin1String("theme")).toString();
    gallery.plugInsFolder = QStringLiteral(VISTREL_PLUGINS_DIR);
    gallery.target = *target;
    gallery.htmlOutputId = json.value(QLatin1String("htmlOutputId")).toString(QStringLiteral("vistid"));
    gallery.openLinksInNewWindow = json.value(QLatin1String("openLinksInNewWindow")).toBool();
    for (const QJsonValue &value : json.value(QLatin1String("images")).toArray()) {
        const QJsonObject image = value.toObject();
        gallery.images.append({VTTest::fixturePath(image.value(QLatin1String("file")).toString()),
                               image.value(QLatin1String("title")).toString(),
                               image.value(QLatin1String("description")).toString(),
                               image.value(QLatin1String("link")).toString()});
    }
    gallery.settings = json.value(QLatin1String("settings")).toObject().toVariantMap();
    for (const QJsonValue &value : json.value(QLatin1String("compare")).toArray())
        golden->compared << value.toString();
    return true;
}

class GoldenExport : public ::testing::TestWithParam<std::string>
{
};

TEST_P(GoldenExport, MatchesItsExpectedFiles)
{
    const QString folder = GoldenFolder + u'/' + QString::fromStdString(GetParam());
    GoldenCase golden;
    QString failure;
    ASSERT_TRUE(readCase(folder, &golden, &failure)) << failure.toStdString();

    QTemporaryDir work;
    const QString out = work.filePath(QStringLiteral("export"));
    ASSERT_TRUE(ThemeTest::exportGallery(golden.gallery, out, &failure)) << failure.toStdString();

    QList<std::pair<QString, QString>> files{{QStringLiteral("listing.txt"), VTTest::fileListing(out).join(u'\n') + u'\n'}};
    for (const QString &path : golden.compared) {
        ASSERT_TRUE(QFile::exists(out + u'/' + path)) << path.toStdString() << " was not exported";
        files.append({QStringLiteral("expected/") + path, comparedText(path, QString::fromUtf8(readBytes(out + u'/' + path)))});
    }

    if (updating()) {
        QDir(folder + QStringLiteral("/expected")).removeRecursively();
        for (const auto &[path, text] : files)
            ASSERT_TRUE(writeText(folder + u'/' + path, text)) << path.toStdString();
        std::printf("rewrote %s\n", qPrintable(folder));
        return;
    }
    for (const auto &[path, text] : files) {
        ASSERT_TRUE(QFile::exists(folder + u'/' + path))
            << path.toStdString() << " is missing: run with VISTREL_UPDATE_GOLDEN=1 and review the new files";
        const QString expected = QString::fromUtf8(readBytes(folder + u'/' + path));
        EXPECT_TRUE(text == expected) << path.toStdString() << " differs at " << firstDifference(expected, text)
                                      << "; if the change is intended, run with VISTREL_UPDATE_GOLDEN=1 and review "
                                      << "the diff of tests/golden";
    }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenExport, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
