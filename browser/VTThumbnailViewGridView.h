#pragma once

#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTItemControlView.h"
#include "browser/VTMetadataPopover.h"
#include "browser/VTThumbnailCropEditing.h"
#include "browser/VTThumbnailGridCommands.h"
#include "platform/VTOperationQueue.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QMenu;
class QPainter;
#include "browser/VTLargeImageCroppingDrawView.h"
class VTPlugInManager;
class VTScaleAndTrimCalculator;
class VTSliderCell;

// What the grid needs to know of a theme. Themes never change while the program runs, so the grid
// reads them once per identifier.
struct VTThumbnailGridTheme
{
    bool requiresThumbnails = true;
    bool requiresImages = true;
    QSizeF thumbnailDisplaySize;
    QSizeF imageSize;
    bool padImages = false;
};

// The grid of the window's thumbnails panel. It is its own grid delegate: cells as large as the
// theme's thumbnails (at least 250 points), each thumbnail drawn framed as the export will frame
// it. Over it shows a control strip (VTItemControlView) below the cell the pointer is in, or above
// it where there is no room below; and it has two crop modes, which dim the grid and show the
// picture under edit: the thumbnail in its own cell, or the large image in a crop cell as large as
// the visible area.
//
// Strips are children of the grid placed by one geometry pass after each re-layout, resize,
// scroll and mode switch; the large-image crop mode draws through a view laid over the viewport
// (VTLargeImageCroppingDrawView), and its strip sits on that view, 7 points above the visible
// bottom edge.
//
// Split by concern: VTThumbnailViewGridView.cpp (state, theme, strips, mouse), ...Drawing.cpp
// (the delegate: measures and drawing), ...LargeImage.cpp (the large picture of the crop mode),
// ...Commands.cpp (the editing commands the strips send).
class VTThumbnailViewGridView : public VTGridView, public VTGridViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId)
    Q_PROPERTY(int themeThumbScaling READ themeThumbScaling WRITE setThemeThumbScaling)
    Q_PROPERTY(int themeImageScaling READ themeImageScaling WRITE setThemeImageScaling)

