// Each running copy of the program keeps its own recovery copies: a copy started while another
// holds unsaved edits leaves that one's recovery copy alone, and a copy killed outright has its
// edits offered at the next start, under the name of the gallery they belong to. The other copies
// are real processes: this test program started again as a stand-in that edits a gallery and
// holds it, and the application itself.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/document/VTRecoveryCopy.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QLockFile>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <functional>

using namespace VTAppTest;

namespace {

const QString RunningCopyTest = QStringLiteral("RecoveryCopyOwnership.DISABLED_RunningCopyHoldingItsEdits");

// The process that holds a recovery copy, by the lock beside it: 0 when none does.
qint64 holderOf(const QString &copy)
{
    qint64 pid = 0;
    QLockFile(copy + QStringLiteral(".lock")).getLockInfo(&pid, nullptr, nullptr);
    return pid;
}

// Ends `process` as kill -9 does, and waits until the system has taken it away: until then its
// process id still names a process.
void endAsKilled(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(30000);
}

// Another running copy of the program, played by this test program started again (the test
// below that only runs so): it opens a gallery, or makes a new one, edits it, writes its recovery
// copy and holds the unsaved edits until it is killed. It shares this program's folders, as two
// copies of the application share the user's.
class RunningCopy
{
public:
    ~RunningCopy() { endAsKilled(m_process); }

    // `gallery` empty: a new gallery, into which `photo` is imported; otherwise the gallery's first
    // photo is given `title`.
    bool start(const QString &gallery, const QString &title, const QString &photo = QString())
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VISTREL_RUNNING_COPY_GALLERY"), gallery);
        environment.insert(QStringLiteral("VISTREL_RUNNING_COPY_TITLE"), title);
        environment.insert(QStringLiteral("VISTREL_RUNNING_COPY_PHOTO"), photo);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + RunningCopyTest,
                         QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!m_process.waitForStarted())
            return false;
        const QByteArray prefix = "recovery copy: ";
        QByteArray output;
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            output += m_process.readAllStandardOutput();
            const qsizetype at = output.indexOf(prefix);
            const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
            if (end > at) {
                m_copy = QString::fromLocal8Bit(output.mid(at + prefix.size(), end - at - prefix.size()));
                return QFile::exists(m_copy);
            }
        }
        ADD_FAILURE() << "the running copy wrote no recovery copy: " << output.toStdString();
        return false;
    }
    QString recoveryCopy() const { return m_copy; }
    qint64 pid() const { return m_process.processId(); }
    void killHard() { endAsKilled(m_process); }

private:
    QProcess m_process;
    QString m_copy;
};

// Run only as a RunningCopy.
TEST(RecoveryCopyOwnership, DISABLED_RunningCopyHoldingItsEdits)
{
    VTDocumentController &controller = VTDocumentController::shared();
    const QString gallery = qEnvironmentVariable("VISTREL_RUNNING_COPY_GALLERY");
    VTAppDocument *document =
        gallery.isEmpty() ? controller.newDocument() : controller.openDocument(QUrl::fromLocalFile(gallery));
    ASSERT_TRUE(document);
    if (gallery.isEmpty()) {
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(qEnvironmentVariable("VISTREL_RUNNING_COPY_PHOTO"))}),
                  1);
    } else {
        document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(
            qEnvironmentVariable("VISTREL_RUNNING_COPY_TITLE"));
    }
    ASSERT_TRUE(VTTest::waitUntil([&] { return document->isDocumentEdited(); }));
    ASSERT_TRUE(document->writeRecoveryCopy());
    ASSERT_TRUE(VTTest::waitUntil([&] { return !document->isWritingRecoveryCopy(); }, 30000));
    std::printf("recovery copy: %s\n", qPrintable(document->recoveryPath()));
    std::fflush(stdout);
    // Holds the edits, unsaved, until it is killed.
    QTest::qWait(300000);
}

// The application itself, started as a user starts it. Each program names its folders after
// itself, so the application's recovery folder is made to be this program's.
class Application
{
public:
    ~Application() { endAsKilled(m_process); }
    bool start()
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        const QString recovery = QDir(data).filePath(QStringLiteral("Vistrel/Vistrel/Recovery"));
        QDir().mkpath(VTAppDocument::recoveryFolder());
        QDir().mkpath(QFileInfo(recovery).path());
        if (!QFileInfo(recovery).isSymLink() && !QFile::link(VTAppDocument::recoveryFolder(), recovery))
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VISTREL_BUILD_DIR "/bin/vistrel"), {});
        return m_process.waitForStarted();
    }
    qint64 pid() const { return m_process.processId(); }
    void killHard() { endAsKilled(m_process); }

