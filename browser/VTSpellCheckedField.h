#pragma once

#include <QObject>
#include <QPointer>

class QContextMenuEvent;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTextDocument;
class QTextEdit;
class QWidget;

// Spelling for one text field, a line or a multi-line one: while spelling is checked as the user
// types (VTContinuousSpellChecking), its misspelt words are underlined as they are typed, and a
// right-click on one offers the spell checker's guesses and "Add to Dictionary" above the field's
// usual menu. Switching the setting, or a word added from any field, redraws every field.
//
// Lives as a child of its field. A multi-line field is underlined by a VTSpellCheckHighlighter on
// its document; a line field has no document, so the same underlines are given to its text
// layout the way an input method gives its own formats.
class VTSpellCheckedField : public QObject
{
    Q_OBJECT

public:
    static VTSpellCheckedField *attach(QLineEdit *field);
    static VTSpellCheckedField *attach(QPlainTextEdit *field);
    static VTSpellCheckedField *attach(QTextEdit *field);

    // How many guesses the menu offers at most.
    static constexpr int MaximumGuesses = 8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Word {
        int start = -1; // in the field's whole text
        int length = 0;
        QString text;
    };

    VTSpellCheckedField(QWidget *field, QTextDocument *document);
    void refresh();
    void underlineLineField();
    // The misspelt word under a point of the field, if any.
    Word misspeltWordAt(const QPoint &point) const;
    QString textOfField() const;
    bool isReadOnly() const;
    void showContextMenu(QContextMenuEvent *event);
    void addSpellingItems(QMenu *menu, const Word &word);
    void replaceWord(const Word &word, const QString &replacement);

    QPointer<QWidget> m_field;
    QPointer<QLineEdit> m_lineField;
    QPointer<QTextDocument> m_document;
};
