/*
 * Builds a strip of slider and buttons from an options value and forwards what the user does to
 * the grid. The constructor fixes the size, then addControls lays the controls out from left to
 * right, so a change to a gap concerns both viewSizeForOptions and addControls. Commands read the
 * item index when they run, and isThumb picks between the thumbnail and large-image calls. A zoom
 * change goes out at once, while its finishing call waits for a timer or for the release of the
 * knob. The grid is tracked weakly, so the actions test it before use.
 */
#include "browser/VTItemControlView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTImageButton.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTItemViewDocument.h"
#include "browser/VTThumbnailViewGridView.h"
#include "platform/VTBundle.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

namespace {

constexpr int ShortSliderWidth = 84;
constexpr int LongSliderWidth = 116;
constexpr int SliderHeight = 20;
constexpr double MinimumZoom = 1.0;
constexpr double MaximumZoom = 5.0;

// Serves both the strip's width and the slider itself, so the two cannot drift apart. Any other
// number gives an empty size, which viewSizeForOptions takes as no slider.
QSize sliderSizeFor(int zoomSlider)
{
    switch (zoomSlider) {
    case 1:
        return QSize(ShortSliderWidth, SliderHeight);
    case 2:
        return QSize(LongSliderWidth, SliderHeight);
    default:
        return QSize(0, 0);
    }
}

// The strings are the strip's own, in English only, as the rest of the strip's look.
const QString TipEndCropping = QStringLiteral("End Cropping");
const QString TipShowMetadata = QStringLiteral("Show Metadata");
const QString TipScaleThumbnail = QStringLiteral("Scale Thumbnail");
const QString TipCropThumbnail = QStringLiteral("Crop Thumbnail");
const QString TipThumbnailAspectRatios = QStringLiteral("Show Thumbnail Aspect Ratios");
const QString TipRotateThumbnail = QStringLiteral("Rotate Thumbnail");
const QString TipScaleLargeImage = QStringLiteral("Scale Large Image");
const QString TipCropLargeImage = QStringLiteral("Crop Large Image");
const QString TipLargeImageAspectRatios = QStringLiteral("Show Large Image Aspect Ratios");
const QString TipRotateLargeImage = QStringLiteral("Rotate Large Image");

} // namespace

// ---- Options and size

VTItemControlViewOptions VTItemControlView::optionsForType(VTItemControlViewType type)
{
    // After the slider number the arguments are crop thumbnail, aspect ratios, rotate, crop large,
    // metadata, close and isThumb. Only 7 and 9 edit the large image, and only 6 to 9 have a close
    // button. Unknown numbers fall back to the metadata button alone, like 0.
    switch (type) {
    case 1:
        return VTMakeItemControlViewOptions(1, true, true, true, true, true, false, true);
    case 2:
        return VTMakeItemControlViewOptions(1, true, false, true, true, true, false, true);
    case 3:
        return VTMakeItemControlViewOptions(2, true, true, true, false, true, false, true);
    case 4:
        return VTMakeItemControlViewOptions(2, true, false, true, false, true, false, true);
    case 5:
        return VTMakeItemControlViewOptions(0, false, false, false, true, true, false, true);
    case 6:
        return VTMakeItemControlViewOptions(2, false, true, true, false, true, true, true);
    case 7:
        return VTMakeItemControlViewOptions(2, false, true, true, false, true, true, false);
    case 8:
        return VTMakeItemControlViewOptions(2, false, false, true, false, true, true, true);
    case 9:
        return VTMakeItemControlViewOptions(2, false, false, true, false, true, true, false);
    default:
        return VTMakeItemControlViewOptions(0, false, false, false, false, true, false, true);
    }
}

