#pragma once
// What the fuzz targets share: one application object, the installed themes, and a scratch file
// for readers that take a path.

#include "themehost/plugins/VTPlugInManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace VTFuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vistrel-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
        // A reader's warnings are expected for hostile input; they would only slow the run.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }
}

// The theme bundles of the build this target belongs to.
inline const VTPlugInManager &themes()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_PLUGINS_DIR)});
    return manager;
}

// `bytes` written to one scratch file (same path every call), for readers that open files.
inline QString scratchFile(const QByteArray &bytes, const QString &suffix)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.") + suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// A fault the target found that is no crash: what was written could not be read back.
[[noreturn]] inline void fail() { std::abort(); }

} // namespace VTFuzz
