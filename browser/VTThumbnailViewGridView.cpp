// The thumbnail grid's state: theme, crop modes, the control strips and the browsing halves of
// the mouse handlers.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "model/VTGeometryFunctions.h"
#include "platform/VTArrayAdditions.h"
#include "browser/VTDropPictures.h"
#include "platform/VTNotificationCenter.h"
#include "themehost/contract/VTScaleAndTrimCalculator.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

bool containsPoint(const QRectF &rect, QPointF p)
{
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

} // namespace

VTThumbnailViewGridView::VTThumbnailViewGridView(VTItemViewContents *contents, QWidget *parent)
    : VTGridView(contents, parent)
    , m_themeLookup(plugInManagerThemeLookup())
{
    setObjectName(QStringLiteral("thumbnailGridView"));
    // Strips follow the pointer without a button held.
    setMouseTracking(true);
    setDelegate(this);
    setUpCropEditing();
    if (contents) {
        connect(contents, &VTItemViewContents::lastSelectedItemIndexChanged, this, [this] {
            // The picture of the large-image crop mode belongs to the item under edit.
            if (m_inThumbCropping || m_inImageCropping)
                discardLargeCropImage();
        });
        connect(contents, &VTItemViewContents::contentItemsAboutToBeRemoved, this,
                &VTThumbnailViewGridView::closeMetadataPopoverForRemovalOf);
    }
}

VTThumbnailViewGridView::~VTThumbnailViewGridView()
{
    // Strips ask the grid for their item while they go; they go first.
    discardLargeCropImage();
    delete m_thumbControlView;
    delete m_largeImageControlView;
    delete m_largeImageCroppingDrawView;
}

// ---- Class-wide pieces

QColor VTThumbnailViewGridView::croppingOverlayColor(bool dark)
{
    return VTOverlayTint(dark);
}

QColor VTThumbnailViewGridView::croppingOverlayColor() const
{
    return croppingOverlayColor(VTPaletteIsDark(palette()));
}

QImage VTThumbnailViewGridView::dropHereImage(bool active)
{
    return VTDropImagesPicture(active);
}

VTThumbnailViewGridView::ThemeLookup VTThumbnailViewGridView::themeLookupFor(const VTPlugInManager &manager)
{
    return [&manager](const QString &identifier) -> std::optional<VTThumbnailGridTheme> {
        const VTPlugInManager::PlugInPtr plugIn = identifier.isEmpty() ? nullptr : manager.themeForIdentifier(identifier);
        if (!plugIn)
            return std::nullopt;
        VTThumbnailGridTheme theme;
        theme.requiresThumbnails = plugIn->requiresThumbnails();
        theme.requiresImages = plugIn->requiresImages();
        theme.thumbnailDisplaySize = plugIn->thumbnailDisplaySize();
        theme.imageSize = plugIn->imageSize();
        theme.padImages = plugIn->padImages();
        return theme;
    };
}

VTThumbnailViewGridView::ThemeLookup VTThumbnailViewGridView::plugInManagerThemeLookup()
{
    // The process's manager loads every bundle when first asked: not before a theme is looked up.
    return [](const QString &identifier) { return themeLookupFor(VTPlugInManager::sharedPlugInManager())(identifier); };
}

void VTThumbnailViewGridView::setThemeLookup(ThemeLookup lookup)
{
    m_themeLookup = std::move(lookup);
    m_theme.reset();
    setThemeId(m_themeId);
}

const std::optional<VTThumbnailGridTheme> &VTThumbnailViewGridView::theme() const
{
    if (!m_theme)
        m_theme = m_themeLookup ? m_themeLookup(m_themeId) : std::nullopt;
    return *m_theme;
}

VTItemControlViewType VTThumbnailViewGridView::controlViewType(bool inThumbCropping, bool inImageCropping,
                                                               int thumbScaling, int imageScaling, bool readOnly,
                                                               bool fileMissing, bool requiresThumbnails,
                                                               bool largeImageCroppingAvailable)
{
    if (inThumbCropping)
        return thumbScaling == VTScalingModeScaleAndTrim ? 8 : 6;
    if (inImageCropping)
        return imageScaling == VTScalingModeScaleAndTrim ? 9 : 7;
    if (readOnly || fileMissing)
        return 0;
    if (!requiresThumbnails)
        return 5;
    const int type = largeImageCroppingAvailable ? 2 : 4;
    return thumbScaling == VTScalingModeScaleAndTrim ? type : type - 1;
}

