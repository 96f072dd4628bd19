/*
 * Passes a file drag from the covered widgets to an overlay that is hidden until then. The event
 * filter sees the drag enter first, raises the overlay and marks the drag as running; Qt then
 * sends the overlay its own enter event, and its handlers carry on from there. m_inFileImportDrag
 * decides whether moves and drops are taken and whether anything is painted, while m_dragTakenOver
 * tells a handover from a real departure. Every way out goes through endDrag, which clears both
 * flags and hides the widget.
 */
#include "browser/VTDragOverlayView.h"

#include "browser/VTFileDropURLs.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTDropPictures.h"
#include "model/VTGeometryFunctions.h"

#include <QApplication>
#include <QChildEvent>
#include <QDragEnterEvent>
#include <QPainter>
#include <QTimer>

VTDragOverlayView::VTDragOverlayView(VTItemViewContents *contents, QWidget *parent)
    : QWidget(parent)
    , m_contents(contents)
{
    setObjectName(QStringLiteral("dragOverlayView"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
}

VTDragOverlayView::~VTDragOverlayView() = default;

QColor VTDragOverlayView::overlayBackgroundColor(const QPalette &palette)
{
    return VTOverlayTint(VTPaletteIsDark(palette));
}

// ---- Switching

void VTDragOverlayView::setReadOnly(bool readOnly)
{
    // Done before the flag changes and the signal goes out, so listeners to readOnlyChanged find
    // file drags already off.
    if (readOnly)
        setShouldHandleFileImportDrags(false);
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged(readOnly);
}

void VTDragOverlayView::setShouldHandleFileImportDrags(bool handle)
{
    // Read-only wins over the request: asking for true then still stores false and ends a running
    // drag.
    m_shouldHandle = handle && !m_readOnly;
    if (!m_shouldHandle)
        endDrag();
}

void VTDragOverlayView::setInFileImportDrag(bool inDrag)
{
    // Repeated calls with the same value neither repaint nor signal, so endDrag can be called at
    // any time.
    if (m_inFileImportDrag == inDrag)
        return;
    m_inFileImportDrag = inDrag;
    update();
    emit inFileImportDragChanged(inDrag);
}

bool VTDragOverlayView::accepts(const QMimeData *data, Qt::DropActions offered) const
{
    return m_shouldHandle && VTItemView::acceptsFileDrag(data, offered, m_readOnly);
}

void VTDragOverlayView::raiseForDrag()
{
    // Cleared on each raise, so that a takeover from an earlier drag cannot keep the overlay up
    // after this one leaves.
    m_dragTakenOver = false;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
}

void VTDragOverlayView::endDrag()
{
    setInFileImportDrag(false);
    m_dragTakenOver = false;
    hide();
}

// ---- Watching the covered widgets

void VTDragOverlayView::coverWidget(QWidget *widget)
{
    if (!widget)
        return;
    // Drag events pass up from widgets that take no drops to the nearest one that does, and
    // only that one's filters hear them: the covered widget itself must take drops.
    widget->setAcceptDrops(true);
    watch(widget);
}

void VTDragOverlayView::watch(QWidget *widget)
{
    // findChildren already lists grandchildren and the recursion reaches them again, so a widget
    // may pass here several times; it still ends up with one filter.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        watch(child);
}

bool VTDragOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    // The parent is watched for its size only, and its events always go on to it.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Rows the list makes later and the web view's render widget are covered as they come.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return coveredDragEvent(event);
    default:
        return false;
    }
}

bool VTDragOverlayView::coveredDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        if (!accepts(enter->mimeData(), enter->possibleActions()))
            return false; // what lies below decides
        // From here the overlay lies on top, so the next drag events normally go to its own
        // handlers rather than through this filter.
        raiseForDrag();
        setInFileImportDrag(true);
        // Copy is forced even if the source proposes a move, since a source may delete its files
        // after a move.
        enter->setDropAction(Qt::CopyAction);
        enter->accept();
        return true;
    }
    case QEvent::DragMove: {
        if (!m_inFileImportDrag)
            return false;
        // Still reached when a move arrives before the overlay has taken the drag over.
        auto *move = static_cast<QDragMoveEvent *>(event);
        move->setDropAction(Qt::CopyAction);
        move->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (!m_inFileImportDrag)
            return false;
        // Raising the overlay makes the drag leave the covered widget and enter the overlay at
        // once; a drag that left for somewhere else ends here.
        QTimer::singleShot(0, this, [this] {
            if (!m_dragTakenOver)
                endDrag();
        });
        return true;
    case QEvent::Drop:
        if (!m_inFileImportDrag)
            return false;
        // A drop may also come before the handover, and is then imported from here in the same
        // way.
        performDrop(static_cast<QDropEvent *>(event));
        return true;
    default:
        return false;
    }
}

// ---- The drag over the overlay

void VTDragOverlayView::dragEnterEvent(QDragEnterEvent *event)
{
    // Tells the delayed check in coveredDragEvent that the drag came here, so it leaves the
    // overlay up.
    m_dragTakenOver = true;
    // After a handover the flag is already set, so listeners hear false and then true again for
    // the same drag.
    setInFileImportDrag(false);
    if (!accepts(event->mimeData(), event->possibleActions())) {
        event->ignore();
        endDrag();
        return;
    }
    setInFileImportDrag(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTDragOverlayView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_inFileImportDrag) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VTDragOverlayView::dragLeaveEvent(QDragLeaveEvent *)
{
    endDrag();
}

void VTDragOverlayView::dropEvent(QDropEvent *event)
{
    performDrop(event);
}

void VTDragOverlayView::performDrop(QDropEvent *event)
{
    // Held in a QPointer, which turns null if the import destroys the widget, so the check below
    // skips it.
    m_focusBeforeDrop = QApplication::focusWidget();
    const bool hasFiles = VTMimeDataHasFileURLs(event->mimeData());
    // Worked out before endDrag, which clears the drag flag this depends on.
    const bool take = hasFiles && m_inFileImportDrag && !m_readOnly
                      && VTDropActionForOutsideDrag(event->possibleActions()) != Qt::IgnoreAction;
    if (take)
        VTItemView::importDroppedFiles(m_document, VTFileURLsFromMimeData(event->mimeData()));
    endDrag();
    // New rows or a hidden overlay may have moved the focus; the user goes on where they were.
    if (m_focusBeforeDrop && QApplication::focusWidget() != m_focusBeforeDrop)
        m_focusBeforeDrop->setFocus(Qt::OtherFocusReason);
    m_focusBeforeDrop = nullptr;
    if (hasFiles) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- Drawing

void VTDragOverlayView::paintEvent(QPaintEvent *)
{
    // The widget may be shown before the flag is set, and then stays clear.
    if (!m_inFileImportDrag)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), overlayBackgroundColor(palette()));
    const QImage &image = VTDropImagesPicture(true);
    if (image.isNull())
        return;
    const QRectF frame = QRectF(rect()).adjusted(DropImageInset, DropImageInset, -DropImageInset, -DropImageInset);
    // Converts pixels to logical units: a picture 800 pixels wide at a ratio of 2 counts as 400,
    // so it is placed at its intended size on dense screens.
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    // Set after the tint is filled, so it fades only the picture.
    painter.setOpacity(DropImageOpacity);
    painter.drawImage(QLSCenterRectInRect(QLSRectPlacementCentered, frame, QRectF(QPointF(0, 0), size)), image);
}
