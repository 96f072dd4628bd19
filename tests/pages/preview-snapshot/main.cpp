// Opens gallery files in the application's own document window, shows each one's live preview
// (Qt WebEngine, the preview scheme, the theme's real page) with the page's viewport at a given
// size, and writes what the page shows: for the first view and after each step a visitor takes,
// an inventory (the result of the given inventory script) and a screenshot.
//
//   vistrel-preview-snapshot --inventory SCRIPT --runs FILE [--plugins DIR]
//
// FILE is a JSON array of runs, each shown in a window of its own, one after the other:
//   { "document": FILE, "viewport": "WxH", "out": DIR,
//     "set": [[NAME, VALUE], ...], "steps": [[OPENER, READY], ...], "rest": MILLISECONDS }
// SCRIPT is a function expression called with 'settled' (answers "true" once the page is still),
// 'inventory' (answers the inventory as JSON) and 'reveal' and a selector (scrolls the element into
// sight, answers its centre as [x, y] or null). Each "set" pair changes the theme's setting NAME
// (its property name, as the settings panel sets it) to VALUE once the page is up, so the page
// shows it through the theme's live edits, not by being built with it. Each step clicks the
// centre of the first element matching OPENER with the mouse and waits until READY is shown; a
// step whose OPENER is not shown ends the run there (the page offers no such view). After each
// click the pointer rests "rest" milliseconds (none without) before the view is read: a page that
// changes a while after the pointer stops (captions fading) is read as it then stays. DIR gets
// view-0.json and view-0.png for the first view, view-N.* after step N, and result.json:
//   { "views": N recorded, "stoppedAt": the step not taken or -1, "failure": "" or what went
//     wrong, "scriptErrors": [what the page reported] }
// --plugins adds a folder of themes to the application's own. Exit status: 0 every run was made
// (each one's outcome is in its result), 1 the runs cannot be read, 2 wrong arguments. One
// process for many runs: the engine starts once.

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "bench/common/HeadlessApplication.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "platform/VTError.h"
#include "preview/VTWebEngineView.h"
#include "tests/fixtures/pages/ThemeSettingText.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Generous: the check runs beside the whole test suite on a busy machine.
constexpr int kViewTimeoutMs = 60000;

int usage()
{
    std::fprintf(stderr, "usage: vistrel-preview-snapshot --inventory SCRIPT --runs FILE [--plugins DIR]\n");
    return 2;
}

void runEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Done>
bool waitUntil(Done done, int timeoutMs = kViewTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        runEventsFor(20);
    }
    return true;
}

// The page of one document's preview, driven as a visitor drives it.
class PreviewPage
{
public:
    PreviewPage(VTAppDocument &document, QString inventoryScript)
        : m_document(document), m_view(document.window()->previewWidget()), m_inventory(std::move(inventoryScript))
    {
        QObject::connect(m_document.previewView(), &VTWebEngineView::loadFinished, m_view, [this](bool ok) {
            ++m_loads;
            m_lastLoadOk = ok;
        });
    }

    // Waits for the page the window started with.
    bool waitForFirstLoad() { return waitUntil([this] { return m_loads > 0; }); }

    // The script's value as a string; nullopt when the page did not answer.
    std::optional<QString> evaluate(const QString &script)
    {
        auto answer = std::make_shared<std::optional<QString>>();
        m_document.previewView()->evaluateScript(QStringLiteral("String(%1)").arg(script),
                                                 [answer](const QVariant &value) { *answer = value.toString(); });
        if (!waitUntil([&] { return answer->has_value(); }, 10000))
            return std::nullopt;
        return *answer;
    }

    // Makes the page's viewport `size`: the window grows or shrinks by what the view lacks.
    bool setViewportSize(QSize size)
    {
        QWidget *window = m_view->window();
        for (int attempt = 0; attempt < 5 && m_view->size() != size; ++attempt) {
            window->resize(window->size() + (size - m_view->size()));
            runEventsFor(100);
        }
        return m_view->size() == size;
    }

    // Builds the page again from the gallery, as the preview's Reload does, and waits until it
    // has loaded (the document has then told the theme, which makes its first edits).
    bool reload()
    {
        const int before = m_loads;
        m_document.updatePreviewFromCurrentTheme();
        return waitUntil([&] { return m_loads > before; }) && m_lastLoadOk;
    }

