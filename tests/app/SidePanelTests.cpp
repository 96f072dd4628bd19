// The side panels beside the live preview, driven as a user drives them: the settings stack
// (sections, opening and closing, section checkboxes, the document's own settings) and the theme
// selector. Screenshots of both beside the live preview go to build/app-checks/.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/panels/VTHtmlOutputIdFormatter.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "preview/VTWebEngineView.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

// Four groups of tests check the side panels, from single views up to a live page.
// SettingsStackTest shows a settings view alone on an untitled document, while the theme
// selector's rows run against the shared plug-in manager with a callback that only records what
// was asked. The SidePanelWindowTest cases open real document windows through the shared
// controller and discard them at the end. SettingsNumbersTest sends keys and clicks through a
// window and sets three things side by side: the setting's value, the undo steps counted and the
// calls the page recorded. The animation durations are static, so a test that sets them to 0 puts
// them back when it ends. Sections open on the next turn of the event loop, which is why so many
// checks spin it first.
class SettingsStackTest : public ::testing::Test
{
protected:
    // A fatal failure in here skips the test's body, so the tests may use document and view
    // without checking them again.
    void SetUp() override
    {
        // With no animation a section has its final height as soon as the click returns, and the
        // tests can compare heights without waiting.
        VTSettingsContainerView::setAnimationDuration(0);
        document = VTAppDocument::createUntitled(nullptr);
        ASSERT_TRUE(document);
        // Undo registration is off while Tessal is chosen, so the choice can't leave a step in the
        // history. The checkbox test relies on that: one undo must leave canUndo() false.
        document->undoManager()->disableUndoRegistration();
        document->documentData()->setThemeId(VTThemeIdentifierTessal);
        document->undoManager()->enableUndoRegistration();
        view = std::make_unique<VTSettingsView>();
        view->setDocument(document.get());
        view->resize(320, 900);
    }
    void TearDown() override { VTSettingsContainerView::setAnimationDuration(200); }

    // Shows the view, hands it the theme's document and lets one turn pass, in that order. A test
    // that needs another size or a read-only view sets it before calling this.
    void build()
    {
        view->show();
        view->themeDocumentChanged(document->documentData()->themeDocument());
        VTTest::spinEventLoopOnce(); // the first section opens on the next turn
    }
    VTSettingsViewDocumentView *stack() const { return view->documentView(); }
    // Counts from the top of the stack. With Tessal, 3 and 4 are the sections with a checkbox and
    // 5 is the document's own settings.
    VTSettingsContainerView *container(int index) const
    {
        return stack()->settingSections().at(index)->containerView();
    }
    // Null for a section whose header has no checkbox, so only 3 and 4 can be clicked through it.
    QCheckBox *checkbox(int index) const { return container(index)->headerView()->checkbox(); }
    // Added up from the containers themselves, to hold against the height the stack gives for
    // itself. A difference would mean room in the stack that no section accounts for, or the
    // reverse.
    int heightSum() const
    {
        int sum = 0;
        for (const auto &section : stack()->settingSections())
            sum += section->containerView()->height();
        return sum;
    }

    // Declared before the view, so destroyed after it: the view was given a plain pointer to this
    // document.
    std::unique_ptr<VTAppDocument> document;
    std::unique_ptr<VTSettingsView> view;
};

TEST_F(SettingsStackTest, TessalGivesItsFiveSectionsThenTheDocumentsOwnWithTheFirstOpen)
{
    // These are the first two steps of build() without its turn of the event loop, because the
    // heights are checked once before that turn and the open states after it.
    view->show();
    view->themeDocumentChanged(document->documentData()->themeDocument());
    ASSERT_EQ(stack()->settingSections().size(), 6);
    EXPECT_EQ(stack()->settingSections().last()->title(), "Document Settings");
    const QList<bool> checkboxes{false, false, false, true, true, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(checkbox(i) != nullptr, checkboxes.at(i));
        // An opened section is its property view plus the 34 pixel header: a property view 200
        // high would make 234.
        EXPECT_EQ(container(i)->openedHeight(), container(i)->propertyView()->height() + 34);
        // The first section already has its opened height here, so the stack doesn't jump when the
        // next turn comes. The others are a bare header of 34.
        EXPECT_EQ(container(i)->height(), i == 0 ? container(0)->openedHeight() : 34) << "before the next turn";
    }
    // The box takes x 13 to 26 over the header's full height. A click meant to open the section
    // has to land to the right of that.
    EXPECT_EQ(checkbox(3)->geometry(), QRect(13, 0, 14, 34));
    EXPECT_TRUE(checkbox(4)->isChecked()) << "the theme's showImages is on";

    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(container(0)->isOpen());
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(container(i)->isOpen()) << i;
    // One open section and five bare headers, so the opened height plus 170.
    EXPECT_EQ(stack()->height(), container(0)->openedHeight() + 5 * 34);
    // calculateHeight() works the height out from the sections, height() is what the widget has.
    // They differ if a section changes and the stack isn't resized after it.
    EXPECT_EQ(stack()->calculateHeight(), stack()->height());
    EXPECT_EQ(heightSum(), stack()->height());
}

