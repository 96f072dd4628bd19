#include "app/panels/VTSettingsViewDocumentView.h"

#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsSectionViewController.h"
#include "app/panels/VTSettingsView.h"
#include "platform/VTLocalizedString.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInSettingsSection.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

namespace {
// The panel sits a little in from the left edge.
constexpr int PanelInset = 5;
} // namespace

VTSettingsViewDocumentView::VTSettingsViewDocumentView(const QRect &frame, VTSettingsView *settingsView)
    : QWidget(nullptr), m_parentScrollView(settingsView), m_watchedView(settingsView ? settingsView->viewport() : nullptr)
{
    setObjectName(QStringLiteral("settingsDocumentView"));
    setGeometry(frame);
    // The stack follows the width of the visible area, which narrows when the scroll bar shows.
    if (m_watchedView)
        m_watchedView->installEventFilter(this);
}

VTSettingsViewDocumentView::~VTSettingsViewDocumentView()
{
    if (m_watchedView)
        m_watchedView->removeEventFilter(this);
    removeSections();
}

void VTSettingsViewDocumentView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

bool VTSettingsViewDocumentView::visible() const
{
    return m_parentScrollView && m_parentScrollView->visible();
}

bool VTSettingsViewDocumentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedView.data() && event->type() == QEvent::Resize)
        updateSize();
    return QWidget::eventFilter(watched, event);
}

void VTSettingsViewDocumentView::removeSections()
{
    // The theme's panels go back to their view controllers before the sections are dropped.
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        if (QWidget *view = section->view()) {
            view->hide();
            view->setParent(nullptr);
        }
        delete section->containerView();
    }
    m_settingSections.clear();
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void VTSettingsViewDocumentView::setThemeDocument(std::shared_ptr<VTPlugInDocument> themeDocument)
{
    if (themeDocument == m_themeDocument)
        return;
    m_themeDocument = std::move(themeDocument);
    if (!m_themeDocument) {
        updateSize();
        return;
    }
    // The controls go with the theme they were made for (an undone theme change, a revert): keys
    // that were in them go to the first header, as Show Settings puts them, not to nothing.
    QWidget *focus = window()->focusWidget();
    const bool hadTheKeys = focus && isAncestorOf(focus);
    removeSections();
    for (const std::shared_ptr<VTPlugInSettingsSection> &section : m_themeDocument->createViews()) {
        if (section)
            m_settingSections.append(std::make_shared<VTSettingsSection>(section->view(), section->title(),
                                                                          section->wantsSectionCheckbox()));
    }
    auto documentSettings = std::make_shared<VTSettingsSectionViewController>(m_document);
    m_settingSections.append(std::make_shared<VTSettingsSection>(
        documentSettings, VTLocalizedString(QStringLiteral("document.DocumentSettingsSectionName"),
                                            QStringLiteral("Document Settings")),
        false));
    addViews();
    allowThemeToBind();
    if (!m_settingSections.isEmpty()) {
        QPointer<VTSettingsContainerView> first = m_settingSections.first()->containerView();
        QTimer::singleShot(0, this, [this, first] {
            if (first)
                setActiveSectionFromContainerView(first);
        });
    }
    updateSize();
    if (hadTheKeys)
        focusFirstSection();
}

void VTSettingsViewDocumentView::addViews()
{
    updateScrollerWidthAdjustment();
    m_yCurrent = 0;
    VTSettingsContainerView *previous = nullptr;
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        const bool checkbox = !m_readOnly && section->hasSectionCheckbox();
        VTSettingsContainerView *container = addView(section->view(), section->title(), checkbox, previous);
        section->setContainerView(container);
        container->setSettingsDocumentView(this);
        if (m_readOnly)
            container->enableDisablePropertiesWithBOOL(false, false);
        previous = container;
    }
    layoutContainers();
}

VTSettingsContainerView *VTSettingsViewDocumentView::addView(QWidget *view, const QString &title, bool withCheckbox,
                                                             VTSettingsContainerView *after)
{
    int panelHeight = 0;
    const int panelWidth = width() - PanelInset - int(m_viewWidthReduction);
    if (view) {
        // A narrow column: a row too wide for it puts its field under its label rather than
        // squeezing the field until its arrows or its text no longer show.
        if (auto *form = qobject_cast<QFormLayout *>(view->layout()))
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        panelHeight = VTSettingsPropertyView::panelHeightForWidth(view, panelWidth);
    }
    const int openedHeight = panelHeight + VTSettingsHeaderView::Height;
    auto *container = new VTSettingsContainerView(QRect(0, m_yCurrent, width(), openedHeight), this);
    container->setClosedHeight(VTSettingsHeaderView::Height);
    container->setOpenedHeight(openedHeight);
    // Until the first turn opens the first section, only it shows open.
    const int height = after ? VTSettingsHeaderView::Height : openedHeight;
    container->setHeightConstant(height);
    container->resize(width(), height);

    auto *header = new VTSettingsHeaderView(title, QRect(0, 0, width(), VTSettingsHeaderView::Height), withCheckbox,
                                            container);
    container->setHeaderView(header);
    header->setOpen(!after);
    // The panel runs the width of the stack, a little in from the left edge.
    if (view)
        view->setGeometry(PanelInset, 0, panelWidth, panelHeight);
    auto *properties = new VTSettingsPropertyView(view, QRect(0, VTSettingsHeaderView::Height, width(), panelHeight),
                                                  container);
    container->setPropertyView(properties);
    // Only the first shows open until the next turn opens it for good; the others' controls stay
    // out of the Tab order meanwhile.
    properties->setVisible(!after);
    container->show();
    m_yCurrent += height;
    return container;
}

