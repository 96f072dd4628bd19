// Random input over the real window: seeded clicks, drags, wheel turns and keys on a gallery of
// photos in several formats, one of them missing on disk, with imports of new photos landing
// while the user works. A run fails on a crash, on an exception the application's event guard
// contains, on a Qt warning about invalid state, or when the window breaks an invariant after a
// step or a landing import breaks one of its rules (Landings). CI runs the fixed seeds and every
// seed that once failed (replay-seeds.txt); scripts/random-input.sh runs a campaign of seeds for
// a given time.
//
// One seed is replayed with (VISTREL_RANDOM_SECONDS instead of the count runs it for a time;
// VISTREL_RANDOM_ACTION_SET=1 replays a seed found before the list's fields and the clipboard
// were among the actions, 2 one found before the imports were, 3 one found before typing left by
// saving, closing, quitting or exporting was):
//   VISTREL_RANDOM_SEED=1234 VISTREL_RANDOM_ACTIONS=900 build/bin/random_input_tests
//       --gtest_filter='RandomInputCampaign.*' 

#include "AppTestSupport.h"
#include "Landings.h"
#include "RandomUser.h"

#include "app/VTApplication.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListViewTableView.h"
#include "platform/VTArrayAdditions.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <ostream>
#include <string>

using namespace VTAppTest;

namespace {

// Qt's complaints about objects in a state they must not be in: any warning or worse from Qt
// or from us, except the few the offscreen platform and the web engine's page always say.
bool isHarmless(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return true;
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // What the page writes to its console is checked by the preview's own tests.
    if (category == QLatin1String("js"))
        return true;
    static const char *const expected[] = {
        "This plugin does not support",          // offscreen: window hints
        "XDG_RUNTIME_DIR not set",               // no session in CI
        "Keyboard event not accepted",           // QTest: a key nobody wanted
        "Mouse event \"",                        // QTest: a click nobody wanted
        // The web engine starting without a GPU, and its own conversions of page pictures.
        "No suitable graphics backend found",
        "WebEngineContext used before",
        "Sandboxing disabled",
        "Unknown or unsupported skia image format",
        // The machine's fonts cannot shape a script of text pasted from elsewhere.
        "OpenType support missing for",
    };
    for (const char *text : expected) {
        if (message.contains(QLatin1String(text)))
            return true;
    }
    return false;
}

class WarningWatch
{
public:
    WarningWatch()
    {
        s_instance = this;
        m_previous = qInstallMessageHandler(&WarningWatch::handle);
    }
    ~WarningWatch()
    {
        qInstallMessageHandler(m_previous);
        s_instance = nullptr;
    }
    QStringList take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_seen, {});
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_instance && !isHarmless(type, context, message)) {
            QMutexLocker lock(&s_instance->m_mutex);
            const QLatin1String category(context.category ? context.category : "default");
            s_instance->m_seen.append(QStringLiteral("%1: %2").arg(category, message));
        }
        if (s_instance && s_instance->m_previous)
            s_instance->m_previous(type, context, message);
    }

    static inline WarningWatch *s_instance = nullptr;
    QtMessageHandler m_previous = nullptr;
    QMutex m_mutex;
    QStringList m_seen;
};

struct RunLimits
{
    int actions = 0;
    int seconds = 0;
};

int environmentNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// The gallery every run starts from: eleven photos in six formats, saved, one of them then
// removed from the disk. The application is started on it as a user starts it with a file.
class RandomInputRun
{
public:
    explicit RandomInputRun(std::uint64_t seed) : m_seed(seed), m_previousHome(qgetenv("HOME"))
    {
        // Recovery copies and user defaults of its own (the test programs keep them below the home
        // folder): another program running beside this one, as CTest and a campaign run them,
        // leaves recovery copies that this run's start would open as documents of its own.
        qputenv("HOME", m_home.path().toLocal8Bit());
        const char *formats[] = {"jpg", "png", "tiff", "webp", "bmp", "jpeg"};
        QStringList paths;
        for (int i = 0; i < 11; ++i)
            paths << m_photos.photo(i, formats[i % 6]);
        m_galleryPath = m_photos.path() + QStringLiteral("/Random.vistrel");
        m_ok = !makeGalleryFile(m_galleryPath, paths).isEmpty() && QFile::remove(paths.at(7));
        // Photos a file manager may copy: in the gallery, one of them missing, and one not yet in it.
        m_files = paths;
        m_files << m_photos.photo(11, "png");
        const QString logPath = qEnvironmentVariable("VISTREL_RANDOM_LOG");
        if (!logPath.isEmpty()) {
            m_log.setFileName(logPath);
            m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text | QIODevice::Unbuffered);
        }
    }

    ~RandomInputRun() { qputenv("HOME", m_previousHome); }

    // Runs until the limit or the first fault; the fault (with the seed and the last actions)
    // becomes the test's failure.
    void run(RunLimits limits, RandomUser::Actions actions)
    {
        ASSERT_TRUE(m_ok) << "the gallery could not be made";
        // As in a fresh X session, where nobody owns the clipboard.
        QGuiApplication::clipboard()->setMimeData(RandomUser::emptyClipboard());
        // Watched: an action may close it (Close or Quit answered), and the run then goes on in the
        // window started again.
        QPointer<VTDocumentWindow> window = startApplication({m_galleryPath});
        ASSERT_TRUE(window);
        // The missing photo's question, if the document asks one, is answered as a user would.
        RandomUser::dismissInterruptions();
        note(QStringLiteral("seed %1: %2 actions or %3 s, action set %4")
                 .arg(m_seed)
                 .arg(limits.actions)
                 .arg(limits.seconds)
                 .arg(int(actions)));

        QStringList contained;
        VTApplication::setContainedExceptionObserver([&](const QString &text) { contained << text; });
        // Dialogs and menus opened inside an action run their own event loop: closed from there.
        Landings landings;
        landings.watch(window->document(), [this](const QString &line) { note(line); });
        m_landings = &landings;
        QTimer dismisser;
        dismisser.setInterval(25);
        QObject::connect(&dismisser, &QTimer::timeout, [this] {
            if (const QString closed = RandomUser::dismissInterruptions(); !closed.isEmpty())
                note(QStringLiteral("  closed %1").arg(closed));
        });
        dismisser.start();

        WarningWatch warnings;
        RandomUser user(m_seed, window, actions, m_files, &landings);
        QElapsedTimer clock;
        clock.start();
        int done = 0;
        QString fault;
        while ((limits.actions <= 0 || done < limits.actions)
               && (limits.seconds <= 0 || clock.elapsed() < qint64(limits.seconds) * 1000)) {
            const QString action = user.act();
            ++done;
            note(QStringLiteral("%1 %2").arg(done).arg(action));
            if (const QString closed = RandomUser::dismissInterruptions(); !closed.isEmpty())
                note(QStringLiteral("  closed %1").arg(closed));
            if (!contained.isEmpty())
                fault = QStringLiteral("an exception reached the event loop: ") + contained.join(QStringLiteral("; "));
            else if (const QStringList seen = warnings.take(); !seen.isEmpty())
                fault = QStringLiteral("Qt warned: ") + seen.join(QStringLiteral("; "));
            else if (const QString landing = landings.takeFault(); !landing.isEmpty())
                fault = landing;
            else if (const QString leaving = user.takeFault(); !leaving.isEmpty())
                fault = leaving;
            else if (!(window = startAgainIfClosed(window, user, landings)))
                fault = QStringLiteral("Vistrel did not start again on the gallery");
            else
                fault = brokenInvariant();
            if (!fault.isEmpty())
                break;
        }
        // What is still held lands now, and keeps its rules too.
        if (fault.isEmpty()) {
            landings.releaseAll();
            RandomUser::dismissInterruptions();
            fault = landings.takeFault();
            if (fault.isEmpty() && !contained.isEmpty())
                fault = QStringLiteral("an exception reached the event loop: ") + contained.join(QStringLiteral("; "));
            if (!fault.isEmpty())
                note(QStringLiteral("after the held imports were let go at the end"));
        } else {
            landings.releaseAll();
        }
        m_landings = nullptr;
        dismisser.stop();
        VTApplication::setContainedExceptionObserver(failRunningTest);
        QGuiApplication::clipboard()->clear();
        note(QStringLiteral("the window was active at the start of %1 of %2 actions")
                 .arg(user.actionsInActiveWindow())
                 .arg(done));
        note(fault.isEmpty() ? QStringLiteral("ok after %1 actions").arg(done)
                             : QStringLiteral("FAILED after %1 actions: %2").arg(done).arg(fault));
        EXPECT_TRUE(fault.isEmpty()) << "seed " << m_seed << " failed after " << done << " actions: "
                                     << fault.toStdString() << "\nlast actions:\n"
                                     << lastActions().toStdString() << "replay: VISTREL_RANDOM_SEED=" << m_seed
                                     << " VISTREL_RANDOM_ACTIONS=" << done
                                     << " VISTREL_RANDOM_ACTION_SET=" << int(actions)
                                     << " random_input_tests --gtest_filter='RandomInputCampaign.*'";
    }

