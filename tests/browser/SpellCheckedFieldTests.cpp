// Spelling in an item's text fields as a user meets it: typing underlines a misspelt word in the
// title and the description and never in the link; a right-click offers guesses and "Add to
// Dictionary"; without a dictionary nothing is underlined and nothing breaks.

#include "browser/VTContinuousSpellChecking.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTItemMetadataView.h"
#include "platform/VTSpellChecker.h"

#include "support/SpellingTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

namespace {

// Where a line field draws the character at `position`.
int xOfPosition(QLineEdit *field, int position)
{
    // Measuring moves the real cursor, so it is put back afterwards and later typing carries on in
    // the same place. A selection is not restored, since setting the cursor position drops it.
    const int saved = field->cursorPosition();
    field->setCursorPosition(position);
    const int x = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    field->setCursorPosition(saved);
    return x;
}

// A right-click at `point` of `widget`, through its window as the pointer gives it; the menu that
// opens, if any.
QMenu *rightClick(QWidget *widget, QPoint point)
{
    // Going through the window lets Qt find the widget under the pointer and create the
    // context-menu event, which a click sent straight to the widget would not do. The point is
    // therefore translated to window coordinates.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, point));
    QMenu *menu = nullptr;
    // The condition itself stores the menu it finds. If none opens in time the result stays null,
    // so callers check it before use.
    VTTest::waitUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
                      2000);
    return menu;
}

QStringList itemTitles(const QMenu *menu)
{
    QStringList titles;
    // Separators keep a place in the list, so a title's index is also the index of its action; the
    // tests rely on this when they read the first title and trigger the first action.
    for (const QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return titles;
}

class SpellCheckedFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<VTItemMetadataView>(false);
        // The fields take typing only while they show an item.
        view->setObjectValue(&item);
        view->resize(700, 112);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Keyboard focus takes effect in the active window, and the typing below depends on it.
        view->activateWindow();
    }
    // Keys land at the cursor and existing text stays, so a second call continues the sentence;
    // select all first to replace it.
    void type(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    // The order matters: the spelling set-up exists before any field is created, and the view is
    // destroyed before both the item it shows and the spelling set-up.
    VTTest::ScopedSpelling spelling;
    VTGridViewItem item{nullptr};
    std::unique_ptr<VTItemMetadataView> view;
};

TEST_F(SpellCheckedFieldTest, TypingUnderlinesMisspeltWordsInTitleAndDescriptionButNeverInTheLink)
{
    QLineEdit *title = view->titleField();
    type(title, "Boats at dawn");
    EXPECT_EQ(VTTest::underlinePixels(title), 0) << "every word is spelt right";
    type(title, " wiht gulls");
    // In "Boats at dawn wiht gulls" the misspelt word takes up characters 14 to 17, so positions
    // 14 and 18 are its left and right edges.
    const int misspeltFrom = xOfPosition(title, 14);
    const int misspeltTo = xOfPosition(title, 18);
    EXPECT_GT(VTTest::underlinePixels(title, misspeltFrom, misspeltTo), 0) << "\"wiht\" is underlined as it is typed";
    // The margin of 2 pixels keeps the ends of the underline under "wiht" from being counted for
    // its neighbours.
    EXPECT_EQ(VTTest::underlinePixels(title, 0, misspeltFrom - 2), 0) << "the words before it are not";
    EXPECT_EQ(VTTest::underlinePixels(title, misspeltTo + 2), 0) << "nor the word after it";

    QPlainTextEdit *description = view->descriptionField();
    type(description, "Fishing boats in the mornnig");
    EXPECT_GT(VTTest::underlinePixels(description), 0);
    description->selectAll();
    type(description, "Fishing boats in the morning");
    EXPECT_EQ(VTTest::underlinePixels(description), 0) << "a corrected word loses its underline";

    QLineEdit *link = view->linkField();
    // Both misspelt words were underlined in the fields above, so a count of zero here is due to
    // the field and not to the words.
    type(link, "https://exampel.org/mornnig wiht");
    EXPECT_EQ(VTTest::underlinePixels(link), 0) << "links are not spell-checked";

    // Words with digits are file or camera names, not prose.
    title->selectAll();
    type(title, "IMG_0042 DSC0042");
    EXPECT_EQ(VTTest::underlinePixels(title), 0);
}

TEST_F(SpellCheckedFieldTest, TheSharedSettingClearsAndRestoresTheUnderlines)
{
    type(view->titleField(), "Sunsett");
    type(view->descriptionField(), "Evenign light");
    // Without underlines to begin with, the zeros expected below would prove nothing.
    ASSERT_GT(VTTest::underlinePixels(view->titleField()), 0);
    ASSERT_GT(VTTest::underlinePixels(view->descriptionField()), 0);

    // One switch serves both fields, which must repaint without a key being pressed. It is shared
    // beyond this view, so the test leaves it on at the end.
    VTContinuousSpellChecking::shared().setEnabled(false);
    EXPECT_EQ(VTTest::underlinePixels(view->titleField()), 0);
    EXPECT_EQ(VTTest::underlinePixels(view->descriptionField()), 0);
    VTContinuousSpellChecking::shared().setEnabled(true);
    EXPECT_GT(VTTest::underlinePixels(view->titleField()), 0);
    EXPECT_GT(VTTest::underlinePixels(view->descriptionField()), 0);

    // The fields of a read-only gallery follow the setting too.
    view->setReadOnly(true);
    VTContinuousSpellChecking::shared().setEnabled(false);
    EXPECT_EQ(VTTest::underlinePixels(view->titleField()), 0);
    EXPECT_EQ(VTTest::underlinePixels(view->descriptionField()), 0);
    VTContinuousSpellChecking::shared().setEnabled(true);
    EXPECT_GT(VTTest::underlinePixels(view->titleField()), 0);
    EXPECT_TRUE(view->titleField()->isReadOnly());
}

