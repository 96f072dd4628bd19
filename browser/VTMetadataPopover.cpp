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
    placeBeside(QRect(sender->mapTo(parentWidget(), QPoint(0, 0)), sender->size()));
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

void VTMetadataPopover::placeBeside(const QRect &anchor)
{
    // Centred on the anchor, kept inside the window.
    const QWidget *host = parentWidget();
    const int x = std::clamp(anchor.left() + anchor.width() / 2 - width() / 2, 0, std::max(0, host->width() - width()));
    int y = anchor.top() + anchor.height() + 2;
    if (y + height() > host->height())
        y = std::max(0, anchor.top() - height() - 2);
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
