// The window's panels driven as a user drives them: toolbar, menus, swipes and the keyboard
// focus; the notifications around each switch; screenshots of the panels and the toolbar.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/commands/VTMenuBar.h"
#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/window/VTControlToolbarItem.h"
#include "app/window/VTDocumentWindow.h"
#include "app/window/VTPreviewContainerView.h"
#include "app/window/VTToolbar.h"
#include "app/window/VTViewAdditions.h"
#include "browser/VTItemView.h"
#include "browser/VTItemViewContents.h"
#include "model/VTTildePaths.h"
#include "platform/VTNotificationCenter.h"
#include "platform/VTValue.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QIntValidator>
#include <QLineEdit>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Which panel notifications a document posted, in order ("will hide 405").
class PanelNotifications
{
public:
    // Observes the four notifications for this one document only, so switches in other documents
    // leave the record alone. The callbacks write through `this`, so the recorder must stay at its
    // address while they can still be called.
    explicit PanelNotifications(VTAppDocument *document)
    {
        const QList<QPair<QString, QString>> names{
            {VTDocumentPanelWillHideNotification, QStringLiteral("will hide")},
            {VTDocumentPanelWillShowNotification, QStringLiteral("will show")},
            {VTDocumentPanelDidHideNotification, QStringLiteral("did hide")},
            {VTDocumentPanelDidShowNotification, QStringLiteral("did show")},
        };
        for (const auto &[name, label] : names) {
            // The label is captured by value because the list of names is local to the constructor
            // and is gone by the time a notification arrives.
            m_tokens.push_back(VTNotificationCenter::defaultCenter().addObserver(
                name, VTNotificationSender(document), [this, label](const VTNotification &notification) {
                    posted.append(label + QLatin1Char(' ')
                                  + QString::number(notification.userInfo()
                                                        .value(VTDocumentPanelChangeNotificationPanelTypeKey)
                                                        .toInt()));
                }));
        }
    }
    // Public so that a test can clear it between two steps and then see only what the second step
    // posted.
    QStringList posted;

private:
    // Kept as a member so that the observer tokens last as long as the recorder and not just until
    // the constructor returns.
    std::vector<VTObserverToken> m_tokens;
};

// A widget of a panel that hears the panel come and go.
class PanelListener : public QWidget, public VTDocumentPanelView
{
public:
    using QWidget::QWidget;
    QStringList heard;
    void documentPanelWillBecomeVisible() override { heard.append(QStringLiteral("will show")); }
    void documentPanelDidBecomeVisible() override { heard.append(QStringLiteral("did show")); }
    void documentPanelWillBecomeHidden() override { heard.append(QStringLiteral("will hide")); }
    void documentPanelDidBecomeHidden() override { heard.append(QStringLiteral("did hide")); }
};

// The document, its window and waitForSwitchToEnd() come from the base fixture. A switch ends in a
// later turn of the event loop, so tests wait for its end before they look at the final state or
// start another switch.
class WindowPanelsTest : public DocumentWindowTest
{
protected:
    // The result of saving is not checked, so a screenshot that cannot be written does not fail
    // the test. The widget is rendered by grab() itself, not copied from the screen.
    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString folder = QStringLiteral(VISTREL_BUILD_DIR) + QStringLiteral("/app-checks");
        QDir().mkpath(folder);
        widget->grab().save(folder + QLatin1Char('/') + name);
    }

};

