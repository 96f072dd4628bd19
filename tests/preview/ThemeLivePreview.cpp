/*
 * Drives a theme's preview page inside a shown widget and reads its state by evaluating JavaScript
 * in it. The constructor lends the page to the widget and the view to the gallery; TearDown checks
 * for script errors, then takes both back. Probes wrap their expression in String(), so results
 * compare as plain text.
 */
#include "ThemeLivePreview.h"

#include "support/TestSupport.h"
#include "themehost/html/VTJavaScript.h"

#include <QDir>

ThemeLivePreviewTest::ThemeLivePreviewTest(int imageCount, const QString &documentId, const QString &bundleName)
    : preview(imageCount, documentId)
{
    preview.document.resourcesFolder = QStringLiteral(VISTREL_PLUGINS_DIR "/%1/Resources").arg(bundleName);
    widget.setPage(preview.page.get());
    widget.resize(900, 700);
    widget.show();
    gallery.view = preview.view.get();
}

void ThemeLivePreviewTest::TearDown()
{
    // An undefined window.__errors reads as "undefined", not "", so watchScriptErrors has to run
    // in the page before this passes.
    EXPECT_EQ(now("window.__errors && window.__errors.join('; ')"), "");
    gallery.view = nullptr;
    widget.setPage(nullptr);
    preview.handler.waitForRenders();
}

void ThemeLivePreviewTest::watchScriptErrors()
{
    preview.evaluate(QStringLiteral("window.__errors = []; window.addEventListener('error', function (e) {"
                                    " window.__errors.push(e.message); });"));
}

std::string ThemeLivePreviewTest::poll(const QString &js, const QString &expected)
{
    // Kept outside the lambda so that a timeout returns the last value read, which then shows up
    // in the failed comparison.
    QString value;
    VTTest::waitUntil(
        [&] {
            value = preview.evaluate(QStringLiteral("String(%1)").arg(js)).toString();
            return value == expected;
        },
        10000);
    return value.toStdString();
}

std::string ThemeLivePreviewTest::now(const char *js)
{
    return preview.evaluate(QStringLiteral("String(%1)").arg(QLatin1String(js))).toString().toStdString();
}

std::string ThemeLivePreviewTest::loaded(const char *selector)
{
    // every() is true for an empty list, so some() keeps a selector that matches nothing from
    // passing.
    return poll(QStringLiteral("(function (images) { return images.every(function (im) {"
                               " return im.hasAttribute('data-vt-src') || (im.complete && im.naturalWidth > 0); })"
                               " && images.some(function (im) { return im.naturalWidth > 0; }); })"
                               "(Array.from(document.querySelectorAll(%1)))")
                    .arg(VTJavaScript::stringLiteral(QLatin1String(selector))),
                QStringLiteral("true"));
}

void ThemeLivePreviewTest::screenshot(const QString &name)
{
    // Lets the last change paint.
    VTTest::waitUntil([] { return false; }, 400);
    const QString folder = QStringLiteral(VISTREL_BUILD_DIR "/preview-checks");
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + u'/' + name));
}