void VTSettingsViewDocumentView::layoutContainers()
{
    updateScrollerWidthAdjustment();
    int y = 0;
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        VTSettingsContainerView *container = section->containerView();
        if (!container)
            continue;
        // The panel's width first, then the height it needs at that width.
        container->resize(width(), container->height());
        container->fitPanelHeight();
        container->setGeometry(0, y, width(), container->heightConstant());
        y += container->heightConstant();
    }
    // The new height may bring the scroll bar in or out, which narrows or widens the visible
    // area and brings this pass back.
    resize(width(), y);
}

void VTSettingsViewDocumentView::updateSize()
{
    // As wide as the visible area: never wider, or a control given the focus at the right edge
    // would scroll the whole stack sideways.
    const int visibleWidth = m_parentScrollView ? m_parentScrollView->viewport()->width() : width();
    resize(visibleWidth, m_yCurrent);
    layoutContainers();
}

void VTSettingsViewDocumentView::updateScrollerWidthAdjustment()
{
    // A scroll bar that takes room keeps its width free at the right of every section whether or
    // not it shows, so nothing runs under it and nothing moves when it appears; one that floats
    // over the content takes nothing. What the showing bar already took from the visible area
    // is not taken twice.
    double reduction = 0;
    if (m_parentScrollView && m_parentScrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        QScrollBar *bar = m_parentScrollView->verticalScrollBar();
        const bool transient = bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
        const int taken = m_parentScrollView->contentsRect().width() - m_parentScrollView->viewport()->width();
        if (!transient)
            reduction = std::max(0, bar->sizeHint().width() - taken);
    }
    m_viewWidthReduction = reduction;
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        if (VTSettingsContainerView *container = section->containerView())
            container->setViewWidthReduction(reduction);
    }
}

int VTSettingsViewDocumentView::calculateHeight()
{
    m_yCurrent = 0;
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        if (VTSettingsContainerView *container = section->containerView())
            m_yCurrent += container->isOpen() ? container->openedHeight() : container->closedHeight();
    }
    return m_yCurrent;
}

void VTSettingsViewDocumentView::allowThemeToBind()
{
    if (!m_themeDocument)
        return;
    m_themeBinding = true;
    // Only the theme's own sections; a read-only stack has no boxes to hand over.
    for (qsizetype i = 0; i + 1 < m_settingSections.size(); ++i) {
        const std::shared_ptr<VTSettingsSection> &section = m_settingSections.at(i);
        VTSettingsContainerView *container = section->containerView();
        QCheckBox *checkbox = container && container->headerView() ? container->headerView()->checkbox() : nullptr;
        if (section->hasSectionCheckbox() && checkbox)
            m_themeDocument->checkboxCreated(checkbox, quint64(i));
    }
    m_themeBinding = false;
}

void VTSettingsViewDocumentView::sectionCheckboxChangedState(bool state, VTSettingsContainerView *container)
{
    if (m_readOnly || m_themeBinding || !m_themeDocument)
        return;
    for (qsizetype i = 0; i < m_settingSections.size(); ++i) {
        if (m_settingSections.at(i)->containerView() == container) {
            m_themeDocument->checkboxChangedState(state, quint64(i));
            return;
        }
    }
}

void VTSettingsViewDocumentView::sectionOpening(VTSettingsContainerView *container)
{
    if (!m_parentScrollView || !container)
        return;
    QScrollBar *bar = m_parentScrollView->verticalScrollBar();
    const int viewportHeight = m_parentScrollView->viewport()->height();
    const int top = container->y();
    const int bottom = top + container->openedHeight();
    const int visibleTop = bar->value();
    if (top >= visibleTop && bottom <= visibleTop + viewportHeight)
        return;
    const int target = bottom - viewportHeight;
    // The stack grows with the opening section, so the scroll range is set ahead of it.
    if (bar->maximum() < target)
        bar->setRange(bar->minimum(), target);
    const int duration = VTSettingsContainerView::animationDuration();
    if (duration <= 0) {
        resize(width(), std::max(height(), calculateHeight()));
        bar->setValue(target);
        return;
    }
    if (!m_scrollAnimation) {
        m_scrollAnimation = new QVariantAnimation(this);
        m_scrollAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (m_parentScrollView)
                m_parentScrollView->verticalScrollBar()->setValue(value.toInt());
        });
    }
    m_scrollAnimation->stop();
    m_scrollAnimation->setDuration(duration);
    m_scrollAnimation->setStartValue(visibleTop);
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void VTSettingsViewDocumentView::setActiveSectionFromContainerView(VTSettingsContainerView *container)
{
    for (const std::shared_ptr<VTSettingsSection> &section : std::as_const(m_settingSections)) {
        if (VTSettingsContainerView *other = section->containerView())
            other->setSectionOpen(other == container);
    }
}

void VTSettingsViewDocumentView::focusFirstSection()
{
    VTSettingsContainerView *first = m_settingSections.isEmpty() ? nullptr : m_settingSections.first()->containerView();
    if (first && first->headerView())
        first->headerView()->setFocus(Qt::ShortcutFocusReason);
}