QRectF VTThumbnailViewGridView::thumbnailControlViewFrame(QSizeF stripSize, const QRectF &cell, const QRectF &bounds)
{
    QRectF frame(QPointF(cell.x() + cell.width() / 2 - stripSize.width() / 2, cell.y() + cell.height() + ControlViewGap),
                 stripSize);
    if (!bounds.contains(frame))
        frame.moveTop(cell.y() - stripSize.height() - ControlViewGap);
    return frame;
}

QRectF VTThumbnailViewGridView::largeCropCellRect(const QRectF &visible, double stripHeight,
                                                  const QSizeF &trimAspectRatio)
{
    const double gap = ControlViewGap;
    const QRectF container(visible.x() + gap, visible.y() + gap, visible.width() - 2 * gap,
                           visible.height() - 3 * gap - stripHeight);
    QRectF source;
    if (trimAspectRatio.isEmpty()) {
        const double side = container.width() > container.height() ? container.height() : container.width();
        source = QRectF(0, 0, side, side);
    } else {
        source = QRectF(QPointF(0, 0), trimAspectRatio);
    }
    return QLSAspectFitRectInRect(QLSRectPlacementCentered, container, source);
}

QSizeF VTThumbnailViewGridView::cellSizeForTheme(const std::optional<VTThumbnailGridTheme> &theme)
{
    if (theme && theme->requiresThumbnails) {
        const QSizeF display = theme->thumbnailDisplaySize;
        if (display.width() >= MinimumCellSide && display.height() >= MinimumCellSide)
            return display;
    }
    return QSizeF(MinimumCellSide, MinimumCellSide);
}

// ---- Theme state

void VTThumbnailViewGridView::setThemeId(const QString &themeId)
{
    m_themeId = themeId;
    m_theme.reset();
    m_thumbnailExternalLayoutSize = cellSizeForTheme(theme());
    m_themeImageSize = theme() ? theme()->imageSize : QSizeF();
    invalidateTrimCache();
    setCellLayoutNeedsRecalculating();
    calculateImagePositions();
    update();
}

void VTThumbnailViewGridView::setThemeThumbScaling(int scaling)
{
    m_themeThumbScaling = scaling;
    invalidateTrimCache();
    update();
}

void VTThumbnailViewGridView::setThemeImageScaling(int scaling)
{
    m_themeImageScaling = scaling;
    if (m_inImageCropping) {
        update();
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
        if (m_largeImageControlView)
            m_largeImageControlView->refreshControls();
    }
}

VTScaleAndTrimCalculator *VTThumbnailViewGridView::scaleAndTrimCalculator() const
{
    if (m_calculatorSet)
        return m_scaleAndTrimCalculator;
    return document() ? document()->scaleAndTrimCalculator() : nullptr;
}

void VTThumbnailViewGridView::setScaleAndTrimCalculator(VTScaleAndTrimCalculator *calculator)
{
    m_scaleAndTrimCalculator = calculator;
    m_calculatorSet = true;
    invalidateTrimCache();
    update();
}

bool VTThumbnailViewGridView::largeImageCroppingAvailable() const
{
    return theme() && theme()->requiresImages;
}

bool VTThumbnailViewGridView::themeRequiresThumbnails() const
{
    // Without a theme the grid still shows thumbnails; that is what a new document looks like.
    return !theme() || theme()->requiresThumbnails;
}

bool VTThumbnailViewGridView::padImages() const
{
    return m_themeImageScaling == VTScalingModeScaleAndPad && theme() && theme()->padImages;
}

void VTThumbnailViewGridView::invalidateTrimCache()
{
    m_trimCache.clear();
    for (VTGridViewLayoutItem *item : layoutItems())
        item->invalidateInternalLayoutRect();
}

