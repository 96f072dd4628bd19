#include "app/document/VTAppDocument.h"

#include "app/document/VTImportJob.h"
#include "app/document/VTPreviewChangeRouting.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewEnvironment.h"
#include "app/window/VTWebChannelWindowObject.h"
#include "browser/VTItemViewContents.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTItemArrayController.h"
#include "model/VTPropertyChange.h"
#include "model/VTUndoableOperationTracker.h"
#include "platform/VTDeferredCall.h"
#include "platform/VTError.h"
#include "platform/VTNotificationCenter.h"
#include "preview/VTPreviewPage.h"
#include "preview/VTPreviewSchemeHandler.h"
#include "preview/VTWebEngineView.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/plugins/VTPlugInManager.h"
#include "themehost/preview/VTPreviewRequestBuilder.h"

#include <QTimer>
#include <QWidget>

// The notifications a document hears, by name, sender and handler. Those kept for the document's
// life are added once, at creation; the others by prepareDocument, removed by cleanupDocument.
struct VTAppDocument::ObservedNotification {
    enum Sender { AnySender, ThemeChangeTracker, ThisDocument };
    QString name;
    Sender sender;
    void (VTAppDocument::*handler)(const VTNotification &);
    bool keptAcrossCleanup;
};

const QList<VTAppDocument::ObservedNotification> &VTAppDocument::observedNotifications()
{
    static const QList<ObservedNotification> table{
        {VTThemeChangedNotification, ObservedNotification::ThemeChangeTracker, &VTAppDocument::themeChanged, true},
        {VTImagePropertyChangedNotification, ObservedNotification::AnySender, &VTAppDocument::imagePropertyChanged,
         false},
        {VTDocumentPropertyChangedNotification, ObservedNotification::AnySender,
         &VTAppDocument::documentPropertyChanged, false},
        // From any sender: each handler acts only for the current theme document.
        {VTScaleAndTrimCalculatorWillChangeThumbnailCalculationNotification, ObservedNotification::AnySender,
         &VTAppDocument::thumbnailScaleAndTrimCalculationWillChange, false},
        {VTScaleAndTrimCalculatorDidChangeThumbnailCalculationNotification, ObservedNotification::AnySender,
         &VTAppDocument::thumbnailScaleAndTrimCalculationDidChange, false},
        {VTScaleAndTrimCalculatorWillChangeImageCalculationNotification, ObservedNotification::AnySender,
         &VTAppDocument::imageScaleAndTrimCalculationWillChange, false},
        {VTScaleAndTrimCalculatorDidChangeImageCalculationNotification, ObservedNotification::AnySender,
         &VTAppDocument::imageScaleAndTrimCalculationDidChange, false},
        {VTThemeDocumentWillChangeThumbnailScalingNotification, ObservedNotification::AnySender,
         &VTAppDocument::thumbnailScalingWillChange, false},
        {VTThemeDocumentDidChangeThumbnailScalingNotification, ObservedNotification::AnySender,
         &VTAppDocument::thumbnailScalingDidChange, false},
        {VTThemeDocumentWillChangeImageScalingNotification, ObservedNotification::AnySender,
         &VTAppDocument::imageScalingWillChange, false},
        {VTThemeDocumentDidChangeImageScalingNotification, ObservedNotification::AnySender,
         &VTAppDocument::imageScalingDidChange, false},
        {VTDocumentPanelWillShowNotification, ObservedNotification::ThisDocument,
         &VTAppDocument::documentPanelWillShow, false},
        {VTDocumentPanelDidShowNotification, ObservedNotification::ThisDocument, &VTAppDocument::documentPanelDidShow,
         false},
        {VTDocumentPanelWillHideNotification, ObservedNotification::ThisDocument,
         &VTAppDocument::documentPanelWillHide, false},
        {VTDocumentPanelDidHideNotification, ObservedNotification::ThisDocument, &VTAppDocument::documentPanelDidHide,
         false},
    };
    return table;
}

