/*
 * Builds a row for each theme the plug-in manager returns, stacks the rows at a fixed height, and
 * keeps the highlight, the single Tab stop and the focus in step. A pick on a row goes out through
 * the handler and changes nothing here; the highlight moves when setThemeId() is called with
 * another identifier. Focus reaching a row comes back through eventFilter(), which moves the Tab
 * stop and scrolls. Read-only blocks both picks and setThemeId(), while the arrow keys still move
 * the focus.
 */
#include "app/panels/VTThemeSelectorViewDocumentView.h"

#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/window/VTViewAdditions.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

VTThemeSelectorViewDocumentView::VTThemeSelectorViewDocumentView(const QRect &frame,
                                                                 const VTPlugInManager &plugInManager,
                                                                 Handler userChangedThemeHandler, QWidget *parent)
    : QWidget(parent), m_userChangedThemeHandler(std::move(userChangedThemeHandler))
{
    setObjectName(QStringLiteral("themeSelectorDocumentView"));
    setGeometry(frame);
    addThemeSections(plugInManager);
}

void VTThemeSelectorViewDocumentView::addThemeSections(const VTPlugInManager &plugInManager)
{
    // Rows alternate the palette's two list backgrounds; the selected one is highlighted.
    const QList<QColor> backgrounds{palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)};
    const QColor selected = palette().color(QPalette::Highlight);
    for (qsizetype i = 0; i < plugInManager.themeCount(); ++i) {
        const std::shared_ptr<VTPlugIn> plugIn = plugInManager.themeAtIndex(i);
        if (!plugIn)
            continue;
        auto section = std::make_shared<const VTThemeSelectorSection>(
            plugIn->icon(), plugIn->name(), plugIn->shortDescription(), plugIn->identifier(), plugIn->priority());
        // Counted by the rows made, not by i, so a skipped null theme leaves no gap and no two
        // like neighbours: with A, null, C, the row for C is number 1 and takes the second
        // background.
        const QColor background = backgrounds.at(m_sections.size() % backgrounds.size());
        auto *row = new VTThemeSelectorSectionView(
            section, background, selected, QRect(0, int(m_sections.size()) * VTThemeSelectorSectionView::RowHeight,
                                                 width(), VTThemeSelectorSectionView::RowHeight),
            [this](const VTThemeSelectorSection &chosen) { userSelectedTheme(chosen.themeId()); }, this);
        row->setFocusPolicy(Qt::NoFocus);
        // Lets eventFilter() see the row's FocusIn, which Qt delivers to the row and not to its
        // parent.
        row->installEventFilter(this);
        m_sections.append(row);
    }
    resize(width(), int(m_sections.size()) * VTThemeSelectorSectionView::RowHeight);
    // The first theme stands until a caller sets another. m_readOnly is still false during
    // construction, so the call is not refused.
    if (!m_sections.isEmpty())
        setThemeId(m_sections.first()->section().themeId());
}

// Each row's callback ends here. m_themeId is left alone, so if the handler does not change the
// theme, the old row stays highlighted.
void VTThemeSelectorViewDocumentView::userSelectedTheme(const QString &themeId)
{
    // A read-only gallery keeps its theme.
    if (m_readOnly || !m_userChangedThemeHandler)
        return;
    m_userChangedThemeHandler(themeId);
}

// An identifier that no row has is still stored and announced, but it clears the highlight;
// selectedSection() is then null, and unless a row has the focus, setTabStop() takes every row out
// of the Tab order.
void VTThemeSelectorViewDocumentView::setThemeId(const QString &themeId)
{
    if (m_readOnly)
        return;
    const QString newId = themeId.isNull() ? QStringLiteral("") : themeId;
    const bool changed = newId != m_themeId;
    m_themeId = newId;
    if (!changed)
        return;
    for (VTThemeSelectorSectionView *row : std::as_const(m_sections))
        row->setSelected(row->section().themeId() == newId);
    // Tab comes back to the current theme, unless the user is moving through the rows.
    const bool focusInRows = std::any_of(m_sections.cbegin(), m_sections.cend(),
                                         [](const VTThemeSelectorSectionView *row) { return row->hasFocus(); });
    if (!focusInRows)
        setTabStop(selectedSection());
    // Comes last, so that listeners find the identifier, highlight and Tab stop already updated.
    emit themeIdChanged();
}

