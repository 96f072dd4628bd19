#include "browser/VTLargeImageCroppingDrawView.h"

#include "browser/VTThumbnailViewGridView.h"

#include <QPaintEvent>
#include <QPainter>

VTLargeImageCroppingDrawView::VTLargeImageCroppingDrawView(VTThumbnailViewGridView *gridView, QWidget *parent)
    : QWidget(parent)
    , m_gridView(gridView)
{
    setObjectName(QStringLiteral("largeImageCroppingDrawView"));
    // The grid handles the pointer in the crop mode; this view only draws.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VTLargeImageCroppingDrawView::paintEvent(QPaintEvent *event)
{
    if (!m_gridView)
        return;
    QPainter painter(this);
    m_gridView->performDrawRect(painter, event->rect(), true);
}
