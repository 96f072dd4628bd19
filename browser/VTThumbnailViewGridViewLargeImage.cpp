// The large picture of the large-image crop mode: decoded once per stay, away from the GUI thread,
// upright as its EXIF orientation says and no larger than the crop cell's pixels. The cell shows
// its placeholder until the picture arrives; a picture that arrives after the stay ended, or for
// another item, is dropped.

#include "browser/VTThumbnailViewGridView.h"

#include "browser/VTGridViewItem.h"
#include "browser/VTLargeImageCroppingDrawView.h"
#include "model/VTDecodingBudget.h"
#include "model/VTImageDecoder.h"
#include "model/VTImageSource.h"
#include "platform/VTOperation.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// No large picture is kept above this many pixels, whatever the screen (256 MiB at 4 bytes).
constexpr qint64 MaximumPixels = qint64(1) << 26;

QSize fittedPixels(QSize source, QSize bound)
{
    if (source.isEmpty() || bound.isEmpty())
        return QSize();
    const double scale = std::min({1.0, double(bound.width()) / source.width(), double(bound.height()) / source.height(),
                                   std::sqrt(double(MaximumPixels) / (double(source.width()) * source.height()))});
    return QSize(std::max(1, int(std::lround(source.width() * scale))),
                 std::max(1, int(std::lround(source.height() * scale))));
}

} // namespace

QImage VTThumbnailViewGridView::decodeLargeCropImage(const QString &path, QSize devicePixels)
{
    VTDecodingBudget &budget = VTDecodingBudget::shared();
    const VTImageSource source = VTImageSource::read(path, budget.capacity());
    if (!source.isUsable())
        return QImage();
    const QSize shown = source.orientedSize();
    const QSize wanted = fittedPixels(shown, devicePixels);
    if (wanted.isEmpty())
        return QImage();
    const double resolution = std::max(double(wanted.width()) / shown.width(), double(wanted.height()) / shown.height());
    VTDecodingBudget::Reservation reservation;
    const QImage decoded = VTImageDecoder::decode(
        source, VTImageDecoder::decodeSizeFor(source, resolution, budget.capacity()), budget, reservation);
    if (decoded.isNull())
        return QImage();
    QImage result = decoded.size() == wanted ? decoded.copy()
                                             : decoded.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    reservation.release();
    return result;
}

void VTThumbnailViewGridView::requestLargeCropImage(VTGridViewItem *item, QSizeF cellSize, qreal ratio)
{
    if ((m_largeCropImageRequested && m_largeCropImageRatio == ratio) || !item || !m_inImageCropping)
        return;
    const QString path = item->imageURL().toLocalFile();
    if (path.isEmpty())
        return;
    // Asked again for another screen's density, the picture made for the old one stays on show
    // until the new one arrives; a decode for the old one still under way is not heard.
    m_largeCropImageRequested = true;
    m_largeCropImageRatio = ratio;
    const QSize pixels = (cellSize * ratio).toSize().expandedTo(QSize(1, 1));
    const quint64 generation = ++m_largeCropGeneration;
    // On a queue like every background job, so that quitting waits for a decode under way and
    // delivers none afterwards. The worker only carries the guard, read on the GUI thread.
    const auto grid = std::make_shared<QPointer<VTThumbnailViewGridView>>(this);
    const auto decoded = std::make_shared<QImage>();
    const std::shared_ptr<VTOperation> operation =
        VTOperation::create([decoded, path, pixels](VTOperation &self) {
            if (!self.isCancelled())
                *decoded = decodeLargeCropImage(path, pixels);
        });
    operation->setCompletionHandler([grid, generation, decoded](bool cancelled) {
        if (!cancelled && *grid)
            (*grid)->largeCropImageArrived(generation, *decoded);
    });
    m_largeCropQueue.addOperation(operation);
}

bool VTThumbnailViewGridView::waitForLargeCropImageDecodes(QDeadlineTimer deadline)
{
    return m_largeCropQueue.waitUntilAllOperationsAreFinished(deadline);
}

void VTThumbnailViewGridView::discardLargeCropImage()
{
    ++m_largeCropGeneration;
    m_largeCropImage = QImage();
    m_largeCropImageRequested = false;
    m_largeCropQueue.cancelAllOperations();
}

void VTThumbnailViewGridView::largeCropImageArrived(quint64 generation, const QImage &image)
{
    if (generation != m_largeCropGeneration || !m_inImageCropping)
        return;
    m_largeCropImage = image;
    if (m_largeImageCroppingDrawView)
        m_largeImageCroppingDrawView->update();
}