// Looks at one switch at two moments: right after the click, when only the "will" pair is posted
// and the commands are held, and after the wait, when the "did" pair has followed and the new
// panel is in place.
TEST_F(WindowPanelsTest, ASwitchPostsHideBeforeShowWillBeforeDidAndEndsWithThePanelInPlace)
{
    PanelNotifications notifications(document);
    auto *listener = new PanelListener(window->panel(VTDocumentPanelList));
    // A child of the first listener rather than of the panel, so it hears something only if the
    // calls go down through the whole widget tree and not just to the panel's direct children.
    auto *nested = new PanelListener(listener);
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelThumbnails);

    window->panelControl()->button(VTDocumentPanelList)->click();
    // Accepted: the tag is stored at once, the commands wait until the slide has ended (as the
    // menus show them once the window has caught up, which a slide of no time leaves no turn for).
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList);
    EXPECT_TRUE(document->panelSwitchingInProgress());
    // Brings the commands up to date by hand, since no turn of the event loop has passed since the
    // click.
    window->validateCommands();
    EXPECT_FALSE(window->commandAction(VTCommandShowPreview)->isEnabled());
    EXPECT_FALSE(window->commandAction(VTCommandShowThemes)->isEnabled());
    EXPECT_FALSE(window->panelControl()->button(VTDocumentPanelPreview)->isEnabled()) << "toolbar items wait too";
    // The numbers are the panel tags: 405 the thumbnails, 404 the list. Both "will" notifications
    // are posted within the click, before the event loop runs again.
    EXPECT_EQ(notifications.posted, (QStringList{"will hide 405", "will show 404"}));

    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(notifications.posted, (QStringList{"will hide 405", "will show 404", "did hide 405", "did show 404"}));
    EXPECT_EQ(listener->heard, (QStringList{"will show", "did show"}));
    EXPECT_EQ(nested->heard, listener->heard) << "every widget below the panel hears it";
    EXPECT_TRUE(window->panel(VTDocumentPanelList)->isVisible());
    EXPECT_FALSE(window->panel(VTDocumentPanelThumbnails)->isVisible());
    // The panel must end exactly on the central widget's area, so no offset of the slide may
    // remain.
    EXPECT_EQ(window->panel(VTDocumentPanelList)->geometry(), window->centralWidget()->rect());
    EXPECT_TRUE(window->commandAction(VTCommandShowPreview)->isEnabled());
    EXPECT_TRUE(window->panelControl()->button(VTDocumentPanelPreview)->isEnabled());
    EXPECT_FALSE(window->commandAction(VTCommandShowList)->isEnabled()) << "the visible panel's command";
    EXPECT_TRUE(window->commandAction(VTCommandShowList)->isChecked());

    // The visible panel again: nothing is posted and the focus stays where it was.
    auto *field = new QLineEdit(window->panel(VTDocumentPanelList));
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden field could not take the focus.
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    notifications.posted.clear();
    document->showDocumentPanel(VTDocumentPanelList);
    EXPECT_TRUE(notifications.posted.isEmpty());
    // Checked without waiting: asking for the visible panel must not even start a switch, or the
    // flag would be set here.
    EXPECT_FALSE(document->panelSwitchingInProgress());
    EXPECT_TRUE(field->hasFocus());
}

// The end of a switch must not depend on a window being there to slide. The flag is set at first,
// as with a window, and is cleared once the event loop runs.
TEST_F(WindowPanelsTest, WithoutAWindowASwitchStillEndsAndClearsItsFlag)
{
    std::unique_ptr<VTAppDocument> windowless = VTAppDocument::createUntitled(nullptr);
    ASSERT_TRUE(windowless);
    // Declared after the document, so it is destroyed first and its observers never outlast the
    // sender they were registered for.
    PanelNotifications notifications(windowless.get());
    EXPECT_TRUE(windowless->switchDocumentPanel(VTDocumentPanelList));
    EXPECT_TRUE(windowless->panelSwitchingInProgress());
    ASSERT_TRUE(VTTest::waitUntil([&] { return !windowless->panelSwitchingInProgress(); }))
        << "the panel commands would stay dead";
    EXPECT_EQ(windowless->visibleDocumentPanel(), VTDocumentPanelList);
    // Two "will" and two "did" notifications, the same number as for a switch in a window.
    EXPECT_EQ(notifications.posted.size(), 4);
}

