/*
 * Turns one seeded random engine into whole gallery documents, and compares two documents.
 * gallery() draws each image's photo path, texts, link and two framings in turn, puts the images
 * into a collection and then draws the document's settings. Because all draws come from the same
 * engine, adding, removing or moving one changes what a seed gives from that point on.
 * firstDifference() uses no random numbers and stops at the first mismatch.
 */
#include "support/GalleryGenerator.h"

#include "model/VTImageCollection.h"
#include "platform/VTError.h"
#include "platform/VTIndexSet.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <unistd.h>

namespace VTTest {

namespace {

// The letters of a script: a range of code points, and marks that combine with them.
struct Script {
    char32_t first;
    char32_t last;
    QString marks;
    bool spaced = true; // words are separated by spaces
};

// Both ends of a range can be drawn. The marks must lie within the BMP, because text() adds a mark
// as a single QChar; letters go through fromUcs4() and may lie beyond it.
const Script Scripts[] = {
    {U'a', U'z', QStringLiteral("\u0301\u0308")},           // Latin, with accents
    {U'\u00C0', U'\u00FF', {}},                              // Latin-1 letters
    {U'\u03B1', U'\u03C9', {}},                              // Greek
    {U'\u0430', U'\u044F', {}},                              // Cyrillic
    {U'\u05D0', U'\u05EA', {}},                              // Hebrew, right to left
    {U'\u0627', U'\u064A', QStringLiteral("\u064B\u0650")},  // Arabic, with vowel marks
    {U'\u0915', U'\u0939', QStringLiteral("\u093E\u093F\u094D")}, // Devanagari, with vowel signs
    {U'\u0E01', U'\u0E2E', QStringLiteral("\u0E31\u0E34"), false}, // Thai, unspaced
    {U'\u4E00', U'\u9FFF', {}, false},                       // CJK ideographs, unspaced
    {U'\uAC00', U'\uD7A3', {}},                              // Hangul syllables
    {U'\U0001F300', U'\U0001F64F', QStringLiteral("\uFE0F\u200D")}, // emoji, beyond the BMP
};

// What a title or description may hold besides words.
const QString Specials[] = {
    QStringLiteral("\n"),         QStringLiteral("\r\n"),         QStringLiteral("\t"),
    QStringLiteral("<b>&amp;</b>"), QStringLiteral("\"quoted\""),  QStringLiteral("</script>"),
    QStringLiteral("\u2028"),     QStringLiteral("\\"),           QStringLiteral("  "),
    QString(QChar(0)),            QStringLiteral("%20"),          QStringLiteral("\u200F"),
};

} // namespace

// The folder is made absolute once, so a later change of the working directory does not move the
// photos.
GalleryGenerator::GalleryGenerator(quint64 seed, const QString &photoFolder)
    : m_random(seed), m_photoFolder(QFileInfo(photoFolder).absoluteFilePath())
{
}

int GalleryGenerator::imageCount(int largest)
{
    const int roll = int(next(100));
    // Of 100 rolls, 55 give 0 to 11 images, 35 give 0 to 399 and 10 give 0 to `largest`. The
    // smaller bound wins: with `largest` 50, a roll of 60 draws from 0 to 50.
    const int bound = roll < 55 ? 12 : roll < 90 ? 400 : largest + 1;
    return int(next(quint64(std::min(bound, largest + 1))));
}

QString GalleryGenerator::text()
{
    const int roll = int(next(100));
    if (roll < 15)
        return QString();
    // Empty but not null. sameText() below tells the two apart, so both are drawn.
    if (roll < 20)
        return QString(QLatin1String(""));
    // The length counts QChars: rolls 20 to 64 give 1 to 40, 65 to 84 give 40 to 399, 85 to 96
    // give 400 to 2999, and 97 to 99 give 3000 to 19999. The loop finishes its last word, so a
    // text can end somewhat longer than this.
    const int length = roll < 65 ? 1 + int(next(40)) : roll < 85 ? 40 + int(next(360))
                       : roll < 97 ? 400 + int(next(2600)) : 3000 + int(next(17000));
    const Script *script = &Scripts[next(std::size(Scripts))];
    const bool mixed = chance(20);
    QString text;
    text.reserve(length + 16);
    while (text.size() < length) {
        // A mixed text changes script between words, never inside one; other texts keep the first
        // pick throughout.
        if (mixed)
            script = &Scripts[next(std::size(Scripts))];
        if (chance(8)) {
            text += Specials[next(std::size(Specials))];
            continue;
        }
        const int letters = 1 + int(next(9));
        for (int k = 0; k < letters; ++k) {
            const char32_t letter = char32_t(script->first + next(quint64(script->last - script->first + 1)));
            // A letter beyond the BMP becomes a surrogate pair and so adds 2 to the size that the
            // loop measures.
            text += QString::fromUcs4(&letter, 1);
            if (!script->marks.isEmpty() && chance(15))
                text += script->marks.at(qsizetype(next(quint64(script->marks.size()))));
        }
        if (script->spaced)
            text += QLatin1Char(' ');
    }
    return text;
}

QString GalleryGenerator::link()
{
    const int roll = int(next(100));
    if (roll < 40)
        return QString();
    if (roll < 45)
        return QString(QLatin1String(""));
    static const QString forms[] = {
        QStringLiteral("https://example.org/gallery/%1?photo=%2&size=large#top"),
        QStringLiteral("http://example.com/%1/%2.html"),
        QStringLiteral("mailto:someone@example.org?subject=%1 %2"),
        QStringLiteral("page %1.html#%2"),
        QStringLiteral("https://例え.jp/%1/%2"),
    };
    QString words = text().left(30);
    if (!words.isEmpty() && words.back().isHighSurrogate())
        words.chop(1); // whole characters only: half of one is no text
    // arg() with two strings fills both places in one pass, so a percent sign that text() put into
    // the words is not taken for a place.
    return forms[next(std::size(forms))].arg(words, QString::number(next(100000)));
}

VTFraming GalleryGenerator::framing()
{
    VTFraming framing;
    // Zooms are stored in single precision: the values a gallery can hold are floats.
    static const float zooms[] = {1.0f, 0.5f, 2.0f, 1.25f, 4.75f};
    // Half the zooms are round values. The others run from 0.05 in steps of 0.000005 to just under
    // 5.05, and are narrowed to float before they are kept.
    framing.zoom = chance(50) ? zooms[next(std::size(zooms))] : float(0.05 + next(1'000'000) * 5e-6);
    // Gives zero, a whole number from -400 to 400, a quarter step from -200 to 200, or any double
    // from -400 up to 400. The draws are cast to int before the subtraction, since unsigned values
    // would wrap below zero.
    const auto coordinate = [this]() -> double {
        switch (next(4)) {
        case 0:
            return 0;
        case 1:
            return double(int(next(801)) - 400);
        case 2:
            return (int(next(1601)) - 800) / 4.0;
        default:
            return std::uniform_real_distribution<double>(-400, 400)(m_random);
        }
    };
    if (chance(70))
        framing.offset = QPointF(coordinate(), coordinate());
    // Quarter turns: 0, 90, 180 or 270 degrees.
    framing.rotation = qint64(next(4)) * 90;
    if (chance(50)) {
        const auto side = [this] { return std::uniform_real_distribution<double>(1, 400)(m_random); };
        framing.crop = QSizeF(side(), side());
    }
    return framing;
}

// photo-N.jpg (and now and then a name with spaces and other scripts) in the photo folder, a hard
// link to one of the originals; or, for one photo in ten, a path in a folder that is never made.
QString GalleryGenerator::photoPath(int index)
{
    // Indexes 3, 10, 17 and so on get the name with spaces and other scripts.
    const QString name = index % 7 == 3 ? QStringLiteral("Fotó %1 写真.jpg").arg(index)
                                        : QStringLiteral("photo-%1.jpg").arg(index);
    // Drawn before the disk is looked at, so the number of draws does not depend on files an
    // earlier run left in the folder.
    if (chance(10))
        return m_photoFolder + QStringLiteral(" (gone)/") + name;
    if (m_originals.isEmpty()) {
        QDir().mkpath(m_photoFolder + QStringLiteral("/originals"));
        for (const QSize size : {QSize(64, 48), QSize(48, 64), QSize(120, 90), QSize(33, 33)}) {
            const QString original = m_photoFolder + QStringLiteral("/originals/%1x%2.jpg").arg(size.width()).arg(size.height());
            if (!QFile::exists(original)) {
                QImage image(size, QImage::Format_RGB32);
                image.fill(QColor::fromHsv((size.width() * 7) % 360, 120, 200));
                image.save(original, "JPEG");
            }
            m_originals << original;
        }
    }
    const QString path = m_photoFolder + QLatin1Char('/') + name;
    if (!QFile::exists(path)) {
        // The originals are taken in rotation: index 5 gives 5 % 4 = 1, the 48 by 64 picture.
        const QString &original = m_originals.at(index % m_originals.size());
        // Hard links fail on file systems without them, or once a file has reached its link limit;
        // a copy then takes the link's place.
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(original, path);
    }
    return path;
}

std::shared_ptr<VTDocumentData> GalleryGenerator::gallery(int count, const QString &themeId,
                                                          const VTThemeCatalog *catalog, VTError *error)
{
    if (!QDir().mkpath(m_photoFolder)) {
        VTError::assign(error, VTError::withDescription(VTCocoaErrorDomain, VTFileWriteUnknownError,
                                                        QStringLiteral("%1 could not be made.").arg(m_photoFolder)));
        return nullptr;
    }
    VTImageCollection::Images images;
    images.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each draw gets its own statement because C++ leaves the evaluation order of a call's
        // arguments open; this fixes which draw becomes the title and which the description.
        const QString path = photoPath(i);
        const QString title = text();
        const QString description = text();
        const QString linkURL = link();
        const VTFraming thumb = framing();
        // About three images in ten use one framing for both sizes; the others draw a second one.
        const VTFraming large = chance(30) ? thumb : framing();
        images << VTImage::createWithFilePath(path, title, description, linkURL, thumb, large);
    }
    auto collection = VTImageCollection::create();
    collection->insertImages(images, VTIndexSet::range(0, images.size()), false);