void VTAppDocument::observeNotifications(bool keptAcrossCleanup, std::vector<VTObserverToken> &tokens)
{
    VTNotificationCenter &center = VTNotificationCenter::defaultCenter();
    for (const ObservedNotification &entry : observedNotifications()) {
        if (entry.keptAcrossCleanup != keptAcrossCleanup)
            continue;
        VTNotificationSender sender;
        if (entry.sender == ObservedNotification::ThemeChangeTracker)
            sender = VTNotificationSender(m_themeChangeTracker);
        else if (entry.sender == ObservedNotification::ThisDocument)
            sender = VTNotificationSender(this);
        const auto handler = entry.handler;
        tokens.push_back(center.addObserver(entry.name, sender,
                                            [this, handler](const VTNotification &n) { (this->*handler)(n); }));
    }
}

void VTAppDocument::themeChanged(const VTNotification &)
{
    themeDidChange();
}

void VTAppDocument::imagePropertyChanged(const VTNotification &notification)
{
    m_forwarder->imagePropertyChanged(notification.userInfo());
}

void VTAppDocument::documentPropertyChanged(const VTNotification &notification)
{
    m_forwarder->documentPropertyChanged(notification.userInfo());
}

std::unique_ptr<VTAppDocument> VTAppDocument::createUntitled(VTError *error)
{
    std::unique_ptr<VTAppDocument> document(new VTAppDocument());
    if (!document->initWithFirstTheme(error))
        return nullptr;
    return document;
}

std::unique_ptr<VTAppDocument> VTAppDocument::createFromURL(const QUrl &url, VTError *error)
{
    std::unique_ptr<VTAppDocument> document(new VTAppDocument());
    // The reader hides the theme selector: an opened gallery shows its settings beside the
    // preview, a new one the theme choice.
    if (!document->initWithFirstTheme(error) || !VTDocumentFile().readFromURL(*document, url, error))
        return nullptr;
    return document;
}

VTAppDocument::VTAppDocument()
    : m_undoManager(new VTUndoManager(this)),
      m_itemArrayController(VTItemArrayController::create()),
      m_forwarder(new VTPreviewChangeForwarder(this, *this, this)),
      m_requestBuilder(std::make_unique<VTPreviewRequestBuilder>(this))
{
    static quint64 documentNumber = 0;
    m_previewDocumentId = QStringLiteral("gallery-%1").arg(++documentNumber);
    setUndoManager(m_undoManager);
    m_themeChangeTracker = new VTUndoableOperationTracker(VTThemeChangedNotification, m_undoManager, this);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(autosaveInterval());
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { writeRecoveryCopy(); });

    // The edited state follows the undo history.
    connect(m_undoManager, &VTUndoManager::done, this, &VTAppDocument::newStepDone);
    connect(m_undoManager, &VTUndoManager::undone, this, [this] { undoHistoryMoved(-1); });
    connect(m_undoManager, &VTUndoManager::redone, this, [this] { undoHistoryMoved(1); });
    // Undo and Redo, and their names, follow the history: a disabled item's shortcut does nothing.
    connect(m_undoManager, &VTUndoManager::changed, this, &VTAppDocument::commandStateChanged);

    // Heard for the document's whole life, so a revert does not add them again.
    observeNotifications(true, m_documentObservers);
}

VTAppDocument::~VTAppDocument()
{
    // The history outlives this part of the document (it goes with the base): steps it drops
    // while going must not call into a document that is no longer one.
    disconnect(m_undoManager, nullptr, this, nullptr);
    cancelImports();
    cancelExportAndWait();
    cancelArchiveAndWait();
    m_documentObservers.clear();
    if (m_prepared)
        cleanupDocument();
    m_itemArrayController->setViewContents(nullptr);
    m_itemArrayController->setImageCollection(nullptr);
    removeRecoveryCopy();
    delete m_window.data();
    if (m_previewView) {
        VTPreviewEnvironment::shared().handler()->removeDocument(m_previewDocumentId);
        VTPreviewPage *page = m_previewView->page();
        m_previewView.reset();
        delete page;
    }
    if (const std::shared_ptr<VTDocumentData> data = documentData())
        data->setDocument(nullptr);
}

