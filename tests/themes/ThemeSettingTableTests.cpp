// Settings-table rules no delivered theme uses yet, on a small theme document made in the test:
// rows archived only while a switch is on, and rows without an archive key.

#include "platform/VTKeyedUnarchiver.h"
#include "themes/common/VTThemeDocument.h"

#include <gtest/gtest.h>

namespace {

enum Row : int { Captions, CaptionSize, Volatile };

const std::vector<VTThemeSetting> &table()
{
    using Type = VTThemeSetting::Type;
    static const std::vector<VTThemeSetting> rows = {
        {.property = "captions", .type = Type::Bool, .defaultValue = true, .archiveKey = "XXCaptionsKey"},
        {.property = "captionSize", .type = Type::Int32, .defaultValue = qint32(14), .archiveKey = "XXCaptionSizeKey",
         .archivedOnlyWhen = "captions"},
        // Kept while the document is open, never stored.
        {.property = "volatile", .type = Type::Integer, .defaultValue = qint64(5)},
    };
    return rows;
}

// A theme document with nothing but its table.
class TableDocument : public VTThemeDocument
{
public:
    TableDocument() { setDefaultDataValues(); }

    const std::vector<VTThemeSetting> &settingsTable() const override { return table(); }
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
        qint32 sizeAfterReading; // read into a document whose size is 50
    };
    for (const Case &c : {Case{true, true, 30}, Case{false, false, 50}}) {
        TableDocument saved;
        saved.setSettingValue(CaptionSize, qint32(30));
        saved.setSettingValue(Captions, c.captions);
        const QByteArray data = saved.data();
        VTKeyedUnarchiver unarchiver(data);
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
    read.setSettingValue(Volatile, qint64(7));
    ASSERT_TRUE(read.readFromData(saved.data()));
    EXPECT_EQ(read.settingValue(Volatile), QVariant(qint64(7)));
    // Copies carry it all the same: an export sees what the user set.
    EXPECT_EQ(std::static_pointer_cast<VTThemeDocument>(saved.copy())->settingValue(Volatile), QVariant(qint64(9)));
}

} // namespace