TEST_F(SettingsStackTest, HeadersToggleTheirSectionOnAReleaseInside)
{
    build();
    VTSettingsHeaderView *header = container(2)->headerView();
    // Copied before the click, because the header gives another shape once its section is open.
    const QPolygonF closedTriangle = header->disclosureTriangle();
    // 17 is the middle of the 34 pixel header, and 60 is clear of a checkbox, which ends at 26.
    // The same point therefore works for headers with and without one.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(60, 17));
    EXPECT_TRUE(container(2)->isOpen());
    EXPECT_TRUE(container(0)->isOpen()) << "several sections may be open";
    EXPECT_EQ(container(2)->height(), container(2)->openedHeight());
    EXPECT_EQ(stack()->height(), stack()->calculateHeight());
    EXPECT_NE(header->disclosureTriangle(), closedTriangle);

    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(60, 17));
    EXPECT_FALSE(container(2)->isOpen());
    // Section 2 counts as one of the five bare headers again; only the first is still open.
    EXPECT_EQ(stack()->height(), container(0)->openedHeight() + 5 * 34);

    // Pressed inside, released outside: nothing.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(60, 17));
    // y 80 is well below the header's 34 pixels. The section was closed before the press, so a
    // toggle on press or on any release would leave it open and fail the next check.
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(60, 80));
    EXPECT_FALSE(container(2)->isOpen());

    // The triangle sits 15 + 9.8 from the right edge, further in by a scroll bar that takes room.
    EXPECT_NEAR(closedTriangle.boundingRect().left(), header->width() - 24.8 - header->viewWidthReduction(), 1e-9);
    EXPECT_EQ(header->titleRect().left(), 13);
    // A checkbox moves the title right: 13 for the margin, 14 for the box and 10 between them make
    // 37. Without one the title starts at the margin, 13.
    EXPECT_EQ(container(3)->headerView()->titleRect().left(), 37);
}

TEST_F(SettingsStackTest, AnOpeningSectionIsScrolledUntilItsBottomShows)
{
    // The six headers alone take 204 of these 240 pixels, so the last section can't open in sight
    // without scrolling.
    view->resize(320, 240);
    build();
    VTSettingsContainerView *last = container(5);
    QTest::mouseClick(last->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
    ASSERT_TRUE(last->isOpen());
    // The scroll value that puts the section's bottom edge on the viewport's. For a section at y
    // 500 with an opened height of 300 and a viewport of 240, that is 560.
    EXPECT_EQ(view->verticalScrollBar()->value(), last->y() + last->openedHeight() - view->viewport()->height());
    // The scroll bar now shows; the triangles stay clear of it (and did before it showed).
    QScrollBar *bar = view->verticalScrollBar();
    // Asserted before the bar's position is used, which says nothing while the bar is hidden.
    ASSERT_TRUE(bar->isVisible());
    const QRectF triangle = last->headerView()->disclosureTriangle().boundingRect();
    // The header lies in the scrolled content and the bar in the view around it, so both points
    // are mapped to the view before their x values are compared.
    EXPECT_LT(last->headerView()->mapTo(view.get(), triangle.topRight().toPoint()).x(),
              bar->mapTo(view.get(), QPoint(0, 0)).x());
    EXPECT_EQ(triangle.left(), container(0)->headerView()->disclosureTriangle().boundingRect().left())
        << "every triangle at the same place";
}

TEST_F(SettingsStackTest, ASectionCheckboxClickIsOneUndoStepAndItsUndoRegistersNone)
{
    build();
    // Fetched once and read again after the undo. That holds because the test changes settings
    // inside the theme and never the theme itself.
    VTPlugInDocument *theme = document->documentData()->themeDocument().get();
    QWidget *imagesPanel = container(4)->propertyView();
    const QList<QWidget *> controls = imagesPanel->findChildren<QWidget *>();
    // Asks for the property view anew at each call and looks at its combo boxes and line edits,
    // those inside spin boxes included. The section's own checkbox sits in the header and isn't
    // counted.
    const auto anyControlEnabled = [&] {
        for (QWidget *control : container(4)->propertyView()->findChildren<QComboBox *>())
            if (control->isEnabled())
                return true;
        for (QWidget *control : container(4)->propertyView()->findChildren<QLineEdit *>())
            if (control->isEnabled())
                return true;
        return false;
    };
    // Without this, a panel with no such controls would pass the disabled check below.
    ASSERT_TRUE(anyControlEnabled());

    QTest::mouseClick(checkbox(4), Qt::LeftButton);
    // The step the click opened closes at the end of the turn; the undo below needs it closed.
    VTTest::spinEventLoopOnce();
    EXPECT_FALSE(theme->property("showImages").toBool());
    EXPECT_FALSE(anyControlEnabled());
    const QList<QLabel *> labels = container(4)->propertyView()->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    // The label's text colour is compared with the disabled colour of its own palette rather than
    // a fixed one, so the check holds in a light or a dark palette.
    EXPECT_EQ(labels.first()->palette().color(QPalette::WindowText),
              labels.first()->palette().color(QPalette::Disabled, QPalette::Text));
    ASSERT_TRUE(document->undoManager()->canUndo());

    document->undoManager()->undo();
    VTTest::spinEventLoopOnce();
    EXPECT_TRUE(theme->property("showImages").toBool());
    EXPECT_TRUE(checkbox(4)->isChecked());
    EXPECT_TRUE(anyControlEnabled());
    // The history was empty before the click, so one undo has to empty it again. A step left here
    // would come from the checkbox or the theme answering the undo as if it were an edit.
    EXPECT_FALSE(document->undoManager()->canUndo()) << "the undo made no step of its own";
    EXPECT_TRUE(document->undoManager()->canRedo());

    // Tessal keeps one of its two switches on: unchecking Thumbnails with Images off turns Images
    // back on, which enables its controls without reporting back.
    QTest::mouseClick(checkbox(4), Qt::LeftButton);
    QTest::mouseClick(checkbox(3), Qt::LeftButton);
    EXPECT_FALSE(checkbox(3)->isChecked());
    // Box 4 was unchecked by the click before last, and nobody has clicked it since. It can only
    // be checked because it follows the theme's property.
    EXPECT_TRUE(checkbox(4)->isChecked());
    EXPECT_TRUE(anyControlEnabled());
}

TEST_F(SettingsStackTest, AReadOnlyStackHasNoCheckboxesAndNoEnabledControls)
{
    // Set before build(), so the sections are made for a read-only view from the start.
    view->setReadOnly(true);
    build();
    // An empty stack would pass the loop below without a single check.
    ASSERT_FALSE(stack()->settingSections().isEmpty());
    for (const auto &section : stack()->settingSections()) {
        SCOPED_TRACE(qPrintable(section->title()));
        // This covers sections 3 and 4 too, which do get a checkbox when the stack can be edited.
        EXPECT_EQ(section->containerView()->headerView()->checkbox(), nullptr);
        for (QLineEdit *field : section->containerView()->propertyView()->findChildren<QLineEdit *>())
            EXPECT_FALSE(field->isEnabled());
    }
}

TEST_F(SettingsStackTest, TheDocumentSettingsEditTheDocumentData)
{
    build();
    // This section stays closed for the whole test: the keys are sent straight to the field and
    // the combo box is set by a call, so neither has to be in sight.
    QWidget *panel = container(5)->propertyView();
    auto *htmlId = panel->findChild<QLineEdit *>("htmlOutputIdField");
    ASSERT_TRUE(htmlId);
    EXPECT_EQ(htmlId->property("tag").toInt(), 101);
    htmlId->setFocus();
    // With the old ID selected, the first key typed replaces it instead of adding to it.
    htmlId->selectAll();
    auto *error = panel->findChild<QLabel *>("htmlOutputIdError");
    QTest::keyClicks(htmlId, "My-");
    EXPECT_EQ(htmlId->text(), "My") << "a hyphen is refused";
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), "The HTML ID may only contain letters and numbers");
    // The space brings the message back and the 2 after it clears it. The digit is accepted
    // because it isn't the first character.
    QTest::keyClicks(htmlId, "Gallery 2");
    EXPECT_EQ(htmlId->text(), "MyGallery2") << "a space is refused";
    EXPECT_TRUE(error->isHidden()) << "the next accepted key clears the message";
    QTest::keyClick(htmlId, Qt::Key_Return);
    EXPECT_EQ(document->documentData()->htmlOutputId(), "MyGallery2");
    htmlId->clear();
    QTest::keyClick(htmlId, Qt::Key_Return);
    // An empty ID is not kept: on Return both the field and the document take "vistid".
    EXPECT_EQ(htmlId->text(), "vistid");
    EXPECT_EQ(document->documentData()->htmlOutputId(), "vistid");

    auto *optimise = panel->findChild<QComboBox *>("imageOptimiseForOption");
    optimise->setCurrentIndex(2);
    // The document stores the option's own value and not its row: row 2 gives 103.
    EXPECT_EQ(document->documentData()->imageOptimiseForOption(), 103);
    auto *openLinks = panel->findChild<QCheckBox *>("openLinksInNewWindow");
    // Whether the box is enabled depends on the theme, so it is compared with the document's
    // answer and not with a fixed one.
    EXPECT_EQ(openLinks->isEnabled(), document->documentData()->themeSupportsHyperlinks());
}