bool VTAppDocument::initWithFirstTheme(VTError *error)
{
    const VTPlugInManager &manager = VTPlugInManager::sharedPlugInManager();
    const VTPlugInManager::PlugInPtr first = manager.themeAtIndex(0);
    std::shared_ptr<VTDocumentData> data;
    if (first && first->status() == VTPlugIn::StatusLoaded)
        data = VTDocumentData::create(VTImageCollection::create(), first->identifier(), nullptr, &manager);
    if (!data) {
        // Without a theme there is no page to build: say where themes were looked for.
        VTError::assign(error, VTError::withDescription(
                                   VTErrorDomain, 1001, QStringLiteral("No gallery theme could be loaded."),
                                   QStringLiteral("Vistrel looked for themes in \"%1\" and found none that "
                                                  "loads. Reinstall Vistrel to restore its themes.")
                                       .arg(VTPlugInManager::builtInPlugInsPath())));
        return false;
    }
    setDocumentData(data);
    return true;
}

std::shared_ptr<VTItemViewContents> VTAppDocument::itemViewContents()
{
    if (!m_itemViewContents) {
        m_itemViewContents = std::make_shared<VTItemViewContents>();
        // The item commands follow the selection and the number of items.
        connect(m_itemViewContents.get(), &VTItemViewContents::selectedContentItemsChanged, this,
                &VTAppDocument::commandStateChanged);
        connect(m_itemViewContents.get(), &VTItemViewContents::contentItemsChanged, this,
                &VTAppDocument::commandStateChanged);
        connect(m_itemViewContents.get(), &VTItemViewContents::lastSelectedItemIndexChanged, this,
                &VTAppDocument::commandStateChanged);
    }
    return m_itemViewContents;
}

void VTAppDocument::setDocumentData(std::shared_ptr<VTDocumentData> documentData)
{
    if (const std::shared_ptr<VTDocumentData> old = this->documentData(); old && old != documentData)
        old->setDocument(nullptr);
    VTDocument::setDocumentData(std::move(documentData));
}

// Window

VTDocumentWindow *VTAppDocument::window() const
{
    return m_window;
}

void VTAppDocument::makeWindowAndShow()
{
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    VTPreviewEnvironment &environment = VTPreviewEnvironment::shared();
    auto *page = new VTPreviewPage(environment.profile());
    m_previewView = std::make_unique<VTWebEngineView>(page, environment.handler(), m_previewDocumentId);
    environment.handler()->addDocument(m_previewDocumentId, this);
    m_windowObject = new VTWebChannelWindowObject(page, this);
    m_previewView->setPageHTMLSource([this] { return previewHTML(); });
    connect(m_previewView.get(), &VTWebEngineView::loadFinished, this, &VTAppDocument::previewLoadFinished);

    m_window = new VTDocumentWindow(this, page);
    m_window->setThemeSelectorVisible(themeSelectorVisible());
    m_window->showPanel(m_visibleDocumentPanel);
    installSidePanels();
    installThumbnailView();
    installListPanelAndOverlay();
    prepareDocument();
    // The page is built on the next turn, once the window is up: for a large gallery that is
    // work the window need not wait for, and the page loads in the background anyway.
    QTimer::singleShot(0, this, &VTAppDocument::updatePreviewFromCurrentTheme);
    m_window->show();
    // Without a window manager no one else gives a new window the keys.
    m_window->activateWindow();
    // The keys go to the panel's view from the start: arrows and Delete work without a click.
    if (QWidget *key = m_window->keyWidgetOfPanel(m_visibleDocumentPanel))
        key->setFocus(Qt::OtherFocusReason);
}

