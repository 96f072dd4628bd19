// The document's commands that leave the window: their validation state, the export and archive
// dialogs, the import dialog and its alerts, titles and descriptions from the files, revealing the last export,
// and the item property dictionaries.

#include "app/document/VTAppDocument.h"

#include "app/window/VTDocumentWindow.h"
#include "app/window/VTFieldEditorTextView.h"
#include "app/window/VTImportPanel.h"
#include "app/window/VTMissingFilesAlertController.h"
#include "app/window/VTSavePanel.h"
#include "app/VTAppDelegate.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTFileUtilities.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTImageSource.h"
#include "platform/VTIndexSet.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTUndoManager.h"
#include "platform/VTUserDefaults.h"
#include "themehost/contract/VTExportInformation.h"
#include "themehost/export/VTImageInformation.h"
#include "themehost/export/VTImageMetadata.h"
#include "themehost/notifications/VTNotificationController.h"
#include "themehost/notifications/VTRevealInFileManager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

namespace {

// Runs the document's commands by a common pattern: check the command's tag against a freshly
// built state, ask the user through a dialog where one is needed, then hand the choice to the
// methods that do the work. Files that fail to import come back as a list of errors, which goes
// either to an installed reporter or to an alert. That reporter is one static object, created on
// first use, shared by all documents and empty until one is set. Other methods open the recorded
// export and archive locations, set item texts and turn images into property dictionaries.
VTAppDocument::UnreadableFilesReporter &unreadableFilesReporter()
{
    static VTAppDocument::UnreadableFilesReporter reporter;
    return reporter;
}

} // namespace

// ---- Validation

VTCommandState VTAppDocument::commandState() const
{
    VTCommandState state;
    state.automaticallyChecksForUpdates = VTAppDelegate::automaticallyChecksForUpdates();
    state.continuousSpellChecking = VTFieldEditorTextView::isContinuousSpellCheckingEnabled();
    state.hasDocument = true;
    state.hasFile = !fileURL().isEmpty();
    state.edited = isDocumentEdited();
    state.visiblePanel = m_visibleDocumentPanel;
    // Without an undo manager the four undo fields keep the defaults of VTCommandState, as
    // imageCount below does without document data.
    if (m_undoManager) {
        state.canUndo = m_undoManager->canUndo();
        state.canRedo = m_undoManager->canRedo();
        state.undoTitle = m_undoManager->undoMenuItemTitle();
        state.redoTitle = m_undoManager->redoMenuItemTitle();
    }
    state.readOnly = readOnly();
    if (const std::shared_ptr<VTDocumentData> data = documentData())
        state.imageCount = data->imageCollection()->imageCount();
    state.exporting = m_exporting;
    state.archiving = m_archiving;
    state.hasLastExportLocation = !m_lastExportLocation.isEmpty();
    state.hasSelection = m_itemViewContents && m_itemViewContents->hasSelection();
    state.panelSwitchingInProgress = m_panelSwitchingInProgress;
    state.themeSelectorVisible = themeSelectorVisible();
    state.inFileImportDrag = m_inFileImportDrag;
    // Stored as a function because the answer depends on the tag asked for. It captures this
    // document, so a state must not be used after the document is gone.
    state.thumbnailGridCommandEnabled = [this](int tag) { return thumbnailGridCommandEnabled(tag); };
    return state;
}

bool VTAppDocument::validateItemWithTag(int tag) const
{
    // The state is built anew for each question. The commands below that start with this check
    // therefore go by the conditions at the moment they run, not by those when a menu was last
    // updated.
    return VTCommandEnabled(tag, commandState());
}

// ---- Export and Save Archive dialogs

