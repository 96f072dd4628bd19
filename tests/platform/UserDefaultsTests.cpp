/*
 * Checks a settings store in which stored values hide registered defaults, including its typed
 * getters, its handling of URLs and its use from two threads. The fixture gives each test a
 * temporary directory, and open() creates a new store on the same path each time. Tests that care
 * about the file write through one instance, synchronize it and read through another, so what they
 * see has been through the file and not just through memory.
 */
#include "platform/VTUserDefaults.h"
#include "platform/VTValue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("defaults.ini")); }
    std::unique_ptr<VTUserDefaults> open() const { return std::make_unique<VTUserDefaults>(settingsPath()); }

    // Writes through one instance and reads through a fresh one, so values come back the way
    // the settings file holds them.
    std::unique_ptr<VTUserDefaults> roundTrip(const QVariant &value, const QString &key) const
    {
        {
            // The inner scope destroys the writer before the fresh instance is opened, so the two
            // never exist side by side.
            auto writer = open();
            writer->setObject(value, key);
            // EXPECT rather than ASSERT, because a fatal googletest assertion returns without a
            // value and cannot be used in a function that returns one.
            EXPECT_TRUE(writer->synchronize());
        }
        return open();
    }

    // Removes the directory and the settings file with it when the fixture is destroyed, so no
    // value carries over into another test.
    QTemporaryDir m_dir;
};

TEST_F(UserDefaultsTest, StoredValueHidesRegisteredDefaultUntilRemoved)
{
    auto defaults = open();
    defaults->registerDefaults({{"VTOutputForRetina", true}, {"VTOutputForRetinaCompression", 35.0f}});
    EXPECT_TRUE(defaults->boolForKey("VTOutputForRetina"));
    // A key neither stored nor registered gives an invalid QVariant, which keeps "no value"
    // distinct from a stored false or 0.
    EXPECT_FALSE(defaults->objectForKey("VTImportPath").isValid());

    defaults->setBool(false, "VTOutputForRetina");
    EXPECT_FALSE(defaults->boolForKey("VTOutputForRetina"));

    defaults->removeObject("VTOutputForRetina");
    EXPECT_TRUE(defaults->boolForKey("VTOutputForRetina"));

    // Stores false again so that the next call has something to remove; the registered true
    // showing through afterwards proves the removal.
    defaults->setBool(false, "VTOutputForRetina");
    defaults->setObject(QVariant(), "VTOutputForRetina"); // no value removes too
    EXPECT_TRUE(defaults->boolForKey("VTOutputForRetina"));
    defaults->setObject(VTValue::null(), "VTOutputForRetina");
    EXPECT_TRUE(defaults->boolForKey("VTOutputForRetina"));

    defaults->registerDefaults({{"VTOutputForRetina", false}}); // registering again replaces
    EXPECT_FALSE(defaults->boolForKey("VTOutputForRetina"));
    // The second registration named only the other key, and this default is still there:
    // registering replaces key by key and not the whole set.
    EXPECT_FLOAT_EQ(defaults->floatForKey("VTOutputForRetinaCompression"), 35.0f);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreNeverWritten)
{
    {
        auto defaults = open();
        defaults->registerDefaults({{"VTGrowlNotify", true}, {"VTExportPath", "/home/someone/Documents"}});
        // An explicit zero, to show that a stored value is written even when it equals what a
        // missing key would give.
        defaults->setInteger(0, "WebKitCacheModelPreferenceKey");
        ASSERT_TRUE(defaults->synchronize());
    }
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("WebKitCacheModelPreferenceKey"));
    EXPECT_FALSE(contents.contains("VTGrowlNotify"));
    EXPECT_FALSE(contents.contains("VTExportPath"));

    auto reopened = open();
    // Defaults belong to the instance they were registered on, so a new one on the same file knows
    // nothing of them until it registers its own.
    EXPECT_FALSE(reopened->objectForKey("VTGrowlNotify").isValid());
    EXPECT_EQ(reopened->integerForKey("WebKitCacheModelPreferenceKey"), 0);
    // The integer check alone would pass for a missing key, which reads as 0 too; a valid object
    // proves the zero was stored.
    EXPECT_TRUE(reopened->objectForKey("WebKitCacheModelPreferenceKey").isValid());
}

