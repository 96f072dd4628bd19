// Framings that come from files and clipboards may hold any number another program wrote. Whatever
// finite numbers they hold, the framing read from them, every edit a user can make afterwards, the
// cell the grid draws and the rectangles the export renders stay finite.

#include "browser/VTThumbnailCropEditing.h"
#include "browser/VTThumbnailGridCommands.h"

#include "BoundItemsFixture.h"
#include "model/VTFraming.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTValue.h"
#include "themehost/export/VTImageExportHandler.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using VTTest::BoundItems;

namespace {

// The overloads for points, sizes, rectangles and transforms all come down to this one, so a
// single NaN or infinity in a component they look at fails the whole value.
bool finite(double v)
{
    return std::isfinite(v);
}
bool finite(QPointF p)
{
    return finite(p.x()) && finite(p.y());
}
bool finite(QSizeF s)
{
    return finite(s.width()) && finite(s.height());
}
bool finite(const QRectF &r)
{
    return finite(r.topLeft()) && finite(r.size());
}
// Looks at the six affine entries, which are the ones that scaling, turning and moving a picture
// use.
bool finite(const QTransform &t)
{
    return finite(t.m11()) && finite(t.m12()) && finite(t.m21()) && finite(t.m22()) && finite(t.dx()) && finite(t.dy());
}

// Finite doubles from the whole range: any bit pattern (denormals and the extremes included),
// the edges of the range, and ordinary values.
class FiniteDoubles
{
public:
    explicit FiniteDoubles(quint64 seed) : m_random(seed) {}

    // Picks one of four branches: a quarter of the draws are raw bit patterns, a quarter come from
    // the table of edges and the remaining half are spread evenly between -1000 and 1000. No
    // branch returns NaN or infinity.
    double next()
    {
        // Several of these are finite but do not survive simple arithmetic: 1e308 times 100
        // overflows to infinity, and 1e-300 narrowed to a float becomes zero, which is then fatal
        // as a divisor.
        static const double edges[] = {0.0,
                                       -0.0,
                                       std::numeric_limits<double>::denorm_min(),
                                       -std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::min(),
                                       double(std::numeric_limits<float>::denorm_min()),
                                       1e-45,
                                       1e-300,
                                       1e30,
                                       -1e30,
                                       1e308,
                                       -1e308,
                                       std::numeric_limits<double>::max(),
                                       -std::numeric_limits<double>::max(),
                                       0.5,
                                       5.0,
                                       -400.0};
        switch (m_random() % 4) {
        case 0:
            // A double whose eleven exponent bits are all set is infinite or NaN. That is about
            // one pattern in 2048, so the loop seldom needs a second draw.
            for (;;) {
                const quint64 bits = m_random();
                double value;
                // Copying the bytes reinterprets the bits without breaking the aliasing rules, as
                // a pointer cast would.
                std::memcpy(&value, &bits, sizeof value);
                if (std::isfinite(value))
                    return value;
            }
        case 1:
            return edges[m_random() % std::size(edges)];
        default:
            return std::uniform_real_distribution<double>(-1000.0, 1000.0)(m_random);
        }
    }

    qint64 rotation()
    {
        // Half of the results are multiples of 90 and the other half are any 64-bit integer.
        // Dividing first keeps the product in range, since the division rounds towards zero: 1000
        // gives 11 turns and then 990.
        const qint64 turns = qint64(m_random()) / 90;
        return m_random() % 2 ? turns * 90 : qint64(m_random());
    }

