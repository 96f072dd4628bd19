#include "platform/VTFileNameRules.h"

#include "themehost/ScratchDisks.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Unit = VTFileNameRules::Unit;

const QString Go = QStringLiteral("\u8A9E");                       // 語: 3 bytes, 1 unit
const QString Face = QStringLiteral("\U0001F600");                 // 😀: 4 bytes, 2 units (a surrogate pair)
const QString Accented = QStringLiteral("e\u0301");                // é as a letter and its accent
const QString Family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one character, 8 units

QString times(const QString &text, int count)
{
    return text.repeated(count);
}

} // namespace

// A name is measured as its disk counts, and cut only where a reader sees a new character.
TEST(FileNameRules, MeasuresInTheDisksUnitsAndCutsBetweenWholeCharacters)
{
    const VTFileNameRules bytes(255, Unit::Bytes);
    const VTFileNameRules units(255, Unit::Utf16Units);
    EXPECT_EQ(bytes.lengthOf(times(Go, 84)), 252);
    EXPECT_EQ(units.lengthOf(times(Go, 84)), 84);
    EXPECT_EQ(bytes.lengthOf(Face + QStringLiteral("é")), 6);
    EXPECT_EQ(units.lengthOf(Face + QStringLiteral("é")), 3);
    EXPECT_TRUE(units.fits(times(Go, 255)));
    EXPECT_FALSE(units.fits(times(Go, 256)));
    EXPECT_FALSE(bytes.fits(times(Go, 86)));

    struct Case
    {
        const char *what;
        VTFileNameRules rules;
        QString text;
        qsizetype room;
        QString expected;
    };
    const Case cases[] = {
        {"fits whole", bytes, times(Go, 3), 9, times(Go, 3)},
        {"never inside a UTF-8 sequence", bytes, times(Go, 3), 8, times(Go, 2)},
        {"never inside a surrogate pair", units, times(Face, 2), 3, Face},
        {"never between a letter and its accent", units, times(Accented, 2), 3, Accented},
        {"a joined sequence is one character", units, Family + QStringLiteral("x"), 7, QString()},
        {"no room", bytes, QStringLiteral("abc"), 0, QString()},
        {"Latin in bytes", bytes, QStringLiteral("Sommer 2020"), 6, QStringLiteral("Sommer")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.rules.startThatFits(c.text, c.room), c.expected) << c.what;

    // The ending stays whole; the stem gives way.
    EXPECT_EQ(VTFileNameRules(10, Unit::Bytes).fitted(times(Go, 3), QStringLiteral(".jpg")), times(Go, 2) + ".jpg");
    EXPECT_EQ(VTFileNameRules(5, Unit::Bytes).fitted(QStringLiteral("abc"), QStringLiteral(".jpeg")), ".jpeg");
}

// Linux's own disks count bytes; a FUSE disk that does not say what it is counts bytes too, until
// a folder of the job's own is tried; FAT and exFAT count UTF-16 units.
TEST(FileNameRules, AreReadFromTheDiskTheFolderIsOn)
{
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const VTFileNameRules ownDisk = VTFileNameRules::forFolder(local.path());
    EXPECT_EQ(ownDisk.unit(), Unit::Bytes);
    EXPECT_EQ(ownDisk.maximumLength(), 255);
    // A folder not made yet is on its nearest existing ancestor's disk.
    EXPECT_EQ(VTFileNameRules::forFolder(local.path() + "/not/yet/there"), ownDisk);
    EXPECT_EQ(VTFileNameRules::forOwnFolder(local.path()), ownDisk);
    EXPECT_TRUE(QDir(local.path()).isEmpty());

    ScratchDisks::ExFatStick exfat(local.path() + "/exfat", 16);
    if (exfat.mount()) {
        // exfat-fuse mounts a bare "fuseblk": only trying a name tells.
        EXPECT_EQ(VTFileNameRules::forFolder(exfat.path()), VTFileNameRules(255, Unit::Bytes));
        EXPECT_EQ(VTFileNameRules::forOwnFolder(exfat.path()), VTFileNameRules(255, Unit::Utf16Units));
        EXPECT_EQ(VTFileNameRules::forOwnFolder(exfat.path() + "/new folder"), VTFileNameRules(255, Unit::Utf16Units));
        EXPECT_TRUE(QDir(exfat.path()).isEmpty()) << "the name tried is removed again";
    } else {
        std::cout << "exFAT not tried: " << exfat.whyNot().toStdString() << '\n';
    }

    ScratchDisks::FatStick fat(local.path() + "/fat", 4096);
    if (fat.mount()) {
        // fusefat says what it is ("fuse.fusefat"): nothing needs trying.
        EXPECT_EQ(VTFileNameRules::forFolder(fat.path()), VTFileNameRules(255, Unit::Utf16Units));
    } else {
        std::cout << "FAT not tried: " << fat.whyNot().toStdString() << '\n';
    }
}