private:
    QProcess m_process;
};

class RecoveryCopyOwnershipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(VTAppDocument::recoveryFolder()).removeRecursively();
        tripPath = folder.filePath(QStringLiteral("Trip.vistrel"));
        ASSERT_FALSE(makeGalleryFile(tripPath, photos, {QStringLiteral("Beach"), QStringLiteral("Harbour")}).isEmpty());
    }
    void TearDown() override
    {
        VTDocumentController::shared().discardAllDocuments();
        QDir(VTAppDocument::recoveryFolder()).removeRecursively();
    }

    static QString shownTitle(const VTAppDocument *document)
    {
        return document->window() && document->window()->windowHandle() ? document->window()->windowHandle()->title()
                                                                         : QString();
    }

    QTemporaryDir folder;
    PhotoFolder photos;
    QString tripPath;
};

TEST_F(RecoveryCopyOwnershipTest, ASecondCopyLeavesARunningCopysEditsAloneAndAfterAKillTheNextStartOffersThem)
{
    VTDocumentController &controller = VTDocumentController::shared();
    // A copy of the program killed with a new gallery unsaved: its recovery copy is abandoned.
    RunningCopy killed;
    ASSERT_TRUE(killed.start(QString(), QString(), photos.photo(5)));
    const QString abandoned = killed.recoveryCopy();
    killed.killHard();
    // A copy of the program that runs on with its edits of Trip unsaved.
    RunningCopy running;
    ASSERT_TRUE(running.start(tripPath, QStringLiteral("Sunset")));
    const QString held = running.recoveryCopy();
    EXPECT_EQ(holderOf(held), running.pid());

    // The application started now takes the abandoned copy and leaves the held one alone.
    Application first;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(VTTest::waitUntil([&] { return holderOf(abandoned) == first.pid(); }, 60000))
        << "the application did not take the abandoned copy";
    QTest::qWait(500);
    EXPECT_EQ(holderOf(held), running.pid());
    EXPECT_TRUE(QFile::exists(held));

    // So does this program started as a user starts it: neither copy is offered while another
    // copy of the program holds it, and closing its window takes neither with it.
    ASSERT_TRUE(startApplication({}, true));
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_FALSE(shownTitle(controller.documents().first()).contains(QStringLiteral("Recovered")));
    controller.discardAllDocuments();
    EXPECT_TRUE(QFile::exists(held));
    EXPECT_TRUE(QFile::exists(abandoned));

    // Both killed: the next start takes both copies, a recovered one held for as long as it is
    // open, and after that one is killed too, both are offered again, each under its gallery's name.
    running.killHard();
    first.killHard();
    Application second;
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(VTTest::waitUntil(
        [&] { return holderOf(held) == second.pid() && holderOf(abandoned) == second.pid(); }, 60000));
    ASSERT_TRUE(startApplication({}, true));
    EXPECT_EQ(controller.documents().size(), 1) << "a copy held by the application was offered";
    controller.discardAllDocuments();
    second.killHard();

    ASSERT_TRUE(startApplication({}, true));
    QMap<QString, VTAppDocument *> byTitle;
    for (VTAppDocument *document : controller.documents())
        byTitle.insert(shownTitle(document), document);
    ASSERT_EQ(byTitle.keys(), (QStringList{QStringLiteral("Trip (Recovered)*"), QStringLiteral("Untitled (Recovered)*")}));
    const std::shared_ptr<VTImageCollection> trip =
        byTitle.value(QStringLiteral("Trip (Recovered)*"))->documentData()->imageCollection();
    ASSERT_EQ(trip->imageCount(), 2u);
    EXPECT_EQ(trip->imageAtIndex(0)->title(), QStringLiteral("Sunset"));
    EXPECT_EQ(imageFileNames(*byTitle.value(QStringLiteral("Untitled (Recovered)*"))),
              QStringList{QFileInfo(photos.photo(5)).fileName()});
    for (VTAppDocument *document : controller.documents())
        EXPECT_EQ(holderOf(document->recoveryPath()), QCoreApplication::applicationPid());
}

