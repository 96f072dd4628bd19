// Opens a gallery file in the application's own document window, shows its live preview (Qt
// WebEngine, the preview scheme, the theme's real page) with the page's viewport at a given size,
// and writes what the page shows: for the first view and after each step a visitor takes, an
// inventory (the result of the given inventory script) and a screenshot.
//
//   vistrel-preview-snapshot --document FILE --viewport WxH --inventory SCRIPT --out DIR
//                            [--plugins DIR] [--set NAME VALUE]... [--step OPENER READY]...
//
// SCRIPT is a function expression called with 'settled' (answers "true" once the page is still)
// and 'inventory' (answers the inventory as JSON). Each --set changes the theme's setting NAME (its
// property name, as the settings panel sets it) to VALUE once the page is up, so the page shows it
// through the theme's live edits, not by being built with it. Each --step clicks the centre of the
// first element matching the OPENER selector with the mouse and waits until READY is shown. DIR
// gets view-0.json and view-0.png for the first view, view-N.* after step N. --plugins adds a
// folder of themes to the application's own. Exit status: 0 done, 1 a view did not come up or the
// page reported a script error (each is printed), 2 wrong arguments.

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "bench/common/HeadlessApplication.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "platform/VTError.h"
#include "preview/VTWebEngineView.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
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
    std::fprintf(stderr, "usage: vistrel-preview-snapshot --document FILE --viewport WxH --inventory SCRIPT --out DIR "
                         "[--plugins DIR] [--step OPENER READY]...\n");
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
    bool waitUntilSettled()
    {
        const QString settled = QStringLiteral("(%1)('settled')").arg(m_inventory);
        const bool still = waitUntil([&] {
            if (evaluate(settled) == QStringLiteral("true"))
                return true;
            runEventsFor(100);
            return false;
        });
        runEventsFor(100);
        return still;
    }

    // Clicks the centre of the first element matching `selector`; false when there is none shown.
    bool click(const QString &selector)
    {
        const std::optional<QString> centre = evaluate(QStringLiteral(
            "(function () { var e = document.querySelector(%1); if (!e) return '';"
            " var r = e.getBoundingClientRect(); return r.width && r.height ? Math.round(r.x + r.width / 2) + ' ' +"
            " Math.round(r.y + r.height / 2) : ''; })()")
                                                           .arg(VTJavaScript::stringLiteral(selector)));
        const QStringList parts = centre.value_or(QString()).split(u' ', Qt::SkipEmptyParts);
        QWidget *surface = m_view->focusProxy();
        if (parts.size() != 2 || !surface)
            return false;
        const QPoint point(parts[0].toInt(), parts[1].toInt());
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

int fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s%s%s\n", what, detail.isEmpty() ? "" : ": ", qPrintable(detail));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    nextMessageHandler = qInstallMessageHandler(collectScriptErrors);
    VTBench::HeadlessApplication app(argc, argv, QStringLiteral("VistrelTests"), QStringLiteral("vistrel-preview-snapshot"));

    QString documentPath, inventoryPath, outPath;
    QStringList plugIns{VTPlugInManager::builtInPlugInsPath()};
    QSize viewport;
    QList<std::pair<QString, QString>> steps;
    QList<std::pair<QByteArray, QString>> settings;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == QLatin1String("--document"))
            documentPath = value();
        else if (arg == QLatin1String("--inventory"))
            inventoryPath = value();
        else if (arg == QLatin1String("--out"))
            outPath = value();
        else if (arg == QLatin1String("--plugins"))
            plugIns << value();
        else if (arg == QLatin1String("--viewport")) {
            const QStringList parts = value().split(u'x');
            viewport = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (arg == QLatin1String("--step") && i + 2 < args.size()) {
            steps.append({args[i + 1], args[i + 2]});
            i += 2;
        } else if (arg == QLatin1String("--set") && i + 2 < args.size()) {
            settings.append({args[i + 1].toUtf8(), args[i + 2]});
            i += 2;
        } else
            return usage();
    }
    if (documentPath.isEmpty() || inventoryPath.isEmpty() || outPath.isEmpty() || viewport.isEmpty())
        return usage();
    QFile inventoryFile(inventoryPath);
    if (!inventoryFile.open(QIODevice::ReadOnly))
        return fail("cannot read the inventory script", inventoryPath);
    const QString inventory = QString::fromUtf8(inventoryFile.readAll()).trimmed();
    const QDir out(outPath);
    if (!QDir().mkpath(out.path()))
        return fail("cannot make", out.path());

    // Opened the way the application opens a file, with the extra themes in its catalogue.
    VTAppDocument::setPanelAnimationDurations(0, 0);
    const VTPlugInManager manager(plugIns);
    VTError error;
    std::unique_ptr<VTAppDocument> document = VTAppDocument::createUntitled(&error);
    if (!document
        || !VTDocumentFile(&manager).readFromURL(*document, QUrl::fromLocalFile(QFileInfo(documentPath).absoluteFilePath()),
                                                 &error))
        return fail("cannot open the gallery", error.localizedDescription());
    document->makeWindowAndShow();
    PreviewPage page(*document, inventory);
    document->showDocumentPanel(VTDocumentPanelPreview);
    if (!page.waitForFirstLoad() || !page.setViewportSize(viewport))
        return fail("the preview cannot be given the viewport size");
    // The page is built at the size it is compared at, as after the user's Reload.
    if (!page.reload() || !page.waitUntilSettled())
        return fail("the preview page did not come up");
    if (!settings.isEmpty()) {
        const std::shared_ptr<VTPlugInDocument> theme = document->documentData()->themeDocument();
        for (const auto &[name, value] : settings) {
            // A misspelt name would leave the page as it was and a comparison pass for the wrong reason.
            if (!theme || theme->metaObject()->indexOfProperty(name.constData()) < 0
                || !theme->setProperty(name.constData(), value))
                return fail("the theme has no setting that takes the value", QString::fromUtf8(name) + u' ' + value);
        }
        if (!page.waitUntilSettled())
            return fail("the preview page did not settle after the settings changed");
    }
    if (!page.record(out, QStringLiteral("view-0")))
        return fail("cannot record the first view in", out.path());
    for (qsizetype step = 0; step < steps.size(); ++step) {
        const auto &[opener, ready] = steps[step];
        if (!page.click(opener))
            return fail("nothing to click", opener);
        if (!page.waitUntilShown(ready) || !page.waitUntilSettled())
            return fail("the view did not come up", ready);
        if (!page.record(out, QStringLiteral("view-%1").arg(step + 1)))
            return fail("cannot record a view in", out.path());
    }
    if (!pageScriptErrors.isEmpty())
        return fail("the preview page reported script errors", pageScriptErrors.join(QStringLiteral("\n")));
    return 0;
}
