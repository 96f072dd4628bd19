// The commands a user runs on a large gallery, timed in the application's own document window
// (offscreen, its live preview in the web engine): for each, the time of the call (the window is
// blocked for all of it) and the longest stall of the event loop until the window has settled.
//
//   vistrel-bench-commands [--sizes 1000,10000] [--commands NAME,...] [--skip NAME,...] [--list]
//                          [--theme NAME] [--photo-size 640x480] [--cache DIR] [--settle-cap SECONDS]
//                          [--autosave] [--threads N] [--trace]
//
// Commands run as the menu runs them: the menu validates its items as it opens, then the item's
// action is triggered. Import goes through the document's import path (the call starts it; it
// ends while the window settles), a theme change through
// what the theme selector calls, a setting through the theme document's property (what its
// control writes), opening through the document controller.

#include "Photos.h"
#include "Settling.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewEnvironment.h"
#include "bench/common/HeadlessApplication.h"
#include "browser/VTCommandTag.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTSpellChecker.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>

using namespace VTBenchCommands;

namespace {

struct Theme {
    QString id;
    const char *name;
    const char *setting; // an integer setting its control writes
};

const Theme Themes[] = {
    {VTThemeIdentifierLumenfix, "Lumenfix", "thumbBorderSize"},
    {VTThemeIdentifierTessal, "Tessal", "thumbBorderSize"},
    {VTThemeIdentifierPebblo, "Pebblo", "thumbBorderSize"},
    {VTThemeIdentifierPhotoSwipe, "PhotoSwipe", "counterTextFontSize"},
    {VTThemeIdentifierMarquel, "Marquel", "thumbBorderSize"},
    {VTThemeIdentifierSolenne, "Solenne", "containerBorderSize"},
};

const Theme *themeNamed(const QString &name)
{
    for (const Theme &theme : Themes)
        if (name.compare(QLatin1String(theme.name), Qt::CaseInsensitive) == 0 || name == theme.id)
            return &theme;
    return nullptr;
}

QString commandNameOfTheme(const Theme &theme)
{
    return QStringLiteral("theme-") + QString::fromLatin1(theme.name).toLower();
}

// Every command, in the order they run.
QStringList allCommands()
{
    QStringList names{"import", "open", "select-all", "title-from-file-name", "rotate", "setting",
                      "panel-list", "panel-preview", "panel-thumbnails"};
    for (const Theme &theme : Themes)
        names << commandNameOfTheme(theme) << commandNameOfTheme(theme) + QStringLiteral("-undo");
    names << QStringList{"copy", "paste", "paste-undo", "paste-all", "paste-all-undo", "delete", "undo", "redo", "recovery-copy", "save", "close"};
    return names;
}

// Blocking the window longer than this is too long for a gallery of `size` photos: 100 ms at
// 1,000, 1 s at 10,000, in proportion between and beyond (never under 100 ms).
double limitMs(int size)
{
    return std::max(100.0, size / 10.0);
}

struct Options {
    QList<int> sizes{1000, 10000};
    QList<QRegularExpression> commands; // empty: all
    QList<QRegularExpression> skipped;
    const Theme *theme = &Themes[0];
    QSize photoSize{640, 480};
    QString cache;
    int settleCapMs = 120000;
    bool autosave = false;
    int threads = 4;
    bool trace = false;
};

struct Row {
    QString command;
    double callMs = 0;
    Aftermath after;
    QString failure;

