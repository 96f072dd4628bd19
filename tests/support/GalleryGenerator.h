#pragma once

// Galleries made from a seed, for saving and reading back: texts in many scripts and of every
// length (none, empty, a word, pages), links, every framing (zooms, offsets, quarter turns, crops,
// thumbnail and large image apart), photos that are there and photos whose files are gone, and the
// document's own settings. The same seed makes the same gallery, so a failure is replayed from the
// seed it prints. Used by the round-trip test (a sample of small and mid-sized galleries) and by
// the document benchmark (the largest ones).

#include "model/VTDocumentData.h"
#include "model/VTImage.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <random>

class VTThemeCatalog;

namespace VTTest {

class GalleryGenerator
{
public:
    // Real photos are made (once) in `photoFolder`: a few small JPEG files of different sizes,
    // and as many hard links to them as a gallery needs, so that a gallery of 100,000 photos costs
    // little disk. Missing photos are named in a folder beside it that is never made.
    GalleryGenerator(quint64 seed, const QString &photoFolder);

    // A number of images for a gallery: mostly a handful, often hundreds, now and then thousands,
    // at most `largest`.
    int imageCount(int largest);

    // A gallery of `count` images on `themeId` from `catalog`, its settings drawn too. Null (and
    // `error` filled) when the theme cannot be had or the photo files cannot be made.
    std::shared_ptr<VTDocumentData> gallery(int count, const QString &themeId, const VTThemeCatalog *catalog,
                                            VTError *error = nullptr);

    // One text: none (a null string), empty, or words of one or more scripts, of a length from one
    // character to many pages, with line breaks, tabs, markup, a NUL now and then.
    QString text();
    QString link();
    VTFraming framing();

private:
    quint64 next(quint64 bound) { return std::uniform_int_distribution<quint64>(0, bound - 1)(m_random); }
    bool chance(int percent) { return int(next(100)) < percent; }
    QString photoPath(int index);

    std::mt19937_64 m_random;
    QString m_photoFolder;
    QStringList m_originals;
};

// The first way `read` differs from `written` (texts, links, files, framings, settings, theme),
// named with the image's index; empty when they are the same gallery.
QString firstDifference(const VTDocumentData &read, const VTDocumentData &written);

} // namespace VTTest
