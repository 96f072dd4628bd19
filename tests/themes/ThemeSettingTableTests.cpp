// Settings-table rules no delivered theme uses yet, on a small theme document made in the test:
// rows archived only while a switch is on, rows without an archive key, and size rows.

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themes/common/VTThemeDocument.h"
#include "themes/common/VTThemeViewController.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Exercises the settings-table handling of the theme document base class through a five-row table
// and a document whose other overrides are empty. The enumerators are row indices, so their order
// has to match the rows in table(): Frame is 3 and must stay the fourth entry. Most tests set or
// hand-encode values, turn them into archive bytes, read those into a second document with
// readFromData() and compare. That second document often starts from a value that is neither the
// default nor the archived one, which shows whether reading replaced it, left it alone or reset
// it. The panel test builds sections from the same table instead.
enum Row : int { Captions, CaptionSize, Volatile, Frame, Margin };

// The vector is a function-local static, so the reference that settingsTable() hands out stays
// valid for as long as the tests run, and each TableDocument shares the same rows.
const std::vector<VTThemeSetting> &table()
{
    using Type = VTThemeSetting::Type;
    static const std::vector<VTThemeSetting> rows = {
        {.property = "captions", .type = Type::Bool, .defaultValue = true, .archiveKey = "XXCaptionsKey"},
        {.property = "captionSize", .type = Type::Int32, .defaultValue = qint32(14), .archiveKey = "XXCaptionSizeKey",
         .archivedOnlyWhen = "captions"},
        // Kept while the document is open, never stored.
        {.property = "volatile", .type = Type::Integer, .defaultValue = qint64(5)},
        {.property = "frame", .type = Type::Size, .defaultValue = QSizeF(6, 4), .archiveKey = "XXFrameKey", .panel = 0},
        {.property = "margin", .type = Type::Integer, .defaultValue = qint64(3), .archiveKey = "XXMarginKey"},
    };
    return rows;
}

// A theme document with nothing but its table.
class TableDocument : public VTThemeDocument
{
public:
    // Defaults are set from this constructor because virtual calls reach the overrides of this
    // class only once the base part is built; during the base constructor settingsTable() would
    // not resolve to the table above.
    TableDocument() { setDefaultDataValues(); }

    const std::vector<VTThemeSetting> &settingsTable() const override { return table(); }
    // The tests that build an archive by hand write the same "XXVersionKey", so the two spellings
    // have to change together.
    ArchiveFormat archiveFormat() const override { return {QStringLiteral("XXVersionKey"), QStringLiteral("XXRevisionKey")}; }

    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override { return {}; }
    void checkboxCreated(QObject *, quint64) override {}
    void checkboxChangedState(bool, quint64) override {}
    QString previewHTMLWithThumbnails(const QVariantList &, const QVariantList &, bool) override { return {}; }
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    void previewLoadedAsVisible(bool) override {}
    void thumbsDidPropertyChange(const QVariantList &) override {}
    void imagesDidPropertyChange(const QVariantList &) override {}
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &) override { return {}; }
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &) override { return {}; }
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override { return {}; }
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override { return {}; }
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override { return {}; }
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportBodyTags() override { return {}; }
    bool thumbAndImagePropertiesLinked() const override { return false; }

protected:
    // Gives a new document holding the defaults, not the settings of this one.
    std::shared_ptr<VTThemeDocument> makeDocument() const override { return std::make_shared<TableDocument>(); }
    void settingDidChange(int) override {}
    void updateOpenLinksInNewWindow(bool) override {}
    void imageListChanged(const QVariantList &) override {}
};

