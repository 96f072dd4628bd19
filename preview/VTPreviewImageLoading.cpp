/*
 * Walks the HTML once, left to right, and renames the src attribute of img tags whose address
 * VTURLProtocol recognises, copying everything between them unchanged.
 */
#include "preview/VTPreviewImageLoading.h"

#include "themehost/preview/VTURLProtocol.h"

#include <QRegularExpression>
#include <QUrl>

QString VTPreviewImageLoading::withImagesWaitingForView(const QString &html)
{
    // Script, style and comment text first, so that an img inside one is passed over; our markup
    // writes every attribute value in double quotes.
    static const QRegularExpression pieces(
        QStringLiteral(R"re((<script\b.*?</script\s*>|<style\b.*?</style\s*>|<!--.*?-->)|<img\b[^>]*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The white space in front keeps data-src from matching, and the equals sign keeps srcset out.
    static const QRegularExpression source(QStringLiteral(R"re((\s)src\s*=\s*"([^"]*)")re"),
                                           QRegularExpression::CaseInsensitiveOption);

    QString result;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = pieces.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch piece = it.next();
        if (piece.capturedLength(1) > 0)
            continue;
        QString tag = piece.captured(0);
        const QRegularExpressionMatch src = source.match(tag);
        const QString value = src.captured(2);
        // Entities are decoded only in the copy being tested; the tag gets its value back as
        // written.
        if (!src.hasMatch()
            || !VTURLProtocol::isVistrelResourceRequestURL(QUrl(QString(value).replace(QLatin1String("&amp;"), QLatin1String("&")))))
            continue;
        if (result.isEmpty())
            result.reserve(html.size() + html.size() / 16);
        // Takes in the pieces passed over since the last rewritten tag, because those leave
        // `copied` where it was.
        result += QStringView(html).mid(copied, piece.capturedStart() - copied);
        tag.replace(src.capturedStart(), src.capturedLength(), src.captured(1) + QLatin1String("data-vt-src=\"") + value + u'"');
        result += tag;
        copied = piece.capturedEnd();
    }
    // A rewritten tag ends past position 0, so 0 here means that none was changed.
    if (copied == 0)
        return html;
    result += QStringView(html).mid(copied);
    return result;
}