QSize VTItemControlView::viewSizeForOptions(const VTItemControlViewOptions &o)
{
    const QSize slider = sliderSizeFor(o.zoomSlider);
    const int n = int(o.hasCropThumbButton) + int(o.hasAspectRatioButton) + int(o.hasRotateButton)
        + int(o.hasCropLargeButton) + int(o.hasMetadataButton) + int(o.hasCloseButton);
    const int k = int(o.hasMetadataButton) + int(o.hasCloseButton);
    // The gaps the placement leaves: 4 after the slider, 2 between buttons and 8 before the
    // group of metadata and close buttons.
    int extra = (k == 0 || n == k) ? -2 : 4;
    // Each button brings 2 for the gap before it; the start value corrects for the first button
    // and for the wider gap. Metadata alone gives -2 + 2 = 0, a strip of exactly 30.
    extra += 2 * n;
    if (!slider.isEmpty())
        extra += 4;
    // Type 1 has the short slider and 5 buttons: 150 + 84 + (4 + 10 + 4) = 252 wide, and 30 high
    // because the buttons are taller than the slider.
    return QSize(ButtonSide * n + slider.width() + extra, std::max(ButtonSide, slider.height()));
}

// ---- Artwork

struct VTItemControlView::Artwork {
    QImage close, closeClicked;
    QImage showMetadata, showMetadataClicked;
    QImage crop, cropClicked;
    QImage largeImage, largeImageClicked;
    QImage rotate, rotateClicked;
    QImage showAspectRatios, showAspectRatiosClicked;
};

const VTItemControlView::Artwork &VTItemControlView::artwork()
{
    // Loaded on the first call and shared by later strips, since a local static is initialised
    // just once. Without a bundle the pictures are null and the buttons draw nothing.
    static const Artwork pictures = [] {
        const std::shared_ptr<VTBundle> bundle = VTBundle::mainBundle();
        const auto load = [&bundle](const char *name) {
            return bundle ? bundle->imageForResource(QString::fromLatin1(name)) : QImage();
        };
        Artwork a;
        a.close = load("Close");
        a.closeClicked = load("Close (clicked)");
        a.showMetadata = load("ShowMetadata");
        a.showMetadataClicked = load("ShowMetadata (clicked)");
        a.crop = load("Crop");
        a.cropClicked = load("Crop (clicked)");
        a.largeImage = load("LargeImage");
        a.largeImageClicked = load("LargeImage (clicked)");
        a.rotate = load("Rotate");
        a.rotateClicked = load("Rotate (clicked)");
        a.showAspectRatios = load("ShowRatios");
        a.showAspectRatiosClicked = load("ShowRatios (clicked)");
        return a;
    }();
    return pictures;
}

// ---- Construction

VTThumbnailViewGridView *VTItemControlView::gridView() const
{
    // The constructor accepts only this grid type, so the downcast holds. The result is null once
    // the grid has been destroyed.
    return static_cast<VTThumbnailViewGridView *>(m_grid.data());
}