    // Waits until the inventory script finds the page settled (every image in, nothing moving or
    // changing for a while), then lets it paint.
    // A page the theme builds anew meanwhile (a setting that reloads it) counts only once it is up
    // and still itself: the answer of the page it replaced, or one asked while it loads, does not.
    bool waitUntilSettled()
    {
        const QString settled = QStringLiteral("(%1)('settled')").arg(m_inventory);
        const bool still = waitUntil([&] {
            const int loads = m_loads;
            if (evaluate(settled) == QStringLiteral("true")) {
                runEventsFor(100);
                if (m_loads == loads && !m_view->page()->isLoading())
                    return true;
            }
            runEventsFor(100);
            return false;
        });
        runEventsFor(100);
        return still;
    }

    // Clicks the centre of the first element matching `selector`, scrolled into sight as little as
    // it takes, as a visitor scrolls to what they click; false when there is none shown. The
    // inventory script scrolls, so the exported page, read in another engine, is scrolled alike.
    bool click(const QString &selector)
    {
        const std::optional<QString> centre =
            evaluate(QStringLiteral("(%1)('reveal', %2)").arg(m_inventory, VTJavaScript::stringLiteral(selector)));
        const QJsonArray at = QJsonDocument::fromJson(centre.value_or(QString()).toUtf8()).array();
        QWidget *surface = m_view->focusProxy();
        if (at.size() != 2 || !surface)
            return false;
        const QPoint point(at[0].toInt(), at[1].toInt());
        QTest::mouseMove(surface, point);
        runEventsFor(50);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, point);
        return true;
    }

    bool waitUntilShown(const QString &selector)
    {
        const QString shown = QStringLiteral(
                                  "(function () { var e = document.querySelector(%1); if (!e) return false;"
                                  " var r = e.getBoundingClientRect(); var s = getComputedStyle(e);"
                                  " return r.width > 0 && r.height > 0 && s.visibility === 'visible'; })()")
                                  .arg(VTJavaScript::stringLiteral(selector));
        return waitUntil([&] { return evaluate(shown) == QStringLiteral("true"); });
    }

    // Writes `name`.json (the inventory) and `name`.png (the viewport) into `folder`.
    bool record(const QDir &folder, const QString &name)
    {
        const std::optional<QString> inventory = evaluate(QStringLiteral("(%1)('inventory')").arg(m_inventory));
        QFile file(folder.filePath(name + QStringLiteral(".json")));
        if (!inventory || !file.open(QIODevice::WriteOnly))
            return false;
        file.write(inventory->toUtf8());
        return m_view->grab().save(folder.filePath(name + QStringLiteral(".png")));
    }

private:
    VTAppDocument &m_document;
    QWebEngineView *m_view;
    QString m_inventory;
    int m_loads = 0;
    bool m_lastLoadOk = false;
};

// Script errors the preview pages report: the engine logs a page's console errors and uncaught
// exceptions as critical messages of the "js" category.
QStringList pageScriptErrors;
QtMessageHandler nextMessageHandler = nullptr;

void collectScriptErrors(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg && context.category && qstrcmp(context.category, "js") == 0)
        pageScriptErrors << message;
    if (nextMessageHandler)
        nextMessageHandler(type, context, message);
}

// One gallery shown in the preview at one size, with settings changed live and views opened.
struct Run
{
    QString document;
    QSize viewport;
    QDir out;
    QList<std::pair<QByteArray, QString>> settings;
    QList<std::pair<QString, QString>> steps;
    int rest = 0;
};

// What became of a run, as written to its result.json.
struct Outcome
{
    int views = 0;
    qsizetype stoppedAt = -1;
    QString failure;
};

std::optional<QList<Run>> readRuns(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isArray())
        return std::nullopt;
    QList<Run> runs;
    for (const QJsonValue &value : json.array()) {
        const QJsonObject object = value.toObject();
        const QStringList size = object.value(QStringLiteral("viewport")).toString().split(u'x');
        Run run{object.value(QStringLiteral("document")).toString(), QSize(size.value(0).toInt(), size.value(1).toInt()),
                QDir(object.value(QStringLiteral("out")).toString()), {}, {}};
        for (const QJsonValue &pair : object.value(QStringLiteral("set")).toArray())
            run.settings.append({pair[0].toString().toUtf8(), pair[1].toString()});
        for (const QJsonValue &pair : object.value(QStringLiteral("steps")).toArray())
            run.steps.append({pair[0].toString(), pair[1].toString()});
        run.rest = object.value(QStringLiteral("rest")).toInt();
        if (run.document.isEmpty() || run.viewport.isEmpty() || run.out.path().isEmpty())
            return std::nullopt;
        runs << run;
    }
    return runs;
}

