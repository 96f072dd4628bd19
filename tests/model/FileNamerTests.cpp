#include "model/VTFileNamer.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Unit = VTFileNameRules::Unit;

const QString Go = QStringLiteral("\u8A9E"); // 語: 3 bytes, 1 UTF-16 unit

QString times(const QString &text, int count)
{
    return text.repeated(count);
}

QString a(int count)
{
    return QString(count, QLatin1Char('a'));
}

} // namespace

// The copies of one folder, named one after another as Save Archive names them: each fits the
// disk in its own units, keeps its extension and number, and is a file of its own even where the
// disk ignores case.
TEST(FileNamer, NamesFitTheDiskKeepTheirNumberAndExtensionAndStayApart)
{
    const VTFileNameRules ext4(255, Unit::Bytes);
    const VTFileNameRules exfat(255, Unit::Utf16Units);
    // 253 bytes: legal on ext4.
    const QString cjk253 = times(Go, 83) + ".jpg";
    // 254 bytes: legal, but numbered it is not.
    const QString cjk254 = "x" + times(Go, 83) + ".jpg";
    struct Case
    {
        const char *what;
        VTFileNameRules rules;
        QStringList names;
        QStringList expected;
    };
    const Case cases[] = {
        {"a name that fits stays as it is", ext4, {cjk253}, {cjk253}},
        {"numbered, it is cut between characters", ext4, {cjk254, cjk254},
         {cjk254, "x" + times(Go, 82) + "_1.jpg"}},
        {"Latin numbered at the limit", ext4, {a(251) + ".jpg", a(251) + ".JPG"}, {a(251) + ".jpg", a(249) + "_1.JPG"}},
        {"equal once shortened", ext4, {a(260) + "x.jpg", a(260) + "y.jpg"}, {a(251) + ".jpg", a(249) + "_1.jpg"}},
        {"equal once cleaned", ext4, {"12:30.jpg", "12|30.jpg", "12_30.JPG"}, {"12_30.jpg", "12_30_1.jpg", "12_30_2.JPG"}},
        {"case twins", ext4, {"Photo.jpg", "photo.jpg", "PHOTO.JPG"}, {"Photo.jpg", "photo_1.jpg", "PHOTO_2.JPG"}},
        {"a cut that ends in a space is cleaned", ext4, {a(254) + " tail"}, {a(254) + "_"}},
        {"an extension too long to keep goes, the number stays", ext4, {"p." + a(300), "p." + a(300)},
         {"p." + a(253), "p." + a(251) + "_1"}},
        {"exFAT counts characters, not bytes", exfat, {cjk254, cjk254}, {cjk254, "x" + times(Go, 83) + "_1.jpg"}},
        {"exFAT's own limit", exfat, {times(Go, 300) + ".jpg"}, {times(Go, 251) + ".jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VTFileNamer namer(c.rules);
        QStringList named;
        for (const QString &name : c.names) {
            named << namer.takeFileName(name);
            EXPECT_TRUE(c.rules.fits(named.last())) << named.last().size();
        }
        EXPECT_EQ(named, c.expected);
    }
}

// The export's names: the suffix and the number stay after the cut stem.
TEST(FileNamer, AnExportsImageNamesKeepTheirSuffixAndNumber)
{
    VTFileNamer namer(VTFileNameRules(255, Unit::Bytes));
    const QString base = "vistid_" + times(Go, 84) + "a"; // a photo named with 253 bytes
    const QString thumb = "vistid_" + times(Go, 79) + "_thumb.jpg";
    EXPECT_EQ(namer.take(base, "_thumb", "jpg", QString()), thumb);
    EXPECT_EQ(namer.take(base, QString(), "jpg", QString()), "vistid_" + times(Go, 81) + ".jpg");
    // The same photo name from another folder.
    EXPECT_EQ(namer.take(base, "_thumb", "jpg", QString()), "vistid_" + times(Go, 79) + "_thumb1.jpg");
    EXPECT_EQ(namer.take(base, QString(), "jpg", QString()), "vistid_" + times(Go, 81) + "1.jpg");

    // A camera's series whose own numbers are cut off: one name, numbered in turn, each number's
    // name a file of its own (the large images' numbers end where other photos' names might).
    VTFileNamer series(VTFileNameRules(255, Unit::Bytes));
    QStringList thumbs;
    QSet<QString> larges;
    for (int i = 1; i <= 120; ++i) {
        const QString stem = "vistid_" + times(Go, 80) + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        thumbs << series.take(stem, "_thumb", "jpg", QString());
        larges.insert(series.take(stem, QString(), "jpg", QString()));
    }
    EXPECT_EQ(thumbs.first(), "vistid_" + times(Go, 79) + "_thumb.jpg");
    EXPECT_EQ(thumbs.at(1), "vistid_" + times(Go, 79) + "_thumb1.jpg");
    EXPECT_EQ(thumbs.last(), "vistid_" + times(Go, 78) + "_thumb119.jpg");
    EXPECT_EQ(QSet<QString>(thumbs.begin(), thumbs.end()).size(), 120);
    EXPECT_EQ(larges.size(), 120);

    // A name the folder holds already is taken, ignoring case.
    VTFileNamer archive;
    archive.reserve("images");
    EXPECT_EQ(archive.takeFileName("IMAGES"), "IMAGES_1");
}