    // Gives 0 to n - 1, so n must not be zero.
    quint64 below(quint64 n) { return m_random() % n; }

private:
    // All draws share this one generator. Adding, removing or reordering a draw changes the
    // numbers that follow it, so a trial number from an earlier failure then stands for other
    // values. For the same reason a trial cannot be repeated without running those before it.
    std::mt19937_64 m_random;
};

struct Setting {
    QSizeF source;
    QSizeF cell;
    bool trim;
};

// The pictures include ones thinner than a cell's pixel, which fit to a line.
const Setting kSettings[] = {
    {{400, 300}, {200, 200}, false}, {{400, 300}, {300, 200}, true}, {{4000, 1}, {200, 200}, false},
    {{4000, 1}, {192, 144}, true},   {{1, 4000}, {650, 650}, false}, {{1, 4000}, {200, 300}, true},
    {{1, 1}, {200, 200}, false},     {{65500, 3}, {400, 300}, true},
};

class FramingsFromOutside : public testing::Test
{
protected:
    // What a paste reads: the clipboard's property dictionary of one item.
    static VTFraming readFromClipboard(FiniteDoubles &numbers, bool thumb)
    {
        const QPointF offset(numbers.next(), numbers.next());
        const QSizeF crop(numbers.next(), numbers.next());
        QVariantMap info;
        // The thumb flag picks the keys written here and is passed on to the reader below. The two
        // must agree, or the drawn numbers would not reach the framing.
        info.insert(thumb ? VTImageInfoThumbScaleKey : VTImageInfoLargeScaleKey, numbers.next());
        info.insert(thumb ? VTImageInfoThumbOffsetKey : VTImageInfoLargeOffsetKey, VTValue::fromPoint(offset));
        info.insert(thumb ? VTImageInfoThumbRotationKey : VTImageInfoLargeRotationKey, numbers.rotation());
        info.insert(thumb ? VTImageInfoThumbCropKey : VTImageInfoLargeCropKey, VTValue::fromSize(crop));
        return VTFraming::fromImageInfo(info, thumb);
    }

    // Checks item 0 in both geometry groups, whichever one was edited, going from the stored
    // values to the grid cell and then to the export cells. The argument names the step just done,
    // for the failure message. A failed ASSERT returns from this function alone, so callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void expectDrawable(const char *after)
    {
        for (VTImageGeometryGroup group : {VTImageGeometryGroupThumb, VTImageGeometryGroupLarge}) {
            const bool thumb = group == VTImageGeometryGroupThumb;
            VTImage &image = *items->image(0);
            const double zoom = thumb ? image.thumbZoom() : image.largeZoom();
            const QPointF offset = thumb ? image.thumbOffset() : image.largeOffset();
            const QSizeF crop = thumb ? image.thumbCrop() : image.largeCrop();
            // The scale that was read can be zero or negative, so this also shows that such a
            // number does not end up as the zoom of the image.
            ASSERT_TRUE(finite(zoom) && zoom > 0 && finite(offset) && finite(crop))
                << after << (thumb ? " thumb" : " large") << ": zoom " << zoom << " offset " << offset.x() << ", "
                << offset.y() << " crop " << crop.width() << " x " << crop.height();

            // The cell the grid draws and hit-tests.
            VTGridViewItem *item = items->item(0);
            const VTCellLayout cell = thumb ? item->cellLayoutForThumb(setting.cell, setting.trim)
                                            : item->cellLayoutForLargeImage(setting.cell, setting.trim);
            ASSERT_TRUE(finite(cell.totalContentRect()) && finite(cell.activeContentRect()) && finite(cell.cropRect())
                        && finite(cell.imageTransform(setting.source, false)))
                << after << ": " << VTStringFromCellLayoutProperties(cell.layoutProperties()).toStdString();

            // The rectangles the export renders, for the export's own cell and a thumbnail with a
            // minimum size.
            const QUrl url = QUrl::fromLocalFile(QStringLiteral("/nowhere/photo.png"));
            // The grid takes trimming as a flag and the export takes a scaling mode, so the flag
            // is translated to have both lay out the picture under the same rule.
            const qint64 scaling = setting.trim ? VTScalingModeScaleAndTrim : VTScalingModeScaleAndPad;
            for (const std::optional<VTCellLayout> &exported :
                 {VTImageExportHandler::cellLayoutForImage(image, url, setting.source, QSizeF(650, 650),
                                                           scaling, thumb),
                  VTImageExportHandler::cellLayoutForImage(image, url, setting.source, QSizeF(192, 144),
                                                           QSizeF(192, 0), scaling, thumb)}) {
                // Has to be fatal, since the lines below dereference the optional.
                ASSERT_TRUE(exported);
                ASSERT_TRUE(finite(exported->activeContentRect()) && finite(exported->imageTransform(setting.source, true)))
                    << after << " exported: " << VTStringFromCellLayoutProperties(exported->layoutProperties()).toStdString();
            }
        }
    }

