#include "browser/VTLargeImageCroppingDrawView.h"

#include "browser/VTThumbnailViewGridView.h"

#include <QPaintEvent>
#include <QPainter>

VTLargeImageCroppingDrawView::VTLargeImageCroppingDrawView(VTThumbnailViewGridView *gridView, QWidget *parent)
    : QWidget(parent)
    , m_gridView(gridView)
{
    setObjectName(QStringLiteral("largeImageCroppingDrawView"));
    setMouseTracking(true);
}

void VTLargeImageCroppingDrawView::paintEvent(QPaintEvent *event)
{
    if (!m_gridView)
        return;
    QPainter painter(this);
    m_gridView->performDrawRect(painter, event->rect(), true);
}
