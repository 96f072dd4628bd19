// The installed program: its desktop entry, its file type, and that it runs from where it was
// installed.

#include <QCoreApplication>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Run in a child with XDG_DATA_DIRS set: the MIME database reads its folders once per process.
TEST(MimeProbe, PrintsTheTypeOfTheNamedFile)
{
    const QString name = qEnvironmentVariable("VISTREL_MIME_PROBE");
    if (name.isEmpty())
        GTEST_SKIP() << "run by InstalledProgram only";
    std::cout << "mime=" << QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toStdString()
              << std::endl;
}

QString run(const QString &program, const QStringList &arguments, int *exitCode,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

TEST(InstalledProgram, HasAValidLauncherItsFileTypeAndRunsFromItsPrefix)
{
    QTemporaryDir prefix;
    int status = 0;
    const QString installLog =
        run(QStringLiteral("cmake"), {"--install", VISTREL_BUILD_DIR, "--prefix", prefix.path()}, &status);
    ASSERT_EQ(status, 0) << installLog.toStdString();

    const QString desktopFile = prefix.filePath("share/applications/vistrel.desktop");
    ASSERT_TRUE(QFile::exists(desktopFile));
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (!validator.isEmpty()) {
        const QString problems = run(validator, {desktopFile}, &status);
        EXPECT_EQ(status, 0) << problems.toStdString();
        EXPECT_TRUE(problems.trimmed().isEmpty()) << problems.toStdString();
    }

    const QString mimeUpdater = QStandardPaths::findExecutable("update-mime-database");
    if (!mimeUpdater.isEmpty())
        run(mimeUpdater, {prefix.filePath("share/mime")}, &status);
    QProcessEnvironment probe = QProcessEnvironment::systemEnvironment();
    probe.insert("XDG_DATA_DIRS", prefix.filePath("share"));
    probe.insert("VISTREL_MIME_PROBE", "x.vistrel");
    const QString probed =
        run(QCoreApplication::applicationFilePath(), {"--gtest_filter=MimeProbe.*"}, &status, probe);
    EXPECT_TRUE(probed.contains("mime=application/x-vistrel")) << probed.toStdString();

    // A Linux install keeps only programs in bin/; the themes are the program's own, beside its
    // library.
    EXPECT_EQ(QDir(prefix.filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"vistrel"});
    EXPECT_EQ(QDir(prefix.filePath("lib/vistrel/PlugIns")).entryList({"*.vtplugin"}, QDir::Dirs).size(), 6);

    // Started from the prefix with nothing of the build tree in reach, it finds its library,
    // its six themes and its resources and stays up.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LD_LIBRARY_PATH");
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QT_LOGGING_RULES", "vistrel.plugins.debug=true");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(prefix.filePath("bin/vistrel"), {});
    ASSERT_TRUE(program.waitForStarted());
    EXPECT_FALSE(program.waitForFinished(4000)) << program.readAll().toStdString();
    program.kill();
    program.waitForFinished();
    const QString log = QString::fromUtf8(program.readAll());
    const QString loadedFromPrefix = QStringLiteral("status 1 from %1/").arg(prefix.filePath("lib/vistrel/PlugIns"));
    EXPECT_EQ(log.count(loadedFromPrefix), 6) << log.toStdString();
    EXPECT_TRUE(QFile::exists(prefix.filePath("share/vistrel/Info.plist")));
}

} // namespace
