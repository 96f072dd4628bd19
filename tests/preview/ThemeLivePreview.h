#pragma once

#include "PreviewTestSupport.h"

#include "model/VTDocument.h"
#include "platform/VTUndoManager.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QWebEngineView>

#include <string>

// A gallery document whose preview is the test's page; its undo manager takes the settings' steps.
class PreviewGalleryDocument : public VTDocument
{
public:
    PreviewGalleryDocument() { setUndoManager(&undo); }

    VTWebView *preview() const override { return view; }

    VTUndoManager undo;
    VTWebView *view = nullptr;
    QVariantList thumbs;
};

// A theme's preview page in the real engine, shown in a widget of known size so it lays out and
// paints, read through the probes below. A test that ends with a script error in the page fails.
class ThemeLivePreviewTest : public ::testing::Test
{
protected:
    ThemeLivePreviewTest(int imageCount, const QString &documentId, const QString &bundleName);

    void TearDown() override;

    // From here on the page's script errors are collected, for TearDown to report.
    void watchScriptErrors();

    // The expression's value as a string once it equals `expected`, or its last value.
    std::string poll(const QString &js, const QString &expected);
    std::string poll(const char *js, const char *expected) { return poll(QLatin1String(js), QLatin1String(expected)); }
    // The expression's value as a string now.
    std::string now(const char *js);
    // "true" once every image the selector names has arrived with pixels, but for those still
    // waiting to come near the view, and at least one has.
    std::string loaded(const char *selector);
    // Saves what the widget shows as build/preview-checks/`name`, for people to look at.
    void screenshot(const QString &name);

    PreviewHarness preview;
    QWebEngineView widget;
    PreviewGalleryDocument gallery;
};