TEST(HtmlOutputIdFormatterTest, AcceptsAsciiLettersAndDigitsBeginningWithALetter)
{
    // The character rule allows ASCII only, so é is refused although it is a letter. The inputs
    // that break the other rule, 1a and 123, contain allowed characters throughout. Empty input
    // breaks neither.
    const QString disallowed = "The HTML ID may only contain letters and numbers";
    const QString leadingDigit = "The HTML ID must begin with a letter";
    const struct {
        QString input;
        QString error;
    } cases[] = {
        {"gallery", ""}, {"Gallery2024", ""}, {"", ""}, {"-", disallowed}, {" ", disallowed},
        {"1a", leadingDigit}, {"123", leadingDigit}, {QString::fromUtf8("é"), disallowed}, {"_", disallowed},
    };
    VTHtmlOutputIdFormatter formatter;
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.input));
        QString value;
        QString error;
        EXPECT_EQ(formatter.getObjectValue(&value, c.input, &error), c.error.isEmpty());
        // The value is filled in even when the call returns false, so a caller has to look at the
        // result and not at the value.
        EXPECT_EQ(value, c.input) << "the value is stored either way";
        EXPECT_EQ(error, c.error);
        // validate() takes its text and position by reference and may change them, so it gets a
        // copy and the table stays as it is.
        QString input = c.input;
        int position = 0;
        // Invalid rather than Intermediate matters: a line edit drops a key that would make its
        // text Invalid, which is how a hyphen never appears in the field.
        EXPECT_EQ(formatter.validate(input, position),
                  c.error.isEmpty() ? QValidator::Acceptable : QValidator::Invalid);
    }
}

