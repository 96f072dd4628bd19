#pragma once

#include "app/commands/VTCommandTable.h"
#include "app/document/VTImportJob.h"
#include "app/document/VTPreviewChangeForwarder.h"
#include "app/document/VTRecoveryCopy.h"
#include "app/window/VTSaveArchiveWindowController.h"
#include "browser/VTItemViewDocument.h"
#include "model/VTDocument.h"
#include "platform/VTKeyValueObservation.h"
#include "platform/VTObserverToken.h"
#include "preview/VTPreviewResourceProvider.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"
#include "themehost/export/VTDestinationFolder.h"
#include "themehost/notifications/VTNotificationClickHandler.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <vector>
#include <QPointer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class VTDocumentFileCopyWriter;
class VTDocumentWindow;
class VTDragOverlayView;
class VTError;
class VTExportHandler;
class VTImportProgressView;
class VTNotification;
class VTItemArrayController;
class VTItemView;
class VTItemViewContents;
class VTListView;
class VTPlugIn;
class VTPlugInDocument;
class VTPointerHoldWatch;
class VTSaveArchiveHandler;
class VTPreviewRequestBuilder;
class VTPlugInManager;
class VTSettingsView;
class VTThemeSelectorView;
class VTThumbnailView;
class VTUndoableOperationTracker;
class VTWebChannelWindowObject;
class VTWebEngineView;
class QWidget;

// The panels of a document window, by command tag.
enum VTDocumentPanelType : qint32 {
    VTDocumentPanelPreview = 403,
    VTDocumentPanelList = 404,
    VTDocumentPanelThumbnails = 405,
};

// Posted around a panel switch with the document as sender, hide before show, will before did;
// the panel's tag under VTDocumentPanelChangeNotificationPanelTypeKey.
inline const QString VTDocumentPanelWillHideNotification = QStringLiteral("VTDocumentPanelWillHideNotification");
inline const QString VTDocumentPanelWillShowNotification = QStringLiteral("VTDocumentPanelWillShowNotification");
inline const QString VTDocumentPanelDidHideNotification = QStringLiteral("VTDocumentPanelDidHideNotification");
inline const QString VTDocumentPanelDidShowNotification = QStringLiteral("VTDocumentPanelDidShowNotification");
inline const QString VTDocumentPanelChangeNotificationPanelTypeKey =
    QStringLiteral("VTDocumentPanelChangeNotificationPanelTypeKey");

// Where the export, import and archive dialogs start: the folder last chosen in each.
inline const QString VTExportPathKey = QStringLiteral("VTExportPath");
inline const QString VTImportPathKey = QStringLiteral("VTImportPath");
inline const QString VTSaveArchivePathKey = QStringLiteral("VTSaveArchivePath");