QRectF VTThumbnailViewGridView::internalLayoutRectForLayoutItem(const VTGridViewLayoutItem *item,
                                                                qint64 rotation) const
{
    if (!item || m_themeThumbScaling != VTScalingModeScaleAndTrim)
        return VTGridView::internalLayoutRectForLayoutItem(item, rotation);
    const QRectF cell = item->externalLayoutRect();
    VTGridViewItem *gridItem = item->gridViewItem();
    const QSizeF source = gridItem ? gridItem->nonZeroSourceSize() : QSizeF(100, 100);
    auto found = m_trimCache.constFind(item);
    if (found != m_trimCache.cend() && found->cell == cell.size() && found->source == source
        && found->rotation == rotation)
        return found->rect;
    VTScaleAndTrimCalculator *calculator = scaleAndTrimCalculator();
    // A trimming theme always comes with its document's calculator; a grid shown before it has
    // one fills its cells rather than failing.
    if (!calculator)
        return VTGridView::internalLayoutRectForLayoutItem(item, rotation);
    const QSizeF ratio = calculator->thumbnailTrimAspectRatioForThumbnailWithSourceSize(source, rotation);
    const QSizeF size = VTCellLayout::trimSizeForAspectRatio(ratio, cell);
    const QRectF rect = QLSCenterRectInRect(QLSRectPlacementCenteredAtZero, cell, QRectF(QPointF(0, 0), size));
    m_trimCache.insert(item, TrimEntry{cell.size(), source, rotation, rect});
    return rect;
}

// ---- Modes

void VTThumbnailViewGridView::setInThumbCropping(bool cropping)
{
    cropModeWillChange();
    removeControlViews();
    m_inThumbCropping = cropping;
    if (!cropping && !itemViewContents()->hasSelection())
        itemViewContents()->setLastSelectedItemIndex(VTNotFound);
}

void VTThumbnailViewGridView::setScrollBarShown(bool shown)
{
    QWidget *port = viewport();
    auto *area = port ? qobject_cast<QAbstractScrollArea *>(port->parentWidget()) : nullptr;
    if (area)
        area->setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void VTThumbnailViewGridView::setInImageCropping(bool cropping)
{
    cropModeWillChange();
    removeControlViews();
    if (m_inImageCropping == cropping)
        return;
    m_inImageCropping = cropping;
    if (cropping) {
        setScrollBarShown(false);
        if (QWidget *port = viewport()) {
            m_largeImageCroppingDrawView = new VTLargeImageCroppingDrawView(this, port);
            m_largeImageCroppingDrawView->setGeometry(port->rect());
            m_largeImageCroppingDrawView->show();
            m_largeImageCroppingDrawView->raise();
        }
    } else {
        delete m_largeImageCroppingDrawView;
        setScrollBarShown(true);
        // A decode still on its way is for a stay that has ended.
        discardLargeCropImage();
        if (!itemViewContents()->hasSelection())
            itemViewContents()->setLastSelectedItemIndex(VTNotFound);
    }
    // The grid is narrower by the scroll bar in this mode; re-lay it out for the other.
    setCellLayoutNeedsRecalculating();
    calculateImagePositions();
    updateControlGeometry();
    update();
}

// ---- Strips

VTItemControlViewType VTThumbnailViewGridView::controlViewTypeForItemIndex(qsizetype index) const
{
    VTGridViewItem *item = itemViewContents()->itemAtIndex(index);
    const bool missing = item && item->fileStatus() == VTImageFileStatusMissing;
    return controlViewType(m_inThumbCropping, m_inImageCropping, m_themeThumbScaling, m_themeImageScaling, readOnly(),
                           missing, themeRequiresThumbnails(), largeImageCroppingAvailable());
}

VTItemControlView *VTThumbnailViewGridView::makeControlView(qsizetype index, QWidget *parent)
{
    auto *strip = new VTItemControlView(this, index, VTItemControlView::optionsForType(controlViewTypeForItemIndex(index)),
                                        parent);
    watchStrip(strip);
    return strip;
}

void VTThumbnailViewGridView::watchStrip(VTItemControlView *strip)
{
    // Qt gives a move over the strip to the strip; the grid follows the pointer there too.
    strip->installEventFilter(this);
    for (QWidget *control : strip->controls())
        control->installEventFilter(this);
}

void VTThumbnailViewGridView::unwatchStrip(VTItemControlView *strip)
{
    strip->removeEventFilter(this);
    for (QWidget *control : strip->controls())
        control->removeEventFilter(this);
}

VTItemControlView *VTThumbnailViewGridView::largeImageControlViewForItemIndex(qsizetype index)
{
    if (!m_largeImageControlView) {
        // Over the crop view, beside it: the crop view lets the pointer through to the grid,
        // and would let it through its children too.
        QWidget *host = m_largeImageCroppingDrawView && viewport() ? viewport() : static_cast<QWidget *>(this);
        m_largeImageControlView = makeControlView(index, host);
    } else if (m_largeImageControlView->itemIndex() != index) {
        m_largeImageControlView->setItemIndex(index);
        m_largeImageControlView->refreshControls();
    }
    return m_largeImageControlView;
}

QRectF VTThumbnailViewGridView::thumbnailControlViewFrameForItemIndex(qsizetype index) const
{
    if (index < 0 || index >= layoutItems().size())
        return QRectF();
    const QSize size = VTItemControlView::viewSizeForOptions(
        VTItemControlView::optionsForType(controlViewTypeForItemIndex(index)));
    return thumbnailControlViewFrame(QSizeF(size), layoutItems().at(index)->externalLayoutRect(), QRectF(rect()));
}

qsizetype VTThumbnailViewGridView::itemIndexForPoint(QPointF point) const
{
    const QList<VTGridViewLayoutItem *> &items = layoutItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QRectF cell = items.at(i)->externalLayoutRect();
        // A strip is at most as wide as the widest layout and lies within 37 points of its cell.
        const double reach = ControlViewGap + VTItemControlView::ButtonSide;
        const double halfWidth = std::max(cell.width(), 260.0) / 2 + 1;
        const QRectF near(cell.center().x() - halfWidth, cell.top() - reach, 2 * halfWidth, cell.height() + 2 * reach);
        if (!containsPoint(near, point))
            continue;
        // The union, so that the gap between cell and strip is the item's too: a pointer crossing
        // it keeps the strip instead of making it flicker.
        if (containsPoint(cell.united(thumbnailControlViewFrameForItemIndex(i)), point))
            return i;
    }
    return -1;
}

