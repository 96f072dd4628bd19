// The preview: each of the six themes chosen in the selector; every settings section opened and
// one of its controls changed; Undo returns the settings; the page's console stays free of errors.

#include "JourneyTest.h"

#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/panels/VTThemeSelectorSection.h"
#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "app/panels/VTThemeSelectorViewDocumentView.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMutex>
#include <QSlider>

using namespace VTAppTest;

namespace {

// What the preview page writes to its console as an error, heard through Qt's log.
class ConsoleErrors
{
public:
    ConsoleErrors()
    {
        s_seen.clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
            if (context.category && qstrcmp(context.category, "js") == 0 && type >= QtWarningMsg)
                s_seen << text;
            if (s_previous)
                s_previous(type, context, text);
        });
        s_previous = m_previous;
    }
    ~ConsoleErrors() { qInstallMessageHandler(m_previous); }
    QStringList take() { return std::exchange(s_seen, {}); }

private:
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

class PreviewJourney : public JourneyTest
{
protected:
    QByteArray themeSettings() const { return frontDocument()->documentData()->themeDocument()->data(); }
    bool pageLoaded()
    {
        return evaluateInPreview(*frontDocument(), QStringLiteral("document.readyState")).toString()
               == QLatin1String("complete");
    }
    // Turns the wheel over the scroll area holding `widget` until the widget is in sight, as a
    // user scrolls to a control before clicking it.
    static void reveal(QWidget *widget)
    {
        QAbstractScrollArea *area = nullptr;
        for (QWidget *parent = widget->parentWidget(); parent && !area; parent = parent->parentWidget())
            area = qobject_cast<QAbstractScrollArea *>(parent);
        if (!area)
            return;
        QWidget *port = area->viewport();
        for (int turn = 0; turn < 60; ++turn) {
            const QRect inPort(widget->mapTo(port, QPoint(0, 0)), widget->size());
            if (port->rect().contains(inPort))
                return;
            const int notch = inPort.top() < 0 ? 120 : -120;
            const QPointF at = QPointF(port->rect().center());
            QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &wheel);
            VTTest::spinEventLoopOnce();
        }
    }

    // A control, and what the pointer meets at its centre (another widget when something covers it).
    static QString describe(QWidget *control)
    {
        QWidget *top = control->window();
        QWidget *under = top->childAt(control->mapTo(top, control->rect().center()));
        return QStringLiteral("%1 %2 (under the pointer: %3)")
            .arg(QLatin1String(control->metaObject()->className()), control->objectName(),
                 under ? QLatin1String(under->metaObject()->className()) + QLatin1Char(' ') + under->objectName()
                       : QStringLiteral("nothing"));
    }

    // Changes the first control of a section a user can change with a click and a key; false
    // when the section has none of those.
    bool changeOneControl(QWidget *section)
    {
        m_lastControl.clear();
        for (QWidget *control : section->findChildren<QWidget *>()) {
            if (!control->isVisible() || !control->isEnabled())
                continue;
            reveal(control);
            m_lastControl = describe(control);
            if (auto *box = qobject_cast<QCheckBox *>(control)) {
                // On the box itself: a wide checkbox without text takes clicks only there.
                click(box, QPoint(8, box->height() / 2));
                return true;
            }
            if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->count() > 1) {
                click(combo);
                QWidget *list = QApplication::activePopupWidget() ? QApplication::focusWidget() : nullptr;
                if (!list)
                    continue;
                QTest::keyClick(list, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
                QTest::keyClick(list, Qt::Key_Return);
                return true;
            }
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(control)) {
                click(spin);
                key(Qt::Key_Up);
                key(Qt::Key_Tab);
                return true;
            }
            if (auto *slider = qobject_cast<QSlider *>(control)) {
                click(slider, VTTest::sliderKnobRect(slider).center());
                key(slider->value() < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
                return true;
            }
        }
        for (auto *field : section->findChildren<QLineEdit *>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly()
                || qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
                continue;
            reveal(field);
            click(field);
            key(Qt::Key_End);
            type(QStringLiteral("1"));
            key(Qt::Key_Return);
            return true;
        }
        return false;
    }

    QString m_lastControl;
};

