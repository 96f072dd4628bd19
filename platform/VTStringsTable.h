#pragma once

// One string table of a bundle: the `"key" = "value";` text format of a .strings file.
//
//   /* block comment */  // line comment
//   "document.exportTitle" = "Export";
//   "quote.and.newline" = "Say \"hi\"\nthen \U00E9";
//   plainKey = plainValue;       unquoted words of letters, digits and _$+/:.-
//   "key.only";                  the key is its own value
//
// Escapes inside quotes: \" \' \\ \a \b \f \n \r \t \v, \U or \u with one to four hex digits
// (a UTF-16 unit; a surrogate pair is two escapes), and \ooo octal; any other escaped character
// stands for itself. Encodings: UTF-8 (with or without a byte-order mark) and UTF-16 with its
// byte-order mark. A later entry for a key replaces an earlier one.
//
// A damaged file gives no entries at all, so that every lookup falls back to its default rather
// than to a half-read table.

#include "platform/VTError.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class VTStringsTable
{
public:
    VTStringsTable() = default;

    // An empty table and a filled error when the text is damaged; the error names the line.
    static VTStringsTable fromText(const QString &text, VTError *error = nullptr);
    static VTStringsTable fromData(const QByteArray &bytes, VTError *error = nullptr);
    // The error names the file.
    static VTStringsTable fromFile(const QString &path, VTError *error = nullptr);

    bool contains(const QString &key) const { return m_strings.contains(key); }
    // A null string when the key is not in the table.
    QString value(const QString &key) const { return m_strings.value(key); }
    qsizetype count() const { return m_strings.size(); }
    bool isEmpty() const { return m_strings.isEmpty(); }

private:
    QHash<QString, QString> m_strings;
};