// Starts at the thumbnails and goes round once and one step further: preview, list, thumbnails,
// preview. The fourth step proves that the order wraps instead of stopping at the last panel.
TEST_F(WindowPanelsTest, NextPanelOrderTheMenusAndUnknownTags)
{
    const QList<qint32> order{VTDocumentPanelPreview, VTDocumentPanelList, VTDocumentPanelThumbnails,
                              VTDocumentPanelPreview};
    for (qint32 expected : order) {
        window->commandAction(VTCommandShowNextView)->trigger();
        // The panel commands are held while a switch runs, so each round has to end before the
        // next trigger.
        ASSERT_TRUE(waitForSwitchToEnd());
        EXPECT_EQ(document->visibleDocumentPanel(), expected);
        EXPECT_EQ(window->selectedPanelSegment(), expected);
    }
    // Shortcuts run the same commands; another tag means the preview.
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    // The round above ended on the preview. Going back to the thumbnails first makes the next step
    // count, for otherwise the preview would be visible whatever the unknown tag 999 did.
    ASSERT_TRUE(waitForSwitchToEnd());
    document->showDocumentPanel(999);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    EXPECT_EQ(window->commandAction(VTCommandShowThumbnails)->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    QWidget *focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the preview rather than on the preview itself, so both
    // are accepted. With no focus widget at all, both halves are false and the check fails.
    EXPECT_TRUE(focus == window->previewWidget() || window->previewWidget()->isAncestorOf(focus))
        << "the preview takes the focus";
}

// Tries the same click twice, with a text the validator refuses and then with one it accepts, so
// the text alone decides whether the panel changes.
TEST_F(WindowPanelsTest, AnEditThatCannotEndRefusesTheSwitchAndTheToolbarSnapsBack)
{
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    // Created after the switch to the list has ended, so the four notifications counted at the end
    // belong to the accepted switch alone.
    PanelNotifications notifications(document);
    auto *field = new QLineEdit(window->panel(VTDocumentPanelList));
    field->setValidator(new QIntValidator(1, 10, field));
    // 50 lies outside the validator's range of 1 to 10. Setting the text from code puts it in all
    // the same, which leaves the field with input it cannot accept and an edit that cannot end.
    field->setText(QStringLiteral("50"));
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    QTest::mouseClick(window->panelControl()->button(VTDocumentPanelPreview), Qt::LeftButton);
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList);
    // The click has already moved the toolbar's own selection to the preview, so the refusal has
    // to put it back; the document's tag alone would not show that.
    EXPECT_EQ(window->selectedPanelSegment(), VTDocumentPanelList) << "the control shows the visible panel again";
    // Not even "will hide" may be posted: the edit is asked to end before any listener hears of a
    // switch.
    EXPECT_TRUE(notifications.posted.isEmpty());
    EXPECT_FALSE(document->panelSwitchingInProgress());
    EXPECT_TRUE(field->hasFocus());

    document->showThemes();
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList) << "the side commands wait for the edit too";

    field->setText(QStringLiteral("5"));
    QTest::mouseClick(window->panelControl()->button(VTDocumentPanelPreview), Qt::LeftButton);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    EXPECT_FALSE(field->hasFocus());
    // Four and not more, so neither the refused click nor the refused side command left a
    // notification behind.
    EXPECT_EQ(notifications.posted.size(), 4);
}

// Covers the two things a side command can do: from another panel it brings up the preview, and
// with the preview already visible it changes the side area. The command of the side now showing
// is disabled, the other one enabled.
TEST_F(WindowPanelsTest, ThemesAndSettingsSwitchToThePreviewOrToggleTheSideArea)
{
    // Everything below counts from this state: the first Show Themes must not change the side, and
    // the first Show Settings must.
    ASSERT_TRUE(document->themeSelectorVisible()) << "a new gallery shows the theme choice";
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());

    // The chosen side already: only the panel changes.
    window->commandAction(VTCommandShowThemes)->trigger();
    ASSERT_TRUE(waitForSwitchToEnd());
    VTTest::spinEventLoopOnce(); // the menus follow after the turn
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    EXPECT_TRUE(document->themeSelectorVisible());
    EXPECT_FALSE(window->commandAction(VTCommandShowThemes)->isEnabled());
    EXPECT_TRUE(window->commandAction(VTCommandShowSettings)->isEnabled());
    saveScreenshot(window, QStringLiteral("panel-preview-themes.png"));

    // The other side: it toggles.
    window->commandAction(VTCommandShowSettings)->trigger();
    VTTest::spinEventLoopOnce();
    EXPECT_FALSE(document->themeSelectorVisible());
    EXPECT_FALSE(window->themeSelectorVisible());
    EXPECT_TRUE(window->settingsArea()->isVisible());
    // Position 0 is the left edge of the preview panel. Being visible would not be enough, since
    // settings still standing beside the area would count as visible too.
    EXPECT_EQ(window->settingsArea()->mapTo(window->panel(VTDocumentPanelPreview), QPoint(0, 0)).x(), 0)
        << "the settings slid into the side area";
    EXPECT_TRUE(window->commandAction(VTCommandShowThemes)->isEnabled());
    EXPECT_FALSE(window->commandAction(VTCommandShowSettings)->isEnabled());
    saveScreenshot(window, QStringLiteral("panel-preview-settings.png"));

    // From another panel with the settings chosen, Show Settings only switches.
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(waitForSwitchToEnd());
    document->showSettings();
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    // Still the settings: had the command toggled the side as well as switching the panel, the
    // theme choice would be back here.
    EXPECT_FALSE(document->themeSelectorVisible());
}