void VTAppDocument::exportTo(qint32 target)
{
    // Any target other than Brimlock and Kestrix counts as HTML, both here and in the switch
    // below. A new target needs a case in both places, or it is validated as one kind of export
    // and presented as another.
    if (!validateItemWithTag(target == VTExportTargetBrimlock  ? VTCommandExportToBrimlock
                             : target == VTExportTargetKestrix ? VTCommandExportToKestrix
                                                               : VTCommandExportToHTML))
        return;
    QString message;
    QString extension;
    switch (target) {
    case VTExportTargetBrimlock:
        message = VTLocalizedString(QStringLiteral("document.exportToBrimlockMessage"),
                                    QStringLiteral("Enter the name of the Brimlock export file:"));
        extension = QStringLiteral("vtExport");
        break;
    case VTExportTargetKestrix:
        message = VTLocalizedString(QStringLiteral("document.exportToKestrixMessage"),
                                    QStringLiteral("Enter the name of the Kestrix export file:"));
        extension = QStringLiteral("kxcomponent");
        break;
    // HTML leaves the extension empty, so no package extension is set on the panel below and the
    // name entered is that of a plain directory.
    default:
        message = VTLocalizedString(QStringLiteral("document.exportToHTMLMessage"),
                                    QStringLiteral("Enter a name for the directory that will contain the exported files:"));
        break;
    }
    VTSavePanel panel(m_window, VTLocalizedString(QStringLiteral("document.exportTitle"), QStringLiteral("Export")),
                      message, VTLocalizedString(QStringLiteral("document.exportPrompt"), QStringLiteral("Export")));
    panel.setObjectName(QStringLiteral("exportPanel"));
    if (!extension.isEmpty())
        panel.setPackageExtension(extension);
    // The check hands a refusal back to the panel while it is still open. The job passed along is
    // what sets this check apart from the one in saveArchive, so the two must not be swapped.
    panel.setDestinationCheck([this](const QString &path) {
        return destinationRefusal(QUrl::fromLocalFile(path), VTDestinationFolder::Job::Export);
    });
    // An empty URL means that no destination was chosen, and nothing is exported. The default's
    // key differs from the one saveArchive uses, so the two dialogs do not share a remembered
    // folder.
    if (const QUrl url = panel.runInFolderOfDefault(VTExportPathKey); !url.isEmpty())
        exportToURL(url, target);
}

void VTAppDocument::saveArchive()
{
    if (!validateItemWithTag(VTCommandSaveArchive))
        return;
    VTSavePanel panel(m_window,
                      VTLocalizedString(QStringLiteral("document.saveArchiveTitle"), QStringLiteral("Save Archive")),
                      VTLocalizedString(QStringLiteral("document.saveArchiveMessage"),
                                        QStringLiteral("Enter a name for the directory that will contain the archive:")),
                      VTLocalizedString(QStringLiteral("document.saveArchivePrompt"), QStringLiteral("Save")));
    panel.setObjectName(QStringLiteral("saveArchivePanel"));
    panel.setDestinationCheck([this](const QString &path) {
        return destinationRefusal(QUrl::fromLocalFile(path), VTDestinationFolder::Job::Archive);
    });
    if (const QUrl url = panel.runInFolderOfDefault(VTSaveArchivePathKey); !url.isEmpty())
        saveArchiveToURL(url);
}

// ---- Import

void VTAppDocument::importImages()
{
    if (!validateItemWithTag(VTCommandImportImages))
        return;
    VTImportPanel panel(m_window);
    panel.setObjectName(QStringLiteral("importPanel"));
    VTUserDefaults &defaults = VTUserDefaults::standardUserDefaults();
    panel.setInitialFolder(defaults.stringForKey(VTImportPathKey));
    if (panel.exec() != QDialog::Accepted)
        return;
    const QList<QUrl> urls = panel.chosenURLs();
    // The first URL is taken below without a further test, so an empty list has to stop here even
    // after the dialog was accepted.
    if (urls.isEmpty())
        return;
    const QString first = urls.first().toLocalFile();
    // Only the first choice decides the folder for next time: a directory is stored itself, a file
    // by the folder that holds it. Choosing /pictures/trip stores /pictures/trip, and choosing
    // /pictures/trip/a.jpg stores the same. A cancelled dialog has returned earlier and leaves the
    // old value.
    defaults.setObject(QFileInfo(first).isDir() ? first : QFileInfo(first).absolutePath(), VTImportPathKey);
    importURLs(urls, VTInsertionPlacement::afterLastSelected());
}

void VTAppDocument::setUnreadableFilesReporter(UnreadableFilesReporter reporter)
{
    // Replaces the reporter for all documents at once. Setting an empty one brings the alert back,
    // since reportUnreadableFiles tests it before use.
    unreadableFilesReporter() = std::move(reporter);
}