public:
    using ThemeLookup = std::function<std::optional<VTThumbnailGridTheme>(const QString &identifier)>;

    static constexpr int ControlViewGap = 7;
    static constexpr int MinimumCellSide = 250;
    static constexpr int GridMargin = 10;
    static constexpr int GridXSpacing = 15;
    static constexpr int GridYSpacing = 50;
    static constexpr int GridBottomSpacing = 32;

    explicit VTThumbnailViewGridView(VTItemViewContents *contents, QWidget *parent = nullptr);
    ~VTThumbnailViewGridView() override;

    // ---- Class-wide pieces
    // The dimming of the crop modes: dark grey over a dark palette, light grey otherwise.
    static QColor croppingOverlayColor(bool dark);
    QColor croppingOverlayColor() const;
    // The empty grid's prompt; the active one while usable files are dragged over the grid.
    static QImage dropHereImage(bool active);
    // The theme facts of a plug-in manager (by default the process's); tests give their own.
    static ThemeLookup themeLookupFor(const VTPlugInManager &manager);
    static ThemeLookup plugInManagerThemeLookup();
    void setThemeLookup(ThemeLookup lookup);

    // The strip type for a state: a crop mode decides alone, then read-only or a missing file,
    // then a theme without thumbnails, then large-image cropping and the thumbnail scaling.
    static VTItemControlViewType controlViewType(bool inThumbCropping, bool inImageCropping, int thumbScaling,
                                                 int imageScaling, bool readOnly, bool fileMissing,
                                                 bool requiresThumbnails, bool largeImageCroppingAvailable);
    // The strip's frame for a cell: centred below it, or above it when the grid's `bounds` would
    // not hold it below.
    static QRectF thumbnailControlViewFrame(QSizeF stripSize, const QRectF &cell, const QRectF &bounds);
    // The large-image crop cell in a visible area `visible` with a strip `stripHeight` high: 7
    // points of margin around, the strip 7 below the picture. `trimAspectRatio` is the trimmed
    // picture's shape, or empty for a padded one (a square).
    static QRectF largeCropCellRect(const QRectF &visible, double stripHeight, const QSizeF &trimAspectRatio);
    // The cell size for a theme: its thumbnail display size when both sides reach 250, else
    // 250 x 250 (also without a theme or without thumbnails).
    static QSizeF cellSizeForTheme(const std::optional<VTThumbnailGridTheme> &theme);

    // ---- Theme state
    QString themeId() const { return m_themeId; }
    void setThemeId(const QString &themeId);
    int themeThumbScaling() const { return m_themeThumbScaling; }
    void setThemeThumbScaling(int scaling);
    int themeImageScaling() const { return m_themeImageScaling; }
    void setThemeImageScaling(int scaling);
    VTScaleAndTrimCalculator *scaleAndTrimCalculator() const;
    void setScaleAndTrimCalculator(VTScaleAndTrimCalculator *calculator);
    QSizeF thumbnailExternalLayoutSize() const { return m_thumbnailExternalLayoutSize; }
    QSizeF themeImageSize() const { return m_themeImageSize; }
    bool largeImageCroppingAvailable() const;
    bool themeRequiresThumbnails() const;
    // Padded large images of a theme that pads them.
    bool padImages() const;

    // ---- Modes
    bool inThumbCropping() const { return m_inThumbCropping; }
    void setInThumbCropping(bool cropping);
    bool inImageCropping() const { return m_inImageCropping; }
    void setInImageCropping(bool cropping);
    bool croppingDragLockCropSize() const { return m_croppingDragLockCropSize; }
    bool croppingDragLockCropAspectRatio() const { return m_croppingDragLockCropAspectRatio; }

    // ---- Strips
    VTItemControlViewType controlViewTypeForItemIndex(qsizetype index) const;
    VTItemControlView *thumbControlView() const { return m_thumbControlView; }
    VTItemControlView *largeImageControlView() const { return m_largeImageControlView; }
    VTItemControlView *largeImageControlViewForItemIndex(qsizetype index);
    QRectF thumbnailControlViewFrameForItemIndex(qsizetype index) const;
    // The first item whose cell, together with its strip's place, holds the point; -1 for none.
    qsizetype itemIndexForPoint(QPointF point) const;
    bool presentControlViewForPoint(QPointF point);
    void presentControlViewForItemIndex(qsizetype index);
    void redisplayControlViewAtIndex(qsizetype index);
    void removeControlViews();
    // Puts strips and the crop view where the layout, the scroll position and the mode say.
    void updateControlGeometry();

    // ---- Large-image crop mode
    QRectF largeCropCellRect();
    VTLargeImageCroppingDrawView *largeImageCroppingDrawView() const { return m_largeImageCroppingDrawView; }
    // The large picture under edit, null until its decode arrives.
    QImage largeCropImage() const { return m_largeCropImage; }
    bool largeCropImageLoading() const { return m_largeCropImageRequested && m_largeCropImage.isNull(); }
    // Decodes the file for the crop cell: oriented, no larger than `devicePixels` (fitted) and
    // within the shared decoding budget; null when the file cannot be read. Any thread.
    static QImage decodeLargeCropImage(const QString &path, QSize devicePixels);
    // Waits until no decode of the large picture runs, answering the jobs' questions meanwhile;
    // false when the deadline came first. Its result arrives on a later turn of the event loop.
    bool waitForLargeCropImageDecodes(QDeadlineTimer deadline);

    // ---- Drawing (the grid's delegate)
    VTGridViewLayout layoutForGridView(VTGridView *gridView, qint64 cellCount) override;
    QRectF selectionRectForItem(VTGridViewLayoutItem *item) override;
    void drawEmptyGridView(VTGridView *gridView, QPainter &painter, const QRectF &dirty) override;
    void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size) override;
    void didAddItem(VTGridViewItem *item, qsizetype index) override;
    void didRemoveItemAtIndex(qsizetype index) override;
    // Draws an item's thumbnail (or the large picture) into (0, 0, size) of a y-up painter; with
    // `cropping`, unclipped and with the crop furniture.
    void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool asThumb, bool withSelection, QSizeF size,
                  bool cropping);
    // The crop modes' dimming and picture; `inVisibleRectCoordinates` when drawn by the crop view.
    void performDrawRect(QPainter &painter, const QRectF &dirty, bool inVisibleRectCoordinates);
    QRectF internalLayoutRectForLayoutItem(const VTGridViewLayoutItem *item, qint64 rotation) const override;

    // ---- Editing commands, sent by the strips with their item index.
    virtual void exitCrop();
    virtual void cropThumbWithIndex(qsizetype index);
    virtual void cropImageWithIndex(qsizetype index);
    virtual void rotateThumbWithIndex(qsizetype index, bool clockwise);
    virtual void rotateImageWithIndex(qsizetype index, bool clockwise);
    virtual void showHideMetadataPopoverPositionedAtSender(QWidget *sender, qsizetype index);
    virtual void setCroppingTag(int tag, qsizetype index, bool forThumbnail);
    virtual void scaleThumbAtIndex(qsizetype index, double value);
    virtual void scaleImageAtIndex(qsizetype index, double value);
    virtual void thumbScaleFinishedChanging(VTSliderCell *slider);
    virtual void imageScaleFinishedChanging(VTSliderCell *slider);
    // Writes what the popover's fields hold to its item and closes it.
    virtual void hideMetadataPopover();
    // Before the items at `indexes` go: closes the popover when it shows one of them.
    void closeMetadataPopoverForRemovalOf(const VTIndexSet &indexes);
    // The cells moved: the popover moves with its photo, or closes once the photo is out of sight.
    // Cells laid out again (photos going in or out) never take the photo of a popover being typed
    // into out of sight: the grid scrolls to keep it, as the list keeps the row being edited.
    void followPhotoWithMetadataPopover(bool cellsLaidOutAgain = false);
    // Whether the window's keys are in the popover (or go back to it when the window is active
    // again): the user is typing into it.
    bool metadataPopoverHasTheKeys() const;
    VTMetadataPopover *metadataPopover() const { return m_popover; }
    static constexpr int MetadataPopoverWidth = VTMetadataPopover::ContentWidth;
    static constexpr int MetadataPopoverHeight = VTMetadataPopover::ContentHeight;
    // The main menu's aspect-ratio submenu for thumbnails or large images; null without one.
    virtual QMenu *itemCroppingMenuForThumbnails(bool forThumbnails) const;
    // Option (Alt) without Shift turns the rotate buttons the other way.
    virtual bool shouldFlipControlsWithModifiers(Qt::KeyboardModifiers modifiers) const;

    // ---- Crop editing by mouse, keys and gestures (VTThumbnailViewGridViewCropping.cpp)
