#include "themehost/plugins/VTPlugInManager.h"

#include "platform/VTArrayAdditions.h"
#include "platform/VTBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace {

// One line per bundle found, with what became of it: where an installation took its themes from.
Q_LOGGING_CATEGORY(lcPlugIns, "vistrel.plugins", QtWarningMsg)

// Documents made or read without a catalogue find their themes among the installed ones.
[[maybe_unused]] const bool installedAsDefaultCatalog = [] {
    VTThemeCatalog::setDefaultCatalogProvider(
        []() -> const VTThemeCatalog & { return VTPlugInManager::sharedPlugInManager(); });
    return true;
}();

} // namespace

VTPlugInManager &VTPlugInManager::sharedPlugInManager()
{
    static VTPlugInManager manager(QStringList{builtInPlugInsPath()});
    return manager;
}

QString VTPlugInManager::builtInPlugInsPath()
{
    // Beside the library, not among the programs.
    const QString binDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(binDir + QStringLiteral("/../lib/vistrel/PlugIns"));
}

VTPlugInManager::VTPlugInManager(QStringList plugInsPaths) : m_plugInsPaths(std::move(plugInsPaths))
{
    m_themes = loadPlugIns(VTPlugIn::ThemeTypeString);
    // Broken bundles answer priority -1; sorting on priority alone would put them first and
    // hand every new document a theme without a theme document. Themes of equal priority go by
    // name, so the theme list reads the same on every machine.
    std::stable_sort(m_themes.begin(), m_themes.end(), [](const PlugInPtr &a, const PlugInPtr &b) {
        const bool aLoaded = a->status() == VTPlugIn::StatusLoaded;
        const bool bLoaded = b->status() == VTPlugIn::StatusLoaded;
        if (aLoaded != bLoaded)
            return aLoaded;
        if (a->priority() != b->priority())
            return a->priority() < b->priority();
        return a->name().localeAwareCompare(b->name()) < 0;
    });
}

QString VTPlugInManager::themeIdentifierAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_themes.size() ? m_themes.at(index)->identifier() : QString();
}

qsizetype VTPlugInManager::themeIndexForIdentifier(const QString &identifier) const
{
    if (identifier.isEmpty())
        return VTNotFound;
    for (qsizetype i = 0; i < m_themes.size(); ++i) {
        if (m_themes.at(i)->identifier() == identifier)
            return i;
    }
    return VTNotFound;
}

VTPlugInManager::PlugInPtr VTPlugInManager::themeAtIndex(qsizetype index) const
{
    return index >= 0 && index < m_themes.size() ? m_themes.at(index) : nullptr;
}

VTPlugInManager::PlugInPtr VTPlugInManager::themeForIdentifier(const QString &identifier) const
{
    const qsizetype index = themeIndexForIdentifier(identifier);
    return index == VTNotFound ? nullptr : m_themes.at(index);
}

QStringList VTPlugInManager::themeIdentifiers() const
{
    QStringList identifiers;
    identifiers.reserve(m_themes.size());
    for (const PlugInPtr &theme : m_themes)
        identifiers.append(theme->identifier());
    return identifiers;
}

VTPlugInInterface *VTPlugInManager::themeWithIdentifier(const QString &identifier) const
{
    const PlugInPtr theme = themeForIdentifier(identifier);
    return theme ? theme->principalInstance() : nullptr;
}

QList<QList<VTPlugInManager::PlugInPtr>> VTPlugInManager::findPlugInsOfType(const QString &typeString,
                                                                           quint32 locations) const
{
    QList<QList<PlugInPtr>> found;
    for (qsizetype i = 0; i < m_plugInsPaths.size() && i < 32; ++i) {
        if (!(locations & (1u << i)) || !QFileInfo(m_plugInsPaths.at(i)).isDir())
            continue;
        found.append(findPlugInsAtPath(m_plugInsPaths.at(i), typeString));
    }
    return found;
}

QList<VTPlugInManager::PlugInPtr> VTPlugInManager::findPlugInsAtPath(const QString &path, const QString &typeString)
{
    // Every folder and file below, bundles included; symbolic links are listed but not entered,
    // so a link loop cannot make the scan endless.
    QStringList candidates;
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        if (it.fileInfo().suffix() == QLatin1String("vtplugin"))
            candidates.append(entry);
    }
    // The file system lists in no particular order; sorting keeps the list, and the order of
    // themes of equal priority, the same from run to run.
    candidates.sort();

    QList<PlugInPtr> plugIns;
    for (const QString &candidate : std::as_const(candidates)) {
        PlugInPtr plugIn = plugInInfoForPlugInAtPath(candidate);
        if (validPlugIn(plugIn, typeString))
            plugIns.append(std::move(plugIn));
    }
    return plugIns;
}

VTPlugInManager::PlugInPtr VTPlugInManager::plugInInfoForPlugInAtPath(const QString &path)
{
    const std::shared_ptr<VTBundle> bundle = VTBundle::bundleWithPath(path);
    if (!bundle)
        return nullptr;
    const QVariantMap &info = bundle->infoDictionary();
    const auto string = [&info](const QString &key) {
        const QVariant value = info.value(key);
        return value.typeId() == QMetaType::QString ? value.toString() : QString();
    };
    return std::make_shared<VTPlugIn>(bundle->bundlePath(), bundle->bundleIdentifier(), string(VTPlugIn::TypeKey),
                                      string(VTBundle::VersionKey));
}

bool VTPlugInManager::validPlugIn(const PlugInPtr &plugIn, const QString &typeString)
{
    return plugIn && VTPlugIn::typeStringFromType(plugIn->type()) == typeString;
}

QList<VTPlugInManager::PlugInPtr> VTPlugInManager::loadPlugIns(const QString &typeString) const
{
    const QList<QList<PlugInPtr>> locations = findPlugInsOfType(typeString, AllLocations);
    QList<PlugInPtr> merged;
    for (auto location = locations.crbegin(); location != locations.crend(); ++location) {
        if (location == locations.crbegin()) {
            merged = *location;
            continue;
        }
        for (const PlugInPtr &candidate : *location) {
            const auto same = std::find_if(merged.begin(), merged.end(), [&candidate](const PlugInPtr &kept) {
                return candidate->identifiesSameAs(*kept);
            });
            if (same == merged.end())
                merged.append(candidate);
            else if (candidate->isNewerThan(**same))
                *same = candidate;
        }
    }
    for (const PlugInPtr &plugIn : std::as_const(merged)) {
        plugIn->load();
        qCDebug(lcPlugIns).noquote() << "theme" << plugIn->identifier() << "status" << plugIn->status() << "from"
                                     << plugIn->path();
    }
    return merged;
}
