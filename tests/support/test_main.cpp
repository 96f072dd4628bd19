#include "model/VTApplicationDefaults.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <utility>

// A test program may define this to run code before the QApplication exists, such as
// registering a browser-engine URL scheme. Left undefined, nothing runs: programs that do not
// use the browser engine need not link it.
extern void vistrelTestBeforeApplication() __attribute__((weak));
// A test program may define this to make the application object itself: the application's own
// class, whose event delivery the tests then go through. Left undefined, a plain QApplication.
extern std::unique_ptr<QApplication> vistrelTestMakeApplication(int &argc, char **argv) __attribute__((weak));

int main(int argc, char **argv)
{
    // Headless everywhere; the sandbox cannot run as root, which is how CI runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery only lists names: it must not need a display or an application object.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Each test program keeps its application data (recovery copies, the preview's browser
    // profile) and its settings (recent files, panel choices) in folders of its own, never the
    // user's: CTest runs programs side by side, and one clearing or reopening "crashed"
    // documents' recovery copies must not touch another's. A copy of the program a test starts
    // (another running copy of the application) shares its parent's folders, named in
    // VISTREL_TEST_HOME, as two copies of the application share the user's.
    QTemporaryDir ownHome;
    QString home = qEnvironmentVariable("VISTREL_TEST_HOME");
    if (home.isEmpty() && ownHome.isValid()) {
        home = ownHome.path();
        qputenv("VISTREL_TEST_HOME", home.toLocal8Bit());
    }
    if (!home.isEmpty()) {
        for (const auto &[variable, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"}}) {
            const QString path = QDir(home).filePath(QLatin1String(folder));
            QDir().mkpath(path);
            qputenv(variable, path.toLocal8Bit());
        }
    }

    if (vistrelTestBeforeApplication)
        vistrelTestBeforeApplication();
    std::unique_ptr<QApplication> app = vistrelTestMakeApplication ? vistrelTestMakeApplication(argc, argv)
                                                                   : std::make_unique<QApplication>(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VistrelTests"));
    QApplication::setApplicationName(QStringLiteral("VistrelTests"));
    // What the application registers at start-up, so code under test reads the same defaults.
    VTRegisterApplicationDefaults();
    return RUN_ALL_TESTS();
}
