// The side panels beside the live preview by keys alone, through the window: the theme list from
// the View menu, its rows with the arrows, Return and Space; the settings sections' headers by Tab,
// Space and Return; and a Tab order that only ever stops at something the user can see.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QApplication>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class SidePanelKeysTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        VTSettingsContainerView::setAnimationDuration(0);
    }
    void TearDown() override
    {
        VTSettingsContainerView::setAnimationDuration(200);
        DocumentWindowTest::TearDown();
    }

    // Keys go to the window system's window in front: the window, or a menu it popped up.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *front = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window;
        QTest::keyClick(front->windowHandle(), Qt::Key(key), modifiers);
        VTTest::spinEventLoopOnce();
    }

    // View ▸ Show Themes or Show Settings by keys, and the panel switch it may start ended.
    void chooseByKeys(const QString &menuTitle, const QString &itemTitle)
    {
        ASSERT_NO_FATAL_FAILURE(chooseMenuItemByKeys(window, menuTitle, itemTitle));
        ASSERT_TRUE(waitForSwitchToEnd());
        VTTest::spinEventLoopOnce();
    }

    VTThemeSelectorViewDocumentView *themeList() const { return document->themeSelectorView()->documentView(); }
    VTSettingsContainerView *section(int index) const
    {
        return document->settingsView()->documentView()->settingSections().at(index)->containerView();
    }
    qsizetype rowIndex(const QWidget *widget) const
    {
        return themeList()->sections().indexOf(qobject_cast<VTThemeSelectorSectionView *>(const_cast<QWidget *>(widget)));
    }
    QString rowTheme(qsizetype index) const { return themeList()->sections().at(index)->section().themeId(); }

    // Whether a user sees any of the widget: shown, and not clipped away by what holds it (the
    // side that slid beyond the window's edge, a closed section, a scrolled list).
    static bool seen(const QWidget *widget)
    {
        if (!widget->isVisible())
            return false;
        const QWidget *top = widget->window();
        QRect area(widget->mapTo(top, QPoint(0, 0)), widget->size());
        for (const QWidget *holder = widget->parentWidget(); holder && holder != top; holder = holder->parentWidget())
            area &= QRect(holder->mapTo(top, QPoint(0, 0)), holder->size());
        return !(area & top->rect()).isEmpty();
    }
};

TEST_F(SidePanelKeysTest, ShowThemesPutsTheFocusOnTheThemeAndTheArrowsAndReturnPickAnother)
{
    const QString first = document->documentData()->themeId();
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), QStringLiteral("Show Themes")));
    ASSERT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    ASSERT_TRUE(document->themeSelectorVisible());
    QWidget *focus = QApplication::focusWidget();
    ASSERT_GE(rowIndex(focus), 0) << "the focus is on " << (focus ? focus->metaObject()->className() : "nothing");
    EXPECT_EQ(rowTheme(rowIndex(focus)), first) << "the current theme's row";

    // The arrows move through the list and change nothing; it ends at its ends.
    const qsizetype rows = themeList()->sections().size();
    ASSERT_GE(rows, 3);
    const qsizetype start = rowIndex(focus);
    key(Qt::Key_Down);
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), start + 1);
    key(Qt::Key_End);
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), rows - 1);
    key(Qt::Key_Down);
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), rows - 1);
    key(Qt::Key_Home);
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(document->documentData()->themeId(), first);
    EXPECT_FALSE(document->undoManager()->canUndo());

    // Return picks the row's theme as a click does: one step, which Ctrl+Z takes back.
    const QString second = rowTheme(1);
    ASSERT_NE(second, first);
    key(Qt::Key_Return);
    EXPECT_EQ(document->documentData()->themeId(), second);
    EXPECT_TRUE(themeList()->sections().at(1)->isSelected());
    EXPECT_EQ(rowIndex(QApplication::focusWidget()), 1) << "the focus stays on the row";
    EXPECT_EQ(document->undoManager()->undoMenuItemTitle(), "Undo Change Theme");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->documentData()->themeId(), first);
    EXPECT_FALSE(document->undoManager()->canUndo()) << "the theme change was one step";

    // Space picks too; on the current theme's row neither key does anything.
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(document->documentData()->themeId(), rowTheme(2));
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    EXPECT_EQ(document->documentData()->themeId(), rowTheme(2));
    EXPECT_FALSE(document->undoManager()->canRedo());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document->documentData()->themeId(), first);
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(SidePanelKeysTest, TheThemeListIsOneStopOfTheTabOrder)
{
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), QStringLiteral("Show Themes")));
    ASSERT_GE(rowIndex(QApplication::focusWidget()), 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const qsizetype visited = rowIndex(QApplication::focusWidget());
    ASSERT_EQ(visited, 2);

    // Tab leaves the list at once; Shift+Tab comes back to the row the user was on (through the
    // preview's page, which hands the key back when it has read it).
    key(Qt::Key_Tab);
    EXPECT_LT(rowIndex(QApplication::focusWidget()), 0) << "Tab went on to another theme";
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(VTTest::waitUntil([&] { return rowIndex(QApplication::focusWidget()) == visited; }));

    // A row never takes the focus from a click; a click still picks.
    QWidget *before = QApplication::focusWidget();
    VTThemeSelectorSectionView *last = themeList()->sections().last();
    document->themeSelectorView()->ensureWidgetVisible(last);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, last->mapTo(window, last->rect().center()));
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(document->documentData()->themeId(), last->section().themeId());
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(SidePanelKeysTest, ShowSettingsFocusesTheFirstHeaderAndHeadersOpenAndCloseBySpaceAndReturn)
{
    document->undoManager()->disableUndoRegistration();
    document->documentData()->setThemeId(VTThemeIdentifierTessal);
    document->undoManager()->enableUndoRegistration();
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), QStringLiteral("Show Settings")));
    ASSERT_FALSE(document->themeSelectorVisible());
    ASSERT_EQ(QApplication::focusWidget(), section(0)->headerView());
    ASSERT_TRUE(section(0)->isOpen());

    // Closed, the first section's controls leave the Tab order: Tab reaches the next headers.
    key(Qt::Key_Space);
    EXPECT_FALSE(section(0)->isOpen());
    EXPECT_EQ(section(0)->height(), VTSettingsHeaderView::Height);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), section(1)->headerView());
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), section(2)->headerView());

    // Return opens the section reached; its first control comes next, and back again.
    key(Qt::Key_Return);
    EXPECT_TRUE(section(2)->isOpen());
    EXPECT_EQ(section(2)->height(), section(2)->openedHeight());
    key(Qt::Key_Tab);
    QWidget *control = QApplication::focusWidget();
    ASSERT_TRUE(control);
    EXPECT_TRUE(section(2)->propertyView()->isAncestorOf(control)) << control->metaObject()->className();
    EXPECT_TRUE(seen(control));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), section(2)->headerView());
    key(Qt::Key_Space);
    EXPECT_FALSE(section(2)->isOpen());
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(section(2)->isOpen());
    EXPECT_FALSE(document->undoManager()->canUndo()) << "opening and closing is no edit";

    // The mouse works as it did, and never moves the focus to a header.
    QWidget *focused = QApplication::focusWidget();
    VTSettingsHeaderView *header = section(1)->headerView();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, header->mapTo(window, QPoint(60, 17)));
    EXPECT_TRUE(section(1)->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), focused);
}

