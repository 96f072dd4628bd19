/*
 * Turns folders into shared bundle objects that find resources, look up localized texts and load a
 * plug-in library. One process-wide registry, guarded by its own mutex, maps normalized folder
 * paths to bundles and library paths back to the bundles that loaded them, while each bundle
 * guards its string tables and loading state with a second mutex. Lookups build a list of
 * candidate paths from the resources folder and the language folders and take the first hit.
 * Loading runs in steps, from the Info.plist to the library to the factory to the principal
 * object, and the outcome of each attempt is stored and answered again.
 */
#include "platform/VTBundle.h"

#include "platform/VTPropertyList.h"
#include "platform/VTStringsTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <dlfcn.h>

#include <exception>
#include <optional>

// State that changes after construction; the path and the info dictionary are const members of the
// bundle itself and are read without this lock.
struct VTBundle::Private {
    // Guards everything below: string tables are read from export threads too.
    QMutex mutex;
    // By table file name ("Localizable.strings"): the tables a lookup reads, in the order it reads
    // them, read once. Missing and damaged files are left out.
    QHash<QString, QList<VTStringsTable>> stringTables;

    // Set before the attempt is made, so a failed load is not tried again; loadError then holds
    // the answer for later calls and stays null after a success.
    bool loadAttempted = false;
    VTError loadError;
    QLibrary library; // never unloaded: classes and objects of the library outlive any caller

    // Separate from loadAttempted because load() may have run long before anyone asks for the
    // principal object.
    bool principalAttempted = false;
    VTError principalError;
    QObject *principal = nullptr; // lives for the process, like the library that defines its class
};

namespace {

// Process-wide tables. byPath owns its bundles through shared pointers and entries are never
// removed, which is why a bundle lives as long as the process.
struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<VTBundle>> byPath;
    QHash<QString, std::weak_ptr<VTBundle>> byExecutable; // canonical library path of loaded bundles
    QString mainPath;                                   // empty: the default location
    QString applicationMainPath; // the default location once the application object exists
    // The main bundle and the path it was asked for by: every localized text asks for it, and
    // resolving the path again each time costs system calls.
    QString mainRequested;
    // Valid only together with mainRequested: mainBundle() answers it when the path asked for now
    // equals that one.
    std::shared_ptr<VTBundle> main;
    // Main bundles whose folder is missing or unreadable; kept apart so that bundleWithPath()
    // still refuses those paths.
    QHash<QString, std::shared_ptr<VTBundle>> placeholders;
};

Registry &registry()
{
    // A function-local static is built on first use, and C++ makes that initialization
    // thread-safe.
    static Registry instance;
    return instance;
}

// Gives one spelling per folder, so that it can serve as a registry key: symbolic links and ".."
// are resolved when the path exists. canonicalFilePath() is empty for a missing path, and then the
// absolute path is only tidied as text.
QString normalizedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString quoted(const QString &text)
{
    return QStringLiteral("\u201C%1\u201D").arg(text);
}

VTError bundleError(qint64 code, const QString &description, const QString &path)
{
    return VTError(VTCocoaErrorDomain, code,
                   {{VTError::LocalizedDescriptionKey, description}, {VTError::FilePathKey, path}});
}

// A relative path that stays inside the folder it is joined to; null otherwise.
QString safeRelativePath(const QString &path)
{
    // Empty but not null: callers tell "no subfolder" from "refused" by isNull(), so the two must
    // stay distinct.
    if (path.isEmpty())
        return QString("");
    if (QDir::isAbsolutePath(path))
        return {};
    const QString clean = QDir::cleanPath(path);
    // cleanPath() folds inner "..", so a path that leaves the folder shows it at the start:
    // "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b" and passes. A name
    // such as "..data" passes as well, because the test includes the slash.
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")))
        return {};
    return clean == QLatin1String(".") ? QString("") : clean;
}

