#include "browser/VTMetadataPopover.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTItemMetadataView.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

VTMetadataPopover::VTMetadataPopover(VTGridViewItem *item, bool readOnly, QWidget *sender, QWidget *focusReturn)
    : QFrame(sender->window())
    , m_view(new VTItemMetadataView(true, this))
    , m_sender(sender)
    , m_focusReturn(focusReturn)
{
    setObjectName(QStringLiteral("metadataPopover"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_view->setObjectName(QStringLiteral("metadataPopoverView"));
    m_view->setFixedWidth(ContentWidth);
    m_view->setMinimumHeight(ContentHeight);
    m_view->setReadOnly(readOnly);
    m_view->setObjectValue(item);
    layout->addWidget(m_view);
    adjustSize();
    placeBeside(QRect(sender->mapTo(parentWidget(), QPoint(0, 0)), sender->size()), parentWidget()->rect());
    show();
    raise();
    qApp->installEventFilter(this);
}

VTMetadataPopover::~VTMetadataPopover()
{
    qApp->removeEventFilter(this);
}

VTGridViewItem *VTMetadataPopover::item() const
{
    return m_view->objectValue();
}

void VTMetadataPopover::placeBeside(const QRect &anchor, const QRect &bounds)
{
    const int x = std::clamp(anchor.left() + anchor.width() / 2 - width() / 2, bounds.left(),
                             std::max(bounds.left(), bounds.right() + 1 - width()));
    const int below = anchor.bottom() + 3;
    const int above = anchor.top() - height() - 2;
    int y = below;
    if (below + height() > bounds.bottom() + 1) {
        // Where neither side has room, the side with more, as far into the bounds as it goes.
        const bool aboveFits = above >= bounds.top();
        const bool aboveRoomier = anchor.top() - bounds.top() > bounds.bottom() - anchor.bottom();
        y = aboveFits ? above : std::max(bounds.top(), aboveRoomier ? above : bounds.bottom() + 1 - height());
    }
    move(x, y);
}

void VTMetadataPopover::close()
{
    if (m_closed)
        return;
    m_closed = true;
    qApp->removeEventFilter(this);
    m_view->commitEditing();
    QWidget *focus = window()->focusWidget();
    const bool hadFocus = focus && isAncestorOf(focus);
    // Hidden with the focus, it would pass it on to whichever widget follows it in the window.
    if (hadFocus && m_focusReturn && m_focusReturn->isVisible())
        m_focusReturn->setFocus(Qt::OtherFocusReason);
    hide();
    emit closed();
    deleteLater();
}

bool VTMetadataPopover::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
    case QEvent::TouchBegin: {
        // A press elsewhere in the window ends the editing there; presses in other windows (a
        // field's menu, a dialog the popover opened) and on its own button (a toggle) do not.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != window() || widget == this || isAncestorOf(widget))
            break;
        if (m_sender && (widget == m_sender || m_sender->isAncestorOf(widget)))
            break;
        close();
        break;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