TEST(ThemeSelectorTest, RowsFollowThePlugInManagerAndClicksAskForTheTheme)
{
    const VTPlugInManager &manager = VTPlugInManager::sharedPlugInManager();
    QStringList asked;
    // The callback only notes the ID and changes no theme. Further down, setThemeId() plays the
    // document's part and moves the highlight.
    VTThemeSelectorView selector(QRect(0, 0, 300, 400), manager,
                                 [&](const QString &themeId) { asked.append(themeId); });
    selector.show();
    VTThemeSelectorViewDocumentView *rows = selector.documentView();
    ASSERT_EQ(rows->sections().size(), manager.themeCount());
    // Rows are 82 pixels high with nothing between them: row 0 starts at 0, row 1 at 82 and row 2
    // at 164.
    EXPECT_EQ(rows->height(), 82 * manager.themeCount());
    for (qsizetype i = 0; i < rows->sections().size(); ++i) {
        SCOPED_TRACE(i);
        VTThemeSelectorSectionView *row = rows->sections().at(i);
        EXPECT_EQ(row->section().themeId(), manager.themeIdentifierAtIndex(i));
        EXPECT_EQ(row->geometry(), QRect(0, int(i) * 82, selector.viewport()->width(), 82));
        // Odd rows take the alternate colour, so the first row has the plain base colour.
        EXPECT_EQ(row->backgroundColor(), rows->palette().color(i % 2 ? QPalette::AlternateBase : QPalette::Base));
        EXPECT_EQ(row->isSelected(), i == 0) << "the first row until the binding says otherwise";
    }
    const QRectF box = rows->sections().first()->pictureBox();
    // The box is centred in its row from top to bottom: 11 above, 60 for the picture and 11 below
    // make 82.
    EXPECT_EQ(box, QRectF(15, 11, 80, 60));
    // The picture may reach beyond the box but must leave none of it bare.
    EXPECT_TRUE(rows->sections().first()->pictureRect().contains(box)) << "the icon covers its box";

    QTest::mouseClick(rows->sections().first(), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty()) << "the selected row";
    QTest::mouseClick(rows->sections().at(1), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{manager.themeIdentifierAtIndex(1)});
    EXPECT_TRUE(rows->sections().first()->isSelected()) << "the highlight waits for the document";

    rows->setThemeId(manager.themeIdentifierAtIndex(1));
    EXPECT_TRUE(rows->sections().at(1)->isSelected());
    EXPECT_FALSE(rows->sections().first()->isSelected());
    // An empty ID matches no row, so the highlight goes away altogether instead of falling back to
    // the first row.
    rows->setThemeId(QString());
    EXPECT_EQ(rows->themeId(), "");
    for (VTThemeSelectorSectionView *row : rows->sections())
        EXPECT_FALSE(row->isSelected());

    rows->setReadOnly(true);
    // The theme was emptied just before, so an ID that was taken in spite of read-only would show
    // at once.
    rows->setThemeId(manager.themeIdentifierAtIndex(0));
    EXPECT_EQ(rows->themeId(), "") << "ignored while read-only";
    QTest::mouseClick(rows->sections().at(2), Qt::LeftButton);
    // The one entry is from the click on row 1, before the gallery became read-only.
    EXPECT_EQ(asked.size(), 1) << "a read-only gallery keeps its theme";
}

TEST(ThemeSelectorTest, NamesAreCapitalisedWordByWord)
{
    // Letters after a word's first are lowered, so inner capitals are lost: PhotoSwipe becomes
    // Photoswipe. A hyphen starts a new word as a space does, and an empty name stays empty.
    const QList<std::pair<QString, QString>> cases{
        {"PhotoSwipe", "Photoswipe"}, {"test theme", "Test Theme"}, {"LUMENFIX", "Lumenfix"},
        {"two-part name", "Two-Part Name"}, {"", ""},
    };
    for (const auto &[name, shown] : cases)
        EXPECT_EQ(VTThemeSelectorSectionView::displayName(name), shown) << qPrintable(name);
}

