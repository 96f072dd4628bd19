#pragma once

#include "model/VTThemeCatalog.h"
#include "themehost/plugins/VTPlugIn.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Finds the theme bundles, loads each once and lists them by priority. A theme bundle is a folder
// named "<Name>.vtplugin" (the extension spelt exactly so) anywhere below a plug-ins folder, inside
// other bundles too, whose Info.plist has VTPlugInType "VTPlugInTypeTheme".
//
// Bundles with the same identifier in different plug-ins folders are one theme: the newer one is
// kept (VTPlugIn::isNewerThan); at equal version and date the earlier folder wins. Within one
// folder nothing is merged. Bundles that fail to load stay listed with their status and answer
// the defaults; they come after every loaded theme, so the first theme, the one new documents
// get, is a working one whenever there is one.
//
// As a theme catalogue it offers every theme in its list order and the principal of each theme
// that loaded; the shared manager is the default catalogue.
//
// Made on the GUI thread; afterwards only read, from any thread. Bundles are never rescanned or
// unloaded.
class VTPlugInManager : public VTThemeCatalog
{
public:
    using PlugInPtr = std::shared_ptr<VTPlugIn>;

    // The process's manager over builtInPlugInsPath(); made, and every bundle loaded, on the
    // first call.
    static VTPlugInManager &sharedPlugInManager();
    // The application's plug-ins folder, found from the executable: <prefix>/lib/vistrel/PlugIns
    // for <prefix>/bin/vistrel, in the build tree as when installed.
    static QString builtInPlugInsPath();

    // A manager over the given plug-ins folders (at most sixteen).
    explicit VTPlugInManager(QStringList plugInsPaths);
    VTPlugInManager(const VTPlugInManager &) = delete;
    VTPlugInManager &operator=(const VTPlugInManager &) = delete;

    const QList<PlugInPtr> &themes() const { return m_themes; }
    qsizetype themeCount() const { return m_themes.size(); }
    // Null for an index outside the list.
    QString themeIdentifierAtIndex(qsizetype index) const;
    // VTNotFound for an empty or unknown identifier.
    qsizetype themeIndexForIdentifier(const QString &identifier) const;
    // Null for an index outside the list.
    PlugInPtr themeAtIndex(qsizetype index) const;
    // The first theme with that identifier, or null.
    PlugInPtr themeForIdentifier(const QString &identifier) const;

    // The catalogue.
    QStringList themeIdentifiers() const override;
    VTPlugInInterface *themeWithIdentifier(const QString &identifier) const override;

    // The steps of building the list, in the order the constructor takes them.
    // One list per selected plug-ins folder that exists (bit n of `locations` selects folder n).
    QList<QList<PlugInPtr>> findPlugInsOfType(const QString &typeString, quint32 locations) const;
    static QList<PlugInPtr> findPlugInsAtPath(const QString &path, const QString &typeString);
    // Null when there is no readable bundle at `path`.
    static PlugInPtr plugInInfoForPlugInAtPath(const QString &path);
    static bool validPlugIn(const PlugInPtr &plugIn, const QString &typeString);
    // Merges the folders' lists and loads every record; loaded or not, all are answered.
    QList<PlugInPtr> loadPlugIns(const QString &typeString) const;

private:
    static constexpr quint32 AllLocations = 0xFFFF;

    const QStringList m_plugInsPaths;
    QList<PlugInPtr> m_themes;
};