// Reads the Info.plist of a bundle folder: an empty dictionary when there is none.
std::optional<QVariantMap> readInfoDictionary(const QString &bundlePath, VTError *error)
{
    const QString plistPath = bundlePath + u'/' + VTBundle::InfoPlistFileName;
    // A folder without a description is still a valid bundle, so this is not an error; only a file
    // that exists and cannot be used gives nullopt.
    if (!QFileInfo::exists(plistPath))
        return QVariantMap();
    VTError readError;
    const QVariant info = VTPropertyList::fromFile(plistPath, &readError);
    if (!info.isValid()) {
        VTError::assign(error, readError);
        return std::nullopt;
    }
    // A property list may have another type at its root, such as an array, which parses well but
    // has no keys to look up.
    if (info.typeId() != QMetaType::QVariantMap) {
        VTError::assign(error, bundleError(VTFileReadCorruptFileError,
                                           QStringLiteral("The file %1 does not hold a dictionary.").arg(quoted(plistPath)),
                                           plistPath));
        return std::nullopt;
    }
    return info.toMap();
}

// The order is the order of preference in pathForImageResource(): a png is taken before a jpg of
// the same name.
const QStringList &imageTypes()
{
    static const QStringList types{
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("bmp"), QStringLiteral("svg"),
        QStringLiteral("ico"),
    };
    return types;
}

} // namespace

VTBundle::VTBundle(QString path, QVariantMap info)
    : m_path(std::move(path)), m_info(std::move(info)), d(std::make_unique<Private>())
{
}

// Defaulted here rather than in the header because unique_ptr needs the complete Private type to
// delete it.
VTBundle::~VTBundle() = default;

std::shared_ptr<VTBundle> VTBundle::bundleWithPath(const QString &path, VTError *error)
{
    if (path.isEmpty()) {
        VTError::assign(error, bundleError(VTFileNoSuchFileError, QStringLiteral("No bundle path was given."), path));
        return nullptr;
    }
    const QString key = normalizedPath(path);
    Registry &reg = registry();
    // Held from the lookup to the insertion, file reading included, so two threads asking for the
    // same folder cannot make two bundles.
    QMutexLocker lock(&reg.mutex);
    if (auto found = reg.byPath.value(key))
        return found;
    if (!QFileInfo(key).isDir()) {
        VTError::assign(error, bundleError(VTFileNoSuchFileError,
                                           QStringLiteral("There is no bundle at %1: the folder does not exist.").arg(quoted(key)),
                                           key));
        return nullptr;
    }
    // A failure is not stored, so a later call reads the folder again and can succeed once the
    // file is readable.
    const std::optional<QVariantMap> info = readInfoDictionary(key, error);
    if (!info)
        return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<VTBundle> bundle(new VTBundle(key, *info));
    reg.byPath.insert(key, bundle);
    return bundle;
}

QString VTBundle::defaultMainBundlePath()
{
    // QCoreApplication knows the executable's folder only once it exists; before that the
    // working directory is the best guess and tests set the path themselves.
    const QString binDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // The ".." is removed as text, without looking at the disk: /opt/app/bin gives
    // /opt/app/share/vistrel even when that folder does not exist.
    return QDir::cleanPath(binDir + QStringLiteral("/../share/vistrel"));
}

// The cached main bundle needs no reset, since mainBundle() compares the requested path on each
// call. An empty path brings the default location back.
void VTBundle::setMainBundlePath(const QString &path)
{
    Registry &reg = registry();
    QMutexLocker lock(&reg.mutex);
    reg.mainPath = path;
}

std::shared_ptr<VTBundle> VTBundle::mainBundle()
{
    Registry &reg = registry();
    QString requested;
    {
        QMutexLocker lock(&reg.mutex);
        if (!reg.mainPath.isEmpty()) {
            requested = reg.mainPath;
        } else if (QCoreApplication::instance()) {
            // The executable's folder does not move while the application runs.
            if (reg.applicationMainPath.isEmpty())
                reg.applicationMainPath = defaultMainBundlePath();
            requested = reg.applicationMainPath;
        } else {
            // Not stored in applicationMainPath: this answer comes from the working directory and
            // must give way once the application object exists.
            requested = defaultMainBundlePath();
        }
        if (reg.main && reg.mainRequested == requested)
            return reg.main;
    }
    // The registry lock is released by now because mainBundleAtPath() and bundleWithPath() take it
    // themselves and a QMutex is not recursive; calling them with it held would deadlock.
    std::shared_ptr<VTBundle> bundle = mainBundleAtPath(normalizedPath(requested));
    QMutexLocker lock(&reg.mutex);
    // Path and bundle change under one lock, so a reader never pairs a new path with an old
    // bundle.
    reg.mainRequested = requested;
    reg.main = bundle;
    return bundle;
}

