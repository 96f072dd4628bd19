#pragma once

// What the document data and document file tests share: the fixture themes, a document double
// that writes down what the file reader and the scale slider ask of it, and small galleries.

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTUndoManager.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

namespace VTTest {

inline const QString TestThemeId = QStringLiteral("app.vistrel.tests.theme");
inline const QString NoThumbnailsThemeId = QStringLiteral("app.vistrel.tests.theme.nothumbnails");

// The fixture theme bundles, loaded once for the whole program.
inline const VTPlugInManager &testThemes()
{
    static VTPlugInManager manager(QStringList{QStringLiteral(VISTREL_TEST_BUNDLES_DIR "/ThemePlugIns")});
    return manager;
}

class RecordingDocument : public VTDocument
{
public:
    RecordingDocument() { setUndoManager(&undo); }

    bool areVistrelPreviewUpdatesEnabled() const override { return previewUpdatesEnabled; }
    void disableVistrelPreviewUpdates() override
    {
        previewUpdatesEnabled = false;
        calls << QStringLiteral("disable");
    }
    void enableVistrelPreviewUpdates() override
    {
        previewUpdatesEnabled = true;
        calls << QStringLiteral("enable");
    }
    void cleanupDocument() override { calls << (isReverting() ? QStringLiteral("cleanup reverting") : QStringLiteral("cleanup")); }
    void prepareDocument() override { calls << (isReverting() ? QStringLiteral("prepare reverting") : QStringLiteral("prepare")); }
    void updatePreviewFromCurrentTheme() override { calls << QStringLiteral("updatePreview"); }
    void setDocumentEdited(bool edited) override { calls << (edited ? QStringLiteral("edited") : QStringLiteral("saved")); }

    VTUndoManager undo;
    bool previewUpdatesEnabled = true;
    QStringList calls;
};

inline QString writePng(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    image.save(path, "PNG");
    return path;
}

// A collection of images whose files are in `folder`, with texts that need care when stored
// and framings that differ from the defaults and between thumbnail and large image.
inline std::shared_ptr<VTImageCollection> sampleCollection(const QString &folder)
{
    auto collection = VTImageCollection::create();
    VTImageCollection::Images images{
        VTImage::createWithFilePath(writePng(folder + QStringLiteral("/one.png")), QStringLiteral("Zürich <b>&amp;</b> \"café\""),
                                    QStringLiteral("Line one\nline two — ☃"), QStringLiteral("https://example.org/?a=1&b=<2>"),
                                    {1.25, {10.5, -3.25}, 90, {120, 80}}, {2.5, {-7, 4.5}, 270, {300, 200}}),
        VTImage::createWithFilePath(writePng(folder + QStringLiteral("/two ü.png")), QStringLiteral("日本語のタイトル"),
                                    QString(), QString(), {3.0, {0.125, 0.5}, 180, {50, 60}},
                                    {1.75, {1, 2}, 90, {10, 20}}),
        VTImage::createWithFilePath(writePng(folder + QStringLiteral("/three.png")), QString(), QStringLiteral("</script>"),
                                    QString(), {1.5, {-1, -1}, 270, {400, 300}}, {4.0, {3, 3}, 180, {100, 100}}),
    };
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    return collection;
}

} // namespace VTTest