TEST_F(WindowPanelsTest, SwipesUpMoveToTheNextPanelAndDragsHoldThePanelCommands)
{
    // Sends a two-finger swipe straight to the target. An assertion in a lambda leaves only the
    // lambda, so a missing target is recorded as a failure, but the test goes on with its next
    // line.
    const auto swipe = [](QWidget *target, QPointF delta) {
        ASSERT_TRUE(target);
        QNativeGestureEvent event(Qt::SwipeNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(),
                                  QPointF(), QPointF(), 0, delta);
        QApplication::sendEvent(target, &event);
    };
    // A positive y and a purely sideways delta must both leave the panel alone; the next swipe,
    // with y at -1, is the one that moves on to the preview.
    swipe(window, QPointF(0, 1));
    swipe(window, QPointF(-1, 0));
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelThumbnails);
    swipe(window, QPointF(0, -1));
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    // Over the settings the swipe still reaches the window; a sideways one goes nowhere.
    swipe(window->settingsArea()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport")), QPointF(-1, 0));
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelPreview);
    // The viewport is looked up by the name Qt gives it inside a scroll area. It is the widget
    // that lies under the pointer there, so the swipe has to get from it to the window.
    swipe(window->settingsArea()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport")), QPointF(0, -1));
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(document->visibleDocumentPanel(), VTDocumentPanelList);
    document->showDocumentPanel(VTDocumentPanelPreview);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_TRUE(document->shouldHandleFileImportDrags()) << "the preview takes dropped files";

    document->setInFileImportDrag(true);
    VTTest::spinEventLoopOnce(); // the menus follow after the turn
    for (int tag : {VTCommandShowThumbnails, VTCommandShowList})
        EXPECT_FALSE(window->commandAction(tag)->isEnabled()) << tag;
    // The hold belongs to the drag alone: once it is over, the list's command must come back
    // without any switch of panels in between.
    document->setInFileImportDrag(false);
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(window->commandAction(VTCommandShowList)->isEnabled());

    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_FALSE(document->shouldHandleFileImportDrags()) << "an empty list leaves drops to the overlay's owner";
    document->showDocumentPanel(VTDocumentPanelThumbnails);
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_FALSE(document->shouldHandleFileImportDrags());
}

// The slide is made long enough to be caught halfway, then the window's size is changed. The
// switch must still finish in full: right geometry, old panel hidden, all notifications posted.
TEST_F(WindowPanelsTest, ASlideCutShortEndsWithTheNewPanelInPlaceAndClearsTheFlag)
{
    // Two seconds are far more than the 50 ms waited below, so the slide is surely still running
    // when it is looked at. The durations are set on the class, not on this document.
    VTAppDocument::setPanelAnimationDurations(2000, 0);
    PanelNotifications notifications(document);
    document->showDocumentPanel(VTDocumentPanelPreview);
    QTest::qWait(50);
    QWidget *preview = window->panel(VTDocumentPanelPreview);
    // The new panel comes up from below: its y starts positive and reaches 0 when it is in place.
    EXPECT_GT(preview->y(), 0) << "still sliding in";
    // A new size mid-slide cuts the slide short.
    window->resize(window->width() - 40, window->height() - 30);
    ASSERT_TRUE(waitForSwitchToEnd());
    // Compared with the central widget as it is now. A slide that ended on the area it had at its
    // start would leave the panel 40 wider and 30 higher than the window offers.
    EXPECT_EQ(preview->geometry(), window->centralWidget()->rect());
    EXPECT_FALSE(window->panel(VTDocumentPanelThumbnails)->isVisible());
    EXPECT_EQ(notifications.posted.size(), 4);
}