std::shared_ptr<VTBundle> VTBundle::mainBundleAtPath(const QString &key)
{
    Registry &reg = registry();
    {
        QMutexLocker lock(&reg.mutex);
        if (auto found = reg.byPath.value(key))
            return found;
        // A placeholder found here ends the search, so an unusable folder is neither read nor
        // warned about again.
        if (auto found = reg.placeholders.value(key))
            return found;
    }
    // Logged below only if the folder exists, which means its Info.plist could not be used. A
    // folder that is simply absent gets its placeholder silently.
    VTError error;
    if (auto bundle = bundleWithPath(key, &error))
        return bundle;

    // The application must keep running without its resources; lookups then simply fail.
    if (QFileInfo(key).isDir())
        qWarning("%s", qPrintable(error.localizedDescription()));
    QMutexLocker lock(&reg.mutex);
    // Looked up again because the lock was free in between and another thread may have added the
    // placeholder; both must get the same object.
    if (auto found = reg.placeholders.value(key))
        return found;
    std::shared_ptr<VTBundle> bundle(new VTBundle(key, QVariantMap()));
    reg.placeholders.insert(key, bundle);
    return bundle;
}

std::shared_ptr<VTBundle> VTBundle::bundleForClass(const QMetaObject *metaObject)
{
    Dl_info info{};
    // dladdr() names the shared object that contains an address, and a class's static meta object
    // lies in the library that defines the class. The path is normalized just as loadLocked() does
    // when it registers the library, so the two match. Libraries not loaded through a bundle have
    // no entry and end at the main bundle.
    if (metaObject && dladdr(metaObject, &info) && info.dli_fname) {
        const QString library = normalizedPath(QFile::decodeName(info.dli_fname));
        Registry &reg = registry();
        QMutexLocker lock(&reg.mutex);
        if (auto bundle = reg.byExecutable.value(library).lock())
            return bundle;
    }
    return mainBundle();
}

QString VTBundle::resourcePath() const
{
    return m_path + u'/' + ResourcesFolderName;
}