    // expectDrawable reads both of these, so each trial has to set them before its first check.
    Setting setting;
    std::unique_ptr<BoundItems> items;
};

TEST_F(FramingsFromOutside, AnyFiniteNumbersStayFiniteThroughEveryEdit)
{
    constexpr quint64 kSeed = 20240517;
    constexpr int kTrials = 4000;
    FiniteDoubles numbers(kSeed);
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(testing::Message() << "seed " << kSeed << ", trial " << trial);
        setting = kSettings[numbers.below(std::size(kSettings))];
        // Fresh items keep the edits of one trial out of the next. Both get the same framings, but
        // item 0 alone goes through the turns, zooms, drags and presets, and item 1 is there for
        // matching crop sizes.
        items = std::make_unique<BoundItems>(2, setting.source);
        for (VTImageGeometryGroup group : {VTImageGeometryGroupThumb, VTImageGeometryGroupLarge}) {
            const VTFraming read = readFromClipboard(numbers, group == VTImageGeometryGroupThumb);
            for (int i = 0; i < 2; ++i) {
                VTImage &image = *items->image(i);
                if (group == VTImageGeometryGroupThumb) {
                    image.setThumbZoom(read.zoom);
                    image.setThumbOffset(read.offset);
                    image.setThumbRotation(read.rotation);
                    image.setThumbCrop(read.crop);
                } else {
                    image.setLargeZoom(read.zoom);
                    image.setLargeOffset(read.offset);
                    image.setLargeRotation(read.rotation);
                    image.setLargeCrop(read.crop);
                }
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectDrawable("read"));

        VTGridViewItem *item = items->item(0);
        const QSizeF cell = setting.cell;
        // A quarter turn swaps the sides of the cell and a half turn does not: {300, 200} becomes
        // {200, 300} at 90 or -90 degrees and stays as it is at 180.
        const auto turnedCell = [cell](qint64 rotation) { return rotation % 180 ? cell.transposed() : cell; };
        // The edits pile up: each starts from what the one before it left, and the large framing
        // is edited after the thumb framing. The check after each edit shows which one first
        // produced a bad number.
        for (const VTItemFraming &framing : {VTItemFraming::thumb(item), VTItemFraming::large(item)}) {
            VTRotateFramingByQuarterTurn(framing, true, cell, turnedCell, setting.trim);
            ASSERT_NO_FATAL_FAILURE(expectDrawable("a clockwise turn"));
            VTRotateFramingByQuarterTurn(framing, false, cell, turnedCell, setting.trim);
            ASSERT_NO_FATAL_FAILURE(expectDrawable("an anticlockwise turn"));

            // The scale comes in 1001 steps from 1.0 to 5.0, so a draw of 250 gives 1.0 + 4.0 *
            // 250 / 1000 = 2.0. Both steps go through the same change object before it is
            // finished.
            VTZoomChange zoom;
            const VTCroppingDragLocks locks{numbers.below(3) == 0, numbers.below(3) == 0};
            // The slider's and the pinch's range.
            for (int step = 0; step < 2; ++step)
                zoom.scale(framing, 1.0 + 4.0 * double(numbers.below(1001)) / 1000.0, cell, setting.trim, locks);
            zoom.finish();
            ASSERT_NO_FATAL_FAILURE(expectDrawable("a zoom"));

            VTCroppingDrag drag;
            const QSizeF picture = setting.source;
            // A drag may be refused, and the framing is checked in that case too. The first step
            // jumps to any finite position and the second returns to an ordinary one, so the drag
            // has to cope with the extreme point and with what follows it.
            if (drag.beginOffsetDrag(framing, cell, setting.trim, picture, QPointF(0, 0))) {
                drag.offsetStep(QPointF(numbers.next(), numbers.next()), cell, picture, locks);
                drag.offsetStep(QPointF(double(numbers.below(200)), -double(numbers.below(200))), cell, picture, locks);
                drag.end(picture);
            }
            ASSERT_NO_FATAL_FAILURE(expectDrawable("a picture drag"));
            // Adding 0 to 7 relies on the eight handle values being consecutive and starting with
            // the top left one.
            const qint64 handle = VTCellLayoutHitTestTopLeftHandle + qint64(numbers.below(8));
            if (drag.beginHandleDrag(framing, cell, setting.trim, handle, {})) {
                drag.handleStep(QPointF(numbers.next(), numbers.next()), cell, picture, {});
                drag.handleStep(QPointF(double(numbers.below(300)), double(numbers.below(300))), cell, picture, {});
                drag.end(picture);
            }
            ASSERT_NO_FATAL_FAILURE(expectDrawable("a crop-handle drag"));

            // The preset is drawn without regard to the framing in hand, so one meant for thumbs
            // can meet the large framing and the other way round.
            const int tags[] = {VTCommandThumbAspectSquare, VTCommandThumbAspect16x9, VTCommandThumbAspectOriginal,
                                VTCommandLargeAspectPaddedImageSize, VTCommandLargeAspect3x4,
                                VTCommandLargeAspectNone};
            VTApplyCroppingTag(framing, tags[numbers.below(std::size(tags))], cell, setting.trim, QSizeF(800, 600));
            ASSERT_NO_FATAL_FAILURE(expectDrawable("a crop preset"));
        }

        // Item 0 has to be in this list, because it is the item the check below looks at. Item 1
        // still has the framing it was given at the start of the trial.
        VTMatchThumbCropSizes({items->item(1), item}, 0, cell, setting.trim, nullptr);
        ASSERT_NO_FATAL_FAILURE(expectDrawable("matching crop sizes"));

        // A theme change re-fits both framings into cells of another shape and scaling mode.
        for (VTImageGeometryGroup group : {VTImageGeometryGroupThumb, VTImageGeometryGroupLarge}) {
            VTImage &image = *items->image(0);
            const Setting other = kSettings[numbers.below(std::size(kSettings))];
            // Both property sets come from the same stored framing, first laid out in the present
            // cell and then in the other one. Both cells are enlarged by the same factor, {200,
            // 200} to {20000, 20000}, so their shapes are kept. The re-fit takes the new set first
            // and the old one second.
            const VTCellLayoutProperties before =
                VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
                    image, group, setting.cell * 100, setting.source, setting.trim);
            const VTCellLayoutProperties after =
                VTImageGeometricPropertiesTransfer::cellLayoutPropertiesFromImageGeometricProperties(
                    image, group, other.cell * 100, setting.source, other.trim);
            const VTCellLayoutProperties refitted =
                VTCellLayout::referencePropertiesRefittedToNewReferenceProperties(after, before);
            // Tested before the result is written back, so that a failure points at the re-fit
            // itself and not at what the image holds afterwards.
            ASSERT_TRUE(VTIsFiniteCellLayoutProperties(refitted))
                << "a re-fit: " << VTStringFromCellLayoutProperties(refitted).toStdString();
            VTImageGeometricPropertiesTransfer::updateImageGeometricProperties(image, refitted, group);
        }
        ASSERT_NO_FATAL_FAILURE(expectDrawable("a re-fit"));
    }
}

} // namespace