    double blockedMs() const { return std::max(callMs, after.longestStallMs); }
};

struct SizeResult {
    int size = 0;
    QList<Row> rows;
};

bool matchesAny(const QList<QRegularExpression> &patterns, const QString &name)
{
    for (const QRegularExpression &pattern : patterns)
        if (pattern.match(name).hasMatch())
            return true;
    return false;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

// One gallery size: the gallery imported and saved, opened again, then every chosen command.
class SizeRun
{
public:
    SizeRun(const Options &options, const QStringList &photos, int size, const QString &folder)
        : m_options(options), m_photos(photos.mid(0, size)), m_size(size),
          m_galleryURL(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Gallery-%1.vistrel").arg(size))))
    {
        // A dialog would wait for ever: it is closed, and the command it came from fails.
        m_dialogWatch.setInterval(250);
        QObject::connect(&m_dialogWatch, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                m_dialogText = QStringLiteral("a dialog came up: ") + box->text();
                box->reject();
            } else if (QWidget *dialog = QApplication::activeModalWidget()) {
                m_dialogText = QStringLiteral("a dialog came up: ") + dialog->windowTitle();
                dialog->close();
            }
        });
        m_dialogWatch.start();
        // The recovery copy and an import's file work run in the background; the window has not
        // settled before they have ended.
        m_settling.busy = [this] {
            return m_document && (m_document->isWritingRecoveryCopy() || m_document->isImporting());
        };
    }

    SizeResult run()
    {
        std::printf("\n== %d photos, theme %s (limit %.0f ms blocked)\n", m_size, m_options.theme->name,
                    limitMs(m_size));
        std::printf("%-26s %10s %10s %10s\n", "command", "call ms", "stall ms", "settle ms");
        std::fflush(stdout);
        if (makeGallery() && open()) {
            runCommands();
        }
        VTDocumentController::shared().discardAllDocuments();
        m_document = nullptr;
        return m_result;
    }

private:
    bool wanted(const QString &name) const
    {
        if (name.startsWith(u'('))
            return false; // a preparation
        return (m_options.commands.isEmpty() || matchesAny(m_options.commands, name))
               && !matchesAny(m_options.skipped, name);
    }

    bool anyWanted(const QStringList &names) const
    {
        return std::any_of(names.cbegin(), names.cend(), [this](const QString &name) { return wanted(name); });
    }

    // Runs `action` (its answer: what went wrong, empty when nothing did) and waits for the
    // window to settle, then asks `settled` (when given) what went wrong in the end. A wanted
    // command is timed and printed; anything else (among them every name in parentheses) is a
    // preparation.
    void step(const QString &name, const std::function<QString()> &action,
              const std::function<QString()> &settled = {})
    {
        if (m_options.trace)
            std::fprintf(stderr, "  %s\n", qPrintable(name));
        m_dialogText.clear();
        QElapsedTimer timer;
        timer.start();
        QString failure = action();
        Row row{name, msSince(timer), {}, {}};
        row.after = waitUntilSettled(m_document, m_settling);
        if (failure.isEmpty() && settled)
            failure = settled();
        if (failure.isEmpty())
            failure = m_dialogText;
        row.failure = failure;
        if (!wanted(name)) {
            if (!failure.isEmpty())
                std::printf("  (preparing %s: %s)\n", qPrintable(name), qPrintable(failure));
            return;
        }
        const bool over = row.blockedMs() > limitMs(m_size);
        std::printf("%-26s %10.1f %10.1f %10.0f%s%s%s\n", qPrintable(name), row.callMs, row.after.longestStallMs,
                    row.after.settleMs, row.after.capped ? " (capped)" : "", over ? "  OVER" : "",
                    failure.isEmpty() ? "" : qPrintable(QStringLiteral("  FAILED: ") + failure));
        std::fflush(stdout);
        m_result.rows << row;
    }

    VTDocumentWindow *window() const { return m_document ? m_document->window() : nullptr; }
    qsizetype imageCount() const
    {
        return m_document ? m_document->documentData()->imageCollection()->imageCount() : 0;
    }
    QString expectCount(qsizetype expected) const
    {
        return imageCount() == expected ? QString()
                                        : QStringLiteral("%1 images where %2 were expected").arg(imageCount()).arg(expected);
    }

    // The window at the size the notes measured, active, so the commands go where a user's would.
    void showWindow()
    {
        VTDocumentWindow *shown = window();
        if (!shown)
            return;
        shown->resize(1100, 760);
        shown->show();
        shown->activateWindow();
        QElapsedTimer timer;
        timer.start();
        while (!shown->isActiveWindow() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // As a menu opens: its items are validated first; then the item runs, when enabled.
    QString trigger(int tag)
    {
        QAction *action = window() ? window()->commandAction(tag) : nullptr;
        if (!action)
            return QStringLiteral("the window has no command %1").arg(tag);
        for (QObject *object : action->associatedObjects())
            if (auto *menu = qobject_cast<QMenu *>(object))
                emit menu->aboutToShow();
        if (!action->isEnabled())
            return QStringLiteral("the command is not enabled");
        action->trigger();
        return {};
    }

    // The panel a user works in for the next command, its view focused.
    void showPanel(VTDocumentPanelType panel)
    {
        if (m_document->visibleDocumentPanel() != panel)
            step(QStringLiteral("(show panel %1)").arg(panel), [this, panel] { return trigger(panel); });
        if (QWidget *view = window()->keyWidgetOfPanel(panel))
            view->setFocus();
    }

    void select(qsizetype count)
    {
        step(QStringLiteral("(select %1)").arg(count), [this, count] {
            QList<qsizetype> indexes(std::min(count, imageCount()));
            std::iota(indexes.begin(), indexes.end(), qsizetype(0));
            const std::shared_ptr<VTItemViewContents> contents = m_document->itemViewContents();
            contents->setSelectedContentItems(indexes);
            if (!indexes.isEmpty())
                contents->setLastSelectedItemIndex(indexes.last());
            return QString();
        });
    }

    void makeEdited()
    {
        if (m_document->isDocumentEdited())
            return;
        step(QStringLiteral("(edit a title)"), [this] {
            m_document->documentData()->imageCollection()->imageAtIndex(0)->setTitle(QStringLiteral("Edited"));
            return QString();
        });
    }

    bool makeGallery()
    {
        m_document = VTDocumentController::shared().newDocument();
        if (!m_document) {
            std::fprintf(stderr, "no new document\n");
            return false;
        }
        showWindow();
        step(QStringLiteral("(choose the theme)"), [this] {
            m_document->userChangedThemeToThemeWithId(m_options.theme->id);
            return QString();
        });
        QList<QUrl> urls;
        for (const QString &path : m_photos)
            urls << QUrl::fromLocalFile(path);
        // The call starts the import; its file work runs in the background and the items go in
        // when it ends, within the wait for the window to settle.
        step(
            QStringLiteral("import"),
            [&] { return m_document->importURLs(urls) ? QString() : QStringLiteral("the import did not start"); },
            [this] { return expectCount(m_size); });
        VTError error;
        if (imageCount() != m_size || !m_document->saveToURL(m_galleryURL, &error)) {
            std::fprintf(stderr, "the gallery could not be made: %s\n", qPrintable(error.localizedDescription()));
            return false;
        }
        VTDocumentController::shared().discardAllDocuments();
        m_document = nullptr;
        return true;
    }

    bool open()
    {
        step(QStringLiteral("open"), [this] {
            m_document = VTDocumentController::shared().openDocument(m_galleryURL);
            return m_document ? expectCount(m_size) : QStringLiteral("the gallery did not open");
        });
        if (!m_document)
            return false;
        showWindow();
        return true;
    }

    void runCommands()
    {
        if (wanted(QStringLiteral("select-all"))) {
            showPanel(VTDocumentPanelThumbnails);
            select(0);
            step(QStringLiteral("select-all"), [this] { return trigger(VTCommandSelectAll); });
        }
        for (const auto &[name, tag] : {std::pair{QStringLiteral("title-from-file-name"), VTCommandTitleFromFileName},
                                        std::pair{QStringLiteral("rotate"), VTCommandRotateClockwise}}) {
            if (!wanted(name))
                continue;
            showPanel(VTDocumentPanelThumbnails);
            select(m_size);
            step(name, [this, tag] { return trigger(tag); });
        }
        if (anyWanted({"panel-list", "panel-preview", "panel-thumbnails"})) {
            showPanel(VTDocumentPanelThumbnails);
            step(QStringLiteral("panel-list"), [this] { return trigger(VTCommandShowList); });
            step(QStringLiteral("panel-preview"), [this] { return trigger(VTCommandShowPreview); });
            step(QStringLiteral("panel-thumbnails"), [this] { return trigger(VTCommandShowThumbnails); });
        }
        // The settings and the theme selector sit beside the preview.
        if (wanted(QStringLiteral("setting"))) {
            showPanel(VTDocumentPanelPreview);
            changeSetting();
        }
        for (const Theme &theme : Themes)
            changeTheme(theme);
        if (anyWanted({"copy", "paste", "paste-undo"}))
            copyAndPaste();
        if (anyWanted({"paste-all", "paste-all-undo"}))
            copyAndPasteAll();
        if (anyWanted({"delete", "undo", "redo"}))
            deleteUndoRedo();
        if (wanted(QStringLiteral("recovery-copy"))) {
            makeEdited();
            step(QStringLiteral("recovery-copy"), [this] {
                VTError error;
                return m_document->writeRecoveryCopy(&error) ? QString() : error.localizedDescription();
            });
        }
        if (wanted(QStringLiteral("save"))) {
            makeEdited();
            step(QStringLiteral("save"), [this] {
                const QString failure = trigger(VTCommandSave);
                return failure.isEmpty() && m_document->isDocumentEdited() ? QStringLiteral("still edited") : failure;
            });
        }
        // What quitting does once every document has answered its question: the windows close
        // and the documents, their histories and views go. The gallery is saved first, so nothing
        // is asked.
        if (wanted(QStringLiteral("close"))) {
            if (m_document->isDocumentEdited())
                step(QStringLiteral("(save)"), [this] { return trigger(VTCommandSave); });
            step(QStringLiteral("close"), [this] {
                if (!VTDocumentController::shared().closeAllDocuments())
                    return QStringLiteral("a document did not close");
                VTDocumentController::shared().discardAllDocuments();
                m_document = nullptr;
                return QString();
            });
        }
    }

    void changeSetting()
    {
        const Theme *theme = themeNamed(m_document->documentData()->themeId());
        const std::shared_ptr<VTPlugInDocument> settings = m_document->documentData()->themeDocument();
        if (!theme || !settings) {
            std::printf("  (no setting to change in this theme)\n");
            return;
        }
        step(QStringLiteral("setting"), [&] {
            const qint64 value = settings->property(theme->setting).toLongLong();
            settings->setProperty(theme->setting, value == 4 ? 5 : 4);
            return QString();
        });
    }

    // A change to the theme and its Undo. The theme in use is left first, so that it too is a change.
    void changeTheme(const Theme &theme)
    {
        const QString name = commandNameOfTheme(theme);
        if (!anyWanted({name, name + QStringLiteral("-undo")}))
            return;
        showPanel(VTDocumentPanelPreview);
        const bool inUse = m_document->documentData()->themeId() == theme.id;
        if (inUse) {
            const Theme &other = theme.id == Themes[1].id ? Themes[0] : Themes[1];
            step(QStringLiteral("(theme %1)").arg(QLatin1String(other.name)), [&] {
                m_document->userChangedThemeToThemeWithId(other.id);
                return QString();
            });
        }
        step(name, [&] {
            m_document->userChangedThemeToThemeWithId(theme.id);
            return m_document->documentData()->themeId() == theme.id ? QString() : QStringLiteral("the theme did not change");
        });
        step(name + QStringLiteral("-undo"), [this] { return trigger(VTCommandUndo); });
        if (inUse)
            step(QStringLiteral("(undo the theme)"), [this] { return trigger(VTCommandUndo); });
    }

    void copyAndPaste()
    {
        const qsizetype copied = std::min<qsizetype>(1000, m_size);
        showPanel(VTDocumentPanelThumbnails);
        select(copied);
        step(QStringLiteral("copy"), [this] { return trigger(VTCommandCopy); });
        if (anyWanted({"paste", "paste-undo"})) {
            step(QStringLiteral("paste"), [this, copied] {
                const QString failure = trigger(VTCommandPaste);
                return failure.isEmpty() ? expectCount(m_size + copied) : failure;
            });
            step(QStringLiteral("paste-undo"), [this] {
                const QString failure = trigger(VTCommandUndo);
                return failure.isEmpty() ? expectCount(m_size) : failure;
            });
        }
        // Whatever the clipboard holds weighs on every later validation of Paste.
        step(QStringLiteral("(clear the clipboard)"), [] {
            QGuiApplication::clipboard()->clear();
            return QString();
        });
    }

    // Every photo copied, then pasted after the last: the gallery doubles, the largest paste there is.
    void copyAndPasteAll()
    {
        showPanel(VTDocumentPanelThumbnails);
        select(m_size);
        step(QStringLiteral("(copy all)"), [this] { return trigger(VTCommandCopy); });
        step(
            QStringLiteral("paste-all"), [this] { return trigger(VTCommandPaste); },
            [this] { return expectCount(2 * m_size); });
        if (wanted(QStringLiteral("paste-all-undo")))
            step(QStringLiteral("paste-all-undo"), [this] {
                const QString failure = trigger(VTCommandUndo);
                return failure.isEmpty() ? expectCount(m_size) : failure;
            });
        else
            step(QStringLiteral("(undo the paste)"), [this] { return trigger(VTCommandUndo); });
        step(QStringLiteral("(clear the clipboard)"), [] {
            QGuiApplication::clipboard()->clear();
            return QString();
        });
    }

    void deleteUndoRedo()
    {
        showPanel(VTDocumentPanelThumbnails);
        select(m_size);
        step(QStringLiteral("delete"), [this] {
            const QString failure = trigger(VTCommandDelete);
            return failure.isEmpty() ? expectCount(0) : failure;
        });
        if (!anyWanted({"undo", "redo"}))
            return;
        step(QStringLiteral("undo"), [this] {
            const QString failure = trigger(VTCommandUndo);
            return failure.isEmpty() ? expectCount(m_size) : failure;
        });
        if (!wanted(QStringLiteral("redo")))
            return;
        step(QStringLiteral("redo"), [this] {
            const QString failure = trigger(VTCommandRedo);
            return failure.isEmpty() ? expectCount(0) : failure;
        });
        step(QStringLiteral("(undo the delete)"), [this] { return trigger(VTCommandUndo); });
    }

    const Options &m_options;
    const QStringList m_photos;
    const int m_size;
    const QUrl m_galleryURL;
    VTAppDocument *m_document = nullptr;
    SettleOptions m_settling{m_options.settleCapMs, {}, m_options.trace};
    QTimer m_dialogWatch;
    QString m_dialogText;
    SizeResult m_result{m_size, {}};
};

QString sizeName(int size)
{
    return QLocale(QLocale::English).toString(size);
}

// The table for the README: one line a command, call and stall / settle for every size.
void printMarkdown(const QList<SizeResult> &results)
{
    std::printf("\n| command |");
    for (const SizeResult &result : results)
        std::printf(" %s call | %s stall / settle |", qPrintable(sizeName(result.size)), qPrintable(sizeName(result.size)));
    std::printf("\n|---|");
    for (qsizetype i = 0; i < results.size(); ++i)
        std::printf("---:|---:|");
    std::printf("\n");
    for (const QString &command : allCommands()) {
        QString line = QStringLiteral("| %1 |").arg(command);
        bool any = false;
        for (const SizeResult &result : results) {
            const auto row = std::find_if(result.rows.cbegin(), result.rows.cend(),
                                          [&](const Row &r) { return r.command == command; });
            if (row == result.rows.cend()) {
                line += QStringLiteral(" – | – |");
                continue;
            }
            any = true;
            const bool over = row->blockedMs() > limitMs(result.size);
            const QString mark = over ? QStringLiteral("**") : QString();
            line += QStringLiteral(" %1%2%1 | %1%3%1 / %4%5%6 |")
                        .arg(mark)
                        .arg(row->callMs, 0, 'f', 0)
                        .arg(row->after.longestStallMs, 0, 'f', 0)
                        .arg(row->after.settleMs, 0, 'f', 0)
                        .arg(row->after.capped ? QStringLiteral(" (capped)") : QString(),
                             row->failure.isEmpty() ? QString() : QStringLiteral(" (failed)"));
        }
        if (any)
            std::printf("%s\n", qPrintable(line));
    }
}

int usage()
{
    std::fprintf(stderr,
                 "usage: vistrel-bench-commands [--sizes 1000,10000] [--commands NAME,...] [--skip NAME,...] [--list]\n"
                 "                              [--theme NAME] [--photo-size WxH] [--cache DIR] [--settle-cap SECONDS]\n"
                 "                              [--autosave] [--threads N] [--trace]\n"
                 "NAME may hold wildcards (theme-*).\n");
    return 2;
}

QList<QRegularExpression> patterns(const QString &list)
{
    QList<QRegularExpression> result;
    for (const QString &name : list.split(u',', Qt::SkipEmptyParts))
        result << QRegularExpression(QRegularExpression::wildcardToRegularExpression(name.trimmed()));
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    VTBench::HeadlessApplication app(argc, argv, QStringLiteral("VistrelBench"), QStringLiteral("vistrel-bench-commands"));

    Options options;
    // Test mode would point the cache at a scratch folder; the photos are worth keeping.
    options.cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"))
                    + QStringLiteral("/vistrel-bench-commands");
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == "--sizes") {
            options.sizes.clear();
            for (const QString &size : value().split(u',', Qt::SkipEmptyParts))
                options.sizes << size.toInt();
        } else if (arg == "--commands") {
            options.commands = patterns(value());
        } else if (arg == "--skip") {
            options.skipped = patterns(value());
        } else if (arg == "--list") {
            for (const QString &name : allCommands())
                std::printf("%s\n", qPrintable(name));
            return 0;
        } else if (arg == "--theme") {
            options.theme = themeNamed(value());
            if (!options.theme)
                return usage();
        } else if (arg == "--photo-size") {
            const QStringList parts = value().split(u'x');
            options.photoSize = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (arg == "--cache") {
            options.cache = value();
        } else if (arg == "--settle-cap") {
            options.settleCapMs = int(value().toDouble() * 1000);
        } else if (arg == "--autosave") {
            options.autosave = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--threads") {
            options.threads = value().toInt();
        } else {
            return usage();
        }
    }
    if (options.sizes.isEmpty() || std::any_of(options.sizes.cbegin(), options.sizes.cend(), [](int n) { return n < 1; })
        || options.photoSize.isEmpty() || options.settleCapMs < 1000)
        return usage();
    const QStringList commands = allCommands();
    for (const QRegularExpression &pattern : std::as_const(options.commands))
        if (!std::any_of(commands.cbegin(), commands.cend(),
                         [&](const QString &name) { return pattern.match(name).hasMatch(); })) {
            std::fprintf(stderr, "no command matches %s (--list names them)\n", qPrintable(pattern.pattern()));
            return 2;
        }

    // As the application does at start.
    VTSpellChecker::preloadSharedSpellChecker();
    VTDocumentController::shared().setErrorPresenter([](const VTError &error, QWidget *) {
        std::fprintf(stderr, "error: %s\n", qPrintable(error.localizedDescription()));
    });
    VTAppDocument::setUnreadableFilesReporter([](const QList<VTError> &files, QWidget *) {
        std::fprintf(stderr, "%lld files could not be imported\n", qlonglong(files.size()));
    });
    // As the application's tests: panel switches take no time, so a switch is its work alone.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    // The recovery copy is timed as a command of its own; its timer would land at random in
    // other commands' figures unless asked for.
    if (!options.autosave)
        VTAppDocument::setAutosaveInterval(24 * 3600 * 1000);

    const int largest = *std::max_element(options.sizes.cbegin(), options.sizes.cend());
    const QString photoFolder = QDir(options.cache).filePath(
        QStringLiteral("photos-%1x%2").arg(options.photoSize.width()).arg(options.photoSize.height()));
    QElapsedTimer making;
    making.start();
    const QStringList photos = VTBenchCommands::photos(photoFolder, largest, options.photoSize, options.threads);
    if (photos.isEmpty()) {
        std::fprintf(stderr, "could not write the photos into %s\n", qPrintable(photoFolder));
        return 1;
    }
    std::printf("%d cores, load average %s; %d photos of %dx%d in %s (ready in %.1f s)\n", QThread::idealThreadCount(),
                qPrintable(loadAverage()), largest, options.photoSize.width(), options.photoSize.height(),
                qPrintable(photoFolder), making.elapsed() / 1000.0);
    std::fflush(stdout);

    QTemporaryDir folder;
    QList<SizeResult> results;
    for (int size : std::as_const(options.sizes))
        results << SizeRun(options, photos, size, folder.path()).run();
    VTDocumentController::shared().discardAllDocuments();
    VTPreviewEnvironment::release();

    std::printf("\nload average at the end %s\n", qPrintable(loadAverage()));
    printMarkdown(results);
    bool failed = false, over = false;
    std::printf("\n");
    for (const SizeResult &result : std::as_const(results))
        for (const Row &row : result.rows) {
            if (!row.failure.isEmpty()) {
                failed = true;
                std::printf("FAILED at %s photos: %s: %s\n", qPrintable(sizeName(result.size)), qPrintable(row.command),
                            qPrintable(row.failure));
            } else if (row.blockedMs() > limitMs(result.size)) {
                over = true;
                std::printf("OVER at %s photos: %s blocked the window %.0f ms (limit %.0f)\n",
                            qPrintable(sizeName(result.size)), qPrintable(row.command), row.blockedMs(),
                            limitMs(result.size));
            }
        }
    return failed ? 1 : over ? 3 : 0;
}
