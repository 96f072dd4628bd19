#pragma once

// What the model, the theme host and the themes need of the document that owns a gallery. The
// application's document controller derives from this; tests use small doubles. A plain document
// answers with the defaults here: no undo manager of its own beyond the one it is given, preview
// updates on, no preview page, nothing to report to.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include "platform/VTUndoManager.h"

#include <memory>

class VTDocumentData;
class VTImage;
class VTWebView;

class VTDocument : public QObject
{
    Q_OBJECT

public:
    explicit VTDocument(QObject *parent = nullptr);
    ~VTDocument() override;

    // Model and file.
    std::shared_ptr<VTDocumentData> documentData() const { return m_documentData; }
    // Stores the data and makes this document its document.
    virtual void setDocumentData(std::shared_ptr<VTDocumentData> documentData);

    // Every model object registers its undo steps here, through its document.
    VTUndoManager *undoManager() const { return m_undoManager; }
    void setUndoManager(VTUndoManager *undoManager) { m_undoManager = undoManager; }

    // Whether the current theme keeps one framing for thumbnail and large image.
    bool thumbAndImagePropertiesLinked() const { return m_thumbAndImagePropertiesLinked; }
    void setThumbAndImagePropertiesLinked(bool linked) { m_thumbAndImagePropertiesLinked = linked; }
    // With the link on and the image's file present, copies its thumbnail framing to its large one.
    virtual void syncThumbAndLargePropertiesForImage(VTImage &image);

    // While preview updates are off, the document keeps model changes instead of forwarding them
    // to the theme; switching them on forwards what was kept.
    virtual bool areVistrelPreviewUpdatesEnabled() const { return true; }
    virtual void disableVistrelPreviewUpdates() {}
    virtual void enableVistrelPreviewUpdates() {}

    // The file being written while a save or archive runs; empty otherwise.
    QUrl saveLocation() const { return m_saveLocation; }
    void setSaveLocation(const QUrl &url) { m_saveLocation = url; }
    // The document file; empty for a document never saved.
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &url) { m_fileURL = url; }

    // Whether the window shows unsaved changes; the file writer clears it once a save has
    // succeeded.
    virtual void setDocumentEdited(bool edited) { Q_UNUSED(edited) }

    // Wiring of a built window to the model, taken down before a file is read into it and set
    // up again afterwards.
    virtual void cleanupDocument() {}
    virtual void prepareDocument() {}

    // Set by the file reader. Reading a file into a document whose window is built (a revert)
    // marks it as reverting from before cleanupDocument() until after prepareDocument(), so the
    // wiring keeps the views' item list. Reading one into a document without a window hides the
    // theme selector: an opened gallery shows its theme's settings, a new one the selector.
    bool isReverting() const { return m_reverting; }
    void setReverting(bool reverting) { m_reverting = reverting; }
    bool themeSelectorVisible() const { return m_themeSelectorVisible; }
    void setThemeSelectorVisible(bool visible) { m_themeSelectorVisible = visible; }
    virtual void updatePreviewFromCurrentTheme() {}

    // Preview and theme: the window's preview page, null before the window exists.
    virtual VTWebView *preview() const { return nullptr; }

    // ---- Export callbacks (VTExportHandler) ----
    // Called on the export's own thread: an implementation moves its work to the GUI thread.
    // `target` is a VTExportTarget. A job always ends with exactly one of the last two, also when
    // it was cancelled before it started (then on the GUI thread, without a start).
    virtual void exportStartedToURL(const QUrl &url, qint32 target) { Q_UNUSED(url) Q_UNUSED(target) }
    virtual void setExportProgress(double progress) { Q_UNUSED(progress) }
    virtual void exportCompleteToURL(const QUrl &url, qint32 target) { Q_UNUSED(url) Q_UNUSED(target) }
    virtual void exportFailedToURL(const QUrl &url, qint32 target) { Q_UNUSED(url) Q_UNUSED(target) }
    // ---- end of the export callbacks ----

private:
    std::shared_ptr<VTDocumentData> m_documentData;
    QPointer<VTUndoManager> m_undoManager;
    QUrl m_saveLocation;
    QUrl m_fileURL;
    bool m_thumbAndImagePropertiesLinked = false;
    bool m_reverting = false;
    bool m_themeSelectorVisible = true;
};