    VTDocumentData::Settings settings;
    settings.imagePassthrough = chance(50);
    settings.removeGeolocation = chance(50);
    static const QString ids[] = {QString(), QStringLiteral("gallery"), QStringLiteral("my_photos_2024"),
                                  QStringLiteral("Trip3")};
    settings.htmlOutputId = ids[next(std::size(ids))];
    settings.openLinksInNewWindow = chance(50);
    // From 0.5 to 2.0 in steps of 0.05: a draw of 10 gives 1.0.
    settings.thumbOutputScale = 0.5f + float(next(31)) * 0.05f;
    // Draws 101 to 105. The cast checks nothing, so this line has to follow the enum if its values
    // change.
    settings.imageOptimiseForOption = VTImageOptimiseForOption(101 + next(5));
    return VTDocumentData::create(collection, themeId, nullptr, settings, error, catalog);
}

QString firstDifference(const VTDocumentData &read, const VTDocumentData &written)
{
    // QDebug puts strings in quotes and escapes what cannot be printed, so a stray control
    // character can be seen in the message.
    const auto differ = [](const QString &what, const auto &got, const auto &wanted) {
        QString text;
        QDebug(&text) << what << "read" << got << "written" << wanted;
        return text;
    };
    if (read.themeId() != written.themeId())
        return differ(QStringLiteral("theme"), read.themeId(), written.themeId());
    if (read.imagePassthrough() != written.imagePassthrough() || read.removeGeolocation() != written.removeGeolocation()
        || read.htmlOutputId() != written.htmlOutputId() || read.openLinksInNewWindow() != written.openLinksInNewWindow()
        || read.thumbOutputScale() != written.thumbOutputScale()
        || read.imageOptimiseForOption() != written.imageOptimiseForOption())
        return QStringLiteral("the document's settings");
    const auto &a = read.imageCollection()->images();
    const auto &b = written.imageCollection()->images();
    // The loop below uses the indexes of `a` on `b` too, so the counts must match before it
    // starts.
    if (a.size() != b.size())
        return differ(QStringLiteral("image count"), a.size(), b.size());
    // For QString, == holds between a null and an empty string, so isNull() is compared as well.
    const auto sameText = [](const QString &x, const QString &y) { return x == y && x.isNull() == y.isNull(); };
    const auto sameFraming = [](const VTImage &x, const VTImage &y, bool thumb) {
        // Zooms are compared as floats, the precision they are stored in; a double that lost
        // digits on the way to the file is no difference.
        return thumb ? float(x.thumbZoom()) == float(y.thumbZoom()) && x.thumbOffset() == y.thumbOffset()
                           && x.thumbRotation() == y.thumbRotation() && x.thumbCrop() == y.thumbCrop()
                     : float(x.largeZoom()) == float(y.largeZoom()) && x.largeOffset() == y.largeOffset()
                           && x.largeRotation() == y.largeRotation() && x.largeCrop() == y.largeCrop();
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const VTImage &x = *a[i];
        const VTImage &y = *b[i];
        const QString at = QStringLiteral("image %1: ").arg(i);
        if (!sameText(x.title(), y.title()))
            return differ(at + QStringLiteral("title"), x.title(), y.title());
        if (!sameText(x.imageDescription(), y.imageDescription()))
            return differ(at + QStringLiteral("description"), x.imageDescription(), y.imageDescription());
        if (!sameText(x.linkURL(), y.linkURL()))
            return differ(at + QStringLiteral("link"), x.linkURL(), y.linkURL());
        if (x.filePath() != y.filePath())
            return differ(at + QStringLiteral("file path"), x.filePath(), y.filePath());
        if (a[i]->fileURL() != b[i]->fileURL())
            return differ(at + QStringLiteral("file"), a[i]->fileURL(), b[i]->fileURL());
        if (!sameFraming(x, y, true))
            return at + QStringLiteral("thumbnail framing");
        if (!sameFraming(x, y, false))
            return at + QStringLiteral("large-image framing");
    }
    return QString();
}

} // namespace VTTest