// The application's document: the controller of one open gallery and its window. It owns the
// gallery's data, the item array controller between model and views, the browser views' shared
// item list and the undo history; it builds the window, wires it to the model, feeds the theme's
// live preview and keeps the file: save, revert, edited state, the recovery copy.
//
// Split by concern: VTAppDocument.cpp (creation, window wiring), VTAppDocumentPreview.cpp (the
// preview page and its image requests), VTAppDocumentChanges.cpp (model changes for the theme),
// VTAppDocumentFile.cpp (saving, reverting, closing), VTAppDocumentTheme.cpp (theme changes and
// the re-fit of every image's framing), VTAppDocumentImport.cpp (image files coming in).
//
// GUI thread only.
class VTAppDocument : public VTDocument,
                      public VTItemViewDocument,
                      public VTPreviewResourceProvider,
                      public VTScaleAndTrimCalculator,
                      public VTNotificationClickHandler,
                      private VTPreviewChangeForwarder::Client
{
    Q_OBJECT
    Q_INTERFACES(VTNotificationClickHandler)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(bool themeSupportsImagePassthroughs READ themeSupportsImagePassthroughs NOTIFY
                   themeSupportsImagePassthroughsChanged)

public:
    // A new, untitled gallery with the first theme. Fails (null, `*error` filled) when no theme
    // can be loaded.
    static std::unique_ptr<VTAppDocument> createUntitled(VTError *error);
    // A gallery read from `url`; null with `*error` filled when the file cannot be read.
    static std::unique_ptr<VTAppDocument> createFromURL(const QUrl &url, VTError *error);
    ~VTAppDocument() override;

    // ---- Window ----
    // Builds the window around the model (once) and shows it.
    void makeWindowAndShow();
    VTDocumentWindow *window() const;
    qint32 visibleDocumentPanel() const { return m_visibleDocumentPanel; }
    bool isVisibleDocumentPanelAncestorOfView(const QObject *view) const override;
    bool readOnly() const { return false; }

    // ---- Panels ----
    // The panel commands: 404 and 405 show those panels, any other tag the preview.
    void showDocumentPanel(qint32 tag);
    // 403 -> 404 -> 405 -> 403.
    void showNextDocumentPanel();
    // Stores the tag when the switch is accepted; the toolbar's panel control follows the stored
    // tag either way, so a refused switch puts it back.
    void setVisibleDocumentPanel(qint32 tag);
    // False when the focused editor cannot end editing (nothing changes then). Slides the panels
    // (will-notifications first, did-notifications on the next event-loop turn); the visible
    // panel or an unknown tag answer true at once.
    bool switchDocumentPanel(qint32 tag);
    bool panelSwitchingInProgress() const { return m_panelSwitchingInProgress; }
    // The side area beside the preview: the theme selector or the settings.
    void showThemes();
    void showSettings();
    void showHideThemesSettings();
    // Whether a file drag hovers over the window's drop overlay (the panel commands wait), and
    // whether the overlay takes file drags on the visible panel.
    bool inFileImportDrag() const { return m_inFileImportDrag; }
    void setInFileImportDrag(bool dragging);
    bool shouldHandleFileImportDrags() const { return m_shouldHandleFileImportDrags; }
    // The list panel's view and the drop overlay over the panels (VTAppDocumentDropViews.cpp).
    VTListView *listView() const;
    VTDragOverlayView *dragOverlayView() const;
    // Animation lengths in milliseconds (350 and 150); tests set 0.
    static void setPanelAnimationDurations(int slide, int toggle);
    static int panelSlideDuration();
    static int sideToggleDuration();

    // ---- Commands ----
    // The state the command table validates against, and its answer for one tag.
    VTCommandState commandState() const;
    bool validateItemWithTag(int tag) const;
    // The export commands: a save dialog, then exportToURL.
    void exportTo(qint32 target);
    // Starts an export to `url` (no question); false when one runs already or none can start.
    bool exportToURL(const QUrl &url, qint32 target);
    // Import Images...: a dialog taking files and folders, then importURLs after the item
    // selected last (or at the end).
    void importImages();
    // The one way image files come in (see VTItemViewDocument::importURLs). Their files are
    // read in the background, the window's toolbar showing how far it has got, with a stop
    // button; an import asked for meanwhile waits for the one before it. Then they go in through
    // the thumbnail grid, which draws nothing while they go in and scrolls to them, or straight
    // into the contents while the document has no window; importFinished() follows. Closing or
    // reverting the document cancels its imports, nothing going in.
    bool importURLs(const QList<QUrl> &urls,
                    const VTInsertionPlacement &placement = VTInsertionPlacement::afterLastSelected(),
                    bool firstIsLastSelected = false) override;
    // Items pasted or dropped from a gallery: in at once, or after the insertions still on their
    // way (see VTItemViewDocument). No importFinished() for them.
    bool insertItemsWithProperties(const VTFileReferences &references, const QList<QVariantMap> &properties,
                                   const VTInsertionPlacement &placement, bool firstIsLastSelected) override;
    // Items pasted or dropped from a gallery are read in the background, as an import's files
    // are, and go in in their turn; files go to importURLs. No importFinished() for items.
    bool insertPastedData(const VTGridViewPasteboard::PastedData &pasted, const VTInsertionPlacement &placement,
                          bool firstIsLastSelected) override;
    // Whether an import runs or an insertion waits for its turn (a stopped import no longer counts).
    bool isImporting() const;
    // Stops the running import or paste and every import waiting, at once, without waiting for
    // the files being read: nothing of theirs goes in, and what was asked for after them goes on.
    // When the running one waited for a file that does not answer, the user is told which.
    void stopImporting();
    // The toolbar item of a running import; null until the first import of a document with a window.
    VTImportProgressView *importProgressView() const;
    // How the files an import could not read reach the user, each a VTError naming the file and
    // the reason (by default the missing-files alert listing their paths).
    using UnreadableFilesReporter = std::function<void(const QList<VTError> &files, QWidget *parent)>;
    static void setUnreadableFilesReporter(UnreadableFilesReporter reporter);
    // Titles or descriptions of the selected items from their files (360, 361, 362): one undo
    // step; items whose file gives no text keep theirs.
    void importItemSettings(int tag);
    // Save Archive...: a save dialog, then saveArchiveToURL.
    void saveArchive();
    bool saveArchiveToURL(const QUrl &url);
    void showLastExportLocation();
    void showLastArchiveLocation();
    void notificationClicked(const QString &title) override;
    // A job's failure or left-out images that no desktop notification could show: said in an
    // alert on the window instead, with the notification's title and text.
    void notificationNotShown(const QString &title, const QString &text) override;
    QUrl lastExportLocation() const { return m_lastExportLocation; }
    bool lastExportWasToPackage() const { return m_lastExportWasToPackage; }
    QUrl lastArchiveLocation() const { return m_lastArchiveLocation; }

    // ---- The browser views' document ----
    VTUndoManager *undoManager() const override { return VTDocument::undoManager(); }
    void setPreviewUpdatesEnabled(bool enabled) override;
    bool panelIsVisible(int panelTag) const override { return m_visibleDocumentPanel == panelTag; }
    // The list and the thumbnail grid register themselves for their panel tags.
    void setItemViewForPanel(qint32 panelTag, VTItemView *view);
    VTItemView *itemViewForPanel(qint32 panelTag) const;
    VTItemView *visibleItemView() const override { return itemViewForPanel(m_visibleDocumentPanel); }
    QAction *actionForTag(int tag) const override;
    bool showMissingFilesAlert(const QString &message, const QString &informativeText, const QStringList &missingPaths,
                               bool canCancel) override;
    bool thumbAndImagePropertiesLinked() const override { return VTDocument::thumbAndImagePropertiesLinked(); }
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() override { return this; }
    QSizeF paddedImageSize() const override;
    QWidget *windowForSheets() const override;
    VTNotificationSender themeChangeSender() const override;
    // The thumbnail grid's commands, answered and run by the grid while it is shown.
    std::optional<bool> thumbnailGridCommandEnabled(int tag) const;
    void performThumbnailGridCommand(int tag);

    // ---- Item properties ----
    QVariantMap propertiesForItemAtIndex(qsizetype index) const override;
    QVariantMap propertiesForImage(const VTImage &image) const override;
    QVariantMap propertiesFromPropertyList(const QVariantMap &propertyList) const override;
    QVariantMap propertyListPropertiesForItemAtIndex(qsizetype index) const override;
    QVariantMap propertyListPropertiesForImage(const VTImage &image) const override;
    void warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &urls) override;
    // "Some images cannot be displayed by common browsers…", in the window.
    void showPassthroughWarning();
    bool themeSupportsImagePassthroughs() const;

    std::shared_ptr<VTItemArrayController> itemArrayController() const { return m_itemArrayController; }
    std::shared_ptr<VTItemViewContents> itemViewContents();
    VTUndoableOperationTracker *themeChangeOperationTracker() const { return m_themeChangeTracker; }

    void setDocumentData(std::shared_ptr<VTDocumentData> documentData) override;
    void prepareDocument() override;
    void cleanupDocument() override;

    // ---- Preview ----
    void updatePreviewFromCurrentTheme() override;
    VTWebView *preview() const override;
    VTWebEngineView *previewView() const { return m_previewView.get(); }
    // The page's id in the preview scheme.
    QString previewDocumentId() const { return m_previewDocumentId; }
    std::optional<QVariantMap> requestPropertiesForResource(const QString &resourceString) override;
    void resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties) override;
    QString themeResourcesPath() const override;

    // ---- Theme change and re-fit (VTAppDocumentTheme.cpp) ----
    // The current theme's scaling of each kind of image; false when it does not require that kind.
    bool themeHasScaleAndPadThumbnails() const;
    bool themeHasScaleAndTrimThumbnails() const;
    bool themeHasScaleAndPadImages() const;
    bool themeHasScaleAndTrimImages() const;
    // The theme's cell size for a padded kind; the zero size otherwise.
    QSizeF scaleAndPadThumbnailAspectRatio() const;
    QSizeF scaleAndPadImageAspectRatio() const;
    // The thumbnail grid's calculator: the theme document's trim answer while the theme trims that
    // kind, the zero size otherwise.
    Operations scaleAndTrimOperations() const override { return ThumbnailTrimAspectRatio | ImageTrimAspectRatio; }
    QSizeF thumbnailTrimAspectRatioForThumbnailWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const override;
    QSizeF imageTrimAspectRatioForImageWithSourceSize(const QSizeF &sourceSize, qint64 rotation) const override;

    // One entry per image in collection order: the shape of its cell under the current theme, or
    // none for an image whose file is missing. 500 x 500 when the theme needs no such image.
    using AspectRatioArray = QList<std::optional<QSizeF>>;
    AspectRatioArray thumbnailAspectRatioArrayForCurrentTheme();
    AspectRatioArray imageAspectRatioArrayForCurrentTheme();

    // The user picked a theme: swaps it and re-fits every framing to the new cells, as one undo step.
    void userChangedThemeToThemeWithId(const QString &themeId);
    // Re-fits one kind of framing of every present image from the old cells and scaling to the new
    // ones, keeping the picture's point at the cell centre in view. Does nothing when an array does
    // not have one entry per image; skips an image whose cell has no usable shape.
    void updateSettingsWithChangeFromScaling(qint32 oldScaling, const AspectRatioArray &oldAspectRatios,
                                             qint32 newScaling, const AspectRatioArray &newAspectRatios,
                                             bool forThumbnails);
    // Which framing leads when the two are linked: 0 thumbnail, 1 large image, other: no copy.
    quint64 initialThumbAndImagePropertyLinkType() const { return m_initialThumbAndImagePropertyLinkType; }
    void syncThumbAndLargePropertiesForImage(VTImage &image) override;
    void syncThumbAndLargePropertiesForAllImages();
    // The themes this document chooses from: those its data was made with.
    const VTPlugInManager &plugInManager() const;

    // ---- Side panels (VTAppDocumentPanels.cpp) ----
    // The theme choice and the settings stack beside the preview; null before the window exists.
    VTThemeSelectorView *themeSelectorView() const;
    VTSettingsView *settingsView() const;

    // ---- Changes for the theme ----
    bool areVistrelPreviewUpdatesEnabled() const override;
    void disableVistrelPreviewUpdates() override;
    void enableVistrelPreviewUpdates() override;

    // ---- Export job ----
    // The running export, if any; the commands that start one hand it over here. Closing the
    // document cancels it and waits for it to end, so nothing half-built stays behind.
    std::shared_ptr<VTExportHandler> currentExportHandler() const { return m_currentExportHandler; }
    void setCurrentExportHandler(std::shared_ptr<VTExportHandler> handler);
    bool isExporting() const { return m_exporting; }
    bool isArchiving() const { return m_archiving; }
    void cancelExportAndWait();
    // Cancel: ask first ("Export in progress"), false when the answer is not Yes. Without
    // asking, or after Yes, the job is cancelled and waited for (bounded, answering its
    // questions meanwhile), so no hidden folder stays behind and it no longer counts as running.
    bool cancelCurrentExportByAskingUser(bool ask);
    bool cancelCurrentArchiveByAskingUser(bool ask);
    void doCancelExport();
    void doCancelArchive();
    void cancelArchiveAndWait();
    // Why the job could not write to `url` (it is, or holds, the gallery's own files), empty
    // when it could; the save panels ask before anything else. The job checks again when it runs.
    QString destinationRefusal(const QUrl &url, VTDestinationFolder::Job job) const;
    // The progress window of a running archive: made with the job and the document's name, fed
    // the job's progress, closed and deleted when the job ends; its Cancel stops the job.
    VTSaveArchiveWindowController *currentArchiveWindowController() const { return m_currentArchiveWindowController; }
    std::shared_ptr<VTSaveArchiveHandler> currentArchiveHandler() const { return m_currentArchiveHandler; }
    // How long a cancelled job is waited for before the window goes on without it.
    static constexpr int CancelledJobWait = 30000;
    // The job's callbacks arrive on its thread and are taken to the GUI thread; once the document
    // is gone they are dropped.
    void exportStartedToURL(const QUrl &url, qint32 target) override;
    void exportCompleteToURL(const QUrl &url, qint32 target, const QList<VTError> &leftOutImages) override;
    void exportFailedToURL(const QUrl &url, qint32 target) override;
    void archiveStartedToURL(const QUrl &url) override;
    void setArchiveProgress(double progress) override;
    void archiveCompleteToURL(const QUrl &url) override;
    void archiveFailedToURL(const QUrl &url) override;

    // ---- File ----
    // The gallery's name as its window shows it: its file's name, the untitled name, and for a
    // gallery recovered after a crash the name of the gallery whose edits it holds, marked so.
    QString displayName() const;
    void setUntitledName(const QString &name) { m_untitledName = name; }
    bool isDocumentEdited() const;
    void setDocumentEdited(bool edited) override;
    // Hands what is typed in the window's focused field over to the gallery (the window's
    // commitEditing): false when the field refuses its text, and then the command that asked
    // does not run. True without a window.
    bool commitEditing();
    // Writes the file; Save As and untitled documents ask where (`url` given: no question).
    bool saveToURL(const QUrl &url, VTError *error);
    bool save();
    bool saveAs();
    // Asks, then reads the file again; false when declined or it failed.
    bool revertToSaved();
    bool revertWithoutAsking(VTError *error);
    // Whether the document may close: asks whether to cancel its running jobs, then Save / Don't
    // Save / Cancel when edited. Nothing is cancelled here: close() ends the jobs, so a Cancel
    // to the last question leaves them running.
    bool canClose();
    // Save / Don't Save / Cancel when edited (Save saves at once); true when closing may go on.
    bool askToSaveChanges();
    // Closes the window and tells the controller; the document is deleted later.
    void close();

    // The recovery copy of an edited document, written a while after its first unsaved edit and
    // kept until it is saved or closed, so that a crash loses little. Reopened at the next start.
    static int autosaveInterval();
    static void setAutosaveInterval(int milliseconds);
    static QString recoveryFolder();
    QString recoveryPath() const { return m_recoveryCopy ? m_recoveryCopy->path() : QString(); }
    // Takes the gallery as it is now and writes it to the recovery copy in the background, so the
    // window goes on answering (a write that fails keeps the copy before it and is logged). False
    // when there is nothing to write or the copy's folder cannot be made.
    bool writeRecoveryCopy(VTError *error = nullptr);
    bool isWritingRecoveryCopy() const;
    // The copy goes; a write of it under way is waited for first, so that none is left behind.
    void removeRecoveryCopy();
    // A document reopened from a recovery copy, which it holds from now on: edited, with no file of
    // its own until it is saved, named after the gallery it came from. Save offers that gallery's
    // file first.
    void markRecovered(std::unique_ptr<VTRecoveryCopy> copy);