private:
    // An action closed the window (Close or Quit, answered): the user starts Vistrel again on the
    // gallery, as saved or as it was. Answers the window the run goes on with; null when none came.
    VTDocumentWindow *startAgainIfClosed(const QPointer<VTDocumentWindow> &current, RandomUser &user, Landings &landings)
    {
        if (current && !VTDocumentController::shared().documents().isEmpty())
            return current;
        // The imports on their way to the closed gallery went with it.
        landings.documentClosed();
        (void)QTest::qWaitFor([] { return VTDocumentController::shared().documents().isEmpty(); }, 2000);
        VTDocumentWindow *started = startApplication({m_galleryPath});
        if (!started)
            return nullptr;
        RandomUser::dismissInterruptions();
        note(QStringLiteral("  the window closed: Vistrel started again on the gallery"));
        user.setWindow(started);
        landings.watch(started->document(), [this](const QString &line) { note(line); });
        return started;
    }

    // What must hold after every step, whatever the input was.
    QString brokenInvariant() const
    {
        const QList<VTAppDocument *> documents = VTDocumentController::shared().documents();
        if (documents.size() != 1)
            return QStringLiteral("%1 documents are open instead of the one").arg(documents.size());
        VTAppDocument *document = documents.first();
        VTDocumentWindow *window = document->window();
        if (!window || !window->isVisible())
            return QStringLiteral("the document's window is gone");
        const qint32 panel = window->visiblePanel();
        if (panel != 403 && panel != 404 && panel != 405)
            return QStringLiteral("no panel is shown (%1)").arg(panel);
        const std::shared_ptr<VTItemViewContents> contents = document->itemViewContents();
        const qsizetype count = contents->itemCount();
        for (qsizetype index : contents->selectedItemIndexes()) {
            if (index < 0 || index >= count)
                return QStringLiteral("item %1 is selected in a list of %2").arg(index).arg(count);
        }
        const qsizetype last = contents->lastSelectedItemIndex();
        if (last != VTNotFound && (last < 0 || last >= count))
            return QStringLiteral("the last selected item %1 lies outside a list of %2").arg(last).arg(count);
        if (const QString list = brokenListInvariant(window, *contents); !list.isEmpty())
            return list;
        if (const QString popover = brokenPopoverInvariant(window, *contents); !popover.isEmpty())
            return popover;
        if (QWidget *focus = QApplication::focusWidget()) {
            QWidget *top = focus->window();
            if (top != window && !top->isModal() && !(top->windowFlags() & Qt::Popup)
                && top->parentWidget() == nullptr)
                return QStringLiteral("the focus is on %1 outside the window").arg(
                    QLatin1String(focus->metaObject()->className()));
        }
        return QString();
    }

    // The list's rows in sight show their own items, and a field with the focus belongs to one of
    // them: typing goes into the photo the row shows, never into a row put aside or another
    // photo's. A field that takes the focus chooses its row; one that keeps it while an import, a
    // paste or an undo chooses other photos keeps it, in the same row.
    QString brokenListInvariant(VTDocumentWindow *window, const VTItemViewContents &contents) const
    {
        const QPointer<QWidget> focusBefore = std::exchange(m_focusedField, nullptr);
        const QPointer<VTGridViewItem> itemBefore = std::exchange(m_focusedItem, nullptr);
        auto *table = window->findChild<VTListViewTableView *>();
        if (!table)
            return QString();
        for (qsizetype row = 0; row < table->rowCount(); ++row) {
            VTItemMetadataView *view = table->viewForRow(row);
            if (view && view->objectValue() != contents.itemAtIndex(row))
                return QStringLiteral("the list's row %1 shows another item").arg(row);
        }
        // The window's own focus, also while a menu or a dialog has the keys: the field gets them
        // back when the window is active again, and so keeps its focus meanwhile.
        QWidget *focus = window->focusWidget();
        if (!focus || focus == table || !table->isAncestorOf(focus))
            return QString();
        // A click into an inactive window only moves the field it will give the keys to (on a
        // desktop the click would activate the window first): a row is chosen by a field taking
        // the keys, so the rules below hold for a field that has them.
        const bool hasTheKeys = QApplication::focusWidget() == focus;
        const qsizetype row = table->rowOfWidget(focus);
        if (row < 0)
            return hasTheKeys ? QStringLiteral("the focus is on a %1 of no row in sight")
                                    .arg(QLatin1String(focus->metaObject()->className()))
                              : QString();
        m_focusedField = focus;
        m_focusedItem = contents.itemAtIndex(row);
        if (!hasTheKeys)
            return QString();
        // Kept since the last step, or taken in this step before a drop, a landing, an undo or
        // a redo chose others.
        const bool kept = (focus == focusBefore && m_focusedItem == itemBefore)
                          || (m_landings && m_landings->fieldKeptWhileOthersWereChosen() == focus);
        if (!kept && !contents.selectedContentItems().contains(row))
            return QStringLiteral("the focus is in row %1, which is not chosen (%2 are)")
                .arg(row)
                .arg(VTIndexSet(contents.selectedContentItems()).toString());
        return QString();
    }

    // The grid's info popover shows a photo of the gallery, and only over the grid: a popover
    // left over the list or the preview, or showing a photo that went, takes typing that goes
    // nowhere.
    static QString brokenPopoverInvariant(VTDocumentWindow *window, const VTItemViewContents &contents)
    {
        auto *table = window->findChild<VTListViewTableView *>();
        for (VTItemMetadataView *view : window->findChildren<VTItemMetadataView *>()) {
            if ((table && table->isAncestorOf(view)) || !view->isVisible())
                continue;
            if (window->visiblePanel() != VTDocumentPanelThumbnails)
                return QStringLiteral("the info popover stays over panel %1").arg(window->visiblePanel());
            VTGridViewItem *item = view->objectValue();
            if (!item || contents.indexOfItem(item) == VTNotFound)
                return QStringLiteral("the info popover shows a photo no longer in the gallery");
        }
        return QString();
    }

    void note(const QString &line)
    {
        m_last.push_back(line);
        if (m_last.size() > 40)
            m_last.pop_front();
        if (m_log.isOpen()) {
            m_log.write(line.toUtf8() + '\n');
            m_log.flush();
        }
    }

    QString lastActions() const
    {
        QString text;
        for (const QString &line : m_last)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        return text;
    }

    std::uint64_t m_seed;
    QTemporaryDir m_home;
    QByteArray m_previousHome;
    PhotoFolder m_photos;
    QString m_galleryPath;
    QStringList m_files;
    bool m_ok = false;
    QFile m_log;
    std::deque<QString> m_last;
    Landings *m_landings = nullptr;
    // The list's field with the focus at the last check, and the item its row showed.
    mutable QPointer<QWidget> m_focusedField;
    mutable QPointer<VTGridViewItem> m_focusedItem;
};

