/*
 * Adds spelling underlines and a spelling menu to an existing field by watching its events from
 * outside, without subclassing it. Multi-line fields get a highlighter on their document, while a
 * line field is underlined again after each text change by a made-up input method event. A context
 * menu event passes from the filter to a search for the word under the pointer, then to the menu
 * items, whose actions run later and so check the text again before replacing it. Word positions
 * count from the start of the whole text throughout.
 */
#include "browser/VTSpellCheckedField.h"

#include "browser/VTContinuousSpellChecking.h"
#include "browser/VTSpellCheckHighlighter.h"
#include "platform/VTLocalizedString.h"
#include "platform/VTSpellChecker.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

// The multi-line fields answer the same questions without a common base class.
template<typename TextField>
QTextCursor cursorAt(QWidget *field, const QPoint &viewportPoint)
{
    // The cast is unchecked, so the caller must already have established that the field is a
    // TextField.
    return static_cast<TextField *>(field)->cursorForPosition(viewportPoint);
}

template<typename TextField>
QMenu *standardMenu(QWidget *field, const QPoint &viewportPoint)
{
    return static_cast<TextField *>(field)->createStandardContextMenu(viewportPoint);
}

} // namespace

// The field is the parent, so this object is deleted with it. Exactly one of m_lineField and
// m_document is set by the attach methods, and the other methods choose their path by that.
VTSpellCheckedField::VTSpellCheckedField(QWidget *field, QTextDocument *document)
    : QObject(field), m_field(field), m_lineField(qobject_cast<QLineEdit *>(field)), m_document(document)
{
    setObjectName(QStringLiteral("spellCheckedField"));
    // The highlighter becomes a child of the document, which owns it; refresh() finds it again
    // there by its type.
    if (document)
        new VTSpellCheckHighlighter(document);
    else if (m_lineField)
        connect(m_lineField, &QLineEdit::textChanged, this, &VTSpellCheckedField::underlineLineField);
    connect(&VTContinuousSpellChecking::shared(), &VTContinuousSpellChecking::enabledChanged, this,
            &VTSpellCheckedField::refresh);
    connect(&VTSpellChecker::sharedSpellChecker(), &VTSpellChecker::learnedWordsChanged, this,
            &VTSpellCheckedField::refresh);
}

VTSpellCheckedField *VTSpellCheckedField::attach(QLineEdit *field)
{
    auto *spelling = new VTSpellCheckedField(field, nullptr);
    field->installEventFilter(spelling);
    // Text that was in the field before the connection was made sends no textChanged, so it is
    // underlined here once.
    spelling->underlineLineField();
    return spelling;
}

VTSpellCheckedField *VTSpellCheckedField::attach(QPlainTextEdit *field)
{
    auto *spelling = new VTSpellCheckedField(field, field->document());
    // In a scrolling text field the mouse's context menu events arrive at the viewport, not at the
    // field itself. Their positions are then viewport coordinates, as cursorForPosition expects.
    field->viewport()->installEventFilter(spelling);
    return spelling;
}

VTSpellCheckedField *VTSpellCheckedField::attach(QTextEdit *field)
{
    auto *spelling = new VTSpellCheckedField(field, field->document());
    field->viewport()->installEventFilter(spelling);
    return spelling;
}

// Runs when the setting is switched or a word is learned. Neither changes the text, so nothing
// else would prompt a new check.
void VTSpellCheckedField::refresh()
{
    if (m_lineField) {
        underlineLineField();
        return;
    }
    if (m_document) {
        if (auto *highlighter = m_document->findChild<VTSpellCheckHighlighter *>())
            highlighter->rehighlight();
    }
}

void VTSpellCheckedField::underlineLineField()
{
    // A line field lays its text out with the formats an input method gives, placed relative to
    // the cursor; an event without text changes nothing else.
    if (!m_lineField)
        return;
    // Attribute positions count from the cursor: with the cursor at 10, a word at 4 with length 3
    // is sent as start -6, length 3. With checking off the list is empty, and the event carries no
    // underlines to replace the earlier ones.
    const int cursor = m_lineField->cursorPosition();
    QList<QInputMethodEvent::Attribute> attributes;
    for (const QTextLayout::FormatRange &range : VTSpellCheckHighlighter::misspeltWordFormats(m_lineField->text()))
        attributes.append({QInputMethodEvent::TextFormat, range.start - cursor, range.length, range.format});
    QInputMethodEvent event(QString(), attributes);
    // A read-only field ignores input method events; its underlines follow the setting all the same.
    const bool readOnly = m_lineField->isReadOnly();
    // Writable only while the event is delivered; sendEvent returns after it has been handled, so
    // the state can be put back straight away.
    if (readOnly)
        m_lineField->setReadOnly(false);
    QCoreApplication::sendEvent(m_lineField, &event);
    if (readOnly)
        m_lineField->setReadOnly(true);
}

QString VTSpellCheckedField::textOfField() const
{
    if (m_lineField)
        return m_lineField->text();
    return m_document ? m_document->toPlainText() : QString();
}

