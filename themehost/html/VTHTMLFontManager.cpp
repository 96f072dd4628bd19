/*
 * Loads the list of offered fonts from a text file and answers lookups by name. The constructor
 * reads and decodes the file, then a line-by-line parser gathers records of name, families and
 * optional weights. Each record goes to the static fontWithName(), which makes a plain font, a
 * Google font when there are usable weights, or nothing. The result is sorted by name once, and
 * the lookups walk that list, giving null for an unknown name.
 */
#include "themehost/html/VTHTMLFontManager.h"

#include "platform/VTBundle.h"
#include "themehost/html/VTHTMLGoogleFont.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace {

QString trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // The second loop stops at begin, so text made only of blanks ends as an empty slice.
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// The leading integer of the text, as a number parser reads it: optional sign, then digits;
// 0 when there are none.
qint64 leadingInteger(const QString &text)
{
    // "700italic" gives 700, and "bold" gives 0.
    static const QRegularExpression leading(QStringLiteral("^[+-]?[0-9]+"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured().toLongLong(&ok);
    // A number too large for 64 bits also becomes 0, which the caller drops like any weight that
    // is not positive.
    return ok ? value : 0;
}

// The lines gathered so far for one font. An unset field is handed on as a null string: without
// families there is no font, without weights a plain one.
struct Record
{
    QString name;
    std::optional<QString> families;
    std::optional<QString> weights;
};

} // namespace

const VTHTMLFontManager &VTHTMLFontManager::sharedFontManager()
{
    // Built on first use and kept, so later changes to the file are not seen while the program
    // runs.
    static const VTHTMLFontManager manager(VTBundle::mainBundle()->pathForResource(QStringLiteral("VTFontList"),
                                                                                   QStringLiteral("txt")));
    return manager;
}

VTHTMLFontManager::VTHTMLFontManager(const QString &fontListPath)
{
    const QString text = readFontListText(fontListPath);
    // Null means the file could not be read, while an empty text means it was read and lists
    // nothing; only the first deserves a warning.
    if (text.isNull()) {
        qWarning("The font list %s could not be read; no fonts are offered.", qPrintable(fontListPath));
        return;
    }
    m_fonts = fontsFromText(text);
}

VTHTMLFont::Ptr VTHTMLFontManager::defaultFont() const
{
    // The list is sorted, so this is the first font by name, not the first in the file.
    return m_fonts.isEmpty() ? nullptr : m_fonts.first();
}

VTHTMLFont::Ptr VTHTMLFontManager::fontWithName(const QString &name) const
{
    for (const VTHTMLFont::Ptr &font : m_fonts) {
        // The match is exact, including case, although the sorting ignores case. Of two fonts with
        // the same name, the one earlier in the file is found.
        if (font->name() == name)
            return font;
    }
    return nullptr;
}

QString VTHTMLFontManager::cssFontFamilyWithName(const QString &name) const
{
    const VTHTMLFont::Ptr font = fontWithName(name);
    return font ? font->cssFontFamily() : QString();
}

QString VTHTMLFontManager::stylesheetPathForFontWithName(const QString &name) const
{
    const VTHTMLFont::Ptr font = fontWithName(name);
    // Null stands both for an unknown font and for one that needs no style sheet.
    return font ? font->stylesheetPath() : QString();
}

// Unlike the lookup of the same name, this builds a font from the texts of one record. Families
// "Arial, serif" with weights "400,bold,-1" give two families and the single weight 400.
VTHTMLFont::Ptr VTHTMLFontManager::fontWithName(const QString &name, const QString &families,
                                                const QString &weights)
{
    if (name.isEmpty() || families.isEmpty())
        return nullptr;

    QStringList fonts;
    for (const QString &part : families.split(QLatin1Char(','))) {
        // An empty family ("Arial,,serif") would make the whole declaration invalid CSS.
        const QString family = trimmedOfSpacesAndTabs(part);
        if (!family.isEmpty())
            fonts << family;
    }
    if (fonts.isEmpty())
        return nullptr;

    QList<qint64> kept;
    if (!weights.isNull()) {
        for (const QString &part : weights.split(QLatin1Char(','))) {
            const qint64 weight = leadingInteger(trimmedOfSpacesAndTabs(part));
            if (weight > 0)
                kept << weight;
        }
    }
    // If no weight survives the filter, the font falls back to a plain one instead of being
    // dropped.
    if (!kept.isEmpty())
        return std::make_shared<VTHTMLGoogleFont>(name, fonts, kept);
    return std::make_shared<VTHTMLFont>(name, fonts);
}

QList<VTHTMLFont::Ptr> VTHTMLFontManager::fontsFromText(const QString &text)
{
    // The state tells what the next line means. A record of two lines ends at a blank line; after
    // a weights line, the following line is consumed as the separator whatever it holds.
    enum class Expecting { Name, Families, WeightsOrEnd, Separator };

    QList<VTHTMLFont::Ptr> fonts;
    Record record;
    Expecting expecting = Expecting::Name;
    auto complete = [&] {
        if (auto font = fontWithName(record.name, record.families.value_or(QString()),
                                     record.weights.value_or(QString())))
            fonts << font;
        record = Record();
        expecting = Expecting::Name;
    };

    // Any line ending counts: a list saved with CRLF reads like one saved with LF.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // The pattern tries "\r\n" first, so CRLF is one break. Counted as two, it would put a blank
    // line after every line and end records too early.
    for (const QString &rawLine : text.split(lineBreak)) {
        const QString line = trimmedOfSpacesAndTabs(rawLine);
        switch (expecting) {
        case Expecting::Name:
            // A stray blank line between records must not shift the records after it.
            if (!line.isEmpty()) {
                record.name = line;
                expecting = Expecting::Families;
            }
            break;
        case Expecting::Families:
            record.families = line;
            expecting = Expecting::WeightsOrEnd;
            break;
        case Expecting::WeightsOrEnd:
            if (line.isEmpty()) {
                complete();
            } else {
                record.weights = line;
                expecting = Expecting::Separator;
            }
            break;
        case Expecting::Separator:
            complete();
            break;
        }
    }
    // The last record may lack a blank line after it; without this step its font would be lost.
    if (expecting != Expecting::Name)
        complete();

    // A stable sort keeps fonts whose names differ at most in case in file order.
    std::stable_sort(fonts.begin(), fonts.end(), [](const VTHTMLFont::Ptr &a, const VTHTMLFont::Ptr &b) {
        return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
    });
    return fonts;
}

QString VTHTMLFontManager::readFontListText(const QString &path)
{
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray data = file.readAll();

    // A byte order mark decides the encoding, and UTF-8 is assumed without one. The stateless flag
    // makes a sequence cut off at the end of the data count as an error, so the check below sees
    // it.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        // Not UTF-8 after all: an older list saved in a single-byte encoding.
        text = QString::fromLatin1(data);
    }
    // A mark left in the text would become part of the first font's name, and looking up that name
    // would fail.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // An empty file is read, it just lists no fonts.
    return text.isNull() ? QStringLiteral("") : text;
}
