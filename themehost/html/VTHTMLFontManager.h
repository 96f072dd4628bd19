#pragma once

#include "themehost/html/VTHTMLFont.h"

#include <QList>
#include <QString>

// The fonts themes offer, read once from the application's font list resource "VTFontList.txt"
// and kept, sorted by name without regard to case, for the life of the process. Not changed
// after reading, so it is safe to read from any thread.
//
// The list is plain text, one value a line, each line trimmed of spaces and tabs:
//
//   Open Sans                  the font's name
//   Open Sans,sans-serif       its CSS families, separated by commas, written as CSS wants them
//   400,700                    for a web font only: its weights
//                              one line after the weights, skipped (the blank separator)
//   Arial                      a font every browser has: name,
//   Arial,sans-serif           families,
//                              and a blank line
//
// Blank lines where a name is expected are passed over; a record cut off at the end of the
// text is completed with what it has; records without a name or families are dropped.
class VTHTMLFontManager
{
public:
    // The manager for the process, made on first use from the main bundle's font list.
    static const VTHTMLFontManager &sharedFontManager();

    // Reads the list at `fontListPath`; when it cannot be read the manager has no fonts and every
    // lookup answers nothing.
    explicit VTHTMLFontManager(const QString &fontListPath);

    const QList<VTHTMLFont::Ptr> &fonts() const { return m_fonts; }
    // The first font by name; null when there are none.
    VTHTMLFont::Ptr defaultFont() const;

    // The first font with exactly that name, or null.
    VTHTMLFont::Ptr fontWithName(const QString &name) const;
    // Null when there is no such font.
    QString cssFontFamilyWithName(const QString &name) const;
    // Null when there is no such font or it is not a web font.
    QString stylesheetPathForFontWithName(const QString &name) const;

    // The font of one record: a web font when `weights` holds a weight above 0, else a plain
    // font; null without a name or families.
    static VTHTMLFont::Ptr fontWithName(const QString &name, const QString &families, const QString &weights);
    // Every font the list text describes, sorted by name ignoring case.
    static QList<VTHTMLFont::Ptr> fontsFromText(const QString &text);
    // The text of the list file, UTF-8 unless a byte-order mark says otherwise; null when the
    // file cannot be read.
    static QString readFontListText(const QString &path);

private:
    QList<VTHTMLFont::Ptr> m_fonts;
};
