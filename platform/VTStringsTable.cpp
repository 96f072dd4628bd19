/*
 * Reads a string table through three entry points that feed each other: fromFile() passes bytes to
 * fromData(), which decodes them for fromText(), which runs a one-pass recursive-descent parser.
 * The parser's methods share one cursor, m_pos, and leave it on the next unread character. A
 * failing step records message and line through fail() and returns false, which its callers pass
 * straight up. On success the caller's error object is not written to, so an old error in it
 * stays.
 */
#include "platform/VTStringsTable.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// Parses the text of a table. Each error names the line it was found on.
class StringsParser
{
public:
    explicit StringsParser(const QString &text) : m_text(text) {}

    // Expects entries until only space and comments remain, so empty text is a valid, empty table.
    // Entries read before a failure stay in `out`; the caller has to discard them.
    bool parse(QHash<QString, QString> &out)
    {
        for (;;) {
            if (!skipSpaceAndComments())
                return false;
            if (atEnd())
                return true;
            QString key;
            QString value;
            if (!readString(key, "a key"))
                return false;
            if (!skipSpaceAndComments())
                return false;
            if (peek() == u'=') {
                ++m_pos;
                if (!skipSpaceAndComments() || !readString(value, "a value") || !skipSpaceAndComments())
                    return false;
            } else {
                value = key;
            }
            // The last entry needs its semicolon too: at the end peek() gives a null character,
            // which fails this test. The line reported is where the next token stands, which may
            // be below the entry.
            if (peek() != u';')
                return fail(QStringLiteral("expected \u201C;\u201D after the entry for \u201C%1\u201D").arg(key));
            ++m_pos;
            out.insert(key, value);
        }
    }

    QString failure() const { return m_failure; }
    int failureLine() const { return m_failureLine; }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The null character returned past the end matches no token, digit or word character, so
    // callers can look ahead without a bounds check.
    QChar peek(qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar();
    }

    // Returns false in every case so that callers can write `return fail(...)`. Lines count from
    // 1: with two newlines before the position, the line is 3.
    bool fail(const QString &message, qsizetype at = -1)
    {
        const qsizetype where = qMin(at < 0 ? m_pos : at, m_text.size());
        m_failureLine = 1 + int(QStringView(m_text).left(where).count(u'\n'));
        m_failure = message;
        return false;
    }

    bool skipSpaceAndComments()
    {
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype start = m_pos;
                const qsizetype end = m_text.indexOf(QStringLiteral("*/"), m_pos + 2);
                if (end < 0)
                    return fail(QStringLiteral("a comment is not closed"), start);
                m_pos = end + 2;
            } else if (c == u'/' && peek(1) == u'/') {
                const qsizetype end = m_text.indexOf(u'\n', m_pos);
                // A line comment may end with the text instead of a newline, unlike a block
                // comment, which must be closed.
                m_pos = end < 0 ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    // The limit of 128 keeps isLetterOrNumber() to ASCII, so a word such as `é` has to be quoted.
    static bool isWordCharacter(QChar c)
    {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'_' || c == u'$' || c == u'+'
            || c == u'/' || c == u':' || c == u'.' || c == u'-';
    }

    bool readString(QString &out, const char *what)
    {
        if (peek() == u'"')
            return readQuoted(out);
        const qsizetype start = m_pos;
        // A slash belongs to a word unless it opens a comment: `a/b` is one word, while `a//b`
        // gives `a` and then a comment.
        while (!atEnd() && isWordCharacter(peek()) && !(peek() == u'/' && (peek(1) == u'/' || peek(1) == u'*')))
            ++m_pos;
        if (m_pos == start) {
            if (atEnd())
                return fail(QStringLiteral("the file ends where %1 was expected").arg(QLatin1String(what)));
            return fail(QStringLiteral("unexpected \u201C%1\u201D where %2 was expected")
                            .arg(peek(), QLatin1String(what)));
        }
        out = m_text.mid(start, m_pos - start);
        return true;
    }

    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }

    bool readQuoted(QString &out)
    {
        // Kept so that an unclosed string is reported at its opening quote rather than at the end
        // of the text.
        const qsizetype start = m_pos;
        ++m_pos; // opening quote
        out.clear();
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"')
                return true;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case u'a': out.append(QChar(0x07)); break;
            case u'b': out.append(QChar(0x08)); break;
            case u'f': out.append(QChar(0x0C)); break;
            case u'n': out.append(u'\n'); break;
            case u'r': out.append(u'\r'); break;
            case u't': out.append(u'\t'); break;
            case u'v': out.append(QChar(0x0B)); break;
            case u'U':
            case u'u': {
                int value = 0;
                int digits = 0;
                while (digits < 4 && hexValue(peek()) >= 0) {
                    value = value * 16 + hexValue(peek());
                    ++m_pos;
                    ++digits;
                }
                if (digits == 0)
                    return fail(QStringLiteral("\\%1 is not followed by hexadecimal digits").arg(e), m_pos);
                out.append(QChar(char16_t(value)));
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    int value = e.unicode() - u'0';
                    // The first digit is already consumed, so at most two more follow: `\101` goes
                    // 1, 8, 65, which is `A`. The largest, `\777`, is 511 and still fits one unit.
                    for (int digits = 1; digits < 3 && peek() >= u'0' && peek() <= u'7'; ++digits)
                        value = value * 8 + (m_text.at(m_pos++).unicode() - u'0');
                    out.append(QChar(char16_t(value)));
                } else {
                    out.append(e);
                }
            }
        }
        return fail(QStringLiteral("a quoted string is not closed"), start);
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_failure;
    int m_failureLine = 0;
};

// Decodes by byte-order mark, else as UTF-8; false on bytes that are not valid text.
bool decode(const QByteArray &bytes, QString &text)
{
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringDecoder::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringDecoder::Utf16BE;
    // The decoder drops a leading byte-order mark itself.
    QStringDecoder decoder(encoding);
    // decode() converts only when its result is assigned to the string, so hasError() has to be
    // asked after this line. On failure `text` may hold partly decoded characters.
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

VTError damaged(const QString &reason)
{
    return VTError::withDescription(VTCocoaErrorDomain, VTFileReadCorruptFileError, reason);
}

} // namespace

VTStringsTable VTStringsTable::fromText(const QString &text, VTError *error)
{
    StringsParser parser(text);
    VTStringsTable table;
    if (!parser.parse(table.m_strings)) {
        VTError::assign(error, damaged(QStringLiteral("The string table is damaged at line %1: %2.")
                                           .arg(parser.failureLine())
                                           .arg(parser.failure())));
        // A fresh table is returned because `table` may already hold the entries that came before
        // the damage.
        return {};
    }
    return table;
}

VTStringsTable VTStringsTable::fromData(const QByteArray &bytes, VTError *error)
{
    QString text;
    if (!decode(bytes, text)) {
        VTError::assign(error, damaged(QStringLiteral("The string table is not UTF-8 or UTF-16 text.")));
        return {};
    }
    return fromText(text, error);
}

VTStringsTable VTStringsTable::fromFile(const QString &path, VTError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells a missing file from one that exists but cannot be opened, so callers can treat
        // absence separately by the code.
        VTError::assign(error, VTError(VTCocoaErrorDomain, file.exists() ? VTFileReadUnknownError : VTFileNoSuchFileError,
                                       {{VTError::LocalizedDescriptionKey,
                                         QStringLiteral("The string table \u201C%1\u201D could not be read: %2.")
                                             .arg(path, file.errorString())},
                                        {VTError::FilePathKey, path}}));
        return {};
    }
    // A local error reveals a failure even when the caller passed no error object, and lets the
    // message be rebuilt with the path.
    VTError parseError;
    VTStringsTable table = fromData(file.readAll(), &parseError);
    if (!parseError.isNull()) {
        // Keeps the code from the parsing stage and puts the path before its message. Filling both
        // places in one arg() call matters: with chained calls, a path containing `%2` would have
        // that part replaced by the message.
        VTError::assign(error, VTError(VTCocoaErrorDomain, parseError.code(),
                                       {{VTError::LocalizedDescriptionKey,
                                         QStringLiteral("\u201C%1\u201D: %2").arg(path, parseError.localizedDescription())},
                                        {VTError::FilePathKey, path}}));
    }
    // After a failure this is already the empty table that fromData() returned.
    return table;
}
