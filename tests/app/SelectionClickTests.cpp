// A click in a selection of several photos, through the window, in the grid and in the list: a
// plain click chooses that photo alone once the button comes up without a drag, so the Delete
// that follows takes only it; Ctrl and Shift clicks keep their meaning.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTItemViewContents.h"
#include "browser/VTListView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTThumbnailViewGridView.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace VTAppTest;

namespace {

class SelectionClickTest : public GridWindowTest
{
protected:
    static constexpr int PhotoCount = 5;

    void SetUp() override
    {
        GridWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        window->resize(1200, 800);
        QList<QUrl> urls;
        for (int i = 0; i < PhotoCount; ++i)
            urls << QUrl::fromLocalFile(photos.photo(i));
        ASSERT_EQ(importAndWait(*document, urls), PhotoCount);
        ASSERT_TRUE(
            VTTest::waitUntil([this] { return grid->layoutItems().size() == PhotoCount && grid->isVisible(); }));
    }

    QStringList names() const { return imageFileNames(*document); }
    QString name(int photo) const { return QStringLiteral("photo-%1.jpg").arg(photo); }
    QList<qsizetype> chosen() const
    {
        QList<qsizetype> sorted = contents->selectedContentItems();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    static QList<qsizetype> every() { return {0, 1, 2, 3, 4}; }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(window, key, modifiers); }
    QPoint cellCentre(qsizetype index) const
    {
        return grid->mapTo(window, grid->layoutItems().at(index)->externalLayoutRect().center().toPoint());
    }
    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(window->windowHandle(), at);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, at);
        VTTest::spinEventLoopOnce();
    }
    void showList()
    {
        press(Qt::Key_2, Qt::ControlModifier);
        ASSERT_TRUE(waitForSwitchToEnd());
        ASSERT_TRUE(VTTest::waitUntil([this] { return table()->viewForRow(PhotoCount - 1); }));
    }
    VTListViewTableView *table() const { return document->listView()->tableView(); }
    QPoint centreOf(const QWidget *widget) const { return widget->mapTo(window, widget->rect().center()); }
    QPoint thumbnailOfRow(qsizetype row) const { return centreOf(table()->viewForRow(row)->imageView()); }
    QPoint titleOfRow(qsizetype row) const { return centreOf(table()->viewForRow(row)->titleField()); }
};

// Every photo is chosen, after the import that brought them and after Select All; a plain click
// on one of them leaves it alone chosen, and Delete then takes only that one.
TEST_F(SelectionClickTest, APlainClickInTheSelectionChoosesThatPhotoAloneAndDeleteTakesOnlyIt)
{
    const struct {
        const char *view;
        bool list;
        bool selectAllFirst;
    } cases[] = {
        {"the grid, the imported photos chosen", false, false},
        {"the grid after Select All", false, true},
        {"the list after Select All", true, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.view);
        if (each.list) {
            ASSERT_NO_FATAL_FAILURE(showList());
            click(thumbnailOfRow(0));
        } else {
            click(cellCentre(0));
        }
        if (each.selectAllFirst) {
            press(Qt::Key_A, Qt::ControlModifier);
            ASSERT_EQ(chosen(), every());
        } else {
            // Three photos more, at the start: the import chooses them.
            const QList<QUrl> more = {QUrl::fromLocalFile(photos.photo(5)), QUrl::fromLocalFile(photos.photo(6)),
                                      QUrl::fromLocalFile(photos.photo(7))};
            ASSERT_EQ(importAndWait(*document, more, 0), 3);
            ASSERT_EQ(chosen(), (QList<qsizetype>{0, 1, 2}));
        }
        const QStringList before = names();
        const qsizetype target = each.selectAllFirst ? 2 : 1;
        click(each.list ? thumbnailOfRow(target) : cellCentre(target));
        EXPECT_EQ(chosen(), QList<qsizetype>{target});
        EXPECT_EQ(contents->lastSelectedItemIndex(), target);

        press(Qt::Key_Delete);
        QStringList expected = before;
        expected.removeAt(target);
        EXPECT_EQ(names(), expected) << "Delete took only the photo clicked";
        press(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(names(), before);
        if (!each.selectAllFirst) {
            press(Qt::Key_Z, Qt::ControlModifier);
            ASSERT_EQ(contents->itemCount(), PhotoCount);
        }
    }
}

// Ctrl and Shift clicks in the selection do what they did. (The offscreen platform ends a drag
// at once and sends no release after it: GridDragDropTest checks that a drag keeps the selection.)
TEST_F(SelectionClickTest, ModifierClicksKeepTheirMeaning)
{
    const struct {
        const char *gesture;
        std::function<void()> act;
        QList<qsizetype> expected;
    } cases[] = {
        {"Ctrl+click takes the photo out", [this] { click(cellCentre(2), Qt::ControlModifier); }, {0, 1, 3, 4}},
        {"Shift+click on a chosen photo keeps them all", [this] { click(cellCentre(2), Qt::ShiftModifier); }, every()},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.gesture);
        click(cellCentre(0));
        press(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(chosen(), every());
        each.act();
        EXPECT_EQ(chosen(), each.expected);
    }

    // A click into a row's title in the list after Select All chooses that row alone too.
    ASSERT_NO_FATAL_FAILURE(showList());
    click(thumbnailOfRow(0));
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(chosen(), every());
    click(titleOfRow(3));
    EXPECT_EQ(chosen(), QList<qsizetype>{3});
    click(thumbnailOfRow(1), Qt::ShiftModifier);
    EXPECT_EQ(chosen(), (QList<qsizetype>{1, 2, 3}));
    click(thumbnailOfRow(2), Qt::ControlModifier);
    EXPECT_EQ(chosen(), (QList<qsizetype>{1, 3}));
}

// The field being typed into keeps the focus while an import chooses its photos; a click into it
// chooses its row again, as the click that first put the focus there did. So does a double click
// whose two clicks the import lands between: the second reaches the field as a double click only.
TEST_F(SelectionClickTest, AClickIntoTheFieldBeingTypedIntoChoosesItsRowAgain)
{
    ASSERT_NO_FATAL_FAILURE(showList());
    const auto clickAt = [this](QPoint at, int timestamp, bool press) {
        qt_handleMouseEvent(window->windowHandle(), at, window->windowHandle()->mapToGlobal(QPointF(at)),
                            press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                            press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, Qt::NoModifier, timestamp);
    };
    int timestamp = 1000000;
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "a double click, the import landing between its clicks" : "a click after the import");
        click(titleOfRow(3));
        ASSERT_EQ(chosen(), QList<qsizetype>{3});
        QLineEdit *title = table()->viewForRow(3)->titleField();
        ASSERT_EQ(QApplication::focusWidget(), title);
        typeText(window, QStringLiteral("Dune"));
        const QPoint at = titleOfRow(3);
        if (doubleClick) {
            timestamp += 10000;
            clickAt(at, timestamp, true);
            clickAt(at, timestamp + 1, false);
        }
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(photos.photo(PhotoCount))}), 1);
        ASSERT_EQ(chosen(), QList<qsizetype>{4}) << "the import chose its photo";
        ASSERT_EQ(QApplication::focusWidget(), title);

        if (doubleClick) {
            clickAt(at, timestamp + 2, true);
            clickAt(at, timestamp + 3, false);
            VTTest::spinEventLoopOnce();
        } else {
            click(at);
        }
        EXPECT_EQ(chosen(), QList<qsizetype>{3});
        EXPECT_EQ(QApplication::focusWidget(), title);
        EXPECT_TRUE(title->text().contains(QStringLiteral("Dune")));
    }
}

} // namespace
