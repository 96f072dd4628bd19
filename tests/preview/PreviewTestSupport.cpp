/*
 * Puts one preview page on a browser engine so that tests can load HTML into it and run scripts
 * against it. The harness registers a document with the scheme handler, builds a profile around
 * that handler, then adds the page and the view. Page requests get image dictionaries from the
 * document and grey JPEGs from the render function, which can run off the GUI thread. The scheme
 * has to be registered before the application object exists, and teardown runs in the reverse of
 * construction.
 */
#include "PreviewTestSupport.h"

#include "model/VTImageInfoKeys.h"
#include "support/TestSupport.h"
#include "themehost/preview/VTURLProtocol.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QThread>
#include <QImage>
#include <QImageWriter>

// The preview scheme must be known before the QApplication exists.
void vistrelTestBeforeApplication()
{
    VTPreviewScheme::registerScheme();
}

std::optional<QVariantMap> TestPreviewDocument::requestPropertiesForResource(const QString &resourceString)
{
    const VTResourceRequestInfo info = VTURLProtocol::requestInfoFromString(resourceString);
    if (info.index >= m_imageCount)
        return std::nullopt;
    // Image 2 with grownBy at zero gets a 60 by 40 cell, from 40 + 10 * 2 and 30 + 5 * 2.
    const QVariantMap imageInfo{
        {VTImageInfoURLKey, QUrl::fromLocalFile(QStringLiteral("/photos/%1.jpg").arg(info.index))},
        {VTImageInfoCellSizeKey, cellSize(info.index) + grownBy},
        {VTImageInfoThumbScaleKey, 1.0},
        {VTImageInfoLargeScaleKey, 1.0},
    };
    return QVariantMap{{"imageInfo", imageInfo}, {"scaling", 0}, {"padImage", false}};
}

void TestPreviewDocument::resourceFinishedLoading(const QString &resourceString, const QVariantMap &)
{
    finished.append(resourceString);
}

std::atomic<int> rendersOnGUIThread{0};

QByteArray renderPlainJPEG(const VTPreviewRenderCall &call)
{
    // The counter is atomic because renders may run on several threads at once.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        ++rendersOnGUIThread;
    QImage image(call.cellSize.toSize(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(image);
    return buffer.data();
}

void ConsoleRecordingPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                                   int line, const QString &source)
{
    if (level == ErrorMessageLevel)
        errors.append(QStringLiteral("%1:%2: %3").arg(source).arg(line).arg(message));
}

std::string ConsoleRecordingPage::takeErrors()
{
    const std::string text = errors.join(u'\n').toStdString();
    errors.clear();
    return text;
}

PreviewHarness::PreviewHarness(int imageCount, const QString &documentId)
    : document(imageCount), handler(VTURLProtocol(renderPlainJPEG)), m_documentId(documentId)
{
    handler.addDocument(documentId, &document);
    profile.reset(VTPreviewScheme::createProfile(&handler, nullptr));
    page = std::make_unique<ConsoleRecordingPage>(profile.get());
    view = std::make_unique<VTWebEngineView>(page.get(), &handler, documentId);
    QObject::connect(view.get(), &VTWebEngineView::loadFinished, [this](bool ok) {
        ++loadsFinished;
        lastLoadOk = ok;
    });
}

PreviewHarness::~PreviewHarness()
{
    // The errors live in the page, so they are read before it is destroyed.
    EXPECT_EQ(page->takeErrors(), "") << "console errors in the preview page";
    // The page goes before its profile, and renders in flight before the handler.
    view.reset();
    page.reset();
    profile.reset();
    handler.waitForRenders();
}

bool PreviewHarness::load(const QString &html)
{
    // Taken before the load starts, so an earlier load cannot satisfy the wait below.
    const int before = loadsFinished;
    view->loadHTML(html, QUrl());
    return VTTest::waitUntil([&] { return loadsFinished > before; }, 20000) && lastLoadOk;
}

QVariant PreviewHarness::evaluate(const QString &js)
{
    // Shared, so that an answer arriving after a timeout has somewhere to go.
    auto answer = std::make_shared<std::optional<QVariant>>();
    view->evaluateScript(js, [answer](const QVariant &value) { *answer = value; });
    VTTest::waitUntil([&] { return answer->has_value(); }, 10000);
    // A timeout gives an invalid QVariant.
    return answer->value_or(QVariant());
}