// Every Tab stop of the window, all the way round, is something on screen: neither the side that
// slid out of sight nor the controls of a closed section. The preview's page takes Tab for its own
// links and hands the focus on after its last one.
TEST_F(SidePanelKeysTest, TabOnlyStopsAtWhatTheUserSees)
{
    document->undoManager()->disableUndoRegistration();
    document->documentData()->setThemeId(VTThemeIdentifierTessal);
    document->undoManager()->enableUndoRegistration();
    const auto inPage = [](const QWidget *widget) {
        return widget && (qobject_cast<const QWebEngineView *>(widget)
                          || qobject_cast<const QWebEngineView *>(widget->parentWidget()));
    };
    for (const QString &side : {QStringLiteral("Show Settings"), QStringLiteral("Show Themes")}) {
        SCOPED_TRACE(qPrintable(side));
        ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), side));
        QWidget *start = QApplication::focusWidget();
        ASSERT_TRUE(start);
        QStringList stops;
        int tabsInPage = 0;
        for (int step = 0; step < 200; ++step) {
            QWidget *before = QApplication::focusWidget();
            key(Qt::Key_Tab);
            if (inPage(before))
                VTTest::waitUntil([&] { return QApplication::focusWidget() != before; }, 500);
            QWidget *focus = QApplication::focusWidget();
            ASSERT_TRUE(focus) << "the focus left the window after " << qPrintable(stops.join(", "));
            stops << QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ') + focus->objectName();
            tabsInPage = inPage(focus) ? tabsInPage + 1 : 0;
            ASSERT_LT(tabsInPage, 40) << "Tab never leaves the preview: " << qPrintable(stops.join(", "));
            EXPECT_TRUE(seen(focus)) << "Tab stopped at " << qPrintable(stops.last()) << ", which is out of sight";
            if (focus == start)
                break;
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "Tab never came round: " << qPrintable(stops.join(", "));
    }
}

// Undoing or redoing a theme change from a control of the settings rebuilds the settings under
// it: the keys go to the first section's header, as Show Settings puts them, and Tab goes on into
// that section's controls instead of starting again at the toolbar.
TEST_F(SidePanelKeysTest, AThemeChangeUndoneFromASettingsControlLeavesTheKeysInTheSettings)
{
    const QString first = document->documentData()->themeId();
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), QStringLiteral("Show Themes")));
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    const QString second = document->documentData()->themeId();
    ASSERT_NE(second, first);
    ASSERT_NO_FATAL_FAILURE(chooseByKeys(QStringLiteral("View"), QStringLiteral("Show Settings")));

    const struct {
        const char *keys;
        Qt::KeyboardModifiers modifiers;
        QString theme;
    } cases[] = {
        {"Ctrl+Z", Qt::ControlModifier, first},
        {"Ctrl+Shift+Z", Qt::ControlModifier | Qt::ShiftModifier, second},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.keys);
        ASSERT_EQ(QApplication::focusWidget(), section(0)->headerView());
        key(Qt::Key_Tab);
        QWidget *control = QApplication::focusWidget();
        ASSERT_TRUE(control && section(0)->propertyView()->isAncestorOf(control));

        key(Qt::Key_Z, each.modifiers);
        ASSERT_EQ(document->documentData()->themeId(), each.theme);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_EQ(focus, section(0)->headerView())
            << "the keys went to " << (focus ? focus->metaObject()->className() : "nothing");
        EXPECT_EQ(window->focusWidget(), focus);
        key(Qt::Key_Tab);
        focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && section(0)->propertyView()->isAncestorOf(focus))
            << "Tab went to " << (focus ? focus->metaObject()->className() : "nothing");
        key(Qt::Key_Tab, Qt::ShiftModifier);
    }
}

} // namespace
