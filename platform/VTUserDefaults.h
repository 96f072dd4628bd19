#pragma once

// The user's preferences, stored with QSettings, with defaults the application registers at
// start-up. A stored value answers first; a registered default answers when nothing is stored;
// registered defaults live in memory only and are never written.
//
// The settings file keeps text, so values read back from it are mostly strings ("true", "35.5");
// the typed getters read numbers, booleans and strings alike. Every member is safe to call from
// any thread (the export job reads its switches from its own thread).

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QSettings;

class VTUserDefaults
{
public:
    // The application's settings, under the organisation and application names of
    // QCoreApplication: set those before the first call, which fixes the file for the process.
    static VTUserDefaults &standardUserDefaults();

    // Defaults over a given settings file (INI format); for tests and tools.
    explicit VTUserDefaults(const QString &settingsFilePath);
    ~VTUserDefaults();
    VTUserDefaults(const VTUserDefaults &) = delete;
    VTUserDefaults &operator=(const VTUserDefaults &) = delete;

    // Adds to the registered defaults; a key registered again takes the new value.
    void registerDefaults(const QVariantMap &defaults);

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString &key) const;
    // No value (or the null object) removes the key. URLs are stored as plain text: a file URL
    // as its path, any other URL as its string.
    void setObject(const QVariant &value, const QString &key);
    void removeObject(const QString &key);

    // Typed reads. Numbers and booleans convert into each other; strings are read the way the
    // platform reads them ("YES", "true" and non-zero numbers are true; "12.7" is the integer 12).
    // Missing or unreadable values give false, 0, a null string or an empty URL.
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    // A URL, or a path (absolute, or starting with "~" for the home folder) read as a file URL.
    QUrl urlForKey(const QString &key) const;

    void setBool(bool value, const QString &key) { setObject(QVariant::fromValue(value), key); }
    void setInteger(qint64 value, const QString &key) { setObject(QVariant::fromValue(value), key); }
    void setFloat(float value, const QString &key) { setObject(QVariant::fromValue(value), key); }
    void setDouble(double value, const QString &key) { setObject(QVariant::fromValue(value), key); }
    void setURL(const QUrl &value, const QString &key) { setObject(QVariant::fromValue(value), key); }

    // Writes pending changes to disk and reads changes other processes made; false on failure.
    bool synchronize();

private:
    explicit VTUserDefaults(std::unique_ptr<QSettings> settings);

    struct Private;
    std::unique_ptr<Private> d;
};