QString VTBundle::bundleIdentifier() const
{
    const QVariant value = m_info.value(IdentifierKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

const QStringList &VTBundle::localizationFolders()
{
    // The user's languages are read once: the texts do not change language while the program runs.
    static const QStringList folders = [] {
        // Each language gives up to three names, from exact to general. With the languages de-AT
        // and de the list becomes de-AT, de_AT, de and finally en; removeDuplicates() keeps the
        // first of equal names, so the order of preference survives.
        QStringList names;
        for (const QString &language : QLocale().uiLanguages())
            names << language << QString(language).replace(u'-', u'_') << language.section(u'-', 0, 0);
        names << QStringLiteral("en");
        names.removeDuplicates();
        QStringList lproj;
        for (const QString &name : std::as_const(names))
            lproj << name + QStringLiteral(".lproj");
        return lproj;
    }();
    return folders;
}

QString VTBundle::pathForResource(const QString &name, const QString &type, const QString &subdirectory) const
{
    if (name.isEmpty())
        return {};
    QString fileName = name;
    // Both "png" and ".png" are accepted; the name "logo" gives "logo.png" either way.
    const QString extension = type.startsWith(u'.') ? type.mid(1) : type;
    if (!extension.isEmpty())
        fileName += u'.' + extension;
    const QString relativeFile = safeRelativePath(fileName);
    const QString relativeFolder = safeRelativePath(subdirectory);
    // The file part must not be empty, but an empty folder is fine and means the top of the
    // resources folder; only a null folder was refused.
    if (relativeFile.isEmpty() || relativeFolder.isNull())
        return {};
    const QString inFolder = relativeFolder.isEmpty() ? relativeFile : relativeFolder + u'/' + relativeFile;

    const QString resources = resourcePath();
    // The unlocalized file comes first, so it hides a file of the same name in a language folder.
    // String tables are searched the other way round.
    QStringList candidates{resources + u'/' + inFolder};
    for (const QString &folder : localizationFolders())
        candidates << resources + u'/' + folder + u'/' + inFolder;
    for (const QString &candidate : std::as_const(candidates)) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QUrl VTBundle::urlForResource(const QString &name, const QString &type, const QString &subdirectory) const
{
    const QString path = pathForResource(name, type, subdirectory);
    return path.isNull() ? QUrl() : QUrl::fromLocalFile(path);
}

QString VTBundle::pathForImageResource(const QString &name) const
{
    // Every folder is tried for one type before the next type: logo.png in en.lproj is taken
    // before logo.jpg at the top level.
    for (const QString &type : imageTypes()) {
        const QString path = pathForResource(name, type);
        if (!path.isNull())
            return path;
    }
    return {};
}

QImage VTBundle::imageForResource(const QString &name) const
{
    const QString path = pathForImageResource(name);
    return path.isNull() ? QImage() : QImage(path);
}

QString VTBundle::localizedStringForKey(const QString &key, const QString &value, const QString &table) const
{
    const QString fallback = value.isEmpty() ? key : value;
    if (key.isEmpty())
        return fallback;
    const QString fileName = (table.isEmpty() ? DefaultStringTable : table) + QStringLiteral(".strings");

    // Stays locked while the files are read, so a table is parsed once even when several threads
    // ask for it first.
    QMutexLocker lock(&d->mutex);
    auto tables = d->stringTables.constFind(fileName);
    // An empty list is stored too, so a table that does not exist costs its file checks only once.
    if (tables == d->stringTables.cend())
        tables = d->stringTables.insert(fileName, readStringTables(fileName));
    // The search falls through key by key: a text missing in the German table can still come from
    // the English one.
    for (const VTStringsTable &strings : *tables) {
        if (strings.contains(key))
            return strings.value(key);
    }
    return fallback;
}

QList<VTStringsTable> VTBundle::readStringTables(const QString &fileName) const
{
    QList<VTStringsTable> tables;
    // A table name must be a plain file name. A slash could lead into another folder, so such a
    // name gives no tables and lookups answer their fallback.
    if (safeRelativePath(fileName) != fileName || fileName.contains(u'/'))
        return tables;
    QStringList paths;
    for (const QString &folder : localizationFolders())
        paths << resourcePath() + u'/' + folder + u'/' + fileName;
    // The unlocalized table goes last and supplies only the keys that no language table has.
    paths << resourcePath() + u'/' + fileName;
    for (const QString &path : std::as_const(paths)) {
        if (!QFileInfo::exists(path))
            continue;
        VTError error;
        const VTStringsTable strings = VTStringsTable::fromFile(path, &error);
        if (!error.isNull())
            qWarning("%s", qPrintable(error.localizedDescription()));
        if (!strings.isEmpty())
            tables.append(strings);
    }
    return tables;
}

QString VTBundle::executablePath() const
{
    const QVariant value = m_info.value(ExecutableKey);
    if (value.typeId() != QMetaType::QString)
        return {};
    // The library is a file of the bundle folder itself, never a path leading elsewhere.
    const QString name = value.toString();
    // Null here makes loadLocked() report that no library is named. Whether the file exists is
    // checked there, not here.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return m_path + u'/' + name;
}

QString VTBundle::principalClassName() const
{
    const QVariant value = m_info.value(PrincipalClassKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool VTBundle::isLoaded() const
{
    QMutexLocker lock(&d->mutex);
    return d->library.isLoaded();
}

bool VTBundle::load(VTError *error)
{
    QMutexLocker lock(&d->mutex);
    return loadLocked(error);
}

// The caller must hold the bundle's mutex. It exists apart from load() so that principalObject(),
// which already holds that mutex, can load without locking twice.
bool VTBundle::loadLocked(VTError *error)
{
    if (!d->loadAttempted) {
        d->loadAttempted = true;
        const QString library = executablePath();
        if (library.isNull()) {
            // Both texts go into one arg() call, which replaces the markers in a single pass, so a
            // "%1" or "%2" inside a path is left as it is.
            d->loadError = bundleError(VTExecutableNotLoadableError,
                                       QStringLiteral("The bundle %1 names no library to load (%2).")
                                           .arg(quoted(m_path), ExecutableKey),
                                       m_path + u'/' + InfoPlistFileName);
        } else if (!QFileInfo(library).isFile()) {
            d->loadError = bundleError(VTExecutableNotLoadableError,
                                       QStringLiteral("The library %1 could not be loaded: the file is missing.")
                                           .arg(quoted(library)),
                                       library);
        } else {
            d->library.setFileName(library);
            // Must be set before load() to take effect; it keeps the library mapped, since its
            // meta objects and code stay in use.
            d->library.setLoadHints(QLibrary::PreventUnloadHint);
            if (d->library.load()) {
                Registry &reg = registry();
                // Lock order is bundle first, registry second. Code that holds the registry lock
                // must therefore not call a bundle method that takes the bundle's mutex, or two
                // threads could block each other.
                QMutexLocker registryLock(&reg.mutex);
                // Lets bundleForClass() find this bundle. The entry is weak because byPath already
                // owns the bundle.
                reg.byExecutable.insert(normalizedPath(library), weak_from_this());
            } else {
                d->loadError = bundleError(VTExecutableLoadError,
                                           QStringLiteral("The library %1 could not be loaded: %2")
                                               .arg(quoted(library), d->library.errorString()),
                                           library);
            }
        }
    }
    VTError::assign(error, d->loadError);
    return d->loadError.isNull();
}

QObject *VTBundle::principalObject(VTError *error)
{
    QMutexLocker lock(&d->mutex);
    if (!d->principalAttempted) {
        d->principalAttempted = true;
        const QString className = principalClassName();
        const QString library = executablePath();
        VTPrincipalFactory factory = nullptr;
        // The steps run in order and the first failure decides the error: the library, then its
        // factory symbol, then the class name. A load failure is copied into principalError and so
        // remembered here as well.
        if (!loadLocked(&d->principalError)) {
            // the load error says it all
        } else if (!(factory = reinterpret_cast<VTPrincipalFactory>(d->library.resolve(VT_PRINCIPAL_FACTORY_SYMBOL)))) {
            d->principalError = bundleError(VTExecutableLinkError,
                                            QStringLiteral("The library %1 has no principal-class factory (%2).")
                                                .arg(quoted(library), QLatin1String(VT_PRINCIPAL_FACTORY_SYMBOL)),
                                            library);
        } else if (className.isEmpty()) {
            d->principalError = bundleError(VTExecutableLinkError,
                                            QStringLiteral("The bundle %1 names no principal class (%2).")
                                                .arg(quoted(m_path), PrincipalClassKey),
                                            m_path + u'/' + InfoPlistFileName);
        } else {
            QString cause;
            // The factory runs a constructor from the plug-in. An exception from it is turned into
            // an error text, so callers see a null result instead of a throw.
            try {
                d->principal = factory(className.toUtf8().constData());
            } catch (const std::exception &exception) {
                cause = QString::fromLocal8Bit(exception.what());
            } catch (...) {
                cause = QStringLiteral("an unknown exception");
            }
            // An empty cause means the factory returned null, its way of saying it does not know
            // the class; otherwise the constructor threw and the cause is included.
            if (!d->principal) {
                d->principalError = bundleError(
                    VTExecutableLinkError,
                    cause.isEmpty()
                        ? QStringLiteral("The library %1 does not provide the principal class %2.").arg(quoted(library), quoted(className))
                        : QStringLiteral("The principal class %1 of the library %2 could not be created: %3.")
                              .arg(quoted(className), quoted(library), cause),
                    library);
            }
        }
    }
    VTError::assign(error, d->principalError);
    return d->principal;
}