void VTAppDocument::reportUnreadableFiles(const QList<VTError> &files, qsizetype imported)
{
    // An installed reporter takes the place of the alert altogether. It receives the errors and
    // the window, but not the number of imported files.
    if (const UnreadableFilesReporter &reporter = unreadableFilesReporter()) {
        reporter(files, m_window);
        return;
    }
    // The reasons, "name: reason", in the text for the first few; every path in the table. The
    // sentence above them says what they have in common: a damaged photo, one too large or one
    // gone is an image Vistrel reads, so only files that are no image at all are called that.
    const QStringList reasons = VTImageSource::listedReasons(files, 5);
    QStringList paths;
    for (const VTError &file : files)
        paths.append(file.userInfo().value(VTError::FilePathKey).toString());
    // A single file with another error code makes this false and selects the general wording. With
    // two files that are no images, one that failed otherwise and four imported, the message is
    // that each failed for the reason given and the others were imported.
    const bool noImages = std::all_of(files.cbegin(), files.cend(), [](const VTError &file) {
        return file.code() == VTExportImageNotAnImageError;
    });
    QString message;
    if (noImages && imported > 0)
        message = VTLocalizedString(QStringLiteral("document.unreadableMessage"),
                                    QStringLiteral("These files are not images Vistrel can read; the others were "
                                                   "imported."));
    else if (noImages)
        message = VTLocalizedString(QStringLiteral("document.unreadableNothingImportedMessage"),
                                    QStringLiteral("These files are not images Vistrel can read; nothing was "
                                                   "imported."));
    else if (imported > 0)
        message = VTLocalizedString(QStringLiteral("document.notImportedMessage"),
                                    QStringLiteral("These files could not be imported, each for the reason given; "
                                                   "the others were imported."));
    else
        message = VTLocalizedString(QStringLiteral("document.nothingImportedMessage"),
                                    QStringLiteral("These files could not be imported, each for the reason given; "
                                                   "nothing was imported."));
    showMissingFilesAlert(
        VTLocalizedString(QStringLiteral("document.unreadableTitle"), QStringLiteral("Some files could not be imported")),
        message + QLatin1Char('\n') + reasons.join(QLatin1Char('\n')), paths, false);
}

void VTAppDocument::warnUserIfInvalidForPassthrough()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data)
        return;
    QList<QUrl> urls;
    // Goes through the whole gallery, not just the selection, by the cached file URLs. An image
    // whose cached URL is empty is left out and does not count towards the warning.
    for (const std::shared_ptr<VTImage> &image : data->imageCollection()->images()) {
        const QUrl url = image->cachedFileURL();
        if (!url.isEmpty())
            urls.append(url);
    }
    warnUserIfInvalidForPassthroughWithURLs(urls);
}

void VTAppDocument::warnUserIfInvalidForPassthroughWithURLs(const QList<QUrl> &urls)
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    // Outside passthrough mode the files are not examined at all, so callers can pass their URLs
    // without checking the mode first.
    if (urls.isEmpty() || !data || !data->imagePassthrough())
        return;
    // The search stops at the first file browsers cannot show, so there is one warning however
    // many such files there are.
    if (std::any_of(urls.cbegin(), urls.cend(),
                    [](const QUrl &url) { return QLSFileIsImageBrowsersCannotShow(url.toLocalFile()); }))
        showPassthroughWarning();
}

void VTAppDocument::showPassthroughWarning()
{
    QMessageBox box(QMessageBox::Warning,
                    VTLocalizedString(QStringLiteral("document.passthroughWarningTitle"), QStringLiteral("Warning")),
                    VTLocalizedString(QStringLiteral("document.passthroughWarningText"),
                                      QStringLiteral("Some images cannot be displayed by common browsers and "
                                                     "will not be exported")),
                    QMessageBox::Ok, m_window);
    box.setObjectName(QStringLiteral("passthroughWarning"));
    // The box is modal: the caller goes on only after the user has closed it.
    box.exec();
}

// ---- Titles and descriptions from the files