// A gallery brought back after a crash, in its window: the title says whose edits it holds, Save
// offers the gallery's own file (Return replaces it, after the usual question) or any other place,
// and closing it asks about the changes as for any edited gallery.
TEST_F(RecoveryCopyOwnershipTest, ARecoveredGallerySaysWhatItIsAndSavesOverItsFileWhenTheUserAgrees)
{
    RunningCopy killed;
    ASSERT_TRUE(killed.start(tripPath, QStringLiteral("Sunset")));
    killed.killHard();
    // What the crash left, restored before each case.
    QTemporaryDir left;
    const QDir recovery(VTAppDocument::recoveryFolder());
    for (const QString &name : recovery.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.endsWith(QStringLiteral(".lock")))
            ASSERT_TRUE(QFile::copy(recovery.filePath(name), QDir(left.path()).filePath(name)));
    }

    enum Command { Save, Close };
    struct Case {
        const char *name;
        Command command;        // Ctrl+S, Return in its dialog (Escape if it is still up); or Close's keys
        QList<int> answers;     // to the message boxes, in turn
        const char *question;   // a fragment of the first box's text
        bool saved;             // Trip.vistrel now holds the recovered edits
        const char *titleAfter; // nullptr: the window has gone
    };
    const Case cases[] = {
        {"Save, Return, Replace", Save, {QMessageBox::Yes}, "already exists", true, "Trip"},
        {"Save, Return, No, Escape", Save, {QMessageBox::No}, "already exists", false, "Trip (Recovered)*"},
        {"Close, Don't Save", Close, {QMessageBox::Discard}, "\u201cTrip (Recovered)\u201d", false, nullptr},
        {"Close, Cancel", Close, {QMessageBox::Cancel}, "\u201cTrip (Recovered)\u201d", false, "Trip (Recovered)*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(makeGalleryFile(tripPath, photos, {QStringLiteral("Beach"), QStringLiteral("Harbour")}).isEmpty());
        QDir(VTAppDocument::recoveryFolder()).removeRecursively();
        QDir().mkpath(recovery.path());
        for (const QString &name : QDir(left.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::copy(QDir(left.path()).filePath(name), recovery.filePath(name)));

        VTDocumentWindow *window = startApplication({}, true);
        ASSERT_TRUE(window);
        ASSERT_EQ(VTDocumentController::shared().documents().size(), 1);
        const QPointer<VTAppDocument> document = VTDocumentController::shared().documents().first();
        EXPECT_EQ(shownTitle(document), QStringLiteral("Trip (Recovered)*"));
        const QString copy = document->recoveryPath();
        {
            ScriptedMessageBoxes boxes(c.answers);
            if (c.command == Save) {
                QString dialogFolder;
                QString dialogName;
                answerNextFileDialog([&](QFileDialog *dialog) {
                    dialogFolder = dialog->directory().absolutePath();
                    if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        dialogName = field->text();
                    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
                    if (dialog->isVisible())
                        QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
                });
                pressKey(window, Qt::Key_S, Qt::ControlModifier);
                // The dialog opened on the gallery's own file.
                EXPECT_EQ(dialogFolder, folder.path());
                EXPECT_EQ(dialogName, QStringLiteral("Trip.vistrel"));
            } else {
                const QKeyCombination close = QKeySequence(QKeySequence::Close)[0];
                pressKey(window, close.key(), close.keyboardModifiers());
            }
            ASSERT_TRUE(VTTest::waitUntil([&] { return !boxes.seen().isEmpty(); }));
            EXPECT_TRUE(boxes.seen().first().contains(QString::fromUtf8(c.question)))
                << boxes.seen().join(u'\n').toStdString();
        }
        std::unique_ptr<VTAppDocument> onDisk = VTAppDocument::createFromURL(QUrl::fromLocalFile(tripPath), nullptr);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->documentData()->imageCollection()->imageAtIndex(0)->title(),
                  c.saved ? QStringLiteral("Sunset") : QStringLiteral("Beach"));
        if (c.titleAfter) {
            ASSERT_TRUE(document);
            EXPECT_EQ(shownTitle(document), QString::fromUtf8(c.titleAfter));
        } else {
            EXPECT_TRUE(VTTest::waitUntil([&] { return !document; }));
        }
        // The copy goes once the edits are saved or the user let them go, and stays, held by this
        // program, while the recovered gallery is open unsaved.
        const bool kept = c.titleAfter && !c.saved;
        EXPECT_EQ(QFile::exists(copy), kept);
        EXPECT_EQ(holderOf(copy), kept ? QCoreApplication::applicationPid() : 0);
        VTDocumentController::shared().discardAllDocuments();
    }
}

