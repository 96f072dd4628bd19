/*
 * Paints a section's header and turns clicks and keys into a toggle of the section. Mouse and
 * keyboard both end in toggleSection(), which calls the parent container; the container then comes
 * back through setOpen(), so the header never changes m_open on its own. A header whose parent is
 * not a VTSettingsContainerView still paints but toggles nothing. m_tracking spans a left press to
 * its release, and m_mouseOver follows the pointer and decides the cursor. The title and triangle
 * geometry is worked out from the current widget size at each call.
 */
#include "app/panels/VTSettingsHeaderView.h"

#include "app/panels/VTSettingsContainerView.h"
#include "app/window/VTViewAdditions.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QColor SeparatorColour(0xC7, 0xC7, 0xC7);
constexpr double TriangleSide = 9.8;
constexpr double TriangleHeight = 6.86;
constexpr double TriangleRightMargin = 15;
// Moves the open triangle left and down, so that it turns roughly about the centre of the closed
// one.
constexpr double OpenTriangleShift = 1.715;
constexpr int TitleFontPoints = 12;
} // namespace

VTSettingsHeaderView::VTSettingsHeaderView(QWidget *parent)
    : VTSettingsHeaderView(QString(), QRect(), true, parent)
{
}

VTSettingsHeaderView::VTSettingsHeaderView(const QString &title, const QRect &frame, bool hasSectionCheckbox,
                                           QWidget *parent)
    : QWidget(parent), m_title(title), m_hasSectionCheckbox(hasSectionCheckbox)
{
    setObjectName(QStringLiteral("settingsHeader"));
    setGeometry(frame);
    // Moves are wanted without a pressed button too, so that the cursor is updated while the
    // pointer rests inside the header and the section's visibility changes.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // The title is only painted, so assistive tools have no child widget to read it from.
    setAccessibleName(title);
    if (hasSectionCheckbox) {
        m_checkbox = new QCheckBox(this);
        m_checkbox->setObjectName(QStringLiteral("sectionCheckbox"));
        // Takes x from 13 to 27 over the full height, which leaves 10 pixels before a title at 37.
        m_checkbox->setGeometry(13, 0, 14, Height);
        // Set before a container connects to the box, so this first change switches nothing and
        // reports nothing.
        m_checkbox->setChecked(true);
        m_checkbox->setAccessibleName(title);
    }
}

void VTSettingsHeaderView::setOpen(bool open)
{
    m_open = open;
    update();
}

void VTSettingsHeaderView::setViewWidthReduction(double reduction)
{
    m_viewWidthReduction = reduction;
    update();
}

// Measures with the same size and weight that paintEvent() draws with; change both together, or
// the rectangle no longer fits the title.
QRectF VTSettingsHeaderView::titleRect() const
{
    QFont font = this->font();
    font.setPointSize(TitleFontPoints);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width() - 55, height()), Qt::TextSingleLine, m_title);
    // Without a checkbox the title moves to the place where the box would begin.
    const double x = m_hasSectionCheckbox ? 37 : 13;
    const double textHeight = metrics.height();
    // A long title is cut to the width less 55, which keeps room for the triangle at the right.
    return QRectF(x, (height() - textHeight) / 2, std::min(bounds.width(), double(width() - 55)), textHeight);
}

QPolygonF VTSettingsHeaderView::disclosureTriangle() const
{
    // Worked out with y upwards from the lower edge, then turned into widget coordinates.
    double x = width() - TriangleSide - TriangleRightMargin - m_viewWidthReduction;
    // In a header 300 wide and 34 high without reduction, x is 275.2 and y is 21.9. Closed, the
    // corners have y 21.9 and 12.1 with the tip at 17, so the triangle points right and is
    // centred.
    double y = height() / 2.0 + TriangleSide / 2;
    QList<QPointF> points;
    if (m_open) {
        x -= OpenTriangleShift;
        y -= OpenTriangleShift;
        // The tip lies below the other two corners while y runs upwards; the turn into widget
        // coordinates keeps it below, so the triangle points down.
        points = {{x, y}, {x + TriangleSide, y}, {x + TriangleSide / 2, y - TriangleHeight}};
    } else {
        points = {{x, y}, {x, y - TriangleSide}, {x + TriangleHeight, y - TriangleSide / 2}};
    }
    QPolygonF polygon;
    for (const QPointF &point : points)
        polygon << QPointF(point.x(), height() - point.y());
    return polygon;
}

void VTSettingsHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(SeparatorColour);
    // Half a pixel above the lower edge, the line falls on the middle of the last pixel row and
    // stays sharp under antialiasing.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));

    QFont font = this->font();
    font.setPointSize(TitleFontPoints);
    font.setBold(true);
    painter.setFont(font);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    const QRectF titleRect = this->titleRect();
    painter.drawText(QRectF(titleRect.x(), titleRect.y(), width() - 55, titleRect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);

    QPainterPath triangle;
    triangle.addPolygon(disclosureTriangle());
    triangle.closeSubpath();
    painter.fillPath(triangle, text);

    if (hasFocus()) {
        // Around the title and the triangle, clear of the checkbox.
        const int left = m_hasSectionCheckbox ? 33 : 3;
        // Ends short of the scroll bar's strip: 300 wide without reduction, the frame runs from 33
        // to 297 beside a checkbox. In a very narrow header the width is held at 0.
        const int right = width() - 3 - int(m_viewWidthReduction);
        VTDrawKeyboardFocusFrame(painter, this, QRect(left, 3, std::max(0, right - left), height() - 6),
                                 palette().color(QPalette::Window));
    }
}

void VTSettingsHeaderView::setMouseOver(bool over)
{
    if (m_mouseOver == over)
        return;
    m_mouseOver = over;
    update();
}

bool VTSettingsHeaderView::sectionVisible() const
{
    const auto *container = qobject_cast<const VTSettingsContainerView *>(parentWidget());
    return container && container->visible();
}

// A header whose section cannot be toggled at the moment shows the plain arrow, even under the
// pointer.
void VTSettingsHeaderView::updateCursor()
{
    if (m_mouseOver && sectionVisible())
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void VTSettingsHeaderView::enterEvent(QEnterEvent *)
{
    setMouseOver(true);
    updateCursor();
}

// During a press mouseMoveEvent() alone decides whether the pointer is inside, so a leave does not
// interfere.
void VTSettingsHeaderView::leaveEvent(QEvent *)
{
    if (!m_tracking)
        setMouseOver(false);
    updateCursor();
}

void VTSettingsHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The base class is not called for a left press, since it would ignore the event and hand it
    // to the parent. Keeping it makes the moves and the release arrive here, even from outside the
    // header.
    m_tracking = true;
    setMouseOver(true);
}

void VTSettingsHeaderView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking)
        setMouseOver(rect().contains(event->position().toPoint()));
    updateCursor();
}

void VTSettingsHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the inside test, so that a release outside also ends the press, without
    // toggling.
    m_tracking = false;
    const bool inside = rect().contains(event->position().toPoint());
    setMouseOver(inside);
    if (!inside)
        return;
    toggleSection();
}

void VTSettingsHeaderView::toggleSection()
{
    if (auto *container = qobject_cast<VTSettingsContainerView *>(parentWidget()))
        container->showHideProperties();
}

void VTSettingsHeaderView::keyPressEvent(QKeyEvent *event)
{
    const bool toggles = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                         || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is let through; with another modifier
    // the key goes on to the base class.
    if (!toggles || (event->modifiers() & ~Qt::KeypadModifier))
        return QWidget::keyPressEvent(event);
    // A held key toggles once; its repeats are used up here, not passed to the parent.
    if (!event->isAutoRepeat())
        toggleSection();
}

void VTSettingsHeaderView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Tab may come from outside the stack, where its scroll area does not follow the focus.
    VTScrollToShow(this);
    update();
}

void VTSettingsHeaderView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
