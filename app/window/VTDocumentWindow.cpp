#include "app/window/VTDocumentWindow.h"

#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuBar.h"
#include "app/document/VTAppDocument.h"
#include "app/window/VTCatchMouseEventsScrollView.h"
#include "app/window/VTControlToolbarItem.h"
#include "app/window/VTPreviewContainerView.h"
#include "app/window/VTPreviewWidget.h"
#include "app/window/VTToolbar.h"
#include "app/window/VTViewAdditions.h"
#include "browser/VTItemView.h"
#include "platform/VTDeferredCall.h"
#include "platform/VTLocalizedString.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNativeGestureEvent>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace {
// The side area's width: the theme selector and the settings share it.
constexpr int SideAreaWidth = 300;

QWidget *emptyPanel(const QString &name, QWidget *parent = nullptr)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    return panel;
}

// The theme selector and the settings scroll; swipes over them still reach the window.
QWidget *sideView(const QString &name, QWidget *parent)
{
    auto *view = new VTCatchMouseEventsScrollView(parent);
    view->setObjectName(name);
    view->setFrameShape(QFrame::NoFrame);
    view->setWidgetResizable(true);
    // What it holds takes the keys and scrolls itself into view; a stop of its own would hold the
    // focus where nothing shows it.
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

// Lays out its children itself: the panels stacked out of sight and the side strip.
class ManualLayoutArea : public QWidget
{
public:
    ManualLayoutArea(std::function<void()> layOut, QWidget *parent = nullptr)
        : QWidget(parent), m_layOut(std::move(layOut))
    {
    }

protected:
    void resizeEvent(QResizeEvent *) override { m_layOut(); }

private:
    std::function<void()> m_layOut;
};

QIcon panelIcon(qint32 tag)
{
    switch (tag) {
    case VTDocumentPanelThumbnails:
        return QIcon::fromTheme(QStringLiteral("view-grid"), qApp->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    case VTDocumentPanelList:
        return QIcon::fromTheme(QStringLiteral("view-list-details"),
                                qApp->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    default:
        return QIcon::fromTheme(QStringLiteral("view-preview"), qApp->style()->standardIcon(QStyle::SP_DesktopIcon));
    }
}

// The share image, looked up once.
const QIcon &shareIcon()
{
    static const QIcon icon =
        QIcon::fromTheme(QStringLiteral("document-send"), qApp->style()->standardIcon(QStyle::SP_ArrowUp));
    return icon;
}

// The export button's name: while exporting it is the stop button.
QString exportButtonTitle(bool exporting)
{
    return exporting ? VTLocalizedCommandTitle(VTCommandCancelExport)
                     : VTLocalizedString(QStringLiteral("toolbar.export"), QStringLiteral("Export"));
}

} // namespace

VTDocumentWindow::VTDocumentWindow(VTAppDocument *document, QWebEnginePage *previewPage)
    : m_document(document),
      m_panelArea(new ManualLayoutArea([this] { layOutPanels(); }, this)),
      m_thumbnailsPanel(emptyPanel(QStringLiteral("thumbnailsPanel"), m_panelArea)),
      m_listPanel(emptyPanel(QStringLiteral("listPanel"), m_panelArea)),
      m_previewPanel(emptyPanel(QStringLiteral("previewPanel"), m_panelArea)),
      m_sideArea(new ManualLayoutArea([this] { layOutSideArea(); })),
      m_sideStrip(new QWidget(m_sideArea)),
      m_themeSelectorArea(sideView(QStringLiteral("themeSelectorArea"), m_sideStrip)),
      m_settingsArea(sideView(QStringLiteral("settingsArea"), m_sideStrip)),
      m_previewContainer(new VTPreviewContainerView()),
      m_preview(new VTPreviewWidget()),
      m_commandValidation(new VTDeferredCall([this] { validateCommands(); }, this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_sideArea->setObjectName(QStringLiteral("sideArea"));
    m_sideArea->setFixedWidth(SideAreaWidth);
    m_preview->setPage(previewPage);
    m_previewContainer->setPreview(m_preview);

    auto *previewLayout = new QHBoxLayout(m_previewPanel);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    previewLayout->addWidget(m_sideArea);
    previewLayout->addWidget(m_previewContainer, 1);
    setCentralWidget(m_panelArea);

    buildToolbar();
    VTMenuBar::install(this);
    resize(1100, 750);
    updateTitle();
    connect(document, &VTAppDocument::editedChanged, this, &VTDocumentWindow::updateTitle);
    connect(document, &VTAppDocument::displayNameChanged, this, &VTDocumentWindow::updateTitle);
    connect(document, &VTAppDocument::commandStateChanged, this, &VTDocumentWindow::setNeedsCommandValidation);
    // Shortcut overrides go to the focused widget, or to the platform window for keys that come
    // from the system: watched for the whole application, they are seen whichever way they take.
    qApp->installEventFilter(this);
    connect(document, &VTAppDocument::exportingChanged, this, &VTDocumentWindow::setExportButtonExporting);
    validateCommands();
}

VTDocumentWindow::~VTDocumentWindow()
{
    qApp->removeEventFilter(this);
    // The page belongs to the document and outlives this view.
    m_preview->setPage(nullptr);
}

void VTDocumentWindow::buildToolbar()
{
    m_toolbar = new VTToolbar(this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    // The panel control: three exclusive buttons, menu form "Show View".
    auto *control = new QWidget();
    control->setObjectName(QStringLiteral("documentPanelToolbarControl"));
    auto *controlLayout = new QHBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(0);
    m_panelControl = new QButtonGroup(control);
    m_panelControl->setExclusive(true);
    const QList<QPair<qint32, QString>> segments{
        {VTDocumentPanelThumbnails, VTLocalizedCommandTitle(VTCommandShowThumbnails)},
        {VTDocumentPanelList, VTLocalizedCommandTitle(VTCommandShowList)},
        {VTDocumentPanelPreview, VTLocalizedCommandTitle(VTCommandShowPreview)},
    };
    for (const auto &[tag, title] : segments) {
        auto *button = new QToolButton(control);
        button->setCheckable(true);
        button->setIcon(panelIcon(tag));
        button->setToolTip(title);
        button->setAccessibleName(title);
        button->setObjectName(QStringLiteral("panelSegment%1").arg(tag));
        m_panelControl->addButton(button, tag);
        controlLayout->addWidget(button);
    }
    connect(m_panelControl, &QButtonGroup::idClicked, this, [this](int tag) {
        if (m_document)
            m_document->showDocumentPanel(tag);
    });
    auto *panelItem = new VTControlToolbarItem(control, VTCommandShowPreview,
                                               VTLocalizedString(QStringLiteral("toolbar.showView"),
                                                                 QStringLiteral("Show View")));
    // The control stays usable while one panel is shown; only a running switch disables it.
    panelItem->setValidator([this] { return !m_document || !m_document->panelSwitchingInProgress(); });
    m_toolbar->addWidget(panelItem);
    m_toolbarItems.append(panelItem);

    QWidget *spacer = new QWidget();
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_exportButton = new QToolButton();
    m_exportButton->setObjectName(QStringLiteral("exportToolbarButton"));
    m_exportButton->setIcon(shareIcon());
    const QString exportTitle = exportButtonTitle(false);
    m_exportButton->setToolTip(exportTitle);
    m_exportButton->setAccessibleName(exportTitle);
    connect(m_exportButton, &QToolButton::clicked, this, [this] {
        if (!m_document)
            return;
        // Showing the stop image, the button stops: the menu's Cancel Export, not the menu.
        if (m_exportButtonShowsStop)
            VTMenuBar::perform(VTCommandCancelExport, m_document);
        else
            VTMenuBar::popUpExportMenu(m_document, m_exportButton);
    });
    auto *exportItem = new VTControlToolbarItem(m_exportButton, VTCommandExportToolbarItem, exportTitle);
    exportItem->setValidator([this] {
        return m_document && !m_document->panelSwitchingInProgress()
               && m_document->validateItemWithTag(VTCommandExportToolbarItem);
    });
    m_toolbar->addWidget(exportItem);
    m_toolbarItems.append(exportItem);
}

QWidget *VTDocumentWindow::panel(qint32 tag) const
{
    switch (tag) {
    case VTDocumentPanelThumbnails:
        return m_thumbnailsPanel;
    case VTDocumentPanelList:
        return m_listPanel;
    case VTDocumentPanelPreview:
        return m_previewPanel;
    default:
        return nullptr;
    }
}

qint32 VTDocumentWindow::documentPanelForView(const QWidget *view) const
{
    for (qint32 tag : {VTDocumentPanelPreview, VTDocumentPanelList, VTDocumentPanelThumbnails}) {
        if (view && panel(tag) == view)
            return tag;
    }
    return -1;
}

QWidget *VTDocumentWindow::keyWidgetOfPanel(qint32 tag) const
{
    if (tag == VTDocumentPanelPreview)
        return m_preview;
    QWidget *shown = panel(tag);
    if (!shown)
        return nullptr;
    // The panel's item view (the grid, the list) takes the keys, not the scroll area around it.
    if (QWidget *view = m_document ? m_document->itemViewForPanel(tag) : nullptr; view && shown->isAncestorOf(view))
        return view;
    // Until the browser views fill it, the first widget that takes the focus, or the panel.
    for (QWidget *child : shown->findChildren<QWidget *>()) {
        if (child->focusPolicy() != Qt::NoFocus && child->isVisibleTo(shown))
            return child;
    }
    return shown;
}

void VTDocumentWindow::showPanel(qint32 tag)
{
    if (!panel(tag))
        return;
    m_visiblePanel = tag;
    selectPanelSegment(tag);
    layOutPanels();
}

void VTDocumentWindow::layOutPanels()
{
    if (m_slide)
        return;
    const QRect area = m_panelArea->rect();
    for (qint32 tag : {VTDocumentPanelPreview, VTDocumentPanelList, VTDocumentPanelThumbnails}) {
        QWidget *each = panel(tag);
        // Panels out of sight wait below the visible area.
        each->setGeometry(tag == m_visiblePanel ? area : area.translated(0, area.height()));
        each->setVisible(tag == m_visiblePanel);
    }
}

void VTDocumentWindow::slideToPanel(qint32 tag, int duration, std::function<void()> completed)
{
    if (m_slide)
        finishSlide();
    QWidget *current = panel(m_visiblePanel);
    QWidget *next = panel(tag);
    m_slideTarget = tag;
    m_slideCompleted = std::move(completed);
    if (!current || !next || current == next || duration <= 0) {
        finishSlide();
        return;
    }
    const int height = m_panelArea->height();
    const QRect area = m_panelArea->rect();
    current->setGeometry(area);
    next->setGeometry(area.translated(0, height));
    next->show();
    next->raise();
    // While they move, neither panel is where the user aimed: a click in a field or on a button of
    // either would act on a panel that is on its way out or not yet in place.
    for (QWidget *sliding : {current, next})
        sliding->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    auto *group = new QParallelAnimationGroup(this);
    const auto slide = [&](QWidget *widget, QPoint from, QPoint to) {
        auto *animation = new QPropertyAnimation(widget, "pos", group);
        animation->setDuration(duration);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        animation->setStartValue(from);
        animation->setEndValue(to);
        group->addAnimation(animation);
    };
    slide(current, QPoint(0, 0), QPoint(0, -height));
    slide(next, QPoint(0, height), QPoint(0, 0));
    m_slide = group;
    connect(group, &QAbstractAnimation::finished, this, [this] { finishSlide(); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void VTDocumentWindow::finishSlide()
{
    // Also where a slide is cut short: the new panel ends in place either way.
    if (QAbstractAnimation *running = m_slide) {
        m_slide.clear();
        running->disconnect(this);
        running->stop();
        running->deleteLater();
    }
    for (qint32 tag : {VTDocumentPanelPreview, VTDocumentPanelList, VTDocumentPanelThumbnails})
        if (QWidget *each = panel(tag))
            each->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (panel(m_slideTarget)) {
        m_visiblePanel = m_slideTarget;
        layOutPanels();
        if (QWidget *key = keyWidgetOfPanel(m_visiblePanel))
            key->setFocus(Qt::OtherFocusReason);
    }
    if (const std::function<void()> completed = std::exchange(m_slideCompleted, nullptr))
        completed();
}

bool VTDocumentWindow::commitEditing()
{
    // The window's own focused widget: the keys may be with a menu, a dialog or another window
    // (Quit chosen there) while a field here holds what was typed. It goes last, after the
    // fields typed into while the window was not active.
    const QPointer<QWidget> focus = focusWidget();
    QList<QPointer<QWidget>> fields = std::exchange(m_typedWhileInactive, {});
    fields.removeAll(focus);
    fields.append(focus);
    while (!fields.isEmpty()) {
        QWidget *field = fields.takeFirst();
        if (!field || field->window() != this || VTCommitEditing(field))
            continue;
        // The refused field keeps its text and, with the keys, says why; the fields after it
        // wait for the next command.
        m_typedWhileInactive = fields;
        if (field != focusWidget())
            field->setFocus(Qt::OtherFocusReason);
        if (!isActiveWindow()) {
            raise();
            activateWindow();
        }
        return false;
    }
    return true;
}

bool VTDocumentWindow::endEditing()
{
    if (!commitEditing())
        return false;
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == this)
        focus->clearFocus();
    return true;
}

void VTDocumentWindow::setThemeSelectorVisible(bool visible, int duration)
{
    m_themeSelectorVisible = visible;
    if (m_sideToggle) {
        m_sideToggle->stop();
        m_sideToggle->deleteLater();
    }
    const QPoint target(visible ? 0 : -m_sideArea->width(), 0);
    if (duration <= 0) {
        layOutSideArea();
        hideTheSideOutOfSight();
        return;
    }
    // Both sides show while they slide.
    m_themeSelectorArea->show();
    m_settingsArea->show();
    auto *animation = new QPropertyAnimation(m_sideStrip, "pos", this);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(target);
    connect(animation, &QAbstractAnimation::finished, this, &VTDocumentWindow::hideTheSideOutOfSight);
    m_sideToggle = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VTDocumentWindow::hideTheSideOutOfSight()
{
    // The side slid out lies beyond the edge of the window, but its rows, headers and fields would
    // still be in the Tab order: keys would go where nobody sees them.
    m_themeSelectorArea->setVisible(m_themeSelectorVisible);
    m_settingsArea->setVisible(!m_themeSelectorVisible);
}

void VTDocumentWindow::layOutSideArea()
{
    const int width = m_sideArea->width();
    const int height = m_sideArea->height();
    m_sideStrip->resize(2 * width, height);
    m_themeSelectorArea->setGeometry(0, 0, width, height);
    m_settingsArea->setGeometry(width, 0, width, height);
    if (!m_sideToggle)
        m_sideStrip->move(m_themeSelectorVisible ? 0 : -width, 0);
}

void VTDocumentWindow::selectPanelSegment(qint32 tag)
{
    if (QAbstractButton *button = m_panelControl->button(tag))
        button->setChecked(true);
}

qint32 VTDocumentWindow::selectedPanelSegment() const
{
    return m_panelControl->checkedId();
}

void VTDocumentWindow::setExportButtonExporting(bool exporting)
{
    m_exportButtonShowsStop = exporting;
    m_exportButton->setIcon(exporting ? VTToolbar::stopIcon() : shareIcon());
    m_exportButton->setToolTip(exportButtonTitle(exporting));
    m_exportButton->setAccessibleName(exportButtonTitle(exporting));
}

void VTDocumentWindow::registerCommandAction(int tag, QAction *action)
{
    if (!m_commandActions.contains(tag))
        m_commandActions.insert(tag, action);
}

void VTDocumentWindow::validateCommands()
{
    m_commandValidation->cancel();
    VTMenuBar::validate(this);
    for (VTControlToolbarItem *item : std::as_const(m_toolbarItems))
        item->validate();
    emit commandsValidated();
}

void VTDocumentWindow::setNeedsCommandValidation()
{
    // Asked for again while pending, the call keeps its place rather than moving to the back.
    if (!m_commandValidation->isPending())
        m_commandValidation->schedule();
}

bool VTDocumentWindow::needsCommandValidation() const
{
    return m_commandValidation->isPending();
}

void VTDocumentWindow::updateTitle()
{
    if (!m_document)
        return;
    setWindowTitle(m_document->displayName() + QStringLiteral("[*]"));
    setWindowModified(m_document->isDocumentEdited());
}

QString VTDocumentWindow::viewToString(const QWidget *view) const
{
    if (view && view == m_preview)
        return QStringLiteral("preview");
    if (view && view == m_previewContainer)
        return QStringLiteral("previewContainer");
    if (view && view == m_themeSelectorArea)
        return QStringLiteral("themeSelectorView");
    if (view && view == m_settingsArea)
        return QStringLiteral("settings");
    if (view && view == centralWidget())
        return QStringLiteral("contentView");
    return QStringLiteral("unknown");
}

void VTDocumentWindow::closeEvent(QCloseEvent *event)
{
    // Typed text alone makes the document edited: the question comes after the hand-over.
    if (m_document && (!commitEditing() || !m_document->canClose())) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_document)
        m_document->close();
}

bool VTDocumentWindow::event(QEvent *event)
{
    // A swipe up (vertical delta of exactly -1) moves to the next panel, where the platform
    // delivers swipe gestures at all.
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::SwipeNativeGesture) {
            if (gesture->delta().y() == -1.0 && m_document)
                m_document->showNextDocumentPanel();
            return true;
        }
    }
    return QMainWindow::event(event);
}

bool VTDocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A key is offered to the shortcuts (as a shortcut override) before any widget sees it, and
    // a disabled item's shortcut does nothing: a validation still waiting for the next turn
    // (keys typed while a command ran arrive in one turn, Redo at once after Undo) runs first.
    if (event->type() == QEvent::ShortcutOverride && needsCommandValidation())
        validateCommands();
    // Without a window manager keys reach the focused widget of an inactive window (the one under
    // the pointer), and focus changes there reach no one; commitEditing takes such fields too.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && !isActiveWindow()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this && !m_typedWhileInactive.contains(widget))
            m_typedWhileInactive.append(widget);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool VTDocumentWindow::focusNextPrevChild(bool next)
{
    // Tab from a row's last field goes on in the next row, Shift-Tab from its first field in
    // the previous one, wrapping at either end of the table.
    QWidget *focus = QApplication::focusWidget();
    QTableView *table = focus ? VTTableViewAncestor(focus) : nullptr;
    if (auto *asTable = qobject_cast<QTableView *>(focus); asTable && !next)
        table = asTable;
    if (table && table->model() && table->model()->rowCount() > 0) {
        QWidget *step = next ? focus->nextInFocusChain() : focus->previousInFocusChain();
        while (step && step != focus && (step->focusPolicy() == Qt::NoFocus || !step->isVisible()))
            step = next ? step->nextInFocusChain() : step->previousInFocusChain();
        if (step && !VTIsReallyDescendantOf(step, table)) {
            const int rows = table->model()->rowCount();
            int row = VTRowOfViewInTable(focus, table);
            if (focus == table)
                row = table->currentIndex().row();
            int target;
            if (next)
                target = row + 1 >= rows ? 0 : row + 1;
            else
                target = (row <= 0 ? rows : row) - 1;
            if (QWidget *field = VTFirstFocusableWidgetInRow(table, target, next)) {
                field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return QMainWindow::focusNextPrevChild(next);
}

void VTDocumentWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_slide)
        finishSlide();
}