TEST_F(PreviewJourney, EveryThemeEverySectionOneChangeEachUndoneWithoutConsoleErrors)
{
    ConsoleErrors console;
    ASSERT_TRUE(startWithGallery(QStringLiteral("Preview.vistrel"),
                                 {QStringLiteral("Dune"), QStringLiteral("Lake"), QStringLiteral("Pier")}));
    key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(window->visiblePanel(), 403);

    chooseMenuItem({"View", "Show Themes"});
    VTThemeSelectorView *selector = frontDocument()->themeSelectorView();
    ASSERT_TRUE(selector);
    const QList<VTThemeSelectorSectionView *> rows = selector->documentView()->sections();
    ASSERT_EQ(rows.size(), 6) << "six themes are installed";
    for (int row = 0; row < rows.size(); ++row) {
        const QString theme = rows.at(row)->section().themeId();
        SCOPED_TRACE(theme.toStdString());
        if (!frontWindow()->themeSelectorVisible())
            chooseMenuItem({"View", "Show Themes"});
        click(selector->documentView()->sections().at(row));
        ASSERT_EQ(frontDocument()->documentData()->themeId(), theme);
        ASSERT_TRUE(VTTest::waitUntil([&] { return pageLoaded(); }, 20000));

        chooseMenuItem({"View", "Show Settings"});
        ASSERT_FALSE(frontWindow()->themeSelectorVisible());
        VTSettingsView *settings = frontDocument()->settingsView();
        ASSERT_TRUE(settings);
        const QByteArray before = themeSettings();
        // Each change a user makes is a step of the history: counted as the steps begin.
        int changed = 0;
        QMetaObject::Connection counting =
            QObject::connect(frontDocument()->undoManager(), &VTUndoManager::done, [&] { ++changed; });
        for (const std::shared_ptr<VTSettingsSection> &section : settings->documentView()->settingSections()) {
            VTSettingsContainerView *container = section->containerView();
            ASSERT_TRUE(container);
            reveal(container->headerView());
            if (!container->isOpen())
                click(container->headerView(), QPoint(60, 17));
            // The section slides open; a user waits for it before reaching for its controls.
            EXPECT_TRUE(VTTest::waitUntil([&] { return container->height() == container->openedHeight(); }));
            EXPECT_TRUE(container->isOpen());
            const int stepsBefore = changed;
            // Colour wells and font pop-ups open panels of their own; a section of only those is
            // opened and left as it is.
            if (!changeOneControl(container->propertyView())) {
                reveal(container->headerView());
                click(container->headerView(), QPoint(60, 17));
                continue;
            }
            // The step closes at the end of the event loop's turn, as it does between a user's clicks;
            // a second step would come in the same turn.
            VTTest::waitUntil([&] { return changed > stepsBefore; }, 2000);
            QTest::qWait(30);
            EXPECT_EQ(changed, stepsBefore + 1) << m_lastControl.toStdString() << ": one change, one step: "
                                                << frontDocument()->undoManager()->undoMenuItemTitle().toStdString();
            reveal(container->headerView());
            click(container->headerView(), QPoint(60, 17));
        }
        QObject::disconnect(counting);
        EXPECT_GT(changed, 0);
        EXPECT_NE(themeSettings(), before) << "the changes reached the theme's settings";
        ASSERT_TRUE(VTTest::waitUntil([&] { return pageLoaded(); }, 20000));

        // Undo, from the thumbnails where no field holds the keys, takes every change back; one
        // step each, or a few more where a control finishes its edit in two.
        key(Qt::Key_1, Qt::ControlModifier);
        for (int step = 0; step < changed; ++step)
            keys(QKeySequence::Undo);
        EXPECT_EQ(themeSettings(), before) << changed << " changes undone";
        EXPECT_EQ(frontDocument()->documentData()->themeId(), theme) << "the theme stays";
        key(Qt::Key_3, Qt::ControlModifier);
        ASSERT_TRUE(VTTest::waitUntil([&] { return pageLoaded(); }, 20000));
        VTTest::waitUntil([] { return false; }, 300);
        EXPECT_EQ(console.take(), QStringList{}) << "the page's console";
    }
}

// A user who clicks through the themes, and through a setting of each, faster than their pages
// load: every call a theme makes reaches its own page once that page is up, or nowhere, never
// another theme's page or one still loading.
TEST_F(PreviewJourney, ThemesAndSettingsChangedFasterThanThePagesLoadLeaveTheConsoleClean)
{
    ConsoleErrors console;
    ASSERT_TRUE(startWithGallery(QStringLiteral("Hurry.vistrel"),
                                 {QStringLiteral("Dune"), QStringLiteral("Lake"), QStringLiteral("Pier")}));
    key(Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(window->visiblePanel(), 403);
    ASSERT_TRUE(VTTest::waitUntil([&] { return pageLoaded(); }, 20000));

    for (int round = 0; round < 2; ++round) {
        for (int row = 0; row < 6; ++row) {
            if (!frontWindow()->themeSelectorVisible())
                chooseMenuItem({"View", "Show Themes"});
            VTThemeSelectorView *selector = frontDocument()->themeSelectorView();
            ASSERT_TRUE(selector);
            // Last round, the rows in reverse, and every second one left at once.
            const int at = round == 0 ? row : 5 - row;
            click(selector->documentView()->sections().at(at));
            if (row % 2 == 1)
                continue;
            // A setting changed while the new page is still on its way.
            chooseMenuItem({"View", "Show Settings"});
            VTSettingsView *settings = frontDocument()->settingsView();
            ASSERT_TRUE(settings);
            const QList<std::shared_ptr<VTSettingsSection>> sections = settings->documentView()->settingSections();
            ASSERT_FALSE(sections.isEmpty());
            VTSettingsContainerView *container = sections.first()->containerView();
            reveal(container->headerView());
            if (!container->isOpen())
                click(container->headerView(), QPoint(60, 17));
            VTTest::waitUntil([&] { return container->height() == container->openedHeight(); }, 2000);
            changeOneControl(container->propertyView());
        }
    }
    ASSERT_TRUE(VTTest::waitUntil([&] { return pageLoaded(); }, 20000));
    VTTest::waitUntil([] { return false; }, 1000);
    EXPECT_EQ(console.take(), QStringList{}) << "the page's console";
}

} // namespace
