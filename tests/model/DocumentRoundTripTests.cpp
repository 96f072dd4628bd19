// Galleries made from seeds are saved by the document writer and read back the same: texts of every
// script and length, links, framings, photos there and gone, the document's settings. A sample of
// small and mid-sized galleries runs here; the largest run in the document benchmark
// (vistrel-bench-document --generated SEED).
//
// A new base seed every run; a failure prints its gallery's seed and the command that replays it:
//   VISTREL_ROUNDTRIP_SEED=<seed> VISTREL_ROUNDTRIP_GALLERIES=1 build/bin/model_tests --gtest_filter='DocumentRoundTrip.*'
// VISTREL_ROUNDTRIP_LARGEST raises the largest gallery of the sample (3,000 photos).

#include "DocumentFixtures.h"

#include "model/VTDocumentFile.h"
#include "platform/VTError.h"
#include "support/GalleryGenerator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>

using namespace VTTest;

namespace {

quint64 fromEnvironment(const char *name, quint64 otherwise)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : otherwise;
}

} // namespace

TEST(DocumentRoundTrip, GeneratedGalleriesReadBackAsTheyWereSaved)
{
    const quint64 base = fromEnvironment("VISTREL_ROUNDTRIP_SEED", std::random_device()() % 1'000'000'000);
    const int galleries = int(fromEnvironment("VISTREL_ROUNDTRIP_GALLERIES", 16));
    const int largest = int(fromEnvironment("VISTREL_ROUNDTRIP_LARGEST", 3000));
    QTemporaryDir folder;
    const VTDocumentFile file(&testThemes());
    for (int g = 0; g < galleries; ++g) {
        const quint64 seed = base + quint64(g);
        SCOPED_TRACE(QStringLiteral("gallery seed %1; replay: VISTREL_ROUNDTRIP_SEED=%1 VISTREL_ROUNDTRIP_GALLERIES=1 "
                                    "VISTREL_ROUNDTRIP_LARGEST=%2 build/bin/model_tests "
                                    "--gtest_filter='DocumentRoundTrip.*'")
                         .arg(seed)
                         .arg(largest)
                         .toStdString());
        GalleryGenerator generator(seed, folder.filePath(QStringLiteral("photos")));
        const int count = generator.imageCount(largest);
        VTError error;
        RecordingDocument writing;
        const std::shared_ptr<VTDocumentData> written = generator.gallery(count, TestThemeId, &testThemes(), &error);
        ASSERT_TRUE(written) << error.localizedDescription().toStdString();
        writing.setDocumentData(written);
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gallery %1.vistrel").arg(g)));
        ASSERT_TRUE(file.writeToURL(writing, url, VTSaveOperation::SaveAs, &error))
            << error.localizedDescription().toStdString() << " "
            << error.userInfo().value(VTError::LocalizedFailureReasonKey).toString().toStdString();

        RecordingDocument reading;
        ASSERT_TRUE(file.readFromURL(reading, url, &error))
            << error.localizedDescription().toStdString() << " "
            << error.userInfo().value(VTError::LocalizedFailureReasonKey).toString().toStdString();
        const QString difference = firstDifference(*reading.documentData(), *written);
        EXPECT_TRUE(difference.isEmpty()) << count << " images; " << difference.toStdString();
    }
}