// Through the window: a click on a theme changes the document's theme, the highlight follows,
// and the settings stack is rebuilt for the new theme.
TEST(SidePanelWindowTest, TheSelectorChangesTheThemeAndTheStackFollows)
{
    // There is no fixture here to do it, so the test sets the durations itself and puts them back
    // on its last lines.
    VTSettingsContainerView::setAnimationDuration(0);
    VTAppDocument::setPanelAnimationDurations(0, 0);
    PhotoFolder photos;
    // The folder is deleted when this goes out of scope, after the document opened from it has
    // been discarded below.
    QTemporaryDir folder;
    const QUrl url = makeGalleryFile(folder.filePath("Gallery.vistrel"), photos, {"Dunes", "Harbour", "Forest"});
    VTAppDocument *document = VTDocumentController::shared().openDocument(url);
    ASSERT_TRUE(document);
    document->showDocumentPanel(VTDocumentPanelPreview);
    document->window()->resize(1200, 800);
    VTThemeSelectorView *selector = document->themeSelectorView();
    VTSettingsView *settings = document->settingsView();
    ASSERT_TRUE(selector && settings);
    VTTest::spinEventLoopOnce();
    ASSERT_EQ(settings->documentView()->settingSections().size(), 6);

    const QString tessal = VTThemeIdentifierTessal;
    VTThemeSelectorSectionView *tessalRow = nullptr;
    VTThemeSelectorSectionView *otherRow = nullptr;
    // The rows are found by theme ID, Tessal's and the first that isn't, so the test doesn't
    // depend on the order in which the manager lists the themes.
    for (VTThemeSelectorSectionView *row : selector->documentView()->sections()) {
        if (row->section().themeId() == tessal)
            tessalRow = row;
        else if (!otherRow)
            otherRow = row;
    }
    ASSERT_TRUE(tessalRow && otherRow);
    EXPECT_TRUE(tessalRow->isSelected()) << "bound to the document's theme";

    // The selector's side has to be the one on show, for the click and for the picture saved
    // below.
    document->window()->setThemeSelectorVisible(true);
    QTest::mouseClick(otherRow, Qt::LeftButton);
    VTTest::spinEventLoopOnce();
    EXPECT_EQ(document->documentData()->themeId(), otherRow->section().themeId());
    EXPECT_TRUE(otherRow->isSelected());
    EXPECT_FALSE(tessalRow->isSelected());
    // The stack must hold the very theme document the data holds now, not the one from before the
    // click.
    EXPECT_EQ(settings->documentView()->themeDocument(), document->documentData()->themeDocument());

    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/app-checks");
    QDir().mkpath(checks);
    // The condition is never true, so this waits out the full 1500 ms, and the result is not
    // looked at.
    VTTest::waitUntil([] { return false; }, 1500); // let the preview paint
    EXPECT_TRUE(document->window()->grab().save(checks + "/theme-selector.png"));

    document->undoManager()->undo();
    EXPECT_EQ(document->documentData()->themeId(), tessal);
    // The row pointers found before the click still serve here: a theme change rebuilds the
    // settings stack but only moves the highlight in the selector.
    EXPECT_TRUE(tessalRow->isSelected());

    VTDocumentController::shared().discardAllDocuments();
    VTSettingsContainerView::setAnimationDuration(200);
    VTAppDocument::setPanelAnimationDurations(350, 150);
}

// Through the window, for every theme with every section open and the scroll bar showing: no
// control, field, pop-up, label or disclosure triangle runs under the scroll bar or out of sight,
// and no control is squeezed below the width it needs to show its arrows and its text.
TEST(SidePanelWindowTest, WithEverySectionOpenNothingRunsUnderTheScrollBarInAnyTheme)
{
    VTSettingsContainerView::setAnimationDuration(0);
    VTAppDocument::setPanelAnimationDurations(0, 0);
    VTAppDocument *document = VTDocumentController::shared().newDocument();
    ASSERT_TRUE(document);
    VTDocumentWindow *window = document->window();
    window->show();
    document->showDocumentPanel(VTDocumentPanelPreview);
    window->setThemeSelectorVisible(false);
    VTSettingsView *settings = document->settingsView();
    const QString checks = QStringLiteral(VISTREL_BUILD_DIR "/app-checks");
    QDir().mkpath(checks);

    const VTPlugInManager &manager = VTPlugInManager::sharedPlugInManager();
    ASSERT_GT(manager.themeCount(), 0);
    // One window goes through all the themes, so from the second on each stack replaces one that
    // was open and scrolled.
    for (qsizetype t = 0; t < manager.themeCount(); ++t) {
        const QString themeId = manager.themeIdentifierAtIndex(t);
        SCOPED_TRACE(qPrintable(themeId));
        document->documentData()->setThemeId(themeId);
        VTTest::spinEventLoopOnce(); // the first section opens on the next turn
        // Fetched again for each theme and after the turn, since the change of theme makes new
        // sections.
        const auto &sections = settings->documentView()->settingSections();
        for (const auto &section : sections) {
            // A click on a section that is already open would close it.
            if (!section->containerView()->isOpen())
                QTest::mouseClick(section->containerView()->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
        }
        VTTest::spinEventLoopOnce();
        QScrollBar *bar = settings->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "every section open is taller than the window";
        // The bar, the headers and the controls have different parents, so everything is measured
        // in the settings view's coordinates.
        const QRect barRect(bar->mapTo(settings, QPoint(0, 0)), bar->size());
        const int visibleLeft = settings->viewport()->mapTo(settings, QPoint(0, 0)).x();
        // QRect's right() is the last pixel inside, hence the >=. With the bar at 300, a control
        // at 200 that is 100 wide ends on 299 and passes; at 101 wide it reaches 300 and fails.
        const auto runsUnderTheBar = [&](QWidget *widget, const QRect &rect) {
            const QRect inView(widget->mapTo(settings, rect.topLeft()), rect.size());
            return inView.left() < visibleLeft || inView.right() >= barRect.left();
        };
        for (const auto &section : sections) {
            SCOPED_TRACE(qPrintable(section->title()));
            VTSettingsHeaderView *header = section->containerView()->headerView();
            // toAlignedRect() rounds outwards, so even part of a pixel under the bar counts.
            EXPECT_FALSE(runsUnderTheBar(header, header->disclosureTriangle().boundingRect().toAlignedRect()));
            QWidget *panel = section->containerView()->propertyView()->view();
            ASSERT_TRUE(panel);
            // Direct children only: the line edit inside a spin box is part of its control and
            // isn't measured by itself.
            for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (child->isHidden())
                    continue;
                SCOPED_TRACE(qPrintable(child->objectName() + " " + child->metaObject()->className()));
                EXPECT_FALSE(runsUnderTheBar(child, child->rect()));
                // Only what can take the focus is held to its minimum width. A plain label takes
                // none and may be narrower.
                if (child->focusPolicy() != Qt::NoFocus)
                    EXPECT_GE(child->width(), child->minimumSizeHint().width()) << "squeezed";
            }
        }
        if (themeId == VTThemeIdentifierTessal) {
            VTTest::waitUntil([] { return false; }, 1000); // let the preview paint
            EXPECT_TRUE(window->grab().save(checks + "/settings-stack.png"));
        }
    }
    VTDocumentController::shared().discardAllDocuments();
    VTSettingsContainerView::setAnimationDuration(200);
    VTAppDocument::setPanelAnimationDurations(350, 150);
}

