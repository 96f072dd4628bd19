// Names an export's images (a thumbnail and a large image per photo) for a gallery of N photos,
// as the export's planning does on its thread, and prints the time against short names named in
// the same run (the baseline).
//
//   vistrel-bench-names [--photos 10000] [--rounds 5]
//
// The galleries: short camera names ("IMG_0001.jpg"); a series with a long Japanese name and the
// camera's number at the end (cut on ext4 before the number, so that every photo's name meets
// every other's and is numbered); the same series on exFAT (which takes it whole). Each round
// runs the three in turn; the medians are printed.

#include "model/VTFileNamer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double nameGallery(const QStringList &stems, const VTFileNameRules &rules)
{
    QElapsedTimer timer;
    timer.start();
    VTFileNamer namer(rules);
    for (const QString &stem : stems) {
        namer.take(QStringLiteral("vistid_") + stem, QStringLiteral("_thumb"), QStringLiteral("jpg"), QString());
        namer.take(QStringLiteral("vistid_") + stem, QString(), QStringLiteral("jpg"), QString());
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int photos = 10000;
    int rounds = 5;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--photos"))
            photos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
    }
    QStringList shortStems;
    QStringList series;
    const QString longStart = QString(80, QChar(0x8A9E)); // 240 bytes
    for (int i = 0; i < photos; ++i) {
        shortStems << QStringLiteral("IMG_%1").arg(i, 5, 10, QLatin1Char('0'));
        series << longStart + QStringLiteral(" %1").arg(i, 5, 10, QLatin1Char('0'));
    }
    const VTFileNameRules ext4(255, VTFileNameRules::Unit::Bytes);
    const VTFileNameRules exfat(255, VTFileNameRules::Unit::Utf16Units);
    std::vector<double> baseline, cutSeries, wholeSeries;
    for (int round = 0; round < rounds; ++round) {
        baseline.push_back(nameGallery(shortStems, ext4));
        cutSeries.push_back(nameGallery(series, ext4));
        wholeSeries.push_back(nameGallery(series, exfat));
        std::printf("round %d: short %.1f ms, long series on ext4 %.1f ms, on exFAT %.1f ms\n", round + 1,
                    baseline.back(), cutSeries.back(), wholeSeries.back());
    }
    const double base = median(baseline);
    std::printf("medians for %d photos (%d names): short %.1f ms; long series cut on ext4 %.1f ms (x%.2f); "
                "whole on exFAT %.1f ms (x%.2f)\n",
                photos, 2 * photos, base, median(cutSeries), median(cutSeries) / base, median(wholeSeries),
                median(wholeSeries) / base);
    return 0;
}
