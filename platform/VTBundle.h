#pragma once

// A bundle is a folder of resources with a description of itself:
//
//   <bundle>/Info.plist                      XML or binary property list (optional)
//   <bundle>/<CFBundleExecutable>            loadable library of a plug-in bundle (optional)
//   <bundle>/Resources/...                   resources, found by name and type
//   <bundle>/Resources/<lang>.lproj/...      localised resources and string tables (<Table>.strings)
//
// A loadable bundle names its library with `CFBundleExecutable` and its principal class with
// `NSPrincipalClass`; the library creates the principal through the factory that
// VT_EXPORT_PRINCIPAL_CLASS defines. A library, once loaded, stays loaded for the process, and so
// does the principal object.
//
// Bundles are shared: bundleWithPath() answers the same object for the same folder. Everything
// but loading is safe to call from any thread.

#include "platform/VTError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QImage;
class QMetaObject;
class VTStringsTable;

// Codes in VTCocoaErrorDomain for bundle code that cannot be used, numbered as the platform
// numbers them.
enum VTBundleErrorCode : qint64 {
    VTExecutableNotLoadableError = 3584, // no library named, or the named file is missing
    VTExecutableLoadError = 3587,        // the dynamic loader refused the library
    VTExecutableLinkError = 3588,        // no principal-class factory, or no such principal class
};

// Name of the factory a bundle's library exports, and its signature: it answers a new instance
// of the named class, or null when it does not provide that class.
#define VT_PRINCIPAL_FACTORY_SYMBOL "VTCreatePrincipalObject"
using VTPrincipalFactory = QObject *(*)(const char *className);

// Defines the factory in a bundle's library for its principal class: a QObject subclass with a
// constructor that takes no arguments, named by `NSPrincipalClass` in the bundle's Info.plist.
#define VT_EXPORT_PRINCIPAL_CLASS(ClassName)                                                        \
    extern "C" Q_DECL_EXPORT QObject *VTCreatePrincipalObject(const char *className)               \
    {                                                                                               \
        if (className && qstrcmp(className, #ClassName) == 0)                                       \
            return new ClassName();                                                                 \
        return nullptr;                                                                             \
    }

class VTBundle : public std::enable_shared_from_this<VTBundle>
{
public:
    static inline const QString InfoPlistFileName = QStringLiteral("Info.plist");
    static inline const QString ResourcesFolderName = QStringLiteral("Resources");
    static inline const QString DefaultStringTable = QStringLiteral("Localizable");

    static inline const QString IdentifierKey = QStringLiteral("CFBundleIdentifier");
    static inline const QString NameKey = QStringLiteral("CFBundleName");
    static inline const QString VersionKey = QStringLiteral("CFBundleVersion");
    static inline const QString ShortVersionStringKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString ExecutableKey = QStringLiteral("CFBundleExecutable");
    static inline const QString PrincipalClassKey = QStringLiteral("NSPrincipalClass");

    // The bundle at `path`, made once and kept for the process. Null, with an error naming the
    // path, when the path is not a folder or its Info.plist exists but cannot be read.
    static std::shared_ptr<VTBundle> bundleWithPath(const QString &path, VTError *error = nullptr);

    // The application's own resources: the folder share/vistrel beside the executable's folder
    // (bin/../share/vistrel), unless setMainBundlePath() chose another. Always answers a bundle,
    // even when the folder is missing (its lookups then find nothing).
    static std::shared_ptr<VTBundle> mainBundle();
    static QString defaultMainBundlePath();
    // For tests and unusual installations; later mainBundle() calls answer the bundle at `path`.
    static void setMainBundlePath(const QString &path);

    // The bundle whose library defines the class, found through the address of its meta object;
    // the main bundle for classes of the application and of libvistrel.
    static std::shared_ptr<VTBundle> bundleForClass(const QMetaObject *metaObject);

    ~VTBundle();
    VTBundle(const VTBundle &) = delete;
    VTBundle &operator=(const VTBundle &) = delete;

    QString bundlePath() const { return m_path; }
    QString resourcePath() const;
    QString bundleIdentifier() const;
    const QVariantMap &infoDictionary() const { return m_info; }
    QVariant objectForInfoDictionaryKey(const QString &key) const { return m_info.value(key); }

    // Full path of the resource `name`.`type` (type with or without its dot; empty when `name`
    // already carries its extension), looked up in Resources/<subdirectory>, then in the
    // preferred languages' .lproj folders, then in en.lproj. Null when there is none.
    QString pathForResource(const QString &name, const QString &type,
                            const QString &subdirectory = QString()) const;
    QUrl urlForResource(const QString &name, const QString &type, const QString &subdirectory = QString()) const;

    // An image resource named without its extension: the first of the usual image types found.
    QString pathForImageResource(const QString &name) const;
    QImage imageForResource(const QString &name) const;

    // The text for `key` in the string table `table` (the default table when empty) of the
    // preferred language, else of English; `value` when no table has the key. An empty `value`
    // falls back to the key itself, so a missing text never shows as nothing.
    QString localizedStringForKey(const QString &key, const QString &value, const QString &table = QString()) const;

    // Loadable bundles. The library is loaded once; a failure is remembered and answered again.
    QString executablePath() const;
    QString principalClassName() const;
    bool isLoaded() const;
    bool load(VTError *error = nullptr);
    // Loads the library if needed and creates the principal object on the first call; later
    // calls answer the same object. The object lives for the process. Null with an error naming
    // the file and the cause when the bundle has no usable principal.
    QObject *principalObject(VTError *error = nullptr);

private:
    struct Private;
    VTBundle(QString path, QVariantMap info);
    static std::shared_ptr<VTBundle> mainBundleAtPath(const QString &normalizedPath);
    static const QStringList &localizationFolders();
    // The tables named `fileName` that lookups read, in order; runs under the bundle's lock.
    QList<VTStringsTable> readStringTables(const QString &fileName) const;
    bool loadLocked(VTError *error);

    const QString m_path;
    const QVariantMap m_info;
    std::unique_ptr<Private> d;
};