// A theme chosen in a window that has not shown its stack yet (a new or reopened document opens on
// the thumbnails) builds the stack hidden; shown by the key, its first section must be laid out at
// the width it shows at: every field whole and none over another. The hidden stack's resize events
// came only once it showed, after the heights were measured at the width it never had.
TEST(SidePanelWindowTest, AStackBuiltWhileHiddenShowsItsFirstSectionWhole)
{
    VTSettingsContainerView::setAnimationDuration(0);
    VTAppDocument::setPanelAnimationDurations(0, 0);
    const VTPlugInManager &manager = VTPlugInManager::sharedPlugInManager();
    // Each theme gets a window of its own, because a stack that has been shown once can no longer
    // test the hidden case.
    for (qsizetype t = 0; t < manager.themeCount(); ++t) {
        const QString themeId = manager.themeIdentifierAtIndex(t);
        SCOPED_TRACE(qPrintable(themeId));
        // A new window opens on the thumbnails: its stack has never shown.
        VTAppDocument *document = VTDocumentController::shared().newDocument();
        ASSERT_TRUE(document);
        VTDocumentWindow *window = document->window();
        window->show();
        // The panel is shown by a key below, and a shortcut needs its window to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The theme changes while the thumbnails are in front, so this stack is built out of
        // sight.
        document->documentData()->setThemeId(themeId);
        VTTest::spinEventLoopOnce();
        QTest::keyClick(window, Qt::Key_3, Qt::ControlModifier);
        VTTest::spinEventLoopOnce();
        VTSettingsView *settings = document->settingsView();
        const auto &sections = settings->documentView()->settingSections();
        ASSERT_FALSE(sections.isEmpty());
        VTSettingsContainerView *first = sections.first()->containerView();
        // The open section is what gets measured below; a closed one would say nothing about its
        // layout.
        ASSERT_TRUE(first->isOpen());
        QWidget *panel = first->propertyView()->view();
        ASSERT_TRUE(panel);
        // Collected before anything is measured, so that each child can be compared with all the
        // others and not just with those before it.
        QList<QWidget *> shown;
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                shown.append(child);
        EXPECT_FALSE(shown.isEmpty()) << "the first section shows its controls";
        for (QWidget *child : shown) {
            SCOPED_TRACE(qPrintable(child->objectName() + " " + child->metaObject()->className()));
            EXPECT_GE(child->height(), child->minimumSizeHint().height()) << "squeezed";
            EXPECT_LE(child->geometry().bottom(), panel->height()) << "below the panel's end";
            // The children share one parent, so their geometries can be compared without mapping.
            for (QWidget *other : shown)
                if (other != child)
                    EXPECT_FALSE(child->geometry().intersects(other->geometry()))
                        << "over " << qPrintable(other->objectName() + " " + other->metaObject()->className());
        }
        // Discarded inside the loop, so the next theme starts with a window that has never shown
        // its stack.
        VTDocumentController::shared().discardAllDocuments();
    }
    VTSettingsContainerView::setAnimationDuration(200);
    VTAppDocument::setPanelAnimationDurations(350, 150);
}