void VTAppDocument::importItemSettings(int tag)
{
    // The tag serves twice: it is validated here as a command and chooses below which text is set
    // and where it comes from.
    if (!validateItemWithTag(tag))
        return;
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data || !m_itemViewContents)
        return;
    const std::shared_ptr<VTImageCollection> collection = data->imageCollection();
    // Taken once, before the panel may change below, so that the items shown at the end are the
    // ones the command worked on.
    const QList<qsizetype> selection = m_itemViewContents->selectedContentItems();
    // One step for the whole command, however many items it changes.
    m_undoManager->beginUndoGrouping();
    for (qsizetype index : selection) {
        const std::shared_ptr<VTImage> image = collection->imageAtIndex(index);
        // Items without a usable file are skipped with continue. A return inside this loop would
        // leave the undo group open, because endUndoGrouping comes after it.
        if (!image || image->fileStatus() == VTImageFileStatusMissing)
            continue;
        const QUrl url = image->fileURL();
        if (url.isEmpty())
            continue;
        switch (tag) {
        case VTCommandTitleFromFileName:
            // Only the last suffix is dropped: "beach.day.jpg" gives the title "beach.day". Unlike
            // the metadata cases, this one sets the title without testing for an empty text.
            image->setTitle(QFileInfo(url.toLocalFile()).completeBaseName());
            break;
        case VTCommandTitleFromMetadata:
            // A file without a title keeps the item's own.
            if (const QString title = QLSImageMetadataText(url, VTImageMetadataTitle); !title.isEmpty())
                image->setTitle(title);
            break;
        case VTCommandDescriptionFromMetadata:
            // As with titles, a file without a caption leaves the item's description as it is.
            if (const QString caption = QLSImageMetadataText(url, VTImageMetadataCaption); !caption.isEmpty())
                image->setImageDescription(caption);
            break;
        default:
            break;
        }
    }
    m_undoManager->endUndoGrouping();
    // From the thumbnails, two or more selected items lead to the list, while a single one stays
    // where it is. The switch comes before the visible view is looked up, so the metadata is
    // requested from the view then showing.
    if (m_visibleDocumentPanel == VTDocumentPanelThumbnails && selection.size() >= 2)
        setVisibleDocumentPanel(VTDocumentPanelList);
    // The new texts, where the user sees them.
    if (VTItemView *view = visibleItemView())
        view->showMetadataForItems(selection);
}

// ---- Revealing the last export and archive

void VTAppDocument::showLastExportLocation()
{
    // The command state only tells that a location was recorded. The export may have been moved or
    // deleted since, so its existence is checked here, and nothing happens when it is gone.
    if (m_lastExportLocation.isEmpty() || !QFileInfo::exists(m_lastExportLocation.toLocalFile()))
        return;
    // A package is shown selected in its folder, a web-site folder opened.
    if (m_lastExportWasToPackage)
        VTRevealInFileManager(m_lastExportLocation);
    else
        QDesktopServices::openUrl(m_lastExportLocation);
}

void VTAppDocument::showLastArchiveLocation()
{
    if (m_lastArchiveLocation.isEmpty() || !QFileInfo::exists(m_lastArchiveLocation.toLocalFile()))
        return;
    // An archive is saved as a directory, so there is no package case as with exports.
    QDesktopServices::openUrl(m_lastArchiveLocation);
}

void VTAppDocument::notificationClicked(const QString &title)
{
    // The title is all that tells the notifications apart. It has to match the constant exactly,
    // and a click on one with any other title does nothing.
    if (title == VTNotificationTitleExportFinished)
        showLastExportLocation();
    else if (title == VTNotificationTitleSaveArchiveFinished)
        showLastArchiveLocation();
}

// ---- Item properties

QVariantMap VTAppDocument::propertiesForImage(const VTImage &image) const
{
    // Looking the file up keeps its path current; the image is otherwise unchanged.
    return VTImageInformation::propertiesForImage(const_cast<VTImage &>(image));
}

QVariantMap VTAppDocument::propertiesForItemAtIndex(qsizetype index) const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    const std::shared_ptr<VTImage> image = data ? data->imageCollection()->imageAtIndex(index) : nullptr;
    // Missing data and an index without an image both give an empty map, which
    // propertyListPropertiesForItemAtIndex takes as its sign to stop.
    return image ? propertiesForImage(*image) : QVariantMap();
}

QVariantMap VTAppDocument::propertyListPropertiesForImage(const VTImage &image) const
{
    return VTImageInformation::propertyListFromProperties(propertiesForImage(image));
}

QVariantMap VTAppDocument::propertyListPropertiesForItemAtIndex(qsizetype index) const
{
    QVariantMap properties = propertiesForItemAtIndex(index);
    // Returning here keeps the result empty for a missing item.
    if (properties.isEmpty())
        return properties;
    // The photo's measured size goes along, so that a paste need not read its file again.
    const std::shared_ptr<VTDocumentData> data = documentData();
    const std::shared_ptr<VTImage> image = data ? data->imageCollection()->imageAtIndex(index) : nullptr;
    // A size not yet measured is left out, so the key's absence means unknown.
    // propertyListPropertiesForImage does not add this key.
    if (image && image->hasMeasuredSourceSize())
        properties.insert(VTImageInfoSourceSizeKey, image->sourceSize());
    // The conversion comes last so that the size just inserted is converted along with the other
    // properties.
    return VTImageInformation::propertyListFromProperties(properties);
}

QVariantMap VTAppDocument::propertiesFromPropertyList(const QVariantMap &propertyList) const
{
    return VTImageInformation::propertiesFromPropertyList(propertyList);
}
