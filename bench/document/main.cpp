// Saves and opens a large gallery document with the real document file code, and reports the
// median times, the file's size and the memory reading it takes. The baseline, timed in the same
// run, writes and reads the same fields as one JSON file (no bookmarks, no archive), the least
// any self-describing format of this content costs.
//
//   vistrel-bench-document [--images N] [--rounds N] [--renamed N] [--long-texts] [--dir DIR] [--plugins DIR] [--theme ID]
//   vistrel-bench-document --generated SEED [--images N] [--dir DIR] [--plugins DIR] [--theme ID]
//
// Every image refers to a real file (hard links to one small JPEG under DIR, made once), with a
// title, a two-line description (with --long-texts, 2,000 Chinese characters) and both framings
// set. Printed beside the times: what reading the file takes, as the reader estimates it before it
// parses, against the budget it has, and so how many such photos a gallery can hold.
//
// --generated: the round-trip test's gallery of seed SEED with N images (the tests run small and
// mid-sized ones), saved, read back and compared. `--images largest`: as many images as the reading
// budget allows, less a twentieth (the count estimated from the first 2,000 images of the seed). The memory figure comes from a fresh
// process that only reads the file (`--read FILE`, also usable alone): its peak resident memory
// less what it held before reading, with the theme already loaded.
//
// Renamed photos: a gallery of `--renamed` photos (3,000 by default; 0 leaves it out), distinct
// files, opened with every photo looked for, first as saved, then after every photo was given a
// new name in its folder ("2026-" in front, a batch rename), then once more after that opened
// gallery was saved. The open before the rename is the baseline.

#include "model/VTApplicationDefaults.h"
#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTDocumentFile.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "model/VTSecurityBookmark.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "platform/VTPlist.h"
#include "support/GalleryGenerator.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vistrel-bench-document [--images N] [--rounds N] [--renamed N] [--long-texts] [--dir DIR] "
                         "[--plugins DIR] [--theme ID] | --generated SEED [--images N] [--dir DIR] | --read FILE "
                         "[--plugins DIR]\n");
    return 2;
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString title(int i)
{
    return QStringLiteral("Harbour at dusk, photo %1").arg(i, 5, 10, QLatin1Char('0'));
}

QString description(int i, bool longText)
{
    if (longText) {
        // 2,000 characters of CJK text, different for every photo (its number first).
        QString text = QString::number(i) + QStringLiteral("\u3002");
        text.reserve(2000);
        for (int k = 0; text.size() < 2000; ++k)
            text += QChar(char16_t(0x4E00 + (i * 31 + k * 7) % 0x5000));
        return text;
    }
    return QStringLiteral("Fishing boats coming in after a long day, seen from the north pier.\n"
                          "Shot %1 of the evening series; the light changed every minute.")
        .arg(i);
}

// What reading the file at `path` takes, as the reader estimates it before parsing.
VTPlist::Unfolding readingCost(const QString &path)
{
    QFile file(path);
    VTPlist::Unfolding unfolding;
    VTPlist::BinaryLimits unbounded;
    unbounded.budget = std::numeric_limits<qint64>::max() / 4;
    if (file.open(QIODevice::ReadOnly))
        VTPlist::checkBinaryShape(file.readAll(), unbounded, nullptr, nullptr, &unfolding);
    return unfolding;
}

void printReadingCost(const QString &path, int count)
{
    const VTPlist::Unfolding cost = readingCost(path);
    const double budget = double(VTPlist::readingBudget());
    std::printf("reading takes %.1f MiB of its %.0f MiB budget (%.1f%%); sharing adds %.1f times the file's size"
                " (at most %lld); about %lld such photos fit\n",
                cost.memory / 1048576.0, budget / 1048576.0, 100.0 * cost.memory / budget,
                double(cost.sharingAdds()) / double(std::max<qint64>(cost.fileBytes, 1)),
                (long long)VTPlist::SharingRatio,
                count > 0 ? (long long)(budget / (double(cost.memory) / count)) : 0LL);
}