// The settings panels' numbers, typed and stepped as a user does, through the window.
class SettingsNumbersTest : public DocumentWindowTest
{
protected:
    // The base class goes first because it provides the document and the window used below. The
    // duration is 0 before the panel is shown, so the switch to the settings doesn't leave a
    // section halfway open.
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        VTSettingsContainerView::setAnimationDuration(0);
        document->showDocumentPanel(VTDocumentPanelPreview);
        window->setThemeSelectorVisible(false);
        // Each signal from the undo manager adds one to the count. chooseTheme() and
        // receivedForValue() set it back to 0 after their own changes.
        QObject::connect(document->undoManager(), &VTUndoManager::done, [this] { ++steps; });
    }
    void TearDown() override
    {
        VTSettingsContainerView::setAnimationDuration(200);
        DocumentWindowTest::TearDown();
    }

    // The theme chosen, its page loaded and listening, its history empty.
    void chooseTheme(const QString &themeId)
    {
        // The page shown before, loaded first, so that the load awaited is the new theme's.
        evaluateInPreview(*document, QStringLiteral("document.readyState"));
        // The spy is in place before the theme is chosen, so the load can't finish unseen.
        QSignalSpy loaded(document->previewView(), &VTWebEngineView::loadFinished);
        document->userChangedThemeToThemeWithId(themeId);
        VTTest::spinEventLoopOnce(); // the first section opens on the next turn
        ASSERT_TRUE(VTTest::waitUntil([&] { return !loaded.isEmpty(); }, 20000));
        // The images in sight arrive after the load (asked for once the page has drawn), and a
        // theme may restyle the page as one does: that is over before the record starts.
        const auto imagesArrived = [&] {
            // An image that still has data-vt-src has not been asked for yet and doesn't hold up
            // the wait; any other must be complete. A page without images passes at once.
            return VTTest::waitUntil(
                [&] {
                    return evaluateInPreview(*document, QStringLiteral(R"(Array.from(document.images).every(function (im) {
                        return im.hasAttribute('data-vt-src') || im.complete; }))"))
                        .toBool();
                },
                20000);
        };
        ASSERT_TRUE(imagesArrived());
        // Time for the page to draw and ask for the images now in sight. The second check then
        // waits for those as well.
        VTTest::waitUntil([] { return false; }, 300);
        ASSERT_TRUE(imagesArrived());
        VTTest::waitUntil([] { return false; }, 100);
        // What the page receives is recorded by the page itself, behind the helper the themes call.
        ASSERT_TRUE(evaluateInPreview(*document, QStringLiteral(R"(
            window.received = [];
            var set = vtPage.setStyleRuleProperties;
            vtPage.setStyleRuleProperties = function () {
                window.received.push(JSON.stringify(Array.prototype.slice.call(arguments)));
                return set.apply(this, arguments);
            };
            true)")).toBool());
        // Choosing the theme was a user's change with a step of its own. It is dropped here so
        // that a test counts from nothing.
        document->undoManager()->removeAllActions();
        steps = 0;
    }
    // What the page received since the last question, a call a line.
    std::string received()
    {
        // splice(0) returns the calls and empties the list, so each question covers only what came
        // since the last. After a reload the list is undefined, which gives an invalid value,
        // while an empty list is a valid answer.
        const QVariant calls = evaluateInPreview(*document, QStringLiteral("window.received && window.received.splice(0)"));
        EXPECT_TRUE(calls.isValid()) << "the page was loaded again: its record is gone";
        return calls.toStringList().join(u'\n').toStdString();
    }
    // What the page receives when the setting is set to `value` directly, once; the setting and
    // the history are left as they were.
    std::string receivedForValue(const char *property, const QVariant &value)
    {
        // The record should be empty when this is called, since anything the page got earlier
        // would be returned along with the new calls.
        QObject *theme = document->documentData()->themeDocument().get();
        const QVariant before = theme->property(property);
        theme->setProperty(property, value);
        const std::string calls = received();
        theme->setProperty(property, before);
        // Putting the old value back reaches the page too. Those calls are thrown away here, or
        // the next question would report them.
        received();
        // The changes may have left a step open. The turn lets it close before the history is
        // cleared, so it can't turn up later in the count.
        VTTest::spinEventLoopOnce();
        document->undoManager()->removeAllActions();
        steps = 0;
        return calls;
    }

    // The setting's field, its section opened and scrolled into sight.
    QAbstractSpinBox *fieldFor(const char *property)
    {
        VTSettingsView *settings = document->settingsView();
        for (const auto &section : settings->documentView()->settingSections()) {
            // The field has its setting's property name as its object name.
            auto *field = section->containerView()->propertyView()->findChild<QAbstractSpinBox *>(property);
            if (!field)
                continue;
            if (!section->containerView()->isOpen())
                QTest::mouseClick(section->containerView()->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
            // The clicks go to the window at a mapped point and reach whatever is there, so the
            // field has to be in sight first.
            settings->ensureWidgetVisible(field);
            VTTest::spinEventLoopOnce();
            return field;
        }
        // Null when no section has a number field for the property; the caller has to check.
        return nullptr;
    }
    void click(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        // (-1, -1) stands for the widget's centre.
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to the window and from there to whatever has the focus, so a test must have
        // clicked or tabbed to its field first.
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // Clicks into the field, selects its text and types `text` over it, key by key.
    void typeInto(QAbstractSpinBox *field, const QString &text)
    {
        click(field->findChild<QLineEdit *>());
        // Selecting everything makes the first character replace the old number: 90 typed over 180
        // gives 90 and not 18090.
        key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : text)
            QTest::keyClick(window->windowHandle(), character.toLatin1());
    }
    // The step still open closes at the end of the turn, as between a user's actions.
    void endOfTurn() { VTTest::spinEventLoopOnce(); }

    int steps = 0;
};

TEST_F(SettingsNumbersTest, ATypedNumberIsOneStepWhenEditingEndsAndTheArrowsOneStepEach)
{
    const struct {
        QString theme;
        const char *property;
        QString actionName;
    } cases[] = {
        {VTThemeIdentifierSolenne, "containerShadowAngle", "Container Shadow Angle"},
        {VTThemeIdentifierTessal, "imageShadowAngle", "Image Shadow Angle"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.theme));
        chooseTheme(c.theme);
        QObject *theme = document->documentData()->themeDocument().get();
        const auto value = [&] { return theme->property(c.property).toLongLong(); };
        // Both themes start from the same angle, which is also where the undo loop at the end must
        // arrive.
        ASSERT_EQ(value(), 180);
        QAbstractSpinBox *field = fieldFor(c.property);
        ASSERT_TRUE(field);
        // What the page should hear is recorded first, by setting the property directly. Each call
        // puts 180 back and clears the history, so the typing below starts clean.
        const std::string pageFor90 = receivedForValue(c.property, qint64(90));
        const std::string pageFor45 = receivedForValue(c.property, qint64(45));
        // If the page heard nothing for 90, comparing two empty records would prove nothing.
        ASSERT_FALSE(pageFor90.empty());

        // 9, then 0, then Tab: one step, and the page hears 90 alone.
        typeInto(field, QStringLiteral("90"));
        EXPECT_EQ(value(), 180) << "nothing is taken while typing";
        key(Qt::Key_Tab);
        endOfTurn();
        EXPECT_EQ(value(), 90);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(document->undoManager()->undoActionName(), c.actionName);
        // A 9 sent on the way to 90 would show up as a further call in the record.
        EXPECT_EQ(received(), pageFor90);

        // Return, then Tab: still one step.
        typeInto(field, QStringLiteral("45"));
        // Return takes the number and Tab ends editing a second time. The value is 45 by then, so
        // Tab must add neither a step nor a call.
        key(Qt::Key_Return);
        key(Qt::Key_Tab);
        endOfTurn();
        EXPECT_EQ(value(), 45);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(received(), pageFor45);

        // The same number again, then one over the limit: nothing at all.
        typeInto(field, QStringLiteral("45"));
        key(Qt::Key_Tab);
        typeInto(field, QStringLiteral("400"));
        key(Qt::Key_Return);
        endOfTurn();
        EXPECT_EQ(value(), 45);
        EXPECT_EQ(field->text(), QStringLiteral("45")) << "the setting is shown again";
        EXPECT_EQ(field->property("errorDescription").toString(),
                  QStringLiteral("“400” is outside the allowed range, 0 to 359."));
        // Still the two steps for 90 and 45: the repeated 45 and the refused 400 left no trace in
        // the history or on the page.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(received(), "");

        // Each arrow key is a step of its own.
        key(Qt::Key_Up);
        // Each press gets a turn of its own. Without it the second press would come while the
        // first one's step was still open.
        endOfTurn();
        key(Qt::Key_Up);
        endOfTurn();
        // Return left the focus in the field, so the arrows start from the 45 shown again, not
        // from the refused 400: 46, then 47.
        EXPECT_EQ(value(), 47);
        EXPECT_EQ(steps, 4);
        EXPECT_TRUE(field->property("errorDescription").toString().isEmpty());
        key(Qt::Key_Tab);

        // Undo walks back through exactly those values.
        for (const qint64 expected : {46, 45, 90, 180}) {
            // The values went 180, 90, 45, 46, 47, so undo meets them in reverse. The field is
            // checked along with the setting, as it has to follow an undo it didn't start.
            ASSERT_TRUE(document->undoManager()->canUndo());
            EXPECT_EQ(document->undoManager()->undoActionName(), c.actionName);
            document->undoManager()->undo();
            EXPECT_EQ(value(), expected);
            EXPECT_EQ(field->text(), QString::number(expected));
        }
        EXPECT_FALSE(document->undoManager()->canUndo());
    }
}