TEST_F(SpellCheckedFieldTest, ARightClickOnAMisspeltWordOffersGuessesThatReplaceIt)
{
    QLineEdit *title = view->titleField();
    type(title, "Evening sunsett");
    // "sunsett" starts at position 8, so position 11 lies well inside it, and half the height is
    // the middle of the line.
    QMenu *menu = rightClick(title, QPoint(xOfPosition(title, 11), title->height() / 2));
    ASSERT_TRUE(menu);
    const QStringList titles = itemTitles(menu);
    ASSERT_GE(titles.size(), 4);
    EXPECT_EQ(titles.first(), "sunset") << qPrintable(titles.join(", "));
    EXPECT_TRUE(titles.contains("Add to Dictionary"));
    // The standard item's text also carries a mnemonic mark and may carry a shortcut, so it is
    // searched for as part of a title rather than as a whole one.
    EXPECT_TRUE(titles.filter("Undo").size() == 1) << "the field's own items follow";
    // Triggering an action from code leaves the menu open. It is closed by hand, or the next
    // right-click could find this menu instead of its own.
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(title->text(), "Evening sunset");
    EXPECT_EQ(VTTest::underlinePixels(title), 0);
    // Moving the focus ends the edit, and that is when the replaced text is passed to the item.
    view->linkField()->setFocus();
    EXPECT_EQ(view->title(), "Evening sunset") << "the replacement ends up in the item like typing";

    // In the description, on the second line.
    QPlainTextEdit *description = view->descriptionField();
    type(description, "Boats");
    // In the description Return starts a new line; in the title it would end the edit.
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, "at dawnn");
    const QTextBlock second = description->document()->lastBlock();
    QTextCursor cursor(second);
    // Cursor positions count from the start of the document. The second line starts at 6, after
    // "Boats" and the line break, so this is 11, between the "a" and the "w" of "dawnn".
    cursor.setPosition(second.position() + 5);
    const QPoint inWord = description->cursorRect(cursor).center();
    // cursorRect() gives viewport coordinates, so the click is mapped from the viewport and not
    // from the editor with its frame.
    menu = rightClick(description->viewport(), inWord);
    ASSERT_TRUE(menu);
    EXPECT_EQ(itemTitles(menu).first(), "dawn") << qPrintable(itemTitles(menu).join(", "));
    menu->actions().first()->trigger();
    menu->close();
    EXPECT_EQ(description->toPlainText(), "Boats\nat dawn");

    // On a word spelt right, only the field's own items.
    menu = rightClick(title, QPoint(xOfPosition(title, 2), title->height() / 2));
    ASSERT_TRUE(menu);
    // Position 2 is inside "Evening", so the menu depends on the word clicked and not on the field
    // alone.
    EXPECT_FALSE(itemTitles(menu).contains("Add to Dictionary"));
    menu->close();
}

TEST_F(SpellCheckedFieldTest, AddToDictionaryStopsTheUnderlineEverywhereAndOutlivesTheChecker)
{
    // This view shows no item and so takes no typing; its text is set from code instead. It stands
    // for a field elsewhere that must learn the word without being touched.
    VTItemMetadataView other(false);
    other.resize(700, 112);
    other.show();
    other.titleField()->setText("Vistrelian coast");
    QLineEdit *title = view->titleField();
    type(title, "Vistrelian bay");
    ASSERT_GT(VTTest::underlinePixels(title), 0);
    ASSERT_GT(VTTest::underlinePixels(other.titleField()), 0);

    QMenu *menu = rightClick(title, QPoint(xOfPosition(title, 3), title->height() / 2));
    ASSERT_TRUE(menu);
    // Looked up by object name, so the test does not depend on the wording or place of the item.
    QAction *learn = menu->findChild<QAction *>("addToDictionary");
    ASSERT_TRUE(learn);
    learn->trigger();
    menu->close();
    EXPECT_EQ(title->text(), "Vistrelian bay") << "the text stays";
    EXPECT_EQ(VTTest::underlinePixels(title), 0);
    EXPECT_EQ(VTTest::underlinePixels(other.titleField()), 0) << "every field learns the word";

    // The word is kept for the next start.
    VTSpellChecker next(VTSpellChecker::installedDictionaries({"en_US"}), spelling.wordsPath());
    // This second checker is built from the dictionary and the words file alone, so it can know
    // the word only if it was written to that file.
    EXPECT_TRUE(next.isWordCorrect("Vistrelian"));
    EXPECT_TRUE(next.misspelledWords("Vistrelian bay").isEmpty());
}

TEST(SpellCheckedFieldWithoutDictionary, NothingIsUnderlinedAndTheMenuIsTheFieldsOwn)
{
    // Created before the view, so the fields never see a dictionary, and destroyed after it.
    VTTest::ScopedSpelling spelling(false);
    VTGridViewItem item(nullptr);
    VTItemMetadataView view(false);
    view.setObjectValue(&item);
    view.resize(700, 112);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QLineEdit *title = view.titleField();
    title->setFocus();
    QTest::keyClicks(title, "Sunsett wiht bots");
    // Proves that the typing arrived; an empty field would have no underline either.
    ASSERT_EQ(title->text(), QStringLiteral("Sunsett wiht bots"));
    EXPECT_EQ(VTTest::underlinePixels(title), 0);
    QMenu *menu = rightClick(title, QPoint(10, title->height() / 2));
    ASSERT_TRUE(menu);
    EXPECT_FALSE(itemTitles(menu).contains("Add to Dictionary"));
    menu->close();
}

} // namespace
