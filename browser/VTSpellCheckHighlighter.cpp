/*
 * Asks the spell checker for the misspelt ranges of one line and turns them into underline
 * formats, which the highlighter then applies to the block Qt hands it. The static method needs no
 * document, so a field without one can draw the same underlines.
 */
#include "browser/VTSpellCheckHighlighter.h"

#include "browser/VTContinuousSpellChecking.h"
#include "platform/VTSpellChecker.h"

#include <QTextCharFormat>

namespace {
QTextCharFormat misspeltWordFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xE0, 0x1B, 0x24));
    return format;
}
} // namespace

VTSpellCheckHighlighter::VTSpellCheckHighlighter(QTextDocument *document) : QSyntaxHighlighter(document)
{
}

QList<QTextLayout::FormatRange> VTSpellCheckHighlighter::misspeltWordFormats(const QString &text)
{
    QList<QTextLayout::FormatRange> formats;
    if (!VTContinuousSpellChecking::shared().isEnabled())
        return formats;
    // Built on the first call that finds checking enabled, then shared by later calls.
    static const QTextCharFormat format = misspeltWordFormat();
    for (const VTSpellChecker::WordRange &word : VTSpellChecker::sharedSpellChecker().misspelledWords(text))
        formats.append({int(word.start), int(word.length), format});
    return formats;
}

void VTSpellCheckHighlighter::highlightBlock(const QString &text)
{
    for (const QTextLayout::FormatRange &range : misspeltWordFormats(text))
        setFormat(range.start, range.length, range.format);
}