VTItemControlView::VTItemControlView(VTThumbnailViewGridView *gridView, qsizetype itemIndex,
                                     const VTItemControlViewOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_grid(gridView)
    , m_itemIndex(itemIndex)
    , m_options(options)
{
    setObjectName(QStringLiteral("itemControlView"));
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    // addControl centres on the strip's height, so the size is set before addControls runs.
    setFixedSize(viewSizeForOptions(options));
    m_finishTimer.setSingleShot(true);
    // Zero delay fires on a later turn of the event loop, and starting the timer again restarts
    // it, so several quick changes can share one finish.
    m_finishTimer.setInterval(0);
    connect(&m_finishTimer, &QTimer::timeout, this, &VTItemControlView::scaleFinishedChanging);
    addControls();
}

VTItemControlView::~VTItemControlView()
{
    // The slider is a child and goes in the QWidget destructor, after this class's part is gone;
    // dropping the delegate keeps it from calling back into a half-destroyed strip.
    if (m_zoomSlider)
        m_zoomSlider->setStartStopDelegate(nullptr);
    delete m_aspectRatioMenu;
}

VTImageButton *VTItemControlView::createButton(const QImage &image, const QImage &altImage, const QString &toolTip,
                                               void (VTItemControlView::*action)())
{
    // Has no parent yet; addControl gives it one, and with it an owner, so a button made here has
    // to be placed.
    auto *button = new VTImageButton();
    button->setFixedSize(ButtonSide, ButtonSide);
    button->setImage(image);
    if (!altImage.isNull())
        button->setAlternateImage(altImage);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void VTItemControlView::addControl(QWidget *control, QWidget *afterControl, int spacing)
{
    // QRect::right() is the last pixel inside, hence the + 1: after an 84 wide slider with spacing
    // 4, right() is 83 and the next control starts at 88. The first control ignores the spacing.
    const int x = afterControl ? afterControl->geometry().right() + 1 + spacing : 0;
    const int y = height() / 2 - control->height() / 2;
    // Reparenting moves a widget to (0, 0) and hides it, so the move and the show have to come
    // after.
    control->setParent(this);
    control->move(x, y);
    control->setMouseTracking(true);
    control->show();
}

void VTItemControlView::addControls()
{
    const Artwork &art = artwork();
    const bool thumb = m_options.isThumb;
    QWidget *previous = nullptr;
    int gap = 0;
    // Each control placed becomes the reference for the next, so the blocks below must stay in
    // left-to-right order.
    const auto place = [this, &previous](QWidget *control, int spacing) {
        addControl(control, previous, spacing);
        previous = control;
    };

    if (m_options.zoomSlider == 1 || m_options.zoomSlider == 2) {
        m_zoomSlider = new VTSliderCell();
        m_zoomSlider->setFixedSize(sliderSizeFor(m_options.zoomSlider));
        m_zoomSlider->setFloatRange(MinimumZoom, MaximumZoom);
        m_zoomSlider->setToolTip(thumb ? TipScaleThumbnail : TipScaleLargeImage);
        m_zoomSlider->setAccessibleName(m_zoomSlider->toolTip());
        m_zoomSlider->setShouldSendStartStopNotifications(true);
        m_zoomSlider->setStartStopDelegate(this);
        // The zoom reads best as a percentage of the fitted picture, in whole percent.
        m_zoomSlider->setShouldDisplayInfoPopover(true);
        m_zoomSlider->setPopoverValueDecimalPlaces(0);
        m_zoomSlider->setPopoverValueIsPercentage(true);
        // Asked through a callback, so the document is looked up at the time of the call, and a
        // missing grid or document yields null.
        m_zoomSlider->setUndoManagerProvider([this]() -> VTUndoManager * {
            return gridView() && gridView()->document() ? gridView()->document()->undoManager() : nullptr;
        });
        connect(m_zoomSlider, &VTSliderCell::floatValueChanged, this, &VTItemControlView::scaleChanged);
        place(m_zoomSlider, gap);
        gap = 4;
    }
    if (m_options.hasCropThumbButton) {
        m_cropThumbButton = createButton(art.crop, art.cropClicked, TipCropThumbnail, &VTItemControlView::cropThumb);
        place(m_cropThumbButton, gap);
        gap = 2;
    }
    if (m_options.hasAspectRatioButton) {
        m_showAspectRatiosButton =
            createButton(art.showAspectRatios, art.showAspectRatiosClicked,
                         thumb ? TipThumbnailAspectRatios : TipLargeImageAspectRatios, &VTItemControlView::showAspectRatios);
        place(m_showAspectRatiosButton, gap);
        gap = 2;
    }
    if (m_options.hasRotateButton) {
        m_rotateButton = createButton(art.rotate, art.rotateClicked, thumb ? TipRotateThumbnail : TipRotateLargeImage,
                                      &VTItemControlView::rotateClockwise);
        place(m_rotateButton, gap);
    }
    // A gap of 2 here means that a thumbnail crop or aspect ratio button was placed, and 8 sets
    // the following buttons apart. In type 1 the rotate button takes up 152 to 182 and the next
    // one starts at 190.
    if (gap == 2)
        gap = 8;
    if (m_options.hasCropLargeButton) {
        m_cropLargeButton =
            createButton(art.largeImage, art.largeImageClicked, TipCropLargeImage, &VTItemControlView::cropLarge);
        place(m_cropLargeButton, gap);
        gap = 2;
    }
    if (m_options.hasMetadataButton) {
        m_showMetadataButton = createButton(art.showMetadata, art.showMetadataClicked, TipShowMetadata,
                                            &VTItemControlView::showHideMetadata);
        place(m_showMetadataButton, gap);
        gap = 2;
    }
    if (m_options.hasCloseButton) {
        m_closeCropButton = createButton(art.close, art.closeClicked, TipEndCropping, &VTItemControlView::closeCrop);
        place(m_closeCropButton, gap);
    }
    refreshControls();
}

QList<QWidget *> VTItemControlView::controls() const
{
    QList<QWidget *> list;
    // Pointers stay null for controls the options leave out. The order repeats that of
    // addControls.
    for (QWidget *control : std::initializer_list<QWidget *>{m_zoomSlider, m_cropThumbButton, m_showAspectRatiosButton,
                                                             m_rotateButton, m_cropLargeButton, m_showMetadataButton,
                                                             m_closeCropButton}) {
        if (control)
            list.append(control);
    }
    return list;
}

// ---- State

void VTItemControlView::refreshControls()
{
    if (!m_zoomSlider || !gridView())
        return;
    VTGridViewItem *item = gridView()->itemViewContents()->itemAtIndex(m_itemIndex);
    // With no item at the index the slider keeps its value.
    if (!item)
        return;
    m_zoomSlider->setFloatValue(m_options.isThumb ? item->thumbZoom() : item->largeZoom());
}

void VTItemControlView::showMetadata()
{
    // Goes through the button, so the usual clicked path runs and a disabled button does nothing.
    if (m_showMetadataButton)
        m_showMetadataButton->click();
}

void VTItemControlView::setFlippableControlsFlipped(bool flipped)
{
    if (m_flippableControlsFlipped == flipped)
        return;
    m_flippableControlsFlipped = flipped;
    if (!m_rotateButton)
        return;
    m_rotateButton->setHorizontallyFlipped(flipped);
    // Drops the old action first; otherwise a click would turn the picture both ways.
    m_rotateButton->disconnect(this);
    connect(m_rotateButton, &QAbstractButton::clicked, this,
            flipped ? &VTItemControlView::rotateAnticlockwise : &VTItemControlView::rotateClockwise);
}

// ---- Actions

void VTItemControlView::closeCrop()
{
    if (gridView())
        gridView()->exitCrop();
}

void VTItemControlView::cropThumb()
{
    if (gridView())
        gridView()->cropThumbWithIndex(m_itemIndex);
}

void VTItemControlView::cropLarge()
{
    if (gridView())
        gridView()->cropImageWithIndex(m_itemIndex);
}

void VTItemControlView::rotate(bool clockwise)
{
    if (!gridView())
        return;
    if (m_options.isThumb)
        gridView()->rotateThumbWithIndex(m_itemIndex, clockwise);
    else
        gridView()->rotateImageWithIndex(m_itemIndex, clockwise);
}

void VTItemControlView::rotateClockwise()
{
    // Tells after the command whether this strip still exists, since its members cannot be read
    // once it is gone.
    QPointer<VTItemControlView> self(this);
    rotate(true);
    // The command may have replaced the strips; only a strip still shown follows the keys.
    if (self && gridView() && gridView()->shouldFlipControlsWithModifiers(QGuiApplication::keyboardModifiers()))
        setFlippableControlsFlipped(true);
}

// The counterpart of rotateClockwise: it can only clear the flip, as that one can only set it. The
// keys are read after the turn, so the next click follows their state at that point.
void VTItemControlView::rotateAnticlockwise()
{
    QPointer<VTItemControlView> self(this);
    rotate(false);
    if (self && gridView() && !gridView()->shouldFlipControlsWithModifiers(QGuiApplication::keyboardModifiers()))
        setFlippableControlsFlipped(false);
}

void VTItemControlView::showHideMetadata()
{
    if (gridView())
        gridView()->showHideMetadataPopoverPositionedAtSender(m_showMetadataButton, m_itemIndex);
}

void VTItemControlView::changeAspectRatio(int tag)
{
    if (gridView())
        gridView()->setCroppingTag(tag, m_itemIndex, m_options.isThumb);
}

QPoint VTItemControlView::aspectRatioMenuPosition(int menuHeight) const
{
    if (!m_showAspectRatiosButton)
        return QPoint();
    const QRect button = m_showAspectRatiosButton->geometry();
    // For a button at y 0 and a menu 100 high this gives 5 - 100 = -95, so the menu ends 5 below
    // the button's top.
    return QPoint(button.x(), button.y() + 5 - menuHeight);
}

void VTItemControlView::showAspectRatios()
{
    if (!gridView() || !m_showAspectRatiosButton)
        return;
    // The grid's menu is only read. Its entries are copied so that enabling them for this item
    // leaves the source as it was.
    const QMenu *source = gridView()->itemCroppingMenuForThumbnails(m_options.isThumb);
    // popup() returns at once, so an earlier menu may still exist here; if it deleted itself on
    // closing, the tracked pointer is null and the delete does nothing.
    delete m_aspectRatioMenu;
    m_aspectRatioMenu = new QMenu(this);
    m_aspectRatioMenu->setAttribute(Qt::WA_DeleteOnClose);
    if (source) {
        for (QAction *item : source->actions()) {
            if (item->isSeparator()) {
                m_aspectRatioMenu->addSeparator();
                continue;
            }
            QAction *own = m_aspectRatioMenu->addAction(item->text());
            const int tag = item->data().toInt();
            own->setData(tag);
            // The grid decides: from a strip its presets apply even to an item that is not selected.
            own->setEnabled(
                gridView()->validateMenuCommand(tag, m_options.isThumb, !m_options.isThumb).value_or(item->isEnabled()));
            // The tag is captured by value, as the local is gone by the time the user picks an
            // entry.
            connect(own, &QAction::triggered, this, [this, tag] { changeAspectRatio(tag); });
        }
    }
    // Qt counts a menu holding only separators as empty. The unopened menu stays until the next
    // call or the destructor deletes it.
    if (m_aspectRatioMenu->isEmpty())
        return;
    const int menuHeight = m_aspectRatioMenu->sizeHint().height();
    m_aspectRatioMenu->popup(mapToGlobal(aspectRatioMenuPosition(menuHeight)));
}

// ---- Zoom

void VTItemControlView::scaleChanged(double value)
{
    if (!gridView())
        return;
    // The strip may not outlive the grid's handling of the zoom, so it checks that before touching
    // the slider or the timer.
    QPointer<VTItemControlView> self(this);
    if (m_options.isThumb)
        gridView()->scaleThumbAtIndex(m_itemIndex, value);
    else
        gridView()->scaleImageAtIndex(m_itemIndex, value);
    if (!self || !m_zoomSlider)
        return;
    // Qt delivers a drag's moves one event-loop turn apart, so a zero-delay call would fire
    // between them: while the knob is held the change finishes at release.
    if (m_zoomSlider->isSliderDown())
        m_finishAtRelease = true;
    else
        m_finishTimer.start();
}

void VTItemControlView::scaleFinishedChanging()
{
    // Both marks are cleared before the grid is called, so a pending change is not finished twice
    // and one that arrives during the call is recorded afresh.
    m_finishTimer.stop();
    m_finishAtRelease = false;
    if (!gridView() || !m_zoomSlider)
        return;
    if (m_options.isThumb)
        gridView()->thumbScaleFinishedChanging(m_zoomSlider);
    else
        gridView()->imageScaleFinishedChanging(m_zoomSlider);
}

void VTItemControlView::sliderStartedTracking(VTSliderCell *)
{
    // Previews are held back during the drag; sliderStoppedTracking is the place that turns them
    // on again.
    if (gridView() && gridView()->document())
        gridView()->document()->setPreviewUpdatesEnabled(false);
}

void VTItemControlView::sliderStoppedTracking(VTSliderCell *)
{
    QPointer<VTItemControlView> self(this);
    // Set only when the value changed while the knob was held, so a plain press and release
    // finishes nothing. The finish comes before previews are enabled again.
    if (m_finishAtRelease)
        scaleFinishedChanging();
    if (self && gridView() && gridView()->document())
        gridView()->document()->setPreviewUpdatesEnabled(true);
}