bool VTThumbnailViewGridView::presentControlViewForPoint(QPointF point)
{
    if (!containsPoint(documentVisibleRect(), point))
        return false;
    const qsizetype index = itemIndexForPoint(point);
    if (index < 0)
        return false;
    presentControlViewForItemIndex(index);
    return true;
}

void VTThumbnailViewGridView::presentControlViewForItemIndex(qsizetype index)
{
    if (index < 0 || index >= layoutItems().size())
        return;
    if (m_inThumbCropping) {
        removeControlViews();
        m_thumbControlView = makeControlView(index, this);
        m_thumbControlView->show();
    } else if (m_inImageCropping) {
        VTItemControlView *strip = largeImageControlViewForItemIndex(index);
        strip->show();
        strip->raise();
    } else if (m_thumbControlView) {
        if (m_thumbControlView->itemIndex() != index) {
            // The next move presents the strip of the new cell.
            removeControlViews();
            return;
        }
        m_stripsHiddenByDrag = false;
        m_thumbControlView->show();
        return;
    } else {
        m_thumbControlView = makeControlView(index, this);
        m_thumbControlView->show();
    }
    updateControlGeometry();
}

void VTThumbnailViewGridView::redisplayControlViewAtIndex(qsizetype index)
{
    removeControlViews();
    presentControlViewForItemIndex(index);
}

void VTThumbnailViewGridView::discardStrip(QPointer<VTItemControlView> &strip)
{
    // Out of the grid's hands before anything else: hiding a strip under the pointer makes Qt
    // send the grid a leave and a move from inside the hide, and their handlers take strips away
    // again. They must find nothing left to discard.
    const QPointer<VTItemControlView> going = std::exchange(strip, nullptr);
    if (!going)
        return;
    unwatchStrip(going);
    going->hide();
    // A strip may be removed by its own button's command; it goes once that command returns.
    if (going)
        going->deleteLater();
}

void VTThumbnailViewGridView::removeControlViews()
{
    m_stripsHiddenByDrag = false;
    discardStrip(m_thumbControlView);
    if (m_inImageCropping)
        discardStrip(m_largeImageControlView);
}