// Recovery copies a killed writer left: `Abandoned` whole ones, and `HalfMade` it was killed while
// making (a lock and a note, no copy yet).
constexpr int Abandoned = 200;
constexpr int HalfMade = 20;

// Run only as a child of the test below: makes the copies above, then waits to be killed.
TEST(RecoveryCopyOwnership, DISABLED_WriterOfManyCopies)
{
    std::vector<std::unique_ptr<VTRecoveryCopy>> copies;
    for (int i = 0; i < Abandoned + HalfMade; ++i) {
        copies.push_back(VTRecoveryCopy::create(VTAppDocument::recoveryFolder(), nullptr));
        ASSERT_TRUE(copies.back());
        copies.back()->setOrigin({QUrl(), QStringLiteral("Untitled %1").arg(i)});
        if (i < Abandoned) {
            QFile file(copies.back()->path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("copy");
        }
    }
    std::printf("written\n");
    std::fflush(stdout);
    QTest::qWait(300000);
}

// Run only as a child of the test below: claims the abandoned copies at the moment its input names
// (milliseconds since the epoch), names each, and holds them until its input ends.
TEST(RecoveryCopyOwnership, DISABLED_StartingCopy)
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    const qint64 start = std::stoll(line);
    while (QDateTime::currentMSecsSinceEpoch() < start) {
    }
    const std::vector<std::unique_ptr<VTRecoveryCopy>> claimed =
        VTRecoveryCopy::claimAbandoned(VTAppDocument::recoveryFolder());
    for (const std::unique_ptr<VTRecoveryCopy> &copy : claimed)
        std::printf("claimed %s\n", qPrintable(QFileInfo(copy->path()).fileName()));
    std::printf("done\n");
    std::fflush(stdout);
    while (std::getline(std::cin, line)) {
    }
}

// This test program started again as the child test `name`; its output is read line by line.
class ChildProgram
{
public:
    explicit ChildProgram(const QString &name)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=RecoveryCopyOwnership.") + name,
                         QStringLiteral("--gtest_also_run_disabled_tests")});
        m_process.waitForStarted();
    }
    ~ChildProgram() { endAsKilled(m_process); }
    // The lines it wrote up to and with `last`; empty when it never wrote `last`.
    QStringList linesUntil(const QByteArray &last)
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
            const QStringList lines = QString::fromUtf8(m_output).split(u'\n');
            if (const qsizetype at = lines.indexOf(QString::fromUtf8(last)); at >= 0)
                return lines.mid(0, at + 1);
        }
        return {};
    }
    void write(const QByteArray &line) { m_process.write(line + '\n'); }
    void killHard() { endAsKilled(m_process); }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST_F(RecoveryCopyOwnershipTest, CopiesOfTheProgramStartingTogetherTakeEachAbandonedCopyOnce)
{
    ChildProgram writer(QStringLiteral("DISABLED_WriterOfManyCopies"));
    ASSERT_FALSE(writer.linesUntil("written").isEmpty());
    writer.killHard();

    ChildProgram first(QStringLiteral("DISABLED_StartingCopy"));
    ChildProgram second(QStringLiteral("DISABLED_StartingCopy"));
    ASSERT_FALSE(first.linesUntil("ready").isEmpty());
    ASSERT_FALSE(second.linesUntil("ready").isEmpty());
    // Both at the same moment, a little ahead.
    const QByteArray start = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 300);
    first.write(start);
    second.write(start);
    QSet<QString> byFirst;
    QSet<QString> bySecond;
    for (auto [program, claimed] : {std::pair{&first, &byFirst}, std::pair{&second, &bySecond}}) {
        for (const QString &line : program->linesUntil("done")) {
            if (line.startsWith(QStringLiteral("claimed ")))
                claimed->insert(line.mid(8));
        }
    }
    EXPECT_TRUE((byFirst & bySecond).isEmpty()) << "taken twice: " << QStringList((byFirst & bySecond).values()).join(u' ').toStdString();
    EXPECT_EQ((byFirst | bySecond).size(), Abandoned);
    // Neither left a stale lock's remains; what the killed writer half made is gone.
    const QStringList left = QDir(VTAppDocument::recoveryFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left.size(), 3 * Abandoned) << left.join(u' ').toStdString();
    for (const QString &name : left)
        EXPECT_TRUE((byFirst | bySecond).contains(name.section(u'.', 0, 1))) << name.toStdString();
    // Held by the two, none for a third.
    EXPECT_TRUE(VTRecoveryCopy::claimAbandoned(VTAppDocument::recoveryFolder()).empty());
}

} // namespace
