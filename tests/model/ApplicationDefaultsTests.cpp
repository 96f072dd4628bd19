#include "model/VTApplicationDefaults.h"

#include "platform/VTUserDefaults.h"
#include "themehost/export/VTImageExportHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Points $HOME (and the XDG folders read from it) at a folder for one test.
class ScopedHome
{
public:
    explicit ScopedHome(const QString &home)
        : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    }
    ~ScopedHome()
    {
        qputenv("HOME", m_home);
        if (m_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }

private:
    QByteArray m_home, m_config;
};

// The first entry of the luminance quantisation table: 255 at quality 0, 23 at quality 35.
int firstLuminanceQuantiser(const QByteArray &jpeg)
{
    for (qsizetype at = jpeg.indexOf("\xFF\xDB"); at >= 0; at = jpeg.indexOf("\xFF\xDB", at + 2))
        if (at + 5 < jpeg.size() && quint8(jpeg[at + 4]) == 0) // 8-bit table 0
            return quint8(jpeg[at + 5]);
    return -1;
}

} // namespace

TEST(VTApplicationDefaults, RegistersTheTableAndOnlyFoldersThatExist)
{
    QTemporaryDir home, settings;
    ASSERT_TRUE(home.isValid() && settings.isValid());
    ASSERT_TRUE(QDir(home.path()).mkdir("Pictures")); // no Documents folder
    VTUserDefaults defaults(settings.filePath("defaults.conf"));
    {
        ScopedHome scoped(home.path());
        VTRegisterApplicationDefaults(defaults);
    }
    EXPECT_TRUE(defaults.boolForKey("VTContinuousSpellCheckingEnabled"));
    EXPECT_TRUE(defaults.boolForKey("VTGrowlNotify"));
    EXPECT_EQ(defaults.integerForKey("SUScheduledCheckInterval"), 86400);
    EXPECT_TRUE(defaults.boolForKey("VTOutputForRetina"));
    EXPECT_EQ(defaults.objectForKey("VTOutputForRetinaCompression").metaType(), QMetaType::fromType<float>());
    EXPECT_FLOAT_EQ(defaults.floatForKey("VTOutputForRetinaCompression"), 35.0f);
    EXPECT_EQ(defaults.stringForKey("VTImportPath"), home.filePath("Pictures"));
    EXPECT_FALSE(defaults.objectForKey("VTExportPath").isValid()) << "the missing Documents folder is not offered";
    EXPECT_FALSE(QFileInfo::exists(home.filePath("Documents"))) << "nor created";
    for (const char *unregistered : {"VTSavePath", "VTSaveArchivePath"})
        EXPECT_FALSE(defaults.objectForKey(unregistered).isValid()) << unregistered;
}

// The test program registers the defaults the way the application does; a retina rendition then
// comes out at the registered compression, never at quality 0 (every quantiser 255).
TEST(VTApplicationDefaults, RetinaJPEGsUseTheRegisteredCompression)
{
    QTemporaryDir dir;
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(dir.filePath("source.png")));
    VTImageExportHandler handler(QUrl::fromLocalFile(dir.filePath("source.png")));
    EXPECT_EQ(VTImageExportHandler::jpegQualityForRetina(true), 35);
    EXPECT_EQ(firstLuminanceQuantiser(handler.thumbData(QSizeF(64, 64), true, 0)), (16 * (5000 / 35) + 50) / 100);
}