// Uses a table of three rows and two columns with a line edit in each cell, so Tab has to pass
// through widgets placed in the cells and not through the table's own items.
TEST_F(WindowPanelsTest, TabWrapsAcrossTheRowsOfATable)
{
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    auto *table = new QTableView(window->panel(VTDocumentPanelList));
    auto *model = new QStandardItemModel(3, 2, table);
    table->setModel(model);
    table->resize(400, 200);
    QList<QLineEdit *> fields;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto *field = new QLineEdit();
            field->setObjectName(QStringLiteral("r%1c%2").arg(row).arg(column));
            // The table takes over the field, which is why it is created without a parent. It
            // becomes a child of the table's viewport, not of the table itself.
            table->setIndexWidget(model->index(row, column), field);
            // Appended row by row, so a field's place is row * 2 + column: place 1 is the end of
            // the first row, place 2 the start of the second, place 3 the second cell of the
            // second row.
            fields.append(field);
        }
    }
    // A field outside the table, for the focus to land on if Tab left the last row instead of
    // wrapping. It also serves below as a view that has no table above it.
    auto *after = new QLineEdit(window->panel(VTDocumentPanelList));
    after->move(0, 250);
    table->show();
    after->show();

    fields.last()->setFocus();
    ASSERT_TRUE(fields.last()->hasFocus());
    QTest::keyClick(fields.last(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields.first()) << "Tab in the last row goes to the first";
    QTest::keyClick(fields.first(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), fields.last()) << "Shift-Tab in the first row goes to the last";
    fields.at(1)->setFocus();
    QTest::keyClick(fields.at(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fields.at(2)) << "the end of a row goes on in the next";

    EXPECT_EQ(VTTableViewAncestor(fields.at(3)), table);
    // Place 3 in a table of two columns is row 3 / 2 = 1, counted from 0.
    EXPECT_EQ(VTRowOfViewInTable(fields.at(3), table), 1);
    EXPECT_TRUE(VTIsReallyDescendantOf(fields.at(3), table));
    // The relation is strict: a view does not count as its own descendant.
    EXPECT_FALSE(VTIsReallyDescendantOf(table, table));
    EXPECT_EQ(VTTableViewAncestor(after), nullptr);
}

// Opens a second document beside the fixture's to tell apart what each window has for itself, such
// as the toolbar and its name, from what all share, the export menu.
TEST_F(WindowPanelsTest, ToolbarHoldsThePanelControlAndTheExportButtonWithTheSharedMenu)
{
    VTToolbar *toolbar = window->toolbar();
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->objectName().startsWith(QStringLiteral("VTToolbar-")));
    VTAppDocument *other = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(other);
    EXPECT_NE(other->window()->toolbar()->objectName(), toolbar->objectName()) << "each toolbar's own name";

    QList<int> ids;
    for (QAbstractButton *button : window->panelControl()->buttons())
        ids.append(window->panelControl()->id(button));
    // The buttons' ids are the panel tags themselves, here in the order thumbnails, list, preview,
    // so a click needs no table from button to panel.
    EXPECT_EQ(ids, (QList<int>{405, 404, 403}));
    EXPECT_EQ(window->selectedPanelSegment(), VTDocumentPanelThumbnails);

    // An empty gallery has nothing to export.
    EXPECT_FALSE(window->exportButton()->isEnabled());
    EXPECT_FALSE(window->exportButtonShowsStop());

    // One export menu for every window, its items those of File > Export without shortcuts,
    // acting for the window it was shown for.
    VTMenuBar::popUpExportMenu(document, nullptr);
    QMenu *menu = VTMenuBar::exportMenu();
    EXPECT_EQ(VTMenuBar::exportMenuDocument(), document);
    QStringList titles;
    for (QAction *action : menu->actions()) {
        titles.append(action->text());
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_FALSE(action->isEnabled()) << "nothing to export yet";
    }
    EXPECT_EQ(titles, (QStringList{"Web Site\u2026", "Brimlock Package\u2026", "Kestrix Package\u2026"}));
    VTMenuBar::popUpExportMenu(other, nullptr);
    // The same menu object again; only the document it acts for has changed. Code that keeps the
    // menu must therefore ask for its document each time it is shown.
    EXPECT_EQ(VTMenuBar::exportMenu(), menu);
    EXPECT_EQ(VTMenuBar::exportMenuDocument(), other);

    saveScreenshot(window->toolbar(), QStringLiteral("toolbar.png"));
    saveScreenshot(window, QStringLiteral("panel-thumbnails.png"));
    document->showDocumentPanel(VTDocumentPanelList);
    ASSERT_TRUE(waitForSwitchToEnd());
    saveScreenshot(window, QStringLiteral("panel-list.png"));
}

