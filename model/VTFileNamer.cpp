#include "model/VTFileNamer.h"

#include "model/VTFileUtilities.h"

VTFileNamer::VTFileNamer(VTFileNameRules rules, Spelling spelling, Qt::CaseSensitivity caseSensitivity)
    : m_rules(rules), m_spelling(spelling), m_caseSensitivity(caseSensitivity)
{
}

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
    // Among this many numbers one is free, unless the disk's limit leaves no room even for the
    // number: then the name is handed out anyway and its write says what is wrong.
    const qsizetype tries = m_taken.size() + 1;
    for (qsizetype k = 1; m_taken.contains(key(name)) && k <= tries; ++k)
        name = fittedName(stem, suffix + separator + QString::number(k), dotExtension);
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