void VTThumbnailViewGridView::updateControlGeometry()
{
    if (m_thumbControlView) {
        const QRectF frame = thumbnailControlViewFrameForItemIndex(m_thumbControlView->itemIndex());
        m_thumbControlView->move(frame.topLeft().toPoint());
        m_thumbControlView->raise();
    }
    QWidget *port = viewport();
    if (m_largeImageCroppingDrawView && port && m_largeImageCroppingDrawView->geometry() != port->rect())
        m_largeImageCroppingDrawView->setGeometry(port->rect());
    if (m_largeImageControlView && m_inImageCropping) {
        const QWidget *host = m_largeImageControlView->parentWidget();
        const QSize area = host == this ? documentVisibleRect().size().toSize() : (host ? host->size() : QSize());
        const QPoint origin = host == this ? documentVisibleRect().topLeft().toPoint() : QPoint(0, 0);
        const QSize strip = m_largeImageControlView->size();
        m_largeImageControlView->move(origin.x() + (area.width() - strip.width()) / 2,
                                      origin.y() + area.height() - ControlViewGap - strip.height());
        m_largeImageControlView->raise();
    }
}

void VTThumbnailViewGridView::didCalculateImagePositions()
{
    m_trimCache.clear();
    // The strip stays with the item under the pointer as the cells move.
    if (!inDrag() && !m_inImageCropping && isVisible()) {
        const QPointF pointer = mapFromGlobal(QCursor::pos());
        qsizetype index = 0;
        if (rect().contains(pointer.toPoint()) && gvHitTest(pointer, &index)) {
            if (m_thumbControlView) {
                if (!m_inThumbCropping)
                    m_thumbControlView->setItemIndex(index);
            } else if (!m_inThumbCropping) {
                presentControlViewForItemIndex(index);
            }
        } else if (m_thumbControlView && !m_inThumbCropping) {
            removeControlViews();
        }
    }
    updateControlGeometry();
    followPhotoWithMetadataPopover(true);
}

void VTThumbnailViewGridView::didAddItem(VTGridViewItem *item, qsizetype)
{
    VTGridViewLayoutItem *layoutItem = item ? layoutItemForItem(item) : nullptr;
    if (!layoutItem)
        return;
    // A framing changed anywhere (a command, undo, another view) shows at once; the strips'
    // sliders follow the zoom. The layout item lives as long as the item is in the grid.
    connect(item, &VTGridViewItem::framingChanged, layoutItem, [this](bool zoom) {
        update();
        if (m_largeImageCroppingDrawView)
            m_largeImageCroppingDrawView->update();
        if (!zoom)
            return;
        for (VTItemControlView *strip : {m_thumbControlView.data(), m_largeImageControlView.data()}) {
            if (strip && !(strip->zoomSlider() && strip->zoomSlider()->isSliderDown()))
                strip->refreshControls();
        }
    });
}

void VTThumbnailViewGridView::didRemoveItemAtIndex(qsizetype index)
{
    if (index == layoutItems().size() && m_thumbControlView && m_thumbControlView->itemIndex() == index)
        removeControlViews();
}

QWidget *VTThumbnailViewGridView::viewport() const
{
    return parentWidget();
}

// ---- Events

void VTThumbnailViewGridView::moveEvent(QMoveEvent *event)
{
    // The scroll area moves the grid to scroll it; the large-image strip stays on screen, the
    // popover goes with its photo.
    VTGridView::moveEvent(event);
    updateControlGeometry();
    followPhotoWithMetadataPopover();
}

void VTThumbnailViewGridView::resizeEvent(QResizeEvent *event)
{
    VTGridView::resizeEvent(event);
    updateControlGeometry();
}

bool VTThumbnailViewGridView::eventFilter(QObject *watched, QEvent *event)
{
    // A strip or control being taken apart has nothing more to say to the grid.
    if (event->type() == QEvent::Destroy || event->type() == QEvent::ChildRemoved)
        return VTGridView::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove && isWatchedStripPart(watched)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *move = static_cast<QMouseEvent *>(event);
        if (widget && move->buttons() == Qt::NoButton && !m_inThumbCropping
            && !m_inImageCropping && isInVisiblePanel())
            browsingMouseMoved(mapFromGlobal(move->globalPosition()));
    }
    const bool handled = VTGridView::eventFilter(watched, event);
    if (watched == viewport() && event->type() == QEvent::Resize) {
        updateControlGeometry();
        followPhotoWithMetadataPopover();
    }
    return handled;
}

