/*
 * Checks how drag or clipboard data becomes a list of local file URLs, which URL lists pass the
 * entry test and which action an outside drag gets. The mime data is built in memory, while the
 * entry test looks at real paths in a temporary directory. An entry that cannot be used is dropped
 * without losing its neighbours.
 */
#include "browser/VTFileDropURLs.h"

#include "model/ImageFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMimeData>
#include <QTemporaryDir>

using VTTest::jpegWithOrientation;
using VTTest::writeFile;

TEST(FileDropURLs, ReadsLocalFilesFromURLsOrTheGnomeCopiedFilesForm)
{
    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))});
    EXPECT_EQ(VTFileURLsFromMimeData(&mixed), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/b.jpg"))});

    QMimeData gnome;
    // The first line names the operation and is not a file. Of the four lines after it, the web
    // link and the blank one are skipped, which leaves two files, with "%20" decoded to a space.
    gnome.setData(QStringLiteral("x-special/gnome-copied-files"),
                  "cut\nfile:///tmp/a%20b.jpg\nhttps://example.org/c.jpg\n\nfile:///tmp/d.png");
    EXPECT_TRUE(VTMimeDataHasFileURLs(&gnome));
    EXPECT_EQ(VTFileURLsFromMimeData(&gnome),
              (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/d.png"))}));

    // Stray bytes from another program: "%00" decodes to a NUL, which no path holds.
    QMimeData nul;
    nul.setData(QStringLiteral("text/uri-list"), "file:///tmp/a%00b.jpg\r\nfile:///tmp/c.jpg\r\n");
    EXPECT_EQ(VTFileURLsFromMimeData(&nul), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/c.jpg"))});
    QMimeData gnomeNul;
    gnomeNul.setData(QStringLiteral("x-special/gnome-copied-files"), "copy\nfile:///tmp/a%00b.jpg");
    EXPECT_TRUE(VTFileURLsFromMimeData(&gnomeNul).isEmpty());

    QMimeData webOnly;
    webOnly.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    EXPECT_TRUE(VTFileURLsFromMimeData(&webOnly).isEmpty());
    QMimeData text;
    // Plain text that spells a file URL does not count as a file.
    text.setText(QStringLiteral("file:///tmp/a.jpg"));
    EXPECT_FALSE(VTMimeDataHasFileURLs(&text));
    EXPECT_TRUE(VTFileURLsFromMimeData(nullptr).isEmpty());
}

TEST(FileDropURLs, EntryTestTakesOneImageOrFolderAndAnyTwoOrMore)
{
    QTemporaryDir dir;
    const QUrl image = QUrl::fromLocalFile(writeFile(dir.filePath(QStringLiteral("a.jpg")), jpegWithOrientation(QSize(8, 8), 1)));
    const QUrl notes = QUrl::fromLocalFile(writeFile(dir.filePath(QStringLiteral("notes.txt")), QByteArray("hello")));
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    // This file is never created, so the image suffix alone must not make it pass.
    const QUrl gone = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.jpg")));

    // The same text file fails alone and passes when listed twice, so passing does not promise
    // that anything can be inserted.
    const struct {
        QList<QUrl> urls;
        bool passes;
    } cases[] = {
        {{}, false},
        {{image}, true},
        {{folder}, true},
        {{notes}, false},
        {{gone}, false},
        {{notes, notes}, true},
    };
    // value(0) gives an empty URL for the case with no URLs, where first() would be out of range.
    for (const auto &c : cases)
        EXPECT_EQ(VTFileURLsPassEntryTest(c.urls), c.passes) << c.urls.value(0).toString().toStdString();
}

TEST(FileDropURLs, OutsideDragsAreOnlyEverCopied)
{
    EXPECT_EQ(VTDropActionForOutsideDrag(Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    // After a move the source may remove its originals, so a drag that offers no copy is refused.
    EXPECT_EQ(VTDropActionForOutsideDrag(Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(VTDropActionForOutsideDrag(Qt::LinkAction), Qt::IgnoreAction);
}