public:
    // What the point hits of the picture under edit: 0 outside it or outside the crop modes,
    // 1 the visible picture, 2 the picture outside the crop, 3 to 10 a crop handle.
    VTCellLayoutHitTestType thumbnailViewHitTest(QPointF point);
    // The grid's hit test, which in a crop mode finds the edited item wherever its picture is.
    bool thumbnailGridHitTest(QPointF point, qsizetype *index);
    // The picture under edit, in grid coordinates; empty outside the crop modes.
    QRectF croppingPictureRect();
    bool inCroppingDrag() const { return m_croppingDrag.inCroppingDrag(); }
    bool inHandleCroppingDrag() const { return m_croppingDrag.inHandleCroppingDrag(); }
    // Modifier keys changed (also read from every mouse event): the locks and the strip's flip.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    // Ends a drag or a pinch as its release would: a lost grab must not leave undo and preview
    // updates off, nor an undo group open.
    void endContinuousEdits();
    // The pinch, in any of its forms (touchpad gesture, touch screen).
    void beginGestureAtPoint(QPointF point);
    void magnifyWithMagnification(double magnification);
    void endGesture();
    bool canShowMetadataForItems() const override { return true; }
    void showMetadataForItems(const QList<qsizetype> &indexes) override;
    void scrollToItem(qsizetype index) override;
    // The tags of the main-menu items the contextual menus show, in order, 0 for a separator:
    // the large-image crop mode's menu has the large image's aspect submenu and reset.
    static QList<int> contextualMenuTags(bool largeImage);
    QMenu *thumbContextualMenu();
    QMenu *imageContextualMenu();
    // The contextual menu for a point, null for none; the caller owns it.
    QMenu *menuForPoint(QPointF point);

    // ---- Menu commands (VTThumbnailViewGridViewCommands.cpp)
    // Whether the grid's command with this tag can run now; nothing for tags not the grid's.
    std::optional<bool> validateMenuCommand(int tag, bool fromThumbStrip = false, bool fromLargeStrip = false);
    // Runs the command (checked again first: shortcuts fire without a menu being shown).
    bool performMenuCommand(int tag);
    void cropThumb();
    void showHideLargeImage();
    void rotateClockwise();
    void rotateAnticlockwise();
    void setThumbnailCropping(int tag);
    void setImageCropping(int tag);
    void matchThumbCropSizesToIndex(qsizetype index);
    void applyThumbCropSizeToOthers();
    void resetThumbnailSettings();
    void resetImageSettings();
    void deleteItems();
    void showSelectedItemsInFileManager() override;
    bool inScale() const { return m_zoomChange.inScale(); }
    // The drag badge sits on the visible picture, not on the cell's corner.
    QPointF badgeOffsetForItem(const VTGridViewItem *item) const override;
    // The thumbnails panel is about to go out of sight, or to come into it.
    void documentPanelWillBecomeHidden();
    void documentPanelWillBecomeVisible();
    // In the crop modes cut, copy and paste are off and delete removes the edited item.
    bool validateEditCommand(VTEditCommand command) const override;
    bool performEditCommand(VTEditCommand command) override;