VTThemeSelectorSectionView *VTThemeSelectorViewDocumentView::selectedSection() const
{
    for (VTThemeSelectorSectionView *row : m_sections) {
        if (row->isSelected())
            return row;
    }
    return nullptr;
}

// Without a highlighted row the first one takes the focus; an empty list does nothing, as
// focusSection() ignores null.
void VTThemeSelectorViewDocumentView::focusSelectedSection()
{
    VTThemeSelectorSectionView *row = selectedSection();
    if (!row && !m_sections.isEmpty())
        row = m_sections.first();
    focusSection(row);
}

void VTThemeSelectorViewDocumentView::setTabStop(VTThemeSelectorSectionView *stop)
{
    // Only the one row: Tab goes into the list and on out of it, as with any list, rather than
    // through every theme. A row never takes the focus by a click.
    for (VTThemeSelectorSectionView *row : std::as_const(m_sections))
        row->setFocusPolicy(row == stop ? Qt::TabFocus : Qt::NoFocus);
}

// In an active window setFocus() raises a FocusIn that eventFilter() handles, so the scrolling is
// not repeated here.
void VTThemeSelectorViewDocumentView::focusSection(VTThemeSelectorSectionView *row)
{
    if (!row)
        return;
    setTabStop(row);
    row->setFocus(Qt::ShortcutFocusReason);
}

// Qt passes a key on to the parent when the focused row leaves it unhandled, which is how the
// arrows arrive here.
void VTThemeSelectorViewDocumentView::keyPressEvent(QKeyEvent *event)
{
    const auto focused = std::find_if(m_sections.cbegin(), m_sections.cend(),
                                      [](const VTThemeSelectorSectionView *row) { return row->hasFocus(); });
    // Arrows on the numeric keypad carry KeypadModifier, so it is let through; with Ctrl, Shift or
    // Alt held the key is left to the base class.
    if (focused == m_sections.cend() || (event->modifiers() & ~Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    const qsizetype index = focused - m_sections.cbegin();
    qsizetype target;
    // Up and Down stop at the ends instead of wrapping: with 3 rows, Down on index 2 gives min(2,
    // 3) = 2. A focused row was found, so the list is not empty and the target is in range.
    switch (event->key()) {
    case Qt::Key_Up:
        target = std::max<qsizetype>(0, index - 1);
        break;
    case Qt::Key_Down:
        target = std::min(m_sections.size() - 1, index + 1);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = m_sections.size() - 1;
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    focusSection(m_sections.at(target));
}

bool VTThemeSelectorViewDocumentView::eventFilter(QObject *watched, QEvent *event)
{
    // Wherever the focus comes from (Tab, the arrows, the menu), the row Tab stops at is the one
    // the user was on, and the list scrolls to show it whole.
    if (event->type() == QEvent::FocusIn) {
        auto *row = qobject_cast<VTThemeSelectorSectionView *>(watched);
        if (row && m_sections.contains(row)) {
            setTabStop(row);
            VTScrollToShow(row);
        }
    }
    // The base class returns false, so the row still receives the event.
    return QWidget::eventFilter(watched, event);
}

// Identifiers refused by setThemeId() while read-only are not kept, so turning it off does not
// apply them.
void VTThemeSelectorViewDocumentView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

// Only the width follows the view; the rows' positions depend on RowHeight alone and stay valid.
void VTThemeSelectorViewDocumentView::resizeEvent(QResizeEvent *)
{
    for (VTThemeSelectorSectionView *row : std::as_const(m_sections))
        row->resize(width(), VTThemeSelectorSectionView::RowHeight);
}