bool VTThumbnailViewGridView::isWatchedStripPart(QObject *watched) const
{
    for (const QPointer<VTItemControlView> &strip : {m_thumbControlView, m_largeImageControlView}) {
        if (strip && (watched == strip.data() || strip->isAncestorOf(qobject_cast<QWidget *>(watched))))
            return true;
    }
    return false;
}

void VTThumbnailViewGridView::browsingMouseMoved(QPointF point)
{
    if (containsPoint(documentVisibleRect(), point) && presentControlViewForPoint(point))
        return;
    removeControlViews();
}

void VTThumbnailViewGridView::mouseMoveEvent(QMouseEvent *event)
{
    const bool inCropMode = m_inThumbCropping || m_inImageCropping;
    if (event->buttons() == Qt::NoButton) {
        if (isInVisiblePanel()) {
            if (inCropMode)
                croppingMouseMoved(event->position());
            else
                browsingMouseMoved(event->position());
        }
        VTGridView::mouseMoveEvent(event);
        return;
    }
    if (ignoredOutsideTheVisiblePanel(event))
        return;
    if (inCropMode) {
        croppingMouseDragged(event);
        return;
    }
    // Items being dragged take the strip out of the way.
    if (m_thumbControlView && (event->buttons() & Qt::LeftButton)) {
        hideMetadataPopover();
        m_thumbControlView->hide();
        m_stripsHiddenByDrag = true;
    }
    VTGridView::mouseMoveEvent(event);
}

void VTThumbnailViewGridView::mousePressEvent(QMouseEvent *event)
{
    if (ignoredOutsideTheVisiblePanel(event))
        return;
    if (m_inThumbCropping || m_inImageCropping) {
        if (event->button() == Qt::RightButton) {
            // As the grid's right click, with the edited picture answering for its item wherever
            // it lies: another item clicked becomes the one under edit, and its menu opens.
            event->accept();
            qsizetype index = 0;
            if (thumbnailGridHitTest(event->position(), &index))
                selectItemForContextMenu(index);
            return;
        }
        croppingMouseDown(event);
        return;
    }
    VTGridView::mousePressEvent(event);
}

void VTThumbnailViewGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (ignoredOutsideTheVisiblePanel(event))
        return;
    if (m_inThumbCropping || m_inImageCropping) {
        croppingMouseUp(event);
        return;
    }
    if (event->button() == Qt::LeftButton && !inDragSelection()) {
        const qsizetype index = itemIndexForPoint(event->position());
        if (index < 0)
            removeControlViews();
        else if (m_thumbControlView && m_thumbControlView->itemIndex() == index && !m_stripsHiddenByDrag)
            hideMetadataPopover();
        else
            redisplayControlViewAtIndex(index);
    }
    VTGridView::mouseReleaseEvent(event);
}

bool VTThumbnailViewGridView::ignoredOutsideTheVisiblePanel(QMouseEvent *event) const
{
    // During a panel switch the grid sliding out of sight is still under the pointer for a
    // moment: a click there must neither select nor import, a drag neither move nor band.
    if (isInVisiblePanel())
        return false;
    event->accept();
    return true;
}

void VTThumbnailViewGridView::leaveEvent(QEvent *event)
{
    if (!m_inThumbCropping && !m_inImageCropping) {
        // Leaving for one of its own strips is no leaving.
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        const bool overStrip = m_thumbControlView && m_thumbControlView->geometry().contains(pointer);
        if (!overStrip)
            removeControlViews();
    }
    VTGridView::leaveEvent(event);
}

void VTThumbnailViewGridView::wheelEvent(QWheelEvent *event)
{
    // The crop cell fills the visible area and does not scroll; nor does a grid out of sight.
    if (m_inImageCropping || !isInVisiblePanel()) {
        event->accept();
        return;
    }
    event->ignore();
}
