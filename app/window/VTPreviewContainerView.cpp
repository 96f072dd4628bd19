/*
 * Keeps a preview widget and two edge shadows lined up inside a container. A new preview, new
 * insets and a resize all end in layOut(), which computes the inner rectangle afresh and works
 * without a preview too.
 */
#include "app/window/VTPreviewContainerView.h"

#include "app/window/VTOverlayShadowView.h"

#include <QKeyEvent>

namespace {
// How far the shadows fall in at the preview's sides.
constexpr int ShadowWidth = 4;
} // namespace

VTPreviewContainerView::VTPreviewContainerView(QWidget *parent)
    : QWidget(parent),
      m_leftShadow(new VTOverlayShadowView(VTOverlayShadowView::FromLeft, this)),
      m_rightShadow(new VTOverlayShadowView(VTOverlayShadowView::FromRight, this))
{
    setObjectName(QStringLiteral("previewContainer"));
    setMouseTracking(true);
    // A click in the margins takes the focus, so the keys that follow arrive in keyPressEvent();
    // Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
}

void VTPreviewContainerView::setPreview(QWidget *preview)
{
    m_preview = preview;
    // The preview must not be null. Reparenting hides a widget that had another parent, so it
    // needs showing afterwards.
    preview->setParent(this);
    layOut();
}

void VTPreviewContainerView::setPreviewInsets(int left, int top, int right, int bottom)
{
    m_insets = QMargins(left, top, right, bottom);
    layOut();
}

QList<QRect> VTPreviewContainerView::marginStrips() const
{
    const QRect inner = m_preview ? m_preview->geometry() : rect();
    const int width = this->width();
    const int height = this->height();
    // QRect's right() and bottom() are the last pixel inside, hence the + 1. In a 100 x 80
    // container with the preview at (10, 5, 80 x 60), the strips are (0, 0, 10 x 80), (90, 0, 10 x
    // 80), (10, 65, 80 x 15) and (10, 0, 80 x 5). Without a preview all four are empty.
    return {
        QRect(0, 0, inner.left(), height),
        QRect(inner.right() + 1, 0, width - inner.right() - 1, height),
        QRect(inner.left(), inner.bottom() + 1, inner.width(), height - inner.bottom() - 1),
        QRect(inner.left(), 0, inner.width(), inner.top()),
    };
}

void VTPreviewContainerView::layOut()
{
    const QRect inner = rect().marginsRemoved(m_insets);
    if (m_preview)
        m_preview->setGeometry(inner);
    m_leftShadow->setGeometry(inner.left(), inner.top(), ShadowWidth, inner.height());
    m_rightShadow->setGeometry(inner.right() + 1 - ShadowWidth, inner.top(), ShadowWidth, inner.height());
    // A newly parented preview lies on top of its siblings and would cover the shadows.
    m_leftShadow->raise();
    m_rightShadow->raise();
}

void VTPreviewContainerView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void VTPreviewContainerView::keyPressEvent(QKeyEvent *event)
{
    // Keys typed with the focus in the margins go nowhere.
    event->accept();
}

void VTPreviewContainerView::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void VTPreviewContainerView::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}
