// The recovery copy is written in the background while the user goes on: it holds the gallery
// as it was when it was taken, the newest copy asked for is the one that stays, and a document
// saved, closed, quit or undone back to its saved state while its copy is being written leaves no
// copy behind.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTIndexSet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace VTAppTest;

namespace {

// Large enough that turning it into bytes takes a while.
constexpr int GallerySize = 300;

class RecoveryCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { openLargeGallery(); }
    void openLargeGallery()
    {
        QDir(VTAppDocument::recoveryFolder()).removeRecursively();
        QStringList titles;
        for (int i = 0; i < GallerySize; ++i)
            titles << QStringLiteral("Photo %1").arg(i);
        const QUrl gallery = makeGalleryFile(folder.filePath(QStringLiteral("Large.vistrel")), photos, titles);
        ASSERT_FALSE(gallery.isEmpty());
        document = VTDocumentController::shared().openDocument(gallery);
        ASSERT_TRUE(document);
    }
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }

    void setEveryTitle(const QString &title)
    {
        const std::shared_ptr<VTImageCollection> images = document->documentData()->imageCollection();
        for (quint64 i = 0; i < images->imageCount(); ++i)
            images->imageAtIndex(i)->setTitle(title);
    }

    bool waitForTheCopy()
    {
        return VTTest::waitUntil([this] { return !document->isWritingRecoveryCopy(); }, 30000);
    }

    // The titles the copy at `path` holds, each once.
    static QSet<QString> titlesInCopy(const QString &path, qsizetype *count)
    {
        std::unique_ptr<VTAppDocument> copy = VTAppDocument::createFromURL(QUrl::fromLocalFile(path), nullptr);
        if (!copy)
            return {};
        const std::shared_ptr<VTImageCollection> images = copy->documentData()->imageCollection();
        *count = images->imageCount();
        QSet<QString> titles;
        for (quint64 i = 0; i < images->imageCount(); ++i)
            titles.insert(images->imageAtIndex(i)->title());
        return titles;
    }

    static QStringList filesInRecoveryFolder()
    {
        return QDir(VTAppDocument::recoveryFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir folder;
    PhotoFolder photos;
    VTAppDocument *document = nullptr;
};

TEST_F(RecoveryCopyTest, HoldsTheGalleryAsItWasTakenAndTheNewestCopyStays)
{
    setEveryTitle(QStringLiteral("Taken"));
    ASSERT_TRUE(document->writeRecoveryCopy());
    EXPECT_TRUE(document->isWritingRecoveryCopy()) << "the window waited for the whole copy";
    // The user goes on while it is written: none of this may reach it.
    setEveryTitle(QStringLiteral("Edited meanwhile"));
    document->documentData()->imageCollection()->removeImages(VTIndexSet::range(0, 10));
    ASSERT_TRUE(waitForTheCopy());
    qsizetype count = 0;
    EXPECT_EQ(titlesInCopy(document->recoveryPath(), &count), QSet<QString>{QStringLiteral("Taken")});
    EXPECT_EQ(count, qsizetype(GallerySize));

    // Copies asked for one after another while the first is written: the last state is what stays,
    // whole, never an older one written after it.
    for (const QString &title : {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
        setEveryTitle(title);
        ASSERT_TRUE(document->writeRecoveryCopy());
    }
    ASSERT_TRUE(waitForTheCopy());
    EXPECT_EQ(titlesInCopy(document->recoveryPath(), &count), QSet<QString>{QStringLiteral("Third")});
    EXPECT_EQ(count, qsizetype(GallerySize - 10));
    // One copy, with its lock and its note; no other copy, no temporary file.
    const QString copy = QFileInfo(document->recoveryPath()).fileName();
    const QStringList files = filesInRecoveryFolder();
    EXPECT_EQ(QSet<QString>(files.cbegin(), files.cend()),
              (QSet<QString>{copy, copy + QStringLiteral(".lock"), copy + QStringLiteral(".origin")}))
        << files.join(u' ').toStdString();
    EXPECT_TRUE(document->isDocumentEdited()) << "a recovery copy is not a save";
}

TEST_F(RecoveryCopyTest, SavingClosingQuittingOrUndoingWhileTheCopyIsWrittenLeavesNoCopy)
{
    struct Case {
        const char *name;
        std::function<void(VTAppDocument *)> giveUp;
    };
    const Case cases[] = {
        {"saving", [](VTAppDocument *document) { ASSERT_TRUE(document->save()); }},
        {"closing the window without saving",
         [](VTAppDocument *document) {
             answerNextMessageBox(QMessageBox::Discard);
             document->window()->close();
         }},
        {"quitting", [](VTAppDocument *) { VTDocumentController::shared().discardAllDocuments(); }},
        {"undoing back to the saved state",
         [](VTAppDocument *document) {
             pressKey(document->window(), Qt::Key_Z, Qt::ControlModifier);
             ASSERT_FALSE(document->isDocumentEdited());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!document)
            openLargeGallery();
        document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QString::fromLatin1(c.name));
        ASSERT_TRUE(document->writeRecoveryCopy());
        ASSERT_TRUE(document->isWritingRecoveryCopy());
        const QPointer<VTAppDocument> guarded(document);
        c.giveUp(document);
        // A copy left behind would be reopened after a crash as unsaved work: none right away,
        // and none once every write has ended.
        EXPECT_TRUE(filesInRecoveryFolder().isEmpty()) << filesInRecoveryFolder().join(u' ').toStdString();
        VTDocumentController::shared().discardAllDocuments();
        ASSERT_TRUE(VTTest::waitUntil([&] { return !guarded; }));
        EXPECT_TRUE(filesInRecoveryFolder().isEmpty()) << filesInRecoveryFolder().join(u' ').toStdString();
        document = nullptr;
    }
}

} // namespace