bool VTAppDocument::isVisibleDocumentPanelAncestorOfView(const QObject *view) const
{
    const QWidget *panel = m_window ? m_window->panel(m_visibleDocumentPanel) : nullptr;
    for (const QObject *object = view; panel && object; object = object->parent()) {
        if (object == panel)
            return true;
    }
    return false;
}

// Wiring

void VTAppDocument::prepareDocument()
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!data)
        return;
    m_itemArrayController->setImageCollection(data->imageCollection(), [this] { return themeDocument(); });
    // A revert keeps the views' item list: the same list is refilled from the new collection.
    if (!isReverting())
        m_itemArrayController->setViewContents(itemViewContents());

    // The passthrough rule: a theme or scaling that cannot pass images through switches it off.
    // The first check runs while opening: it repairs the document quietly, without an undo step.
    m_lastThemeSupportsPassthroughs = themeSupportsImagePassthroughs();
    if (!m_lastThemeSupportsPassthroughs && data->imagePassthrough()) {
        m_undoManager->disableUndoRegistration();
        data->setImagePassthrough(false);
        m_undoManager->enableUndoRegistration();
    }
    for (const char *key : {"themeId", "imageScaling"}) {
        m_observations.push_back(VTKeyValueObservation::observe(
            data.get(), QString::fromLatin1(key), [this](const QVariant &) { passthroughRuleInputsChanged(); }));
    }
    // The page shown is the old theme's until the new theme's has loaded: the new theme's edits
    // wait for its own page instead of running in the old one.
    m_observations.push_back(VTKeyValueObservation::observe(data.get(), QStringLiteral("themeDocument"), [this](const QVariant &) {
        if (m_previewView)
            m_previewView->pageOutdated();
    }));

    observeNotifications(false, m_modelObservers);
    bindSidePanels();
    bindThumbnailView();
    bindListPanelAndOverlay();
    m_prepared = true;
}

void VTAppDocument::cleanupDocument()
{
    // What an import found belongs to the gallery as it was: closed or reverted, it goes in nowhere.
    cancelImports();
    m_itemArrayController->setImageCollection(nullptr);
    if (!isReverting())
        m_itemArrayController->setViewContents(nullptr);
    m_observations.clear();
    m_modelObservers.clear();
    unbindThumbnailView();
    unbindListPanelAndOverlay();
    m_forwarder->discardPendingChanges();
    setThumbAndImagePropertiesLinked(false);
    m_prepared = false;
}

std::shared_ptr<VTPlugIn> VTAppDocument::currentTheme() const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    return data ? themeForIdentifier(data->themeId()) : nullptr;
}

std::shared_ptr<VTPlugIn> VTAppDocument::themeForIdentifier(const QString &themeId) const
{
    return plugInManager().themeForIdentifier(themeId);
}

const VTPlugInManager &VTAppDocument::plugInManager() const
{
    // The themes the document data was made with: the installed ones, or a test's own folder.
    const std::shared_ptr<VTDocumentData> data = documentData();
    const auto *manager = data ? dynamic_cast<const VTPlugInManager *>(&data->themeCatalog()) : nullptr;
    return manager ? *manager : VTPlugInManager::sharedPlugInManager();
}

VTPlugInDocument *VTAppDocument::themeDocument() const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    return data ? data->themeDocument().get() : nullptr;
}

bool VTAppDocument::themeSupportsImagePassthroughs() const
{
    const std::shared_ptr<VTDocumentData> data = documentData();
    const std::shared_ptr<VTPlugIn> theme = currentTheme();
    return data && VTThemeSupportsImagePassthroughs(data->imageScaling(), theme && theme->padImages());
}

void VTAppDocument::passthroughRuleInputsChanged()
{
    const bool supports = themeSupportsImagePassthroughs();
    const std::shared_ptr<VTDocumentData> data = documentData();
    if (!supports && data && data->imagePassthrough())
        data->setImagePassthrough(false);
    if (supports != m_lastThemeSupportsPassthroughs) {
        m_lastThemeSupportsPassthroughs = supports;
        emit themeSupportsImagePassthroughsChanged();
    }
}