VTFraming framing(int i, bool thumb)
{
    VTFraming f;
    f.zoom = 1.0 + (i % 7) * 0.125;
    f.offset = QPointF((i % 11) - 5, (i % 13) - 6) * (thumb ? 3.0 : 7.0);
    f.rotation = (i % 4) * 90;
    f.crop = i % 3 ? QSizeF(0, 0) : QSizeF(380, 300);
    return f;
}

// photo-NNNNN.jpg for 0 <= i < count, hard links to one small JPEG (made once).
QStringList photoFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    const QString original = folder + QStringLiteral("/original.jpg");
    if (!QFile::exists(original)) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(90, 120, 150));
        image.save(original, "JPEG");
    }
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::exists(path) && ::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0
            && !QFile::copy(original, path))
            return {};
        paths << path;
    }
    return paths;
}

// photo-NNNNN.jpg for 0 <= i < count, each a file of its own (a copy), made once.
QStringList distinctPhotoFiles(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(150, 120, 90));
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
        if (!QFile::exists(path) && !image.save(path, "JPEG"))
            return {};
        paths << path;
    }
    return paths;
}

// Opens the gallery at `path` into `document` and looks for every photo, as opening its window
// does; answers the time taken, or -1 when it did not open or a photo is not where `expected` says.
double openAndLocate(VTDocument &document, const QString &path, const QStringList &expected,
                     const VTPlugInManager &manager)
{
    QElapsedTimer timer;
    timer.start();
    QStringList found;
    {
        const VTSecurityBookmark::LookupScope lookups;
        VTError error;
        if (!VTDocumentFile(&manager).readFromURL(document, QUrl::fromLocalFile(path), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return -1;
        }
        for (const std::shared_ptr<VTImage> &image : document.documentData()->imageCollection()->images())
            found << image->fileURL().toLocalFile();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (found != expected) {
        std::fprintf(stderr, "%s: %lld photos found where expected, of %lld\n", qPrintable(path),
                     (long long)std::count_if(found.cbegin(), found.cend(),
                                              [&, i = 0](const QString &f) mutable { return f == expected.value(i++); }),
                     (long long)expected.size());
        return -1;
    }
    return seconds;
}

bool renameAll(const QStringList &from, const QStringList &to)
{
    for (qsizetype i = 0; i < from.size(); ++i)
        if (!QFile::rename(from[i], to[i]))
            return false;
    return true;
}

// The renamed-photos case (see the top of the file); 0 when it ran.
int benchRenamedPhotos(const QString &dir, int count, int rounds, const QString &themeId, const VTPlugInManager &manager)
{
    const QStringList paths = distinctPhotoFiles(dir + QStringLiteral("/renamed/photos"), count);
    if (paths.size() != count) {
        std::fprintf(stderr, "could not make the image files in %s/renamed\n", qPrintable(dir));
        return 1;
    }
    QStringList renamedPaths;
    for (const QString &path : paths)
        renamedPaths << QFileInfo(path).dir().filePath(QStringLiteral("2026-") + QFileInfo(path).fileName());

    VTImageCollection::Images images;
    for (int i = 0; i < count; ++i)
        images << VTImage::createWithFilePath(paths[i], title(i));
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    VTError error;
    auto data = VTDocumentData::create(collection, themeId, &error, &manager);
    const QString galleryPath = dir + QStringLiteral("/renamed/gallery.vistrel");
    const QString savedPath = dir + QStringLiteral("/renamed/gallery-saved.vistrel");
    VTDocument document;
    if (data) {
        document.setDocumentData(data);
        VTDocumentFile(&manager).writeToURL(document, QUrl::fromLocalFile(galleryPath), VTSaveOperation::SaveTo, &error);
    }
    if (!error.isNull()) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }

    std::vector<double> before, renamed, afterSave;
    for (int round = 0; round < rounds; ++round) {
        VTDocument asSaved;
        before.push_back(openAndLocate(asSaved, galleryPath, paths, manager));
        if (!renameAll(paths, renamedPaths)) {
            std::fprintf(stderr, "could not rename the photos\n");
            return 1;
        }
        VTDocument afterRename;
        renamed.push_back(openAndLocate(afterRename, galleryPath, renamedPaths, manager));
        if (renamed.back() >= 0
            && !VTDocumentFile(&manager).writeToURL(afterRename, QUrl::fromLocalFile(savedPath), VTSaveOperation::SaveTo,
                                                    &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        VTDocument resaved;
        afterSave.push_back(renamed.back() >= 0 ? openAndLocate(resaved, savedPath, renamedPaths, manager) : -1);
        if (!renameAll(renamedPaths, paths)) {
            std::fprintf(stderr, "could not rename the photos back\n");
            return 1;
        }
        if (before.back() < 0 || renamed.back() < 0 || afterSave.back() < 0)
            return 1;
    }
    const double beforeS = median(before), renamedS = median(renamed), afterSaveS = median(afterSave);
    std::printf("renamed photos: %d distinct photos, median of %d rounds, every photo looked for\n", count, rounds);
    std::printf("open before the rename s %.3f\n", beforeS);
    std::printf("open after the rename s %.3f (ratio %.2f)\n", renamedS, renamedS / beforeS);
    std::printf("open after saving it s %.3f (ratio %.2f)\n", afterSaveS, afterSaveS / beforeS);
    return 0;
}

// The same fields as one JSON file.
struct PlainImage {
    QString path, title, description;
    VTFraming thumb, large;
};

QJsonObject toJson(const VTFraming &f)
{
    return {{"zoom", f.zoom}, {"x", f.offset.x()}, {"y", f.offset.y()}, {"rotation", double(f.rotation)},
            {"cropWidth", f.crop.width()}, {"cropHeight", f.crop.height()}};
}

VTFraming fromJson(const QJsonObject &o)
{
    return {o.value("zoom").toDouble(), QPointF(o.value("x").toDouble(), o.value("y").toDouble()),
            qint64(o.value("rotation").toDouble()), QSizeF(o.value("cropWidth").toDouble(), o.value("cropHeight").toDouble())};
}

bool writePlain(const QString &path, const std::vector<PlainImage> &images)
{
    QJsonArray list;
    for (const PlainImage &image : images)
        list.append(QJsonObject{{"path", image.path}, {"title", image.title}, {"description", image.description},
                                {"thumb", toJson(image.thumb)}, {"large", toJson(image.large)}});
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(list).toJson(QJsonDocument::Compact)) >= 0
           && file.commit();
}

std::vector<PlainImage> readPlain(const QString &path)
{
    QFile file(path);
    std::vector<PlainImage> images;
    if (!file.open(QIODevice::ReadOnly))
        return images;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).array();
    images.reserve(list.size());
    for (const QJsonValue &value : list) {
        const QJsonObject o = value.toObject();
        images.push_back({o.value("path").toString(), o.value("title").toString(), o.value("description").toString(),
                          fromJson(o.value("thumb").toObject()), fromJson(o.value("large").toObject())});
    }
    return images;
}

// Reads `path` once in this process and prints the time and the memory it took.
int readOnce(const QString &path, const VTPlugInManager &manager)
{
    // Load the themes first: their code is the application's, not the document's.
    for (const QString &id : manager.themeIdentifiers())
        manager.themeWithIdentifier(id);
    const long before = statusKiB("VmRSS");
    VTDocument document;
    VTError error;
    QElapsedTimer timer;
    timer.start();
    if (!VTDocumentFile(&manager).readFromURL(document, QUrl::fromLocalFile(path), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = statusKiB("VmHWM");
    std::printf("read %lld images in %.3f s\n", (long long)document.documentData()->imageCollection()->imageCount(), seconds);
    std::printf("memory before %ld KiB peak %ld KiB\n", before, peak);
    return 0;
}

// Saving and opening `count` images against the JSON baseline (see the top of the file); 0 when it ran.
int benchSaveAndOpen(const QString &dir, int count, int rounds, bool longTexts, const QString &themeId,
                     const QString &pluginsDir, const VTPlugInManager &manager)
{
    const QStringList paths = photoFiles(dir + QStringLiteral("/photos"), count);
    if (paths.size() != count) {
        std::fprintf(stderr, "could not make the image files in %s\n", qPrintable(dir));
        return 1;
    }

    VTImageCollection::Images images;
    std::vector<PlainImage> plain;
    for (int i = 0; i < count; ++i) {
        images << VTImage::createWithFilePath(paths[i], title(i), description(i, longTexts), QString(),
                                              framing(i, true), framing(i, false));
        plain.push_back({paths[i], title(i), description(i, longTexts), framing(i, true), framing(i, false)});
    }
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);
    VTError error;
    auto data = VTDocumentData::create(collection, themeId, &error, &manager);
    if (!data) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    VTDocument document;
    document.setDocumentData(data);

    const QString documentPath = dir + QStringLiteral("/gallery.vistrel");
    const QString plainPath = dir + QStringLiteral("/gallery.json");
    std::vector<double> save, open, plainSave, plainOpen;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!VTDocumentFile(&manager).writeToURL(document, QUrl::fromLocalFile(documentPath), VTSaveOperation::SaveTo,
                                                 &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        save.push_back(timer.nsecsElapsed() / 1e9);

        timer.restart();
        VTDocument opened;
        if (!VTDocumentFile(&manager).readFromURL(opened, QUrl::fromLocalFile(documentPath), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        open.push_back(timer.nsecsElapsed() / 1e9);
        if (opened.documentData()->imageCollection()->imageCount() != quint64(count)) {
            std::fprintf(stderr, "opened %lld images of %d\n",
                         (long long)opened.documentData()->imageCollection()->imageCount(), count);
            return 1;
        }

        timer.restart();
        if (!writePlain(plainPath, plain)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(plainPath));
            return 1;
        }
        plainSave.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        if (readPlain(plainPath).size() != size_t(count))
            return 1;
        plainOpen.push_back(timer.nsecsElapsed() / 1e9);
    }

    // Reading memory, in a process that holds nothing else.
    QProcess reader;
    QStringList readArgs{QStringLiteral("--read"), documentPath};
    if (!pluginsDir.isEmpty())
        readArgs << QStringLiteral("--plugins") << pluginsDir;
    reader.start(QCoreApplication::applicationFilePath(), readArgs);
    reader.waitForFinished(120000);
    long before = 0, peak = 0;
    for (const QByteArray &line : reader.readAllStandardOutput().split('\n'))
        std::sscanf(line.constData(), "memory before %ld KiB peak %ld KiB", &before, &peak);

    const double saveS = median(save), openS = median(open), plainSaveS = median(plainSave),
                 plainOpenS = median(plainOpen);
    std::printf("%d images, median of %d rounds\n", count, rounds);
    std::printf("document file %.1f MiB, plain JSON %.1f MiB\n", QFileInfo(documentPath).size() / 1048576.0,
                QFileInfo(plainPath).size() / 1048576.0);
    std::printf("save s %.3f (plain JSON %.3f, ratio %.2f)\n", saveS, plainSaveS, saveS / plainSaveS);
    std::printf("open s %.3f (plain JSON %.3f, ratio %.2f)\n", openS, plainOpenS, openS / plainOpenS);
    if (peak > 0)
        std::printf("reading memory %.1f MiB (process peak %.1f MiB, %.1f MiB before reading)\n",
                    (peak - before) / 1024.0, peak / 1024.0, before / 1024.0);
    else
        std::printf("reading memory: the reading process failed\n");
    printReadingCost(documentPath, count);
    return 0;
}

// The round-trip test's gallery of `seed` with `count` images: saved, read back and compared; 0
// when it read back the same.
int benchGenerated(const QString &dir, quint64 seed, int count, const QString &themeId, const VTPlugInManager &manager)
{
    VTError error;
    if (count < 0) {
        // What the first images of the seed take to read, per image, sets the count.
        constexpr int sample = 2000;
        VTTest::GalleryGenerator sampling(seed, dir + QStringLiteral("/generated-photos"));
        VTDocument document;
        document.setDocumentData(sampling.gallery(sample, themeId, &manager, &error));
        const QString path = dir + QStringLiteral("/generated-sample.vistrel");
        if (!document.documentData()
            || !VTDocumentFile(&manager).writeToURL(document, QUrl::fromLocalFile(path), VTSaveOperation::SaveTo, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
            return 1;
        }
        count = int(0.95 * double(VTPlist::readingBudget()) / (double(readingCost(path).memory) / sample));
    }
    VTTest::GalleryGenerator generator(seed, dir + QStringLiteral("/generated-photos"));
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<VTDocumentData> written = generator.gallery(count, themeId, &manager, &error);
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const double made = timer.nsecsElapsed() / 1e9;
    VTDocument writing;
    writing.setDocumentData(written);
    const QString path = dir + QStringLiteral("/generated-%1.vistrel").arg(seed);
    timer.restart();
    if (!VTDocumentFile(&manager).writeToURL(writing, QUrl::fromLocalFile(path), VTSaveOperation::SaveTo, &error)) {
        std::fprintf(stderr, "seed %llu, %d images: %s %s\n", (unsigned long long)seed, count,
                     qPrintable(error.localizedDescription()),
                     qPrintable(error.userInfo().value(VTError::LocalizedFailureReasonKey).toString()));
        return 1;
    }
    const double saved = timer.nsecsElapsed() / 1e9;
    timer.restart();
    VTDocument reading;
    if (!VTDocumentFile(&manager).readFromURL(reading, QUrl::fromLocalFile(path), &error)) {
        std::fprintf(stderr, "seed %llu, %d images: %s %s\n", (unsigned long long)seed, count,
                     qPrintable(error.localizedDescription()),
                     qPrintable(error.userInfo().value(VTError::LocalizedFailureReasonKey).toString()));
        return 1;
    }
    const double opened = timer.nsecsElapsed() / 1e9;
    const QString difference = VTTest::firstDifference(*reading.documentData(), *written);
    std::printf("generated gallery, seed %llu: %d images, made in %.1f s; file %.1f MiB, saved in %.1f s, opened in "
                "%.1f s\n",
                (unsigned long long)seed, count, made, QFileInfo(path).size() / 1048576.0, saved, opened);
    printReadingCost(path, count);
    if (!difference.isEmpty()) {
        std::printf("read back differently: %s\nreplay: vistrel-bench-document --generated %llu --images %d\n",
                    qPrintable(difference), (unsigned long long)seed, count);
        return 1;
    }
    std::printf("read back the same\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // No display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VistrelBench"));
    QCoreApplication::setApplicationName(QStringLiteral("vistrel-bench-document"));

    int count = 10000, rounds = 5, renamedCount = 3000;
    bool longTexts = false;
    qint64 generatedSeed = -1;
    QString dir, pluginsDir, readPath, themeId = VTThemeIdentifierTessal;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        auto value = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (arg == "--images") {
            const QString given = value();
            count = given == QLatin1String("largest") ? -1 : given.toInt();
        } else if (arg == "--rounds")
            rounds = value().toInt();
        else if (arg == "--renamed")
            renamedCount = value().toInt();
        else if (arg == "--dir")
            dir = value();
        else if (arg == "--plugins")
            pluginsDir = value();
        else if (arg == "--theme")
            themeId = value();
        else if (arg == "--read")
            readPath = value();
        else if (arg == "--long-texts")
            longTexts = true;
        else if (arg == "--generated")
            generatedSeed = value().toLongLong();
        else
            return usage();
    }
    if ((count < 0 && generatedSeed < 0) || rounds < 1 || renamedCount < 0 || count + renamedCount == 0)
        return usage();

    VTRegisterApplicationDefaults();
    const VTPlugInManager &manager = pluginsDir.isEmpty() ? VTPlugInManager::sharedPlugInManager()
                                                          : *new VTPlugInManager(QStringList{pluginsDir});
    if (!readPath.isEmpty())
        return readOnce(QFileInfo(readPath).absoluteFilePath(), manager);

    QTemporaryDir scratch;
    if (dir.isEmpty())
        dir = scratch.path();
    dir = QFileInfo(dir).absoluteFilePath();
    if (generatedSeed >= 0)
        return benchGenerated(dir, quint64(generatedSeed), count, themeId, manager);
    if (count > 0)
        if (const int status = benchSaveAndOpen(dir, count, rounds, longTexts, themeId, pluginsDir, manager); status != 0)
            return status;
    return renamedCount > 0 ? benchRenamedPhotos(dir, renamedCount, rounds, themeId, manager) : 0;
}
