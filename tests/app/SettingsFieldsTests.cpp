// The settings' fields and controls as a user works them by keys and wheel, through the real
// window: Undo and Redo by their keys from every kind of control, a number retyped as it is
// shown, the trim ratio's step name, the wheel passing over controls without the focus, and both
// decimal separators.

#include "AppTestSupport.h"

#include "app/document/VTAppDocument.h"
#include "app/document/VTDocumentController.h"
#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/window/VTDocumentWindow.h"
#include "browser/VTCommandTag.h"
#include "model/VTDocumentData.h"
#include "model/VTImage.h"
#include "model/VTImageCollection.h"
#include "platform/VTIndexSet.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class SettingsFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VTSettingsContainerView::setAnimationDuration(0);
        VTAppDocument::setPanelAnimationDurations(0, 0);
    }
    void TearDown() override
    {
        VTDocumentController::shared().discardAllDocuments();
        VTSettingsContainerView::setAnimationDuration(200);
        VTAppDocument::setPanelAnimationDurations(350, 150);
    }

    // A saved gallery of three photos in `themeId`, opened in its window with the preview and the
    // settings showing; its history is empty and it is not edited. With `moved`, every photo is
    // moved down in its cell, as far as its 6 x 4 trim allows, as a user frames photos.
    void open(const QString &themeId, bool moved = false)
    {
        {
            std::unique_ptr<VTAppDocument> maker = VTAppDocument::createUntitled(nullptr);
            ASSERT_TRUE(maker);
            maker->documentData()->setThemeId(themeId);
            VTImageCollection::Images images;
            for (int i = 0; i < 3; ++i) {
                images.append(VTImage::createWithFilePath(photos.photo(i), QStringLiteral("Photo %1").arg(i)));
                if (moved)
                    images.last()->setThumbOffset(QPointF(0, -16));
            }
            maker->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
            ASSERT_TRUE(maker->saveToURL(QUrl::fromLocalFile(folder.filePath("Gallery.vistrel")), nullptr));
        }
        document = VTDocumentController::shared().openDocument(QUrl::fromLocalFile(folder.filePath("Gallery.vistrel")));
        ASSERT_TRUE(document);
        window = document->window();
        document->showDocumentPanel(VTDocumentPanelPreview);
        window->resize(1100, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->commandAction(VTCommandShowSettings)->trigger();
        VTTest::spinEventLoopOnce(); // the first section opens on the next turn
        ASSERT_FALSE(document->isDocumentEdited());
        QObject::connect(document->undoManager(), &VTUndoManager::done, [this] { ++steps; });
    }
    QObject *theme() const { return document->documentData()->themeDocument().get(); }

    // The control named `name` (a setting's property name), its section opened and scrolled into
    // sight.
    template <typename Control>
    Control *control(const QString &name)
    {
        VTSettingsView *settings = document->settingsView();
        for (const auto &section : settings->documentView()->settingSections()) {
            auto *found = section->containerView()->propertyView()->findChild<Control *>(name);
            if (!found)
                continue;
            if (!section->containerView()->isOpen())
                QTest::mouseClick(section->containerView()->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
            settings->ensureWidgetVisible(found);
            VTTest::spinEventLoopOnce();
            return found;
        }
        ADD_FAILURE() << "no control " << name.toStdString();
        return nullptr;
    }
    // Every section open: the settings are taller than the window and scroll.
    void openEverySection()
    {
        for (const auto &section : document->settingsView()->documentView()->settingSections()) {
            if (!section->containerView()->isOpen())
                QTest::mouseClick(section->containerView()->headerView(), Qt::LeftButton, {}, QPoint(60, 17));
        }
        VTTest::spinEventLoopOnce();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(window->windowHandle(), character.toLatin1());
    }
    // Tab, or Shift+Tab when `widget` comes before the focus, as often as it takes until `widget`
    // has the focus. Tab stays within the settings: the preview's page keeps the key for its own
    // links a while, so a focus found there is first put on the settings' first control, as a
    // user clicking into the settings would.
    bool tabTo(QWidget *widget)
    {
        QWidget *settings = document->settingsView();
        const auto takesTab = [](QWidget *candidate) {
            return candidate->isVisible() && candidate->isEnabled() && (candidate->focusPolicy() & Qt::TabFocus)
                   && !candidate->focusProxy();
        };
        if (!settings->isAncestorOf(QApplication::focusWidget())) {
            QWidget *first = settings->nextInFocusChain();
            while (first != settings && !(takesTab(first) && settings->isAncestorOf(first)))
                first = first->nextInFocusChain();
            first->setFocus(Qt::TabFocusReason);
        }
        // Forwards unless a control outside the settings comes first along the focus chain.
        bool forwards = true;
        QWidget *start = QApplication::focusWidget();
        for (QWidget *next = start->nextInFocusChain(); next != start && next != widget; next = next->nextInFocusChain()) {
            if (takesTab(next) && !settings->isAncestorOf(next)) {
                forwards = false;
                break;
            }
        }
        for (int presses = 0; presses < 400 && QApplication::focusWidget() != widget; ++presses)
            key(Qt::Key_Tab, forwards ? Qt::NoModifier : Qt::ShiftModifier);
        return QApplication::focusWidget() == widget;
    }
    // The step still open closes at the end of the turn, as between a user's actions.
    void endOfTurn() { VTTest::spinEventLoopOnce(); }

    PhotoFolder photos;
    QTemporaryDir folder;
    VTAppDocument *document = nullptr;
    VTDocumentWindow *window = nullptr;
    int steps = 0;
};

// Show Settings, Tab into a number field, type, Return, then Ctrl+Z with the field still focused:
// the gallery is as it was, not even edited. Ctrl+Shift+Z and Ctrl+Y redo.
TEST_F(SettingsFieldsTest, UndoAndRedoKeysInANumberFieldReachTheGallery)
{
    const struct {
        QString theme;
        const char *property;
        QString typed;
        double before;
        double after;
    } cases[] = {
        {VTThemeIdentifierTessal, "imageShadowAngle", "45", 180, 45},
        {VTThemeIdentifierPhotoSwipe, "foregroundOpacity", "0.5", 0.3, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.theme));
        open(c.theme);
        if (HasFatalFailure())
            return;
        const auto value = [&] { return theme()->property(c.property).toDouble(); };
        auto *field = control<QAbstractSpinBox>(c.property);
        ASSERT_TRUE(field);
        const QString shown = field->text();
        ASSERT_TRUE(tabTo(field));
        key(Qt::Key_A, Qt::ControlModifier);
        type(c.typed);
        key(Qt::Key_Return);
        endOfTurn();
        EXPECT_FLOAT_EQ(value(), c.after);
        EXPECT_TRUE(window->isWindowModified());

        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FLOAT_EQ(value(), c.before);
        EXPECT_EQ(field->text(), shown);
        EXPECT_FALSE(document->isDocumentEdited());
        EXPECT_FALSE(window->isWindowModified()) << "the title loses its edited mark";
        EXPECT_EQ(QApplication::focusWidget(), field);

        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(value(), c.after);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FLOAT_EQ(value(), c.before);
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_FLOAT_EQ(value(), c.after);
        EXPECT_TRUE(window->isWindowModified());
        EXPECT_EQ(steps, 1) << "the keys made no step of their own";
        VTDocumentController::shared().discardAllDocuments();
        steps = 0;
    }
}

