#include "app/panels/VTSettingsPropertyView.h"

#include <QPainter>

#include <algorithm>

VTSettingsPropertyView::VTSettingsPropertyView(QWidget *view, const QRect &frame, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("settingsPropertyView"));
    setGeometry(frame);
    if (view) {
        view->setParent(this);
        view->show();
    }
}

int VTSettingsPropertyView::panelHeightForWidth(QWidget *panel, int width)
{
    const int height = panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height();
    return std::clamp(height, panel->minimumHeight(), panel->maximumHeight());
}

void VTSettingsPropertyView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(0xC7, 0xC7, 0xC7));
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

void VTSettingsPropertyView::setViewWidthReduction(double reduction)
{
    m_viewWidthReduction = int(reduction);
    fitView();
}

void VTSettingsPropertyView::resizeEvent(QResizeEvent *)
{
    fitView();
}

void VTSettingsPropertyView::fitView()
{
    if (m_view)
        m_view->resize(width() - m_view->x() - m_viewWidthReduction, m_view->height());
}