// Opens the run's gallery the way the application opens a file, with the extra themes in its
// catalogue, and walks the run's views; the window is closed again at the end.
Outcome show(const Run &run, const VTPlugInManager &manager, const QString &inventory)
{
    Outcome outcome;
    auto failed = [&](const QString &what) {
        outcome.failure = what;
        return outcome;
    };
    VTError error;
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(&error);
    if (!document
        || !VTDocumentFile(&manager).readFromURL(*document, QUrl::fromLocalFile(QFileInfo(run.document).absoluteFilePath()),
                                                 &error))
        return failed(QStringLiteral("cannot open the gallery: ") + error.localizedDescription());
    document->makeWindowAndShow();
    const auto closing = qScopeGuard([&] {
        document->close();
        runEventsFor(50);
    });
    PreviewPage page(*document, inventory);
    document->showDocumentPanel(VTDocumentPanelPreview);
    if (!page.waitForFirstLoad() || !page.setViewportSize(run.viewport))
        return failed(QStringLiteral("the preview cannot be given the viewport size"));
    // The page is built at the size it is compared at, as after the user's Reload.
    if (!page.reload() || !page.waitUntilSettled())
        return failed(QStringLiteral("the preview page did not come up"));
    if (!run.settings.isEmpty()) {
        const std::shared_ptr<VTPlugInDocument> theme = document->documentData()->themeDocument();
        for (const auto &[name, value] : run.settings) {
            if (!theme || !VTPageChecks::setThemeSettingFromText(*theme, name, value))
                return failed(QStringLiteral("the theme has no setting that takes the value: %1 %2")
                                  .arg(QString::fromUtf8(name), value));
        }
        if (!page.waitUntilSettled())
            return failed(QStringLiteral("the preview page did not settle after the settings changed"));
    }
    if (!page.record(run.out, QStringLiteral("view-0")))
        return failed(QStringLiteral("cannot record the first view"));
    outcome.views = 1;
    for (qsizetype step = 0; step < run.steps.size(); ++step) {
        const auto &[opener, ready] = run.steps[step];
        if (!page.click(opener)) {
            outcome.stoppedAt = step;
            break;
        }
        if (!page.waitUntilShown(ready))
            return failed(QStringLiteral("the view did not come up: ") + ready);
        runEventsFor(run.rest);
        if (!page.waitUntilSettled())
            return failed(QStringLiteral("the view did not settle: ") + ready);
        if (!page.record(run.out, QStringLiteral("view-%1").arg(step + 1)))
            return failed(QStringLiteral("cannot record a view"));
        ++outcome.views;
    }
    return outcome;
}

bool writeResult(const Run &run, const Outcome &outcome, const QStringList &scriptErrors)
{
    const QJsonObject result{{QStringLiteral("views"), outcome.views},
                             {QStringLiteral("stoppedAt"), qint64(outcome.stoppedAt)},
                             {QStringLiteral("failure"), outcome.failure},
                             {QStringLiteral("scriptErrors"), QJsonArray::fromStringList(scriptErrors)}};
    QFile file(run.out.filePath(QStringLiteral("result.json")));
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(result).toJson()) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    nextMessageHandler = qInstallMessageHandler(collectScriptErrors);
    VTBench::HeadlessApplication app(argc, argv, QStringLiteral("VistrelTests"), QStringLiteral("vistrel-preview-snapshot"));

    QString runsPath, inventoryPath;
    QStringList plugIns{VTPlugInManager::builtInPlugInsPath()};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == QLatin1String("--runs"))
            runsPath = value();
        else if (arg == QLatin1String("--inventory"))
            inventoryPath = value();
        else if (arg == QLatin1String("--plugins"))
            plugIns << value();
        else
            return usage();
    }
    if (runsPath.isEmpty() || inventoryPath.isEmpty())
        return usage();
    QFile inventoryFile(inventoryPath);
    const std::optional<QList<Run>> runs = readRuns(runsPath);
    if (!inventoryFile.open(QIODevice::ReadOnly) || !runs) {
        std::fprintf(stderr, "cannot read %s or %s\n", qPrintable(inventoryPath), qPrintable(runsPath));
        return 1;
    }
    const QString inventory = QString::fromUtf8(inventoryFile.readAll()).trimmed();

    VTAppDocument::setPanelAnimationDurations(0, 0);
    const VTPlugInManager manager(plugIns);
    for (const Run &run : *runs) {
        pageScriptErrors.clear();
        Outcome outcome;
        if (!QDir().mkpath(run.out.path()))
            outcome.failure = QStringLiteral("cannot make ") + run.out.path();
        else
            outcome = show(run, manager, inventory);
        if (!writeResult(run, outcome, std::exchange(pageScriptErrors, {})))
            std::fprintf(stderr, "cannot write the result into %s\n", qPrintable(run.out.path()));
    }
    return 0;
}