// Whatever kind of control has the focus, Undo and Redo by keys reach the gallery's history: a
// control without typing of its own has nothing else to undo.
TEST_F(SettingsFieldsTest, EveryKindOfControlHandsUndoAndRedoKeysToTheGallery)
{
    open(VTThemeIdentifierPhotoSwipe);
    const struct {
        const char *kind;
        std::function<QWidget *()> find;
    } cases[] = {
        {"number field", [this] { return control<QAbstractSpinBox>("backgroundOpacity"); }},
        {"whole-number field", [this] { return control<QAbstractSpinBox>("verticalAspectRatioComponent"); }},
        {"check box", [this] { return control<QCheckBox>("enableCounter"); }},
        {"choice pop-up", [this] { return control<QComboBox>("galleryClosing"); }},
        {"font pop-up", [this] { return control<QComboBox>("titleTextFont"); }},
        {"colour well", [this] { return control<QToolButton>("backgroundColor"); }},
        {"slider", [this] { return control<QAbstractSlider>("thumbOutputScale"); }},
        {"text field", [this] { return control<QLineEdit>("htmlOutputIdField"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget *focused = c.find();
        ASSERT_TRUE(focused);
        ASSERT_TRUE(tabTo(focused));
        theme()->setProperty("captionTextFontSize", qint64(30));
        endOfTurn();
        ASSERT_EQ(steps, 1);

        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(theme()->property("captionTextFontSize").toLongLong(), 15);
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(theme()->property("captionTextFontSize").toLongLong(), 30);
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(theme()->property("captionTextFontSize").toLongLong(), 30);
        EXPECT_EQ(QApplication::focusWidget(), focused);

        document->undoManager()->undo();
        document->undoManager()->removeAllActions();
        steps = 0;
    }
}

// A float setting reaches its field widened to double (0.9f is 0.8999999761…); typing the number
// the field shows is still no change, so no step and no edited document.
TEST_F(SettingsFieldsTest, RetypingTheNumberAFieldShowsMakesNoStep)
{
    const struct {
        QString theme;
        QStringList properties;
    } cases[] = {
        {VTThemeIdentifierTessal, {"gridBackgroundOpacity", "headerBackgroundOpacity", "headerButtonBackgroundOpacity"}},
        {VTThemeIdentifierLumenfix, {"captionBackgroundOpacity", "titleBackgroundOpacity"}},
        {VTThemeIdentifierPhotoSwipe, {"backgroundOpacity", "foregroundOpacity"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.theme));
        open(c.theme);
        if (HasFatalFailure())
            return;
        for (const QString &property : c.properties) {
            SCOPED_TRACE(qPrintable(property));
            auto *field = control<QAbstractSpinBox>(property);
            ASSERT_TRUE(field);
            const QVariant before = theme()->property(qPrintable(property));
            const QString shown = field->text();
            ASSERT_TRUE(tabTo(field));
            key(Qt::Key_A, Qt::ControlModifier);
            type(shown);
            key(Qt::Key_Return);
            key(Qt::Key_Tab);
            endOfTurn();
            EXPECT_EQ(steps, 0) << "retyped " << shown.toStdString();
            EXPECT_FALSE(document->isDocumentEdited());
            EXPECT_EQ(theme()->property(qPrintable(property)), before);
        }
        // Another number still is a change.
        auto *field = control<QAbstractSpinBox>(c.properties.first());
        ASSERT_TRUE(tabTo(field));
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("0.7"));
        key(Qt::Key_Return);
        endOfTurn();
        EXPECT_EQ(steps, 1);
        VTDocumentController::shared().discardAllDocuments();
        steps = 0;
    }
}

// With photos framed in their cells, a new trim ratio re-fits every one of them in the same step;
// the step keeps the name of what the user did, whichever way the ratio was given.
TEST_F(SettingsFieldsTest, TheRatioStepIsNamedAfterTheRatioWithPhotosMovedInTheirCells)
{
    open(VTThemeIdentifierPhotoSwipe, true);
    const auto framings = [this] {
        QList<QPointF> offsets;
        for (const std::shared_ptr<VTImage> &image : document->documentData()->imageCollection()->images())
            offsets.append(image->thumbOffset());
        return offsets;
    };
    const struct {
        const char *how;
        std::function<void()> act;
        QSizeF ratio;
    } cases[] = {
        // Taller cells leave the photos less room: every one moves.
        {"4 x 3 chosen in the pop-up",
         [this] {
             ASSERT_TRUE(tabTo(control<QComboBox>("aspectRatioPopUp")));
             key(Qt::Key_Up); // from 6 x 4 to the entry before
         },
         QSizeF(4, 3)},
        {"a side typed",
         [this] {
             ASSERT_TRUE(tabTo(control<QAbstractSpinBox>("verticalAspectRatioComponent")));
             key(Qt::Key_A, Qt::ControlModifier);
             type(QStringLiteral("5"));
             key(Qt::Key_Return);
         },
         QSizeF(6, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const QList<QPointF> before = framings();
        c.act();
        endOfTurn();
        ASSERT_EQ(theme()->property("aspectRatio").toSizeF(), c.ratio);
        EXPECT_NE(framings(), before) << "the photos were re-fitted";
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(document->undoManager()->undoActionName(), QStringLiteral("Aspect Ratio"));
        document->window()->validateCommands();
        EXPECT_EQ(window->commandAction(VTCommandUndo)->text(), QStringLiteral("Undo Aspect Ratio"));

        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(theme()->property("aspectRatio").toSizeF(), QSizeF(6, 4));
        EXPECT_EQ(framings(), before) << "one step takes ratio and framings back";
        EXPECT_EQ(document->undoManager()->redoActionName(), QStringLiteral("Aspect Ratio"));
        document->undoManager()->removeAllActions();
        steps = 0;
    }
}

// The wheel turned over a control that has not the focus scrolls the settings and changes nothing;
// once the control has the focus, the wheel is its own.
TEST_F(SettingsFieldsTest, TheWheelOverAControlWithoutTheFocusScrollsTheSettings)
{
    open(VTThemeIdentifierPhotoSwipe, true);
    openEverySection();
    QScrollBar *bar = document->settingsView()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the settings scroll";
    const struct {
        const char *kind;
        std::function<QWidget *()> find;
        const char *property; // of the theme, else of the document data
    } cases[] = {
        {"ratio field", [this] { return control<QAbstractSpinBox>("horizontalAspectRatioComponent"); }, "aspectRatio"},
        {"ratio pop-up", [this] { return control<QComboBox>("aspectRatioPopUp"); }, "aspectRatio"},
        {"opacity field", [this] { return control<QAbstractSpinBox>("foregroundOpacity"); }, "foregroundOpacity"},
        {"font pop-up", [this] { return control<QComboBox>("titleTextFont"); }, "titleTextFont"},
        {"slider", [this] { return control<QAbstractSlider>("thumbOutputScale"); }, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget *widget = c.find();
        ASSERT_TRUE(widget);
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        const auto value = [&] {
            return c.property ? theme()->property(c.property)
                              : QVariant(document->documentData()->thumbOutputScale());
        };
        const QVariant before = value();
        // Towards whichever end the settings can still scroll to.
        const int notches = bar->value() < bar->maximum() ? -1 : 1;
        const int scrolled = bar->value();
        turnWheel(window, widget->mapTo(window, widget->rect().center()), notches);
        endOfTurn();
        EXPECT_EQ(value(), before);
        EXPECT_EQ(steps, 0);
        EXPECT_NE(QApplication::focusWidget(), widget) << "the wheel gives no focus";
        EXPECT_NE(bar->value(), scrolled) << "the settings scrolled";

        document->settingsView()->ensureWidgetVisible(widget);
        ASSERT_TRUE(tabTo(widget));
        turnWheel(window, widget->mapTo(window, widget->rect().center()), -1);
        endOfTurn();
        EXPECT_NE(value(), before) << "a focused control takes the wheel";
        EXPECT_EQ(steps, 1);
        document->undoManager()->undo();
        document->undoManager()->removeAllActions();
        steps = 0;
    }
}

// Under a locale that writes "0,75", a number typed with a point is read as well; a separator
// that could be a thousands separator is refused with the reason, never silently.
TEST_F(SettingsFieldsTest, ANumberTypedWithEitherDecimalSeparatorIsReadUnderAGermanLocale)
{
    const struct DefaultLocale {
        QLocale saved;
        ~DefaultLocale() { QLocale::setDefault(saved); }
    } restored;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    open(VTThemeIdentifierTessal);
    const struct {
        const char *property;
        QString typed;
        double expected; // the value after Tab; the old one when refused
        QString shown;
        QString error;
    } cases[] = {
        {"gridBackgroundOpacity", "0,75", 0.75, "0,75", ""},
        {"gridBackgroundOpacity", "0.25", 0.25, "0,25", ""},
        {"gridBackgroundOpacity", "0.5", 0.5, "0,5", ""},
        {"gridBackgroundOpacity", "1.000", 0.5, "0,5",
         "Write the number with \",\" as its decimal point and without thousands separators."},
        {"imageShadowAngle", "1.5", 180, "180", "“1.5” is not a whole number."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        auto *field = control<QAbstractSpinBox>(c.property);
        ASSERT_TRUE(field);
        ASSERT_TRUE(tabTo(field));
        key(Qt::Key_A, Qt::ControlModifier);
        type(c.typed);
        key(Qt::Key_Tab);
        endOfTurn();
        EXPECT_FLOAT_EQ(theme()->property(c.property).toFloat(), float(c.expected));
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(field->property("errorDescription").toString(), c.error);
        EXPECT_EQ(field->toolTip(), c.error);
        // A refusal on Tab is shown beside the field the focus left.
        EXPECT_EQ(QToolTip::isVisible(), !c.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(QToolTip::text(), c.error);
        }
        QToolTip::hideText();
        ASSERT_TRUE(VTTest::waitUntil([] { return !QToolTip::isVisible(); }));
    }
}

} // namespace

namespace {

// ".5" and ",5" typed into Solenne's slideshow duration and an opacity field, then Return, are a
// half under an English and a German locale alike (not 5, nor refused as above the maximum 1);
// a number out of range is refused naming what was typed and the range.
TEST_F(SettingsFieldsTest, AHalfTypedWithALeadingSeparatorIsAHalfInEitherLocale)
{
    const struct DefaultLocale {
        QLocale saved;
        ~DefaultLocale() { QLocale::setDefault(saved); }
    } restored;
    const struct {
        QString theme;
        const char *property;
        double other; // typed between the halves, so each half is a change
    } fields[] = {
        {VTThemeIdentifierSolenne, "imageSlideshowDuration", 2},
        {VTThemeIdentifierTessal, "gridBackgroundOpacity", 1},
    };
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const auto &f : fields) {
            SCOPED_TRACE(testing::Message() << locale.name().toStdString() << " " << f.property);
            open(f.theme);
            if (HasFatalFailure())
                return;
            auto *field = control<QAbstractSpinBox>(f.property);
            ASSERT_TRUE(field);
            // The duration's section is switched on by its own checkbox, as a user does.
            for (const auto &section : document->settingsView()->documentView()->settingSections()) {
                QCheckBox *box = section->containerView()->headerView()->checkbox();
                if (box && section->containerView()->isAncestorOf(field) && !box->isChecked())
                    QTest::mouseClick(box, Qt::LeftButton);
            }
            ASSERT_TRUE(field->isEnabled());
            const auto value = [&] { return theme()->property(f.property).toDouble(); };
            const auto typeAndReturn = [&](const QString &text) {
                ASSERT_TRUE(tabTo(field));
                key(Qt::Key_A, Qt::ControlModifier);
                type(text);
                key(Qt::Key_Return);
                endOfTurn();
            };
            for (const QString typed : {QStringLiteral(".5"), QStringLiteral(",5")}) {
                SCOPED_TRACE(qPrintable(typed));
                typeAndReturn(QString::number(f.other));
                EXPECT_FLOAT_EQ(value(), f.other);
                typeAndReturn(typed);
                EXPECT_FLOAT_EQ(value(), 0.5f);
                EXPECT_EQ(field->text(), locale.toString(0.5));
                EXPECT_EQ(field->property("errorDescription").toString(), QString());
            }
            typeAndReturn(QStringLiteral("75"));
            EXPECT_FLOAT_EQ(value(), 0.5f);
            const QString range = f.other == 1 ? QStringLiteral("0 to 1") : locale.toString(0.5) + " to 60";
            EXPECT_EQ(field->property("errorDescription").toString(),
                      QStringLiteral("“75” is outside the allowed range, %1.").arg(range));
            VTDocumentController::shared().discardAllDocuments();
        }
    }
}

} // namespace