// Two separate subjects: the strips that the container keeps around the preview, and the value
// transformers for paths and addresses, which need no window at all.
TEST_F(WindowPanelsTest, PreviewContainerMarginsAndTransformers)
{
    VTPreviewContainerView *container = window->previewContainer();
    container->resize(300, 200);
    container->setPreviewInsets(10, 0, 0, 20);
    const QList<QRect> strips = container->marginStrips();
    // The order of the strips is fixed: left at 0, bottom at 2, top at 3. An inset of 0 still has
    // its strip, only without height, so the places never move.
    ASSERT_EQ(strips.size(), 4);
    EXPECT_EQ(strips.at(0), QRect(0, 0, 10, 200)) << "left";
    EXPECT_EQ(strips.at(2).height(), 20) << "the bottom strip is as high as the bottom inset";
    EXPECT_EQ(strips.at(3).height(), 0) << "no top inset";
    // Nothing is compared after this key press; the container only has to take it without harm.
    QTest::keyClick(container, Qt::Key_A);
    EXPECT_EQ(window->viewToString(container), QStringLiteral("previewContainer"));
    EXPECT_EQ(window->viewToString(window->previewWidget()), QStringLiteral("preview"));
    EXPECT_EQ(window->viewToString(window->settingsArea()), QStringLiteral("settings"));
    // A view the window has no name for gives "unknown" rather than an empty string.
    EXPECT_EQ(window->viewToString(window->toolbar()), QStringLiteral("unknown"));

    const VTBindingOptions paths = VTPathAbbreviatingTransformer();
    // The home folder at the front is replaced by a tilde, and the rest of the path stays as it
    // is.
    EXPECT_EQ(paths.transform(VTTildePaths::homeDirectory() + QStringLiteral("/Pictures")).toString(),
              QStringLiteral("~/Pictures"));
    // Input of the wrong type gives a null value instead of a converted one: a URL here, and the
    // number 42 for the other transformer's way back.
    EXPECT_TRUE(VTValue::isNull(paths.transform(QUrl(QStringLiteral("file:///x")))));
    EXPECT_FALSE(paths.reverseTransform) << "a shown path is never written back";
    const VTBindingOptions urls = VTStringURLTransformer();
    // The space comes out as %20, so the text shown is the encoded form of the address.
    EXPECT_EQ(urls.transform(QUrl(QStringLiteral("https://example.com/a b"))).toString(),
              QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(urls.reverseTransform(QStringLiteral("https://example.com/")).toUrl(),
              QUrl(QStringLiteral("https://example.com/")));
    EXPECT_TRUE(VTValue::isNull(urls.reverseTransform(42)));
}

} // namespace

// Talks to the document through the interface the browser views use, and compares the answers with
// what the window and the document give directly.
TEST_F(WindowPanelsTest, TheBrowserViewsReachTheDocumentThroughItsWindowAndPanels)
{
    VTItemViewDocument *views = document;
    EXPECT_TRUE(views->panelIsVisible(VTDocumentPanelThumbnails));
    EXPECT_FALSE(views->panelIsVisible(VTDocumentPanelList));
    EXPECT_EQ(views->actionForTag(VTCommandShowList), window->commandAction(VTCommandShowList));
    EXPECT_EQ(views->actionForTag(-12345), nullptr);
    EXPECT_EQ(views->windowForSheets(), window);
    // The cast is written out because a base class may lie at another address inside the document
    // than the object itself; it turns the pointer into the type to compare.
    EXPECT_EQ(views->scaleAndTrimCalculator(), static_cast<VTScaleAndTrimCalculator *>(document));
    // The qualified call names one base class's undo manager, which must be the same object as the
    // one the views get through their own interface.
    EXPECT_EQ(views->undoManager(), document->VTDocument::undoManager());

    // The view registered for the visible panel is the visible one, and it gets the document.
    VTItemViewContents contents;
    // Both views live on the stack and share one contents object, which is declared before them
    // and so is destroyed after them.
    VTItemView grid(&contents), list(&contents);
    document->setItemViewForPanel(VTDocumentPanelThumbnails, &grid);
    document->setItemViewForPanel(VTDocumentPanelList, &list);
    EXPECT_EQ(grid.document(), views);
    // The list's view was registered last but does not count yet: the visible panel decides, not
    // the order of registration.
    EXPECT_EQ(views->visibleItemView(), &grid);
    window->panelControl()->button(VTDocumentPanelList)->click();
    ASSERT_TRUE(waitForSwitchToEnd());
    EXPECT_EQ(views->visibleItemView(), &list);
    // The document must let go of both views before they leave the scope, or it would keep
    // pointers to destroyed objects.
    document->setItemViewForPanel(VTDocumentPanelThumbnails, nullptr);
    document->setItemViewForPanel(VTDocumentPanelList, nullptr);

    // A gesture turns the preview's updates off and on again.
    views->setPreviewUpdatesEnabled(false);
    EXPECT_FALSE(document->areVistrelPreviewUpdatesEnabled());
    views->setPreviewUpdatesEnabled(true);
    EXPECT_TRUE(document->areVistrelPreviewUpdatesEnabled());
}
