#include "model/VTFileNamer.h"

#include "model/VTFileUtilities.h"

#include <algorithm>

VTFileNamer::VTFileNamer(VTFileNameRules rules, Spelling spelling, Qt::CaseSensitivity caseSensitivity)
    : m_rules(rules), m_spelling(spelling), m_caseSensitivity(caseSensitivity)
{
}

namespace {

// Numbers up to 18 digits: far more names than any folder holds.
constexpr int MaximumDigits = 18;

qint64 powerOfTen(int exponent)
{
    qint64 power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

} // namespace

QString VTFileNamer::splitExtension(const QString &name, QString *extension)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1) {
        extension->clear();
        return name;
    }
    *extension = name.mid(dot + 1);
    return name.left(dot);
}

QString VTFileNamer::key(const QString &name) const
{
    return m_caseSensitivity == Qt::CaseSensitive ? name : name.toCaseFolded();
}

QString VTFileNamer::fittedName(const QString &stem, const QString &tail, const QString &dotExtension) const
{
    const QString ending = tail + dotExtension;
    QString name = m_rules.fitted(stem, ending);
    // An extension so long that no character of the stem is left: the extension goes the way of
    // the stem, and the number, which keeps the name apart from the others, stays.
    if (name.size() == ending.size() && !stem.isEmpty() && !dotExtension.isEmpty())
        name = m_rules.fitted(stem + dotExtension, tail);
    // Cleaning changes characters one for one, so the name still fits; a cut that left a dot or
    // a space at the end is cleaned too.
    return m_spelling == Spelling::Portable ? QLSPortableFileName(name) : name;
}

QString VTFileNamer::take(const QString &stem, const QString &suffix, const QString &extension,
                          const QString &separator)
{
    const QString dotExtension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    QString name = fittedName(stem, suffix, dotExtension);
    // Numbers of one length leave the stem the same room, so every name they give follows one
    // pattern ("<cut stem>_###.jpg"). Names that meet once cut (a camera's series whose own
    // numbers are cut off) share their patterns, and so does every photo of the series: each
    // pattern remembers the last number tried, which was taken, so no number is tried twice and
    // naming a series of thousands stays linear.
    for (int digits = 1; m_taken.contains(key(name)) && digits <= MaximumDigits; ++digits) {
        const qint64 lowest = digits == 1 ? 1 : powerOfTen(digits - 1);
        const qint64 highest = powerOfTen(digits) - 1;
        const QString pattern = fittedName(stem, suffix + separator + QString(digits, QLatin1Char('#')), dotExtension);
        qint64 &lastNumber = m_lastNumbers[key(pattern)];
        for (qint64 k = std::max(lastNumber + 1, lowest); k <= highest; ++k) {
            lastNumber = k;
            name = fittedName(stem, suffix + separator + QString::number(k), dotExtension);
            if (!m_taken.contains(key(name)))
                break;
        }
    }
    m_taken.insert(key(name));
    return name;
}

QString VTFileNamer::takeFileName(const QString &fileName)
{
    QString extension;
    const QString stem = splitExtension(fileName, &extension);
    return take(stem, QString(), extension, QStringLiteral("_"));
}

void VTFileNamer::reserve(const QString &name)
{
    m_taken.insert(key(name));
}
