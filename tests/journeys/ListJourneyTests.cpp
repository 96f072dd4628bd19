// The list: a title, a description of several lines and a link typed into a row, Tab from field
// to field and row to row, then each edit undone.

#include "JourneyTest.h"

#include "browser/VTItemMetadataView.h"
#include "browser/VTListViewTableView.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace VTAppTest;

namespace {

// Drives the list view with clicks and keystrokes, checking after each move which field holds the
// focus and what the image collection has stored. The row helper finds the widgets and the image
// helper the model behind them, both looked up afresh on each call. The undo half depends on the
// typing half having made exactly three edits, in the order title, description, link.
class ListJourney : public JourneyTest
{
protected:
    // Null when the window has no such table, so a row is waited for or asserted before its fields
    // are used.
    VTItemMetadataView *row(qsizetype index) const
    {
        auto *table = frontWindow()->findChild<VTListViewTableView *>();
        return table ? table->viewForRow(index) : nullptr;
    }
    std::shared_ptr<VTImage> image(qsizetype index) const
    {
        return frontDocument()->documentData()->imageCollection()->imageAtIndex(index);
    }

};

TEST_F(ListJourney, TypeATitleADescriptionAndALinkTabBetweenRowsAndUndoEach)
{
    ASSERT_TRUE(startWithGallery(QStringLiteral("List.vistrel"),
                                 {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(window->visiblePanel(), 404) << "Ctrl+2 shows the list";
    ASSERT_TRUE(VTTest::waitUntil([&] { return row(0) && row(0)->isVisible(); }));

    click(row(0)->titleField());
    ASSERT_EQ(QApplication::focusWidget(), row(0)->titleField());
    // Typing then replaces the title "One" wherever the click put the caret.
    keys(QKeySequence::SelectAll);
    type(QStringLiteral("Harbour at dawn"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(0)->descriptionField()) << "Tab goes to the description";
    EXPECT_EQ(image(0)->title(), "Harbour at dawn") << "leaving the field writes it";
    // The line break, & and < must reach the model as typed, not as HTML entities.
    type(QStringLiteral("Boats & nets\nThe tide < the wall"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), row(0)->linkField()) << "Tab leaves the description for the link";
    EXPECT_EQ(image(0)->imageDescription(), "Boats & nets\nThe tide < the wall");
    type(QStringLiteral("https://example.org/harbour?a=1&b=2"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(row(1));
    EXPECT_EQ(QApplication::focusWidget(), row(1)->titleField()) << "Tab goes on to the next row";
    EXPECT_EQ(image(0)->linkURL(), "https://example.org/harbour?a=1&b=2");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), row(0)->linkField()) << "Shift+Tab comes back";

    // Out of the fields, each edit is one step of the document's history, undone newest first.
    key(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(window->visiblePanel(), 405);
    // Tabbing into row 1 and back typed nothing, so it must add no step; an extra one would leave
    // the link in place after this first Undo.
    keys(QKeySequence::Undo);
    EXPECT_EQ(image(0)->linkURL(), "");
    EXPECT_EQ(image(0)->imageDescription(), "Boats & nets\nThe tide < the wall");
    keys(QKeySequence::Undo);
    EXPECT_EQ(image(0)->imageDescription(), "");
    EXPECT_EQ(image(0)->title(), "Harbour at dawn");
    keys(QKeySequence::Undo);
    EXPECT_EQ(image(0)->title(), "One");
    EXPECT_FALSE(frontDocument()->isDocumentEdited()) << "back where the file was";
}

} // namespace