TEST(ThemeSettingTable, ARowArchivedOnlyWhileItsSwitchIsOnKeepsItsValueOtherwise)
{
    struct Case
    {
        bool captions;
        bool sizeArchived;
        // 50 differs from both the default 14 and the saved 30, so the result tells the outcomes
        // apart: 30 was read, 50 was left alone, 14 would mean a reset.
        qint32 sizeAfterReading; // read into a document whose size is 50
    };
    for (const Case &c : {Case{true, true, 30}, Case{false, false, 50}}) {
        TableDocument saved;
        saved.setSettingValue(CaptionSize, qint32(30));
        saved.setSettingValue(Captions, c.captions);
        const QByteArray data = saved.data();
        VTKeyedUnarchiver unarchiver(data);
        // Looking into the archive itself separates a fault in writing from one in reading; the
        // document check further down could not tell them apart.
        EXPECT_EQ(unarchiver.containsValueForKey(QStringLiteral("XXCaptionSizeKey")), c.sizeArchived) << c.captions;
        if (c.sizeArchived) {
            EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("XXCaptionSizeKey")), 30);
        }

        TableDocument read;
        read.setSettingValue(CaptionSize, qint32(50));
        ASSERT_TRUE(read.readFromData(data));
        EXPECT_EQ(read.settingValue(Captions), QVariant(c.captions));
        EXPECT_EQ(read.settingValue(CaptionSize), QVariant(qint32(c.sizeAfterReading))) << c.captions;
    }
}

TEST(ThemeSettingTable, ARowWithoutAnArchiveKeyIsNeitherWrittenNorRead)
{
    TableDocument saved;
    saved.setSettingValue(Volatile, qint64(9));
    TableDocument read;
    // Three values are in play: 5 by default, 9 saved and 7 here. Ending at 7 rules out both a
    // read of the 9 and a reset to 5.
    read.setSettingValue(Volatile, qint64(7));
    ASSERT_TRUE(read.readFromData(saved.data()));
    EXPECT_EQ(read.settingValue(Volatile), QVariant(qint64(7)));
    // Copies carry it all the same: an export sees what the user set.
    EXPECT_EQ(std::static_pointer_cast<VTThemeDocument>(saved.copy())->settingValue(Volatile), QVariant(qint64(9)));
}

TEST(ThemeSettingTable, ASizeRowIsArchivedAsASizeAndCopied)
{
    TableDocument saved;
    EXPECT_EQ(saved.settingValue(Frame), QVariant(QSizeF(6, 4)));
    // The fractional width would show up any rounding to whole numbers on the way through the
    // archive or the copy.
    saved.setSettingValue(Frame, QSizeF(16.5, 9));
    const QByteArray data = saved.data();
    VTKeyedUnarchiver unarchiver(data);
    EXPECT_EQ(unarchiver.decodeSize(QStringLiteral("XXFrameKey")), QSizeF(16.5, 9));

    TableDocument read;
    ASSERT_TRUE(read.readFromData(data));
    EXPECT_EQ(read.settingValue(Frame), QVariant(QSizeF(16.5, 9)));
    // Writing the document again must give identical bytes, which covers the other rows as well as
    // the frame.
    EXPECT_EQ(read.data(), data);
    EXPECT_EQ(std::static_pointer_cast<VTThemeDocument>(saved.copy())->settingValue(Frame), QVariant(QSizeF(16.5, 9)));
}

