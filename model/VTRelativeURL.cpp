/*
 * Resolves a stored relative string to an absolute URL. A string with a scheme stands by itself: a
 * file URL is reduced to a cleaned local path, and another scheme is parsed by QUrl. Other strings
 * are unescaped and joined to the base's folder as plain paths, or resolved by QUrl when the base
 * is not local.
 */
#include "model/VTRelativeURL.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Percent-decodes what is a valid escape and keeps everything else as it stands.
QString decodeLeniently(const QString &text)
{
    // Works on UTF-8 bytes because one character may span several escapes: "%C3%A9" must become
    // two bytes before they read as "é".
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // In "100%.jpg" the "%" is followed by ".j", not two hex digits, so it is kept.
        if (utf8[i] == '%' && i + 2 < utf8.size() && isHexDigit(utf8[i + 1]) && isHexDigit(utf8[i + 2])) {
            bytes.append(char(QByteArray::fromHex(utf8.mid(i + 1, 2)).at(0)));
            i += 2;
        } else {
            bytes.append(utf8[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

bool hasScheme(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0 || !text.at(0).isLetter() || text.at(0).unicode() > 127)
        return false;
    // A slash before the colon ends the test, so "photos/a:b.jpg" is a path and has no scheme.
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

} // namespace

QUrl VTRelativeURL::absoluteURL() const
{
    if (relativeString.isEmpty())
        return {};
    if (hasScheme(relativeString)) {
        if (!relativeString.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            return QUrl(relativeString, QUrl::TolerantMode);
        QString rest = relativeString.mid(5);
        if (rest.startsWith(QLatin1String("//"))) {
            // Only local files: skip an empty or "localhost" authority.
            const qsizetype slash = rest.indexOf(QLatin1Char('/'), 2);
            rest = slash < 0 ? QStringLiteral("/") : rest.mid(slash);
        }
        return QUrl::fromLocalFile(QDir::cleanPath(decodeLeniently(rest)));
    }
    const QString path = decodeLeniently(relativeString);
    if (baseURL.isLocalFile() || baseURL.isEmpty()) {
        QString basePath = baseURL.toLocalFile();
        if (path.startsWith(QLatin1Char('/')) || basePath.isEmpty())
            basePath.clear();
        else if (!basePath.endsWith(QLatin1Char('/')))
            basePath = QFileInfo(basePath).path() + QLatin1Char('/'); // a base that names a file
        const QString joined = basePath + path;
        if (!joined.startsWith(QLatin1Char('/')))
            return {}; // nothing to resolve against
        // Cleaning folds the "..": "../photos/a.jpg" against "/data/gallery/" gives
        // "/data/photos/a.jpg".
        return QUrl::fromLocalFile(QDir::cleanPath(joined));
    }
    QUrl relative;
    // The path is already unescaped, so DecodedMode keeps a "#" or "?" in it as part of the path.
    relative.setPath(path, QUrl::DecodedMode);
    return baseURL.resolved(relative);
}
