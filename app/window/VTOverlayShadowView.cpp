/*
 * Paints a one-sided shadow as a linear gradient over the whole widget, from the full colour at
 * one edge to transparent further in. The direction picks the edge, and the blur radius sets how
 * far the fade reaches.
 */
#include "app/window/VTOverlayShadowView.h"

#include <QLinearGradient>
#include <QPainter>

VTOverlayShadowView::VTOverlayShadowView(Direction direction, QWidget *parent)
    : QWidget(parent), m_direction(direction)
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VTOverlayShadowView::paintEvent(QPaintEvent *)
{
    // The shadow of a shape just outside the edge: darkest at the edge, fading over the radius.
    const bool across = m_direction == FromLeft || m_direction == FromRight;
    const double extent = across ? width() : height();
    // A negative radius stands for the full width or height.
    const double radius = m_blurRadius < 0 ? extent : m_blurRadius;
    if (radius <= 0)
        return;
    QPointF edge, inner;
    // With FromRight, width 100 and radius 20, the fade runs from x = 100 to x = 80.
    switch (m_direction) {
    case FromRight:
        edge = QPointF(width(), 0);
        inner = QPointF(width() - radius, 0);
        break;
    case FromLeft:
        edge = QPointF(0, 0);
        inner = QPointF(radius, 0);
        break;
    case FromTop:
        edge = QPointF(0, 0);
        inner = QPointF(0, radius);
        break;
    case FromBottom:
        edge = QPointF(0, height());
        inner = QPointF(0, height() - radius);
        break;
    }
    QLinearGradient gradient(edge, inner);
    gradient.setColorAt(0, m_color);
    // Past the inner point the gradient keeps this last, transparent colour.
    QColor clear = m_color;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