TEST_F(UserDefaultsTest, TypedGettersReadStoredStringsAndNumbers)
{
    struct Case {
        QVariant stored;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        QString asString;
    };
    // Strings are read by their leading number: "  -3 apples" gives -3, and "apples" gives 0.
    // Integers drop the fraction, so 12.7 gives 12 and -0.25 gives 0. Truth differs by type: the
    // string "0.5" is false although its double is 0.5, while the stored double -0.25 is true.
    const Case cases[] = {
        {QStringLiteral("YES"), true, 0, 0.0, QStringLiteral("YES")},
        {QStringLiteral("no"), false, 0, 0.0, QStringLiteral("no")},
        {QStringLiteral("12.7"), true, 12, 12.7, QStringLiteral("12.7")},
        {QStringLiteral("  -3 apples"), true, -3, -3.0, QStringLiteral("  -3 apples")},
        {QStringLiteral("007"), true, 7, 7.0, QStringLiteral("007")},
        {QStringLiteral("0.5"), false, 0, 0.5, QStringLiteral("0.5")},
        {QStringLiteral("apples"), false, 0, 0.0, QStringLiteral("apples")},
        {true, true, 1, 1.0, QString()},
        {false, false, 0, 0.0, QString()},
        {VTValue::fromInteger(86400), true, 86400, 86400.0, QStringLiteral("86400")},
        {VTValue::fromFloat(35.5f), true, 35, 35.5, QStringLiteral("35.5")},
        {VTValue::fromDouble(-0.25), true, 0, -0.25, QStringLiteral("-0.25")},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Every row writes to the same file in the fixture's directory, so each needs a key of its
        // own.
        const QString key = QStringLiteral("key%1").arg(index++);
        auto defaults = roundTrip(c.stored, key);
        SCOPED_TRACE(c.stored.toString().toStdString() + " (" + c.stored.typeName() + ")");
        EXPECT_EQ(defaults->boolForKey(key), c.asBool);
        EXPECT_EQ(defaults->integerForKey(key), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(key), c.asDouble);
        EXPECT_FLOAT_EQ(defaults->floatForKey(key), float(c.asDouble));
        // A null expected string, as in the two bool rows, means that the string form is left
        // unchecked.
        if (!c.asString.isNull()) {
            EXPECT_EQ(defaults->stringForKey(key), c.asString);
        }
    }
}

TEST_F(UserDefaultsTest, MissingKeysGiveZeroValues)
{
    auto defaults = open();
    EXPECT_FALSE(defaults->boolForKey("missing"));
    EXPECT_EQ(defaults->integerForKey("missing"), 0);
    EXPECT_EQ(defaults->doubleForKey("missing"), 0.0);
    // isNull() is stricter than isEmpty(): an empty string that is not null would fail here.
    EXPECT_TRUE(defaults->stringForKey("missing").isNull());
    EXPECT_TRUE(defaults->urlForKey("missing").isEmpty());
}

TEST_F(UserDefaultsTest, UrlsAndPathsAreStoredPlainly)
{
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/someone/My Pictures"));
    const QUrl site(QStringLiteral("https://example.org/support?topic=export"));
    {
        auto writer = open();
        writer->setURL(folder, "VTImportPath");
        writer->setURL(site, "VTSupport");
        writer->setObject(QStringLiteral("~/Pictures"), "VTSavePath");
        writer->setObject(QStringLiteral("not a url"), "VTBroken");
        ASSERT_TRUE(writer->synchronize());
    }
    auto defaults = open();
    // A local file URL is kept as its bare path, without the scheme, and urlForKey() builds the
    // same URL from it again.
    EXPECT_EQ(defaults->stringForKey("VTImportPath"), QStringLiteral("/home/someone/My Pictures"));
    EXPECT_EQ(defaults->urlForKey("VTImportPath"), folder);
    EXPECT_EQ(defaults->urlForKey("VTSupport"), site);
    // The path was stored with its tilde, and urlForKey() returns it with the home directory in
    // place.
    EXPECT_EQ(defaults->urlForKey("VTSavePath"), QUrl::fromLocalFile(QDir::homePath() + "/Pictures"));
    EXPECT_TRUE(defaults->urlForKey("VTBroken").isEmpty());
}

TEST_F(UserDefaultsTest, ReadsFromAWorkerThreadWhileTheGuiThreadWrites)
{
    auto defaults = open();
    defaults->registerDefaults({{"VTOutputForRetina", true}, {"VTOutputForRetinaCompression", 35.0f}});

    std::atomic<bool> stop = false;
    QFuture<bool> reader = QtConcurrent::run([&] {
        bool allValid = true;
        while (!stop) {
            const float quality = defaults->floatForKey("VTOutputForRetinaCompression");
            // The writer stores 60 and then removes it, so a read must find either the stored 60
            // or the registered 35. Any other value, such as the 0 of a missing key, would mean it
            // saw a state between the two.
            allValid = allValid && (quality == 35.0f || quality == 60.0f);
            // The result is not used; the call is there to read this key while the other thread
            // rewrites it.
            defaults->boolForKey("VTOutputForRetina");
        }
        return allValid;
    });
    for (int i = 0; i < 2000; ++i) {
        defaults->setFloat(60.0f, "VTOutputForRetinaCompression");
        defaults->setBool(i % 2 == 0, "VTOutputForRetina");
        defaults->removeObject("VTOutputForRetinaCompression");
    }
    // Must come before result(), which blocks until the reader returns, and the reader loops until
    // it sees this flag. That wait also keeps the locals it captured by reference alive until it
    // is done.
    stop = true;
    EXPECT_TRUE(reader.result());
}

} // namespace