signals:
    void readOnlyChanged();
    void themeSupportsImagePassthroughsChanged();
    void displayNameChanged();
    void editedChanged(bool edited);
    // The window was closed: the controller forgets the document.
    void closed();
    // The visible panel changed.
    void documentPanelChanged(qint32 panel);
    void exportingChanged(bool exporting);
    void archivingChanged(bool archiving);
    void panelSwitchingInProgressChanged(bool switching);
    void themeSelectorVisibleChanged(bool visible);
    // Something the commands depend on changed: menus and toolbar validate again.
    void commandStateChanged();
    // Once for each importURLs() that returned true, after its items went in and its alerts were
    // answered: how many it added (0 when it was stopped or found nothing to add). Not when the
    // document closes or reverts first.
    void importFinished(qsizetype added);

private:
    VTAppDocument();
    bool initWithFirstTheme(VTError *error);

    // VTPreviewChangeForwarder::Client
    bool themeRequiresThumbnails() const override;
    bool themeChangeInProgress() const override;
    bool isUndoingOrRedoing() const override;
    std::optional<QVariantMap> exportedImageInfo(qsizetype index, bool asThumb) const override;
    QVariantList exportedImageInfoArray(bool forThumbs) const override;
    QObject *imageAtIndex(qsizetype index) const override;
    qsizetype indexOfImage(const QObject *image) const override;
    void warnUserIfInvalidForPassthrough() override;
    void imagesAdded(const QVariantList &thumbnails) override;
    void imagesRemoved(const QVariantList &thumbnails) override;
    void thumbsDidPropertyChange(const QVariantList &thumbnails) override;
    void imagesDidPropertyChange(const QVariantList &images) override;
    void documentDidPropertyChange(const QVariantMap &changes) override;

    struct ObservedNotification;
    static const QList<ObservedNotification> &observedNotifications();
    void observeNotifications(bool keptAcrossCleanup, std::vector<VTObserverToken> &tokens);
    void themeChanged(const VTNotification &notification);
    void imagePropertyChanged(const VTNotification &notification);
    void documentPropertyChanged(const VTNotification &notification);

    // Theme notifications (VTAppDocumentTheme.cpp); each acts only for the current theme document.
    bool isFromCurrentThemeDocument(const VTNotification &notification) const;
    void thumbnailScaleAndTrimCalculationWillChange(const VTNotification &notification);
    void thumbnailScaleAndTrimCalculationDidChange(const VTNotification &notification);
    void imageScaleAndTrimCalculationWillChange(const VTNotification &notification);
    void imageScaleAndTrimCalculationDidChange(const VTNotification &notification);
    void thumbnailScalingWillChange(const VTNotification &notification);
    void thumbnailScalingDidChange(const VTNotification &notification);
    void imageScalingWillChange(const VTNotification &notification);
    void imageScalingDidChange(const VTNotification &notification);

    void installSidePanels();
    void bindSidePanels();
    // The thumbnails panel (VTAppDocumentThumbnails.cpp).
    void installThumbnailView();
    void bindThumbnailView();
    void unbindThumbnailView();
    void installListPanelAndOverlay();
    void bindListPanelAndOverlay();
    void unbindListPanelAndOverlay();
    void updateDragOverlay();

    std::shared_ptr<VTPlugIn> currentTheme() const;
    std::shared_ptr<VTPlugIn> themeForIdentifier(const QString &themeId) const;
    VTPlugInDocument *themeDocument() const;
    void themeDidChange();
    void previewLoadFinished(bool ok);
    QString previewHTML();
    void passthroughRuleInputsChanged();
    void undoHistoryMoved(int steps);
    void newStepDone();
    void scheduleRecoveryCopy();
    // What a recovery copy written now holds the edits of.
    VTRecoveryCopy::Origin recoveryOrigin() const;
    // The name without the recovered mark: the file's, the recovered gallery's, the untitled one.
    QString galleryName() const;
    // Where the save dialog starts: a recovered gallery's own file, else the last save's folder.
    QString saveDialogStartPath() const;
    // Whether the user lets the gallery at `path` be replaced.
    bool askToReplace(const QString &path) const;
    bool writeFile(const QUrl &url, qint32 operation, VTError *error);
    void showError(const VTError &error) const;
    void exportEnded(const QUrl &url, qint32 target, bool complete);
    void setExporting(bool exporting);
    void setArchiving(bool archiving);
    void archiveEnded(const QUrl &url, bool complete);
    void setPanelSwitchingInProgress(bool switching);
    void postPanelNotifications(qint32 from, qint32 to, bool isPrior);
    void documentPanelWillShow(const VTNotification &notification);
    void documentPanelDidShow(const VTNotification &notification);
    void documentPanelWillHide(const VTNotification &notification);
    void documentPanelDidHide(const VTNotification &notification);
    void panelSwitchEnded(qint32 from, qint32 to);
    // Gives the side area the focus, once the panel switch under way (if any) has ended.
    void focusSideArea();
    void reportUnreadableFiles(const QList<VTError> &files);
    // Insertions (VTAppDocumentImport.cpp): an import's files read one import at a time, and
    // everything going in in the order asked for.
    struct PendingInsertion;
    void landInsertions();
    void startImport(VTImportJob *job);
    // Whether the user is in the middle of something an insertion must not cut into.
    bool gestureUnderway() const;
    qsizetype insertFoundItems(const PendingInsertion &insertion, const VTImportJob::Result &result);
    // The files left out and the passthrough warning, as alerts after an import.
    void reportImport(const VTImportJob::Result &result);
    void cancelImports();
    bool askToCancel(const QString &titleKey, const QString &title, const QString &messageKey,
                     const QString &message) const;
    // "Export in progress" / "Archive in progress": true when answered Yes. Nothing is cancelled.
    bool askToCancelExport() const;
    bool askToCancelArchive() const;
    VTUndoManager *m_undoManager;
    VTUndoableOperationTracker *m_themeChangeTracker = nullptr;
    std::shared_ptr<VTItemArrayController> m_itemArrayController;
    std::shared_ptr<VTItemViewContents> m_itemViewContents;
    VTPreviewChangeForwarder *m_forwarder;
    std::unique_ptr<VTPreviewRequestBuilder> m_requestBuilder;

    QPointer<VTDocumentWindow> m_window;
    QHash<qint32, QPointer<VTItemView>> m_itemViews;
    QPointer<VTThemeSelectorView> m_themeSelectorView;
    QPointer<VTThumbnailView> m_thumbnailView;
    QPointer<VTSettingsView> m_settingsView;
    QPointer<VTListView> m_listView;
    QPointer<VTDragOverlayView> m_dragOverlayView;
    std::unique_ptr<VTWebEngineView> m_previewView;
    VTWebChannelWindowObject *m_windowObject = nullptr;
    QString m_previewDocumentId;

    qint32 m_visibleDocumentPanel = VTDocumentPanelThumbnails;
    bool m_exporting = false;
    bool m_archiving = false;
    bool m_panelSwitchingInProgress = false;
    bool m_focusSideAreaAfterPanelSwitch = false;
    bool m_inFileImportDrag = false;
    bool m_shouldHandleFileImportDrags = false;
    // An insertion asked for and not yet in: files being read or waiting to be (a job), or items
    // at hand waiting for those before them. Where it goes is worked out when it goes in.
    struct PendingInsertion {
        std::unique_ptr<VTImportJob> job;
        VTFileReferences items;
        QList<QVariantMap> properties;
        VTInsertionPlacement placement;
        bool firstIsLastSelected = false;
    };
    // In the order asked for; only the first may be reading its files.
    std::deque<PendingInsertion> m_insertions;
    // Tries again to land the first insertion while a gesture holds it back.
    QTimer *m_landingRetry = nullptr;
    VTPointerHoldWatch *m_pointerHoldWatch = nullptr;
    QPointer<VTImportProgressView> m_importProgressView;
    std::shared_ptr<VTExportHandler> m_currentExportHandler;
    std::shared_ptr<VTSaveArchiveHandler> m_currentArchiveHandler;
    QPointer<VTSaveArchiveWindowController> m_currentArchiveWindowController;
    QUrl m_lastExportLocation;
    bool m_lastExportWasToPackage = false;
    QUrl m_lastArchiveLocation;
    bool m_prepared = false;
    bool m_lastThemeSupportsPassthroughs = true;

    // Taken on a theme's Will notification, used and cleared on the matching Did.
    std::optional<AspectRatioArray> m_thumbnailTrimAspectRatioCache;
    std::optional<AspectRatioArray> m_imageTrimAspectRatioCache;
    std::optional<AspectRatioArray> m_imageAspectRatioCacheFromScalingWillChange;
    qint32 m_imageScalingCacheFromScalingWillChange = 0;
    const quint64 m_initialThumbAndImagePropertyLinkType = 0;

    // Wiring that prepareDocument makes and cleanupDocument takes down.
    std::vector<VTKeyValueObservation> m_observations;
    std::vector<VTObserverToken> m_modelObservers;
    // Wiring made once for the document's life.
    std::vector<VTObserverToken> m_documentObservers;

    // Edited state: steps done since the last save (negative: undone past it); none when the
    // saved state can no longer be reached by undo or redo.
    std::optional<int> m_stepsSinceSave = 0;
    QString m_untitledName;
    std::unique_ptr<VTRecoveryCopy> m_recoveryCopy;
    // Set while the document holds recovered edits not yet saved.
    std::optional<VTRecoveryCopy::Origin> m_recoveredFrom;
    class QTimer *m_recoveryTimer = nullptr;
    // Made with the first copy, a child: it waits for a write under way when it goes.
    VTDocumentFileCopyWriter *m_recoveryWriter = nullptr;
};
