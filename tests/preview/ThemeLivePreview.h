#pragma once

// What the themes' preview checks share: a theme's page in a shown widget, read back from the
// engine, and screenshots under <build>/preview-checks/ for people to look at.

#include "PreviewTestSupport.h"

#include "support/TestSupport.h"
#include "themehost/html/VTJavaScript.h"

#include <QDir>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <string>

class ThemeLivePreview : public ::testing::Test
{
protected:
    ThemeLivePreview(int imageCount, const QString &documentId) : preview(imageCount, documentId) {}

    // The page shown in a widget, so it lays out and paints at a known size.
    void showPage(const QString &resourcesFolder)
    {
        preview.document.resourcesFolder = resourcesFolder;
        widget.setPage(preview.page.get());
        widget.resize(900, 700);
        widget.show();
    }

    // Script errors from here on are collected in the page; TearDown expects none.
    void collectScriptErrors()
    {
        preview.evaluate(QStringLiteral("window.__errors = []; window.addEventListener('error', function (e) {"
                                        " window.__errors.push(e.message); });"));
    }

    void TearDown() override
    {
        EXPECT_EQ(now("window.__errors && window.__errors.join('; ')"), "");
        widget.setPage(nullptr);
        preview.handler.waitForRenders();
    }

    // The expression's value as a string once it equals `expected`, or its last value.
    std::string poll(const QString &js, const QString &expected)
    {
        QString value;
        VTTest::waitUntil(
            [&] {
                value = preview.evaluate(QStringLiteral("String(%1)").arg(js)).toString();
                return value == expected;
            },
            10000);
        return value.toStdString();
    }
    std::string poll(const char *js, const char *expected) { return poll(QLatin1String(js), QLatin1String(expected)); }

    std::string now(const char *js)
    {
        return preview.evaluate(QStringLiteral("String(%1)").arg(QLatin1String(js))).toString().toStdString();
    }

    // Whether every image the selector names has arrived with pixels.
    std::string loaded(const char *selector)
    {
        return poll(QStringLiteral("Array.from(document.querySelectorAll(%1)).every(function (im) {"
                                   " return im.complete && im.naturalWidth > 0; })")
                        .arg(VTJavaScript::stringLiteral(QLatin1String(selector))),
                    QStringLiteral("true"));
    }

    void screenshot(const QString &name)
    {
        VTTest::waitUntil([] { return false; }, 400);
        const QString folder = QStringLiteral(VISTREL_BUILD_DIR "/preview-checks");
        QDir().mkpath(folder);
        EXPECT_TRUE(widget.grab().save(folder + u'/' + name));
    }

    PreviewHarness preview;
    QWebEngineView widget;
};
