// A gallery made with the keyboard alone, from the first start to an export in a theme that is not
// the one a new gallery gets: photos imported, a theme picked from the list, a setting changed in
// the settings sections, the site exported. No pointer at all.

#include "JourneyTest.h"

#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsSection.h"
#include "app/panels/VTSettingsView.h"
#include "app/panels/VTSettingsViewDocumentView.h"
#include "app/panels/VTThemeSelectorSectionView.h"
#include "app/panels/VTThemeSelectorView.h"
#include "themehost/contract/VTPlugInDocument.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>

using namespace VTAppTest;

namespace {

class KeyboardJourney : public JourneyTest
{
};

TEST_F(KeyboardJourney, FromTheFirstStartToAnExportInAnotherThemeWithoutThePointer)
{
    QDir(folder.path()).mkpath(QStringLiteral("Trip"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(QFile::copy(photos.photo(i), folder.filePath(QStringLiteral("Trip/%1.jpg").arg(i))));
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    ASSERT_TRUE(start());

    answerNextFileDialog(
        [&](QFileDialog *dialog) { typeIntoOpenDialog(dialog, folder.path(), QStringLiteral("Trip")); });
    key(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return imageFileNames(*frontDocument()).size() == 3; }));

    // View ▸ Show Themes: the keys are on the current theme; Down and Return pick the next one.
    const QString firstTheme = frontDocument()->documentData()->themeId();
    ASSERT_NO_FATAL_FAILURE(chooseMenuItemByKeys(frontWindow(), QStringLiteral("View"), QStringLiteral("Show Themes")));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->panelSwitchingInProgress(); }));
    VTTest::spinEventLoopOnce();
    const QList<VTThemeSelectorSectionView *> rows = frontDocument()->themeSelectorView()->documentView()->sections();
    ASSERT_GE(rows.size(), 2);
    auto *focusedRow = qobject_cast<VTThemeSelectorSectionView *>(QApplication::focusWidget());
    ASSERT_TRUE(focusedRow) << "the keys are not on the theme list";
    EXPECT_EQ(focusedRow->section().themeId(), firstTheme);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    const QString pickedTheme = rows.at(1)->section().themeId();
    ASSERT_EQ(frontDocument()->documentData()->themeId(), pickedTheme);
    ASSERT_NE(pickedTheme, firstTheme);

    // View ▸ Show Settings: the first section's header; Tab goes through the open section to a
    // number, which the Up arrow steps.
    ASSERT_NO_FATAL_FAILURE(chooseMenuItemByKeys(frontWindow(), QStringLiteral("View"), QStringLiteral("Show Settings")));
    VTTest::spinEventLoopOnce();
    VTSettingsViewDocumentView *stack = frontDocument()->settingsView()->documentView();
    ASSERT_EQ(QApplication::focusWidget(), stack->settingSections().first()->containerView()->headerView());
    QAbstractSpinBox *number = nullptr;
    for (int step = 0; step < 40 && !number; ++step) {
        key(Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A closed section is opened on the way, as a user looking for a number does.
        if (auto *header = qobject_cast<VTSettingsHeaderView *>(focus); header && !header->isOpen())
            key(Qt::Key_Return);
        number = qobject_cast<QAbstractSpinBox *>(focus);
        if (!number && focus && focus->parentWidget())
            number = qobject_cast<QAbstractSpinBox *>(focus->parentWidget());
    }
    ASSERT_TRUE(number) << "Tab never reached a number in the settings of " << qPrintable(pickedTheme);
    const QByteArray settingsBefore = frontDocument()->documentData()->themeDocument()->data();
    key(Qt::Key_Up);
    VTTest::spinEventLoopOnce();
    EXPECT_NE(frontDocument()->documentData()->themeDocument()->data(), settingsBefore) << "the setting changed";

    // File ▸ Export ▸ Web Site by its shortcut; the name is typed into the dialog.
    const QString site = folder.filePath(QStringLiteral("out/Site"));
    answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, site); });
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(VTTest::waitUntil([&] { return QFile::exists(site + QStringLiteral("/index.html")); }, 60000));
    ASSERT_TRUE(VTTest::waitUntil([&] { return !frontDocument()->isExporting(); }, 60000));
    EXPECT_EQ(frontDocument()->documentData()->themeId(), pickedTheme);
    QFile page(site + QStringLiteral("/index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains(rows.at(1)->section().name().toUtf8()))
        << "the site is made with " << qPrintable(rows.at(1)->section().name());
}

} // namespace