bool VTSpellCheckedField::isReadOnly() const
{
    if (m_lineField)
        return m_lineField->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(m_field))
        return plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(m_field))
        return rich->isReadOnly();
    // A field of no known type counts as read-only, so it is offered no replacements.
    return true;
}

VTSpellCheckedField::Word VTSpellCheckedField::misspeltWordAt(const QPoint &point) const
{
    if (!VTContinuousSpellChecking::shared().isEnabled() || !m_field)
        return {};
    QString line;
    int lineStart = 0;
    int position = 0;
    if (m_lineField) {
        line = m_lineField->text();
        position = m_lineField->cursorPositionAt(point);
    } else {
        const QTextCursor cursor = qobject_cast<QPlainTextEdit *>(m_field) ? cursorAt<QPlainTextEdit>(m_field, point)
                                                                             : cursorAt<QTextEdit>(m_field, point);
        // Only the block under the point is checked. Its start is kept so that the word found can
        // be given in positions of the whole text: a word at 4 in a block that starts at 100 is
        // returned with start 104.
        line = cursor.block().text();
        lineStart = cursor.block().position();
        position = cursor.positionInBlock();
    }
    for (const VTSpellChecker::WordRange &word : VTSpellChecker::sharedSpellChecker().misspelledWords(line)) {
        // Both ends count as a hit, because a position lies between letters: a word at 4 with
        // length 3 matches positions 4 to 7, where 7 is just after its last letter.
        if (position >= word.start && position <= word.start + word.length)
            return {lineStart + int(word.start), int(word.length), line.mid(word.start, word.length)};
    }
    return {};
}

bool VTSpellCheckedField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && m_field) {
        showContextMenu(static_cast<QContextMenuEvent *>(event));
        // The event is used up here, otherwise the field would open its own menu as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void VTSpellCheckedField::showContextMenu(QContextMenuEvent *event)
{
    QMenu *menu = nullptr;
    if (m_lineField)
        menu = m_lineField->createStandardContextMenu();
    else if (qobject_cast<QPlainTextEdit *>(m_field))
        menu = standardMenu<QPlainTextEdit>(m_field, event->pos());
    else
        menu = standardMenu<QTextEdit>(m_field, event->pos());
    menu->setObjectName(QStringLiteral("fieldContextMenu"));
    if (!isReadOnly()) {
        // A start of -1 means that no misspelt word was found, and the menu then stays the
        // standard one.
        if (const Word word = misspeltWordAt(event->pos()); word.start >= 0)
            addSpellingItems(menu, word);
    }
    // popup() returns at once, so the menu has to delete itself when it closes. The actions added
    // to it are its children and go with it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void VTSpellCheckedField::addSpellingItems(QMenu *menu, const Word &word)
{
    // The spelling items go in front of this action. For an empty menu it is null, and
    // insertActions then appends them.
    QAction *before = menu->actions().value(0);
    QList<QAction *> items;
    const QStringList guesses = VTSpellChecker::sharedSpellChecker().suggestionsForWord(word.text).mid(0, MaximumGuesses);
    for (const QString &guess : guesses) {
        auto *item = new QAction(guess, menu);
        // Word and guess are captured by value, since the action fires after this method and its
        // caller have returned.
        connect(item, &QAction::triggered, this, [this, word, guess] { replaceWord(word, guess); });
        items.append(item);
    }
    if (guesses.isEmpty()) {
        auto *none = new QAction(VTLocalizedString(QStringLiteral("spelling.noGuesses"), QStringLiteral("No Guesses Found")),
                                 menu);
        none->setEnabled(false);
        items.append(none);
    }
    auto *separator = new QAction(menu);
    separator->setSeparator(true);
    items.append(separator);
    auto *learn = new QAction(VTLocalizedString(QStringLiteral("spelling.addToDictionary"), QStringLiteral("Add to Dictionary")),
                              menu);
    learn->setObjectName(QStringLiteral("addToDictionary"));
    const QString text = word.text;
    connect(learn, &QAction::triggered, this, [text] { VTSpellChecker::sharedSpellChecker().learnWord(text); });
    items.append(learn);
    auto *lastSeparator = new QAction(menu);
    lastSeparator->setSeparator(true);
    items.append(lastSeparator);
    menu->insertActions(before, items);
}

// Compares the text at the remembered place with the remembered word before changing anything, so
// a stale menu does nothing. Both branches select the word and insert over the selection, which
// leaves the replacement in the field's undo history.
void VTSpellCheckedField::replaceWord(const Word &word, const QString &replacement)
{
    // The text may have changed under the menu (an undo, another view of the item).
    if (!m_field || isReadOnly() || textOfField().mid(word.start, word.length) != word.text)
        return;
    // The field ends its edit, and hands the text to its owner, when it loses the focus.
    m_field->setFocus(Qt::OtherFocusReason);
    if (m_lineField) {
        m_lineField->setSelection(word.start, word.length);
        m_lineField->insert(replacement);
        return;
    }
    // A separate cursor on the document makes the edit, so the selection shown in the field is not
    // used for it.
    QTextCursor cursor(m_document);
    cursor.setPosition(word.start);
    cursor.setPosition(word.start + word.length, QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
}