// A size the archive holds that no setting can use reads as 0 x 0, as an odd float reads as 0.
TEST(ThemeSettingTable, ASizeRowReadsOddValuesAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each case encodes the frame key in its own way, or not at all. The two lambdas that capture
    // by reference use nan and infinity above, which outlive the array.
    const struct
    {
        const char *name;
        std::function<void(VTKeyedArchiver &)> write;
        QSizeF expected;
    } cases[] = {
        {"a size", [](VTKeyedArchiver &a) { a.encodeSize(QSizeF(3, 2), QStringLiteral("XXFrameKey")); }, QSizeF(3, 2)},
        {"0 x 0", [](VTKeyedArchiver &a) { a.encodeSize(QSizeF(0, 0), QStringLiteral("XXFrameKey")); }, QSizeF(0, 0)},
        {"no key", [](VTKeyedArchiver &) {}, QSizeF(0, 0)},
        {"NaN", [&](VTKeyedArchiver &a) { a.encodeSize(QSizeF(nan, 4), QStringLiteral("XXFrameKey")); }, QSizeF(0, 0)},
        {"infinite", [&](VTKeyedArchiver &a) { a.encodeSize(QSizeF(6, infinity), QStringLiteral("XXFrameKey")); },
         QSizeF(0, 0)},
        {"negative", [](VTKeyedArchiver &a) { a.encodeSize(QSizeF(-6, 4), QStringLiteral("XXFrameKey")); }, QSizeF(0, 0)},
        {"a number", [](VTKeyedArchiver &a) { a.encodeDouble(6, QStringLiteral("XXFrameKey")); }, QSizeF(0, 0)},
        {"text", [](VTKeyedArchiver &a) { a.encodeObject(QVariant(QStringLiteral("six by four")), QStringLiteral("XXFrameKey")); },
         QSizeF(0, 0)},
    };
    for (const auto &c : cases) {
        VTKeyedArchiver archiver;
        // Written for each case, so the "no key" archive lacks the frame but still has its
        // version.
        archiver.encodeInt32(1, QStringLiteral("XXVersionKey"));
        c.write(archiver);
        TableDocument read;
        // 7 x 5 is neither the default nor an expected result, so a read that skips the row fails
        // even for the 0 x 0 cases.
        read.setSettingValue(Frame, QSizeF(7, 5));
        ASSERT_TRUE(read.readFromData(archiver.finishEncoding())) << c.name;
        EXPECT_EQ(read.settingValue(Frame), QVariant(c.expected)) << c.name;
    }
}

// No control fits every size: the panel leaves a size row to its theme instead of failing.
TEST(ThemeSettingTable, APanelHasNoAutomaticControlForASizeRow)
{
    // Declared before the sections, which are given its address, so it is destroyed after them.
    TableDocument document;
    const auto sections = VTThemeViewController::createSections(&document, {{QStringLiteral("XXPanel"), 0,
                                                                             QStringLiteral("xx.title"),
                                                                             QStringLiteral("Panel"), false}});
    // An assertion rather than an expectation, since first() must not be called on an empty list.
    ASSERT_EQ(sections.size(), 1);
    auto *view = qobject_cast<QWidget *>(sections.first()->contentView());
    ASSERT_TRUE(view);
    // findChild() searches all descendants by object name, here the row's property name, so a
    // nested control called "frame" would be found as well.
    EXPECT_EQ(view->findChild<QWidget *>(QStringLiteral("frame")), nullptr);
}

} // namespace

TEST(ThemeSettingTable, AnIntegerRowReadsHugeValuesAtTheEdgeOf32Bits)
{
    // A damaged or hostile file: themes double and add these, which must not overflow.
    struct Case { qint64 stored; qint64 read; };
    // Values within 32 bits pass unchanged, negative ones included. Beyond that they stop at the
    // nearest edge: the huge positive one reads as 2147483647 and the smallest 64-bit one as
    // -2147483648.
    const Case cases[] = {
        {12, 12},
        {-40, -40},
        {7598814338431084661, std::numeric_limits<qint32>::max()},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint32>::min()},
    };
    for (const Case &c : cases) {
        VTKeyedArchiver archiver;
        archiver.encodeInt32(1, QStringLiteral("XXVersionKey"));
        archiver.encodeInt64(c.stored, QStringLiteral("XXMarginKey"));
        TableDocument read;
        ASSERT_TRUE(read.readFromData(archiver.finishEncoding())) << c.stored;
        // Only the range is narrowed; the setting is still compared as a qint64, the type of the
        // row's default.
        EXPECT_EQ(read.settingValue(Margin), QVariant(c.read)) << c.stored;
    }
}

