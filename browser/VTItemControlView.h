#pragma once

#include "browser/VTGridView.h"
#include "browser/VTSliderCell.h"

#include <QMenu>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

class QAbstractButton;

class VTImageButton;
class VTThumbnailViewGridView;

// Which controls a control strip has. `zoomSlider`: 0 none, 1 short, 2 long; `isThumb`: the strip
// edits the thumbnail (else the large image).
struct VTItemControlViewOptions
{
    int zoomSlider = 0;
    bool hasCropThumbButton = false;
    bool hasAspectRatioButton = false;
    bool hasRotateButton = false;
    bool hasCropLargeButton = false;
    bool hasMetadataButton = false;
    bool hasCloseButton = false;
    bool isThumb = true;

    bool operator==(const VTItemControlViewOptions &) const = default;
};

constexpr VTItemControlViewOptions VTMakeItemControlViewOptions(int zoomSlider, bool cropThumb, bool aspectRatios,
                                                                bool rotate, bool cropLarge, bool metadata,
                                                                bool close, bool isThumb)
{
    return VTItemControlViewOptions{zoomSlider, cropThumb, aspectRatios, rotate, cropLarge, metadata, close, isThumb};
}

// The layouts of a strip, 0 to 9, as the grid chooses them from its mode, the theme and the item:
// 0 read-only or missing file (metadata only); 1-4 browsing (with or without the large-image
// crop button, padded or trimmed thumbnails); 5 a theme without thumbnails; 6 and 8 thumbnail
// crop mode, 7 and 9 large-image crop mode (padded, trimmed).
using VTItemControlViewType = int;

// The strip of controls the thumbnail grid shows under (or over) the cell the pointer is in, and
// in the crop modes: a zoom slider and buttons to crop the thumbnail, pick an aspect ratio, rotate,
// crop the large image, show the metadata and end cropping. Its controls are made once, from its
// options; every one of them sends its command to the grid with the strip's item index, and the
// strip keeps no editing state of its own.
class VTItemControlView : public QWidget, public VTStartStopNotifyingSliderDelegate
{
    Q_OBJECT

public:
    static constexpr int ButtonSide = 30;

    static VTItemControlViewOptions optionsForType(VTItemControlViewType type);
    static QSize viewSizeForOptions(const VTItemControlViewOptions &options);

    VTItemControlView(VTThumbnailViewGridView *gridView, qsizetype itemIndex, const VTItemControlViewOptions &options,
                      QWidget *parent = nullptr);
    ~VTItemControlView() override;

    VTThumbnailViewGridView *gridView() const;
    qsizetype itemIndex() const { return m_itemIndex; }
    void setItemIndex(qsizetype index) { m_itemIndex = index; }
    const VTItemControlViewOptions &options() const { return m_options; }

    // Each null when the strip has no such control.
    VTSliderCell *zoomSlider() const { return m_zoomSlider; }
    VTImageButton *cropThumbButton() const { return m_cropThumbButton; }
    VTImageButton *showAspectRatiosButton() const { return m_showAspectRatiosButton; }
    VTImageButton *rotateButton() const { return m_rotateButton; }
    VTImageButton *cropLargeButton() const { return m_cropLargeButton; }
    VTImageButton *showMetadataButton() const { return m_showMetadataButton; }
    VTImageButton *closeCropButton() const { return m_closeCropButton; }
    // The controls left to right.
    QList<QWidget *> controls() const;

    // The slider follows the item's zoom (thumbnail or large image).
    void refreshControls();
    // Clicks the metadata button, when there is one.
    void showMetadata();

    // While flipped the rotate button shows its mirrored pictures and turns anticlockwise.
    bool flippableControlsFlipped() const { return m_flippableControlsFlipped; }
    void setFlippableControlsFlipped(bool flipped);

    // The actions, each sent to the grid with the item index.
    void closeCrop();
    void cropThumb();
    void cropLarge();
    void rotateClockwise();
    void rotateAnticlockwise();
    void showHideMetadata();
    void changeAspectRatio(int tag);
    // The aspect-ratio menu: the main menu's submenu for the thumbnail or the large image, as
    // actions of the strip's own, opening upwards so that it overlaps the button's top by 5.
    void showAspectRatios();
    QMenu *aspectRatioMenu() const { return m_aspectRatioMenu; }
    // Where the aspect-ratio menu of that height opens, in the strip's coordinates.
    QPoint aspectRatioMenuPosition(int menuHeight) const;

    void sliderStartedTracking(VTSliderCell *slider) override;
    void sliderStoppedTracking(VTSliderCell *slider) override;

private:
    // The twelve button pictures, loaded once for the process.
    struct Artwork;
    static const Artwork &artwork();

    VTImageButton *createButton(const QImage &image, const QImage &altImage, const QString &toolTip,
                                void (VTItemControlView::*action)());
    void addControl(QWidget *control, QWidget *afterControl, int spacing);
    void addControls();
    void rotate(bool clockwise);
    void scaleChanged(double value);
    void scaleFinishedChanging();

    // The grid is held as its base class so that this header need not include the grid's.
    QPointer<VTGridView> m_grid;
    qsizetype m_itemIndex;
    VTItemControlViewOptions m_options;
    bool m_flippableControlsFlipped = false;
    VTSliderCell *m_zoomSlider = nullptr;
    VTImageButton *m_cropThumbButton = nullptr;
    VTImageButton *m_showAspectRatiosButton = nullptr;
    VTImageButton *m_rotateButton = nullptr;
    VTImageButton *m_cropLargeButton = nullptr;
    VTImageButton *m_showMetadataButton = nullptr;
    VTImageButton *m_closeCropButton = nullptr;
    QPointer<QMenu> m_aspectRatioMenu;
    // A change the user makes without holding the knob (keys, wheel) is finished on the next
    // turn of the event loop unless another follows; while the knob is held, on release.
    QTimer m_finishTimer;
    bool m_finishAtRelease = false;
};
