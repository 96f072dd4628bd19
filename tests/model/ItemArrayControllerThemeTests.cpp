// What the item array controller tells the theme when the gallery changes, with the array it
// builds itself from a real document data and real image files.

#include "DocumentFixtures.h"

#include "browser/RecordingThemeDocument.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTItemArrayController.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace VTTest;

namespace {

// Keeps the titles of the array each call brought, in order.
class ArrayRecordingTheme : public RecordingThemeDocument
{
public:
    void imagesAdded(const QVariantList &thumbnails) override { keep("added", thumbnails); }
    void imagesRemoved(const QVariantList &thumbnails) override { keep("removed", thumbnails); }
    void imagesMoved(const QVariantList &thumbnails) override { keep("moved", thumbnails); }

    QStringList arrays;

private:
    void keep(const QString &call, const QVariantList &thumbnails)
    {
        QStringList titles;
        for (const QVariant &info : thumbnails)
            titles << info.toMap().value(VTImageInfoTitleKey).toString();
        arrays << call + QLatin1Char(' ') + titles.join(u',');
    }
};

} // namespace

TEST(VTItemArrayController, TellsTheThemeWithTheGallerysThumbnailArray)
{
    QTemporaryDir folder;
    VTImageCollection::Images images;
    for (const char *title : {"A", "B", "C"})
        images << VTImage::createWithFilePath(writePng(folder.filePath(QString::fromLatin1(title) + ".png")),
                                              QString::fromLatin1(title));
    images << VTImage::createWithFilePath(folder.filePath("missing.png"), QStringLiteral("Missing"));
    auto collection = VTImageCollection::create();
    collection->insertImages(images.mid(0, 2), VTIndexSet::range(0, 2), false);

    RecordingDocument document;
    VTError error;
    const auto data = VTDocumentData::create(collection, TestThemeId, &error, &testThemes());
    ASSERT_TRUE(data) << error.localizedDescription().toStdString();
    document.setDocumentData(data);
    ArrayRecordingTheme theme;
    const auto controller = VTItemArrayController::create();
    controller->setImageCollection(data->imageCollection(), [&] { return &theme; });

    // A file that is not there is not in the array; thumbnails come in gallery order.
    data->imageCollection()->insertImages(images.mid(2, 2), VTIndexSet::range(2, 2));
    data->imageCollection()->moveImages(VTIndexSet::range(2, 1), 0);
    data->imageCollection()->removeImages(VTIndexSet::range(1, 1));
    EXPECT_EQ(theme.arrays, QStringList({"added A,B,C", "moved C,A,B", "removed C,B"}));

    // Detached as the document does on closing: controller and collection hold each other.
    controller->setImageCollection(nullptr);
}
