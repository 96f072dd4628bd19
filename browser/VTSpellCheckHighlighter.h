#pragma once

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextLayout>

class QTextDocument;

// Underlines the misspelt words of a text document with the spell-check underline, while
// spelling is checked as the user types (VTContinuousSpellChecking), against the application's
// spell checker.
class VTSpellCheckHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit VTSpellCheckHighlighter(QTextDocument *document);

    // The underline ranges for one line of text; none while spelling is not checked.
    static QList<QTextLayout::FormatRange> misspeltWordFormats(const QString &text);

protected:
    void highlightBlock(const QString &text) override;
};