// The Document Settings' thumbnail scale: a drag is one step and the preview waits for the
// release; each arrow key is a step.
TEST_F(SettingsNumbersTest, AScaleSliderDragIsOneStep)
{
    VTSettingsView *settings = document->settingsView();
    VTTest::spinEventLoopOnce();
    const auto &sections = settings->documentView()->settingSections();
    ASSERT_FALSE(sections.isEmpty());
    VTSettingsContainerView *documentSection = sections.last()->containerView();
    // Only the first section opens by itself, so this click opens the last one.
    QTest::mouseClick(documentSection->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
    auto *slider = documentSection->propertyView()->findChild<QSlider *>(QStringLiteral("thumbOutputScale"));
    ASSERT_TRUE(slider);
    settings->ensureWidgetVisible(slider);
    VTTest::spinEventLoopOnce();
    // Cleared after the section is opened and scrolled into sight, so the drag is the first thing
    // counted.
    document->undoManager()->removeAllActions();
    steps = 0;
    const float before = document->documentData()->thumbOutputScale();

    // The press has to land on the knob for the moves after it to drag it.
    const QPoint knob = VTTest::sliderKnobRect(slider).center();
    QWindow *handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, slider->mapTo(window, knob));
    for (int x = knob.x() + 4; x < knob.x() + 60 && x < slider->width(); x += 4) {
        QTest::mouseMove(handle, slider->mapTo(window, QPoint(x, knob.y())));
        // A turn passes after every move. Unless the drag holds its step open, each move would
        // close one and the count of 1 below would fail.
        endOfTurn();
        EXPECT_FALSE(document->areVistrelPreviewUpdatesEnabled()) << "the preview waits for the release";
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, slider->mapTo(window, QPoint(knob.x() + 60, knob.y())));
    endOfTurn();
    const float dragged = document->documentData()->thumbOutputScale();
    EXPECT_GT(dragged, before);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Change Thumbnail Output Scale"));
    // The release must turn the updates on again, or the preview would stay at the old scale.
    EXPECT_TRUE(document->areVistrelPreviewUpdatesEnabled());

    // The drag left the focus on the slider, so the arrow keys reach it through the window.
    key(Qt::Key_Right);
    endOfTurn();
    key(Qt::Key_Right);
    endOfTurn();
    // One step for the drag and one for each arrow key.
    EXPECT_EQ(steps, 3);
    document->undoManager()->undo();
    document->undoManager()->undo();
    // Two undos take back the arrow keys and land on the dragged value. The third takes back the
    // whole drag at once.
    EXPECT_FLOAT_EQ(document->documentData()->thumbOutputScale(), dragged);
    document->undoManager()->undo();
    EXPECT_FLOAT_EQ(document->documentData()->thumbOutputScale(), before);
    EXPECT_FALSE(document->undoManager()->canUndo());
}

} // namespace
