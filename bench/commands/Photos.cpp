/*
 * Draws numbered JPEG photos in memory and writes those not yet on disk, several at a time. The
 * full path list is built first, and the numbers whose file is absent are mapped over a local
 * thread pool. Each worker encodes one image, splices an EXIF block into the bytes and writes its
 * own file, so the workers share just the path list, which they read, and an atomic failure flag.
 */
#include "Photos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>

namespace VTBenchCommands {

namespace {

// An EXIF block holding only the orientation: "Exif\0\0", a little-endian TIFF header and one
// directory of one entry.
QByteArray exifSegment(int orientation)
{
    // The length is explicit because the literal holds zero bytes, and a plain C string would end
    // at the first.
    QByteArray payload("Exif\0\0II*\0", 10);
    auto u16 = [&payload](int value) { payload.append(char(value & 0xff)).append(char((value >> 8) & 0xff)); };
    auto u32 = [&](quint32 value) { u16(int(value & 0xffff)); u16(int(value >> 16)); };
    u32(8);      // the first directory follows the header
    u16(1);      // one entry
    u16(0x0112); // Orientation
    u16(3);      // SHORT
    u32(1);
    // A SHORT takes the first half of the four-byte value field and the zero after it pads the
    // rest: 6 becomes 06 00 00 00.
    u16(orientation);
    u16(0);
    u32(0); // no next directory
    QByteArray segment("\xff\xe1", 2);
    // JPEG lengths are big-endian, unlike the TIFF data above, and count their own two bytes but
    // not the marker: 32 payload bytes give 34, stored as 00 22.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xff));
    return segment + payload;
}

// The JPEG with the EXIF block after its JFIF header (or right after the start marker).
QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    qsizetype at = 2;
    // The JFIF length counts from offset 4, so a length of 16 puts the insertion point at 20.
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xff && uchar(jpeg[3]) == 0xe0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    QByteArray result = jpeg;
    result.insert(at, exifSegment(orientation));
    return result;
}

QByteArray photo(int index, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 110, 235));
    gradient.setColorAt(1, QColor::fromHsv((index * 37 + 160) % 360, 190, 80));
    painter.fillRect(image.rect(), gradient);
    // Seeding by number makes the shapes independent of which thread draws the photo and when.
    QRandomGenerator random(quint32(index) + 1);
    painter.setPen(Qt::NoPen);
    for (int shape = 0; shape < 8; ++shape) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 160, 210, 170));
        painter.drawEllipse(QPoint(random.bounded(size.width()), random.bounded(size.height())),
                            random.bounded(size.width() / 5 + 1), random.bounded(size.height() / 5 + 1));
    }
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 6);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return {};
    // Photo 1 gets orientation 2, photo 7 gets 8 and photo 8 gets 1.
    return withOrientation(jpeg, index % 8 + 1);
}

} // namespace

QStringList photos(const QString &folder, int count, QSize size, int threads)
{
    if (!QDir().mkpath(folder))
        return {};
    QStringList paths;
    QList<int> missing;
    for (int i = 1; i <= count; ++i) {
        paths << QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        // Existence is the whole test: a file of another size would be kept, so each photo size
        // needs its own folder.
        if (!QFile::exists(paths.last()))
            missing << i;
    }
    std::atomic<bool> failed = false;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(1, threads));
    QtConcurrent::blockingMap(&pool, missing, [&](int index) {
        // Written whole or not at all, so an interrupted run leaves no half photo behind.
        QSaveFile file(paths.at(index - 1));
        const QByteArray bytes = photo(index, size);
        // The order matters: commit() is reached after a complete write, and without it QSaveFile
        // discards its temporary file. A failure does not stop the remaining photos.
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            failed = true;
    });
    return failed ? QStringList() : paths;
}

} // namespace VTBenchCommands
