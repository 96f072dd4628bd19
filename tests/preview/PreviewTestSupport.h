#pragma once

#include "preview/VTPreviewResourceProvider.h"
#include "preview/VTPreviewScheme.h"
#include "preview/VTPreviewSchemeHandler.h"
#include "preview/VTWebEngineView.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <atomic>
#include <memory>
#include <string>

// A document with `imageCount` images; image i is laid out in a cell of cellSize(i).
class TestPreviewDocument : public VTPreviewResourceProvider
{
public:
    explicit TestPreviewDocument(int imageCount) : m_imageCount(imageCount) {}

    static QSizeF cellSize(qsizetype index) { return QSizeF(40 + 10 * index, 30 + 5 * index); }

    std::optional<QVariantMap> requestPropertiesForResource(const QString &resourceString) override;
    void resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties) override;
    QString themeResourcesPath() const override { return resourcesFolder; }

    QStringList finished;
    QString resourcesFolder; // the theme bundle's Resources folder; none by default
    QSizeF grownBy{0, 0};    // added to every cell: the gallery's framing changed

private:
    int m_imageCount;
};

// Makes a grey JPEG exactly the size of the requested cell, and counts the renders that ran on
// the GUI thread (there should be none).
extern std::atomic<int> rendersOnGUIThread;
QByteArray renderPlainJPEG(const VTPreviewRenderCall &call);

// A preview page that records its console errors; uncaught script exceptions, also those of a
// script the host evaluates, arrive there too.
class ConsoleRecordingPage : public VTPreviewPage
{
public:
    using VTPreviewPage::VTPreviewPage;
    QStringList errors;

    // For the end of a test: every error recorded, one a line, then none are kept.
    std::string takeErrors();

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int line,
                                  const QString &source) override;
};

// One preview page on its own profile, served by a handler that renders with renderPlainJPEG.
// A console error in the page fails the test that made the harness.
class PreviewHarness
{
public:
    explicit PreviewHarness(int imageCount, const QString &documentId = QStringLiteral("doc-1"));
    ~PreviewHarness();

    // Loads `html` through the scheme and waits for the load to finish; false on failure.
    bool load(const QString &html);
    // Runs `js` and waits for its value.
    QVariant evaluate(const QString &js);

    TestPreviewDocument document;
    VTPreviewSchemeHandler handler;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<ConsoleRecordingPage> page;
    std::unique_ptr<VTWebEngineView> view;
    int loadsFinished = 0;
    bool lastLoadOk = false;

private:
    QString m_documentId;
};
