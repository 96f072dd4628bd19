/*
 * Gives tests a log of the image-list calls that reach a theme, in order of arrival. Additions,
 * removals and moves share one helper that logs the call's name with the number of thumbnails,
 * while the initial call logs its name alone. The remaining overrides return fixed neutral values
 * or do nothing, so the class can be instantiated without a real theme behind it.
 */
#pragma once

#include "themehost/contract/VTPlugInDocument.h"

#include <string>
#include <vector>

namespace VTTest {

// A theme document that writes down the image-list calls it receives and answers nothing else.
class RecordingThemeDocument : public VTPlugInDocument
{
public:
    // Grows with each logged call and is not cleared here; a test that cares about one step
    // empties it first or compares the whole sequence.
    std::vector<std::string> calls;

    // Logged without a count, so the entry reads the same for an empty and a full list.
    void imageArrayInited(const QVariantList &) override { calls.push_back("imageArrayInited"); }
    void imagesAdded(const QVariantList &thumbnails) override { record("imagesAdded", thumbnails); }
    void imagesRemoved(const QVariantList &thumbnails) override { record("imagesRemoved", thumbnails); }
    void imagesMoved(const QVariantList &thumbnails) override { record("imagesMoved", thumbnails); }

    // Copying yields null, so this class does not suit a test that goes on to use the copy.
    std::shared_ptr<VTPlugInDocument> copy() const override { return nullptr; }
    QString themeId() const override { return QStringLiteral("test.recording"); }
    // Reports success without reading anything, and data() returns no bytes: no state survives
    // saving and loading.
    bool readFromData(const QByteArray &) override { return true; }
    QByteArray data() const override { return {}; }
    void setDocument(std::shared_ptr<VTBridgeDocument>) override {}
    QList<std::shared_ptr<VTPlugInSettingsSection>> createViews() override { return {}; }
    void checkboxCreated(QObject *, quint64) override {}
    void checkboxChangedState(bool, quint64) override {}
    QString previewHTMLWithThumbnails(const QVariantList &, const QVariantList &, bool) override { return {}; }
    void prepareJavaScriptWindowObject(VTScriptWindowObject *) override {}
    void previewLoadedAsVisible(bool) override {}
    void imageResourceFinishedLoading(const QVariantMap &) override {}
    void thumbResourceFinishedLoading(const QVariantMap &) override {}
    void thumbsDidPropertyChange(const QVariantList &) override {}
    void imagesDidPropertyChange(const QVariantList &) override {}
    void documentDidPropertyChange(const QVariantMap &) override {}
    VTPlugInIndexSet thumbIndexesRequired(const QVariantList &) override { return {}; }
    VTPlugInIndexSet imageIndexesRequired(const QVariantList &) override { return {}; }
    void beginExport(std::shared_ptr<VTExportInformation>) override {}
    void endExport() override {}
    // The three flags agree with the empty file lists below.
    bool outputsThemeResourceFiles() const override { return false; }
    bool outputsJavaScriptFiles() const override { return false; }
    bool outputsCSSFiles() const override { return false; }
    QList<std::shared_ptr<VTPlugInResource>> themeResourceFiles() override { return {}; }
    QList<std::shared_ptr<VTPlugInResource>> javaScriptFiles() override { return {}; }
    QList<std::shared_ptr<VTPlugInResource>> cssFiles() override { return {}; }
    QList<VTHTMLTag::Ptr> exportPreviewHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportPreviewBodyTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportHeadTags() override { return {}; }
    QList<VTHTMLTag::Ptr> exportBodyTags() override { return {}; }
    QString headTagMessage() const override { return {}; }
    QString bodyTagMessage() const override { return {}; }
    bool thumbAndImagePropertiesLinked() const override { return false; }
    // A constant: setImageScaling() ignores its argument, so a value set is not read back.
    qint32 imageScaling() const override { return VTScalingModeScaleAndPad; }
    void setImageScaling(qint32) override {}

private:
    // Three thumbnails moved give "imagesMoved 3"; an empty list is still logged, with 0.
    void record(const char *name, const QVariantList &thumbnails)
    {
        calls.push_back(std::string(name) + " " + std::to_string(thumbnails.size()));
    }
};

} // namespace VTTest