signals:
    // A crop mode went on or off (told on the next turn of the event loop): the commands'
    // enabling changes with it.
    void cropModeChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // True, with the event taken, when the grid is not the visible panel's: its mouse handlers
    // then do nothing.
    bool ignoredOutsideTheVisiblePanel(QMouseEvent *event) const;
    // Hooks of the mouse handlers in crop mode, reached only in the visible panel.
    void croppingMouseMoved(QPointF point);
    void croppingMouseDown(QMouseEvent *event);
    void croppingMouseDragged(QMouseEvent *event);
    void croppingMouseUp(QMouseEvent *event);
    // Called before either crop mode switches.
    void cropModeWillChange();
    void setUpCropEditing();

private:
    VTItemFraming croppingFraming() const;
    bool croppingScaleAndTrim() const;
    QSizeF croppingPictureSize() const;
    QList<qsizetype> targetItemIndexes() const;
    VTThumbnailGridCommandState commandState(bool fromThumbStrip, bool fromLargeStrip) const;
    void toggleCropMode(qsizetype index, bool thumbnail);
    // The item a zoom step changes; null (after redisplaying its strip) for a missing file.
    VTGridViewItem *itemToZoom(qsizetype index);
    void selectionOrItemsChanged(bool itemsChanged);
    void imagePropertyChanged(qsizetype index, bool rotation);
    void lastSelectedItemChanged();
    void endPinch();

    VTCroppingDrag m_croppingDrag;
    VTZoomChange m_zoomChange;
    VTPinchZoomTracker m_pinch;
    bool m_pinchZoomsLargeImage = false;
    // Where the button went down on the picture: a drag takes what lies there.
    bool m_croppingPressed = false;
    QPointF m_croppingPressPoint;
    QPointF m_croppingPressWindowLocation;
    QPointer<VTMetadataPopover> m_popover;
    // Where the button that opened the popover lay in its photo's cell, so that the popover
    // follows the photo as the grid scrolls or lays its cells out again; null when it was opened
    // from the large-image strip, which does not move with the cells.
    QRect m_popoverAnchorInCell;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void didCalculateImagePositions() override;

    // The browsing halves of the mouse handlers; a move over a strip comes here as the grid's.
    void browsingMouseMoved(QPointF point);

private:
    const std::optional<VTThumbnailGridTheme> &theme() const;
    VTItemControlView *makeControlView(qsizetype index, QWidget *parent);
    void watchStrip(VTItemControlView *strip);
    void unwatchStrip(VTItemControlView *strip);
    // Whether `watched` is one of the shown strips or one of their controls; moves from anything
    // else (a strip on its way out) are not the grid's.
    bool isWatchedStripPart(QObject *watched) const;
    void discardStrip(QPointer<VTItemControlView> &strip);
    void invalidateTrimCache();
    QWidget *viewport() const;
    // Decodes the picture for a surface of `ratio` device pixels per point.
    void requestLargeCropImage(VTGridViewItem *item, QSizeF cellSize, qreal ratio);
    void largeCropImageArrived(quint64 generation, const QImage &image);
    // The picture, and any decode of it still under way, belong to a stay that has ended or to
    // another item.
    void discardLargeCropImage();
    void setScrollBarShown(bool shown);

    ThemeLookup m_themeLookup;
    QString m_themeId;
    mutable std::optional<std::optional<VTThumbnailGridTheme>> m_theme;
    int m_themeThumbScaling = 0;
    int m_themeImageScaling = 0;
    VTScaleAndTrimCalculator *m_scaleAndTrimCalculator = nullptr;
    bool m_calculatorSet = false;
    QSizeF m_thumbnailExternalLayoutSize{MinimumCellSide, MinimumCellSide};
    QSizeF m_themeImageSize;

    bool m_inThumbCropping = false;
    bool m_inImageCropping = false;
    bool m_croppingDragLockCropSize = false;
    bool m_croppingDragLockCropAspectRatio = false;

    QPointer<VTItemControlView> m_thumbControlView;
    QPointer<VTItemControlView> m_largeImageControlView;
    QPointer<VTLargeImageCroppingDrawView> m_largeImageCroppingDrawView;
    bool m_stripsHiddenByDrag = false;

    QImage m_largeCropImage;
    bool m_largeCropImageRequested = false;
    qreal m_largeCropImageRatio = 0;
    quint64 m_largeCropGeneration = 0;
    VTOperationQueue m_largeCropQueue;

    // The trimmed picture rectangle of each item, for the inputs it was worked out from.
    struct TrimEntry {
        QSizeF cell;
        QSizeF source;
        qint64 rotation = 0;
        QRectF rect;
    };
    mutable QHash<const VTGridViewLayoutItem *, TrimEntry> m_trimCache;
};