struct SeedRun
{
    std::uint64_t seed;
    int actions;
    RandomUser::Actions actionSet = RandomUser::LatestActions;
};

void PrintTo(const SeedRun &run, std::ostream *out)
{
    *out << "seed " << run.seed << ", " << run.actions << " actions of set " << int(run.actionSet);
}

RandomUser::Actions actionSetNamed(int number)
{
    switch (number) {
    case int(RandomUser::Actions::Window):
        return RandomUser::Actions::Window;
    case int(RandomUser::Actions::WindowListFieldsAndClipboard):
        return RandomUser::Actions::WindowListFieldsAndClipboard;
    case int(RandomUser::Actions::WindowListFieldsClipboardAndImports):
        return RandomUser::Actions::WindowListFieldsClipboardAndImports;
    case int(RandomUser::Actions::WindowListFieldsClipboardImportsAndLeaving):
        return RandomUser::Actions::WindowListFieldsClipboardImportsAndLeaving;
    default:
        return RandomUser::LatestActions;
    }
}

class RandomInputTest : public ::testing::TestWithParam<SeedRun>
{
protected:
    void TearDown() override { VTDocumentController::shared().discardAllDocuments(); }
};

// The seeds CI runs every time, and every seed that once found a fault (replay-seeds.txt, one
// line each: seed, actions, the set of actions it ran with when it is not the latest, # what it
// found), kept so that the fault stays fixed.
std::vector<SeedRun> ciSeeds()
{
    std::vector<SeedRun> runs{{1, 600}, {2, 600}, {4, 600}, {5, 600}};
    QFile replayed(QStringLiteral(VISTREL_RANDOM_SOURCE_DIR "/replay-seeds.txt"));
    if (replayed.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&replayed);
        while (!in.atEnd()) {
            const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).simplified();
            const QStringList fields = line.split(QLatin1Char(' '));
            bool seedOk = false;
            bool actionsOk = false;
            bool setOk = false;
            const int set = fields.value(2).toInt(&setOk);
            const SeedRun run{fields.value(0).toULongLong(&seedOk), fields.value(1).toInt(&actionsOk),
                              setOk ? actionSetNamed(set) : RandomUser::LatestActions};
            if (seedOk && actionsOk)
                runs.push_back(run);
        }
    }
    return runs;
}

TEST_P(RandomInputTest, TheWindowSurvivesRandomInput)
{
    RandomInputRun(GetParam().seed).run({GetParam().actions, 0}, GetParam().actionSet);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInputTest, ::testing::ValuesIn(ciSeeds()),
                         [](const ::testing::TestParamInfo<SeedRun> &info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

// One seed given by the environment, for a campaign or a replay; skipped without one.
TEST(RandomInputCampaign, OneSeedFromTheEnvironment)
{
    bool ok = false;
    const std::uint64_t seed = qEnvironmentVariable("VISTREL_RANDOM_SEED").toULongLong(&ok);
    if (!ok)
        GTEST_SKIP() << "VISTREL_RANDOM_SEED is not set";
    std::fprintf(stderr, "random input: seed %llu\n", static_cast<unsigned long long>(seed));
    const int actions = environmentNumber("VISTREL_RANDOM_ACTIONS", 0);
    RandomInputRun(seed).run({actions, environmentNumber("VISTREL_RANDOM_SECONDS", actions > 0 ? 0 : 60)},
                             actionSetNamed(environmentNumber("VISTREL_RANDOM_ACTION_SET", int(RandomUser::LatestActions))));
    VTDocumentController::shared().discardAllDocuments();
}

} // namespace
