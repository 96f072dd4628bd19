// The dialogs that name an export or an archive folder, opened from the window's menu commands
// as a user opens them: the message asking for the name stands where the name is typed, and the
// button keeps saying what it does when the name is an existing folder.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "model/VTImageCollection.h"
#include "platform/VTUserDefaults.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class SavePanelWindowTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(importAndWait(*document, {QUrl::fromLocalFile(photos.photo(0))}), 1);
        VTTest::spinEventLoopOnce(); // the menus follow the import after the turn
    }

    PhotoFolder photos;
};

QRect geometryIn(QWidget *dialog, const QWidget *widget)
{
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(SavePanelWindowTest, TheMessageSitsRightAboveTheNameFieldBelowTheFolderView)
{
    for (const int command : {int(VTCommandExportToHTML), int(VTCommandSaveArchive)}) {
        SCOPED_TRACE(command);
        bool answered = false;
        answerNextFileDialog([&](QFileDialog *dialog) {
            answered = true;
            const auto *message = dialog->findChild<QLabel *>(QStringLiteral("savePanelMessage"));
            const auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            const auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            const auto *folder = dialog->findChild<QWidget *>(QStringLiteral("splitter"));
            ASSERT_TRUE(message && name && buttons && folder);
            const QRect messageBox = geometryIn(dialog, message);
            EXPECT_TRUE(message->isVisible());
            EXPECT_GE(messageBox.top(), geometryIn(dialog, folder).bottom());
            EXPECT_LE(messageBox.bottom(), geometryIn(dialog, name).top());
            EXPECT_LE(messageBox.bottom(), geometryIn(dialog, buttons).top()) << "the message reads as the buttons'";
            dialog->reject();
        });
        window->commandAction(command)->trigger();
        EXPECT_TRUE(answered);
    }
}

TEST_F(SavePanelWindowTest, TheButtonKeepsSayingExportWhenTheNameTypedIsAnExistingFolder)
{
    // Naming an existing folder replaces it (after a question); the plain dialog would call the
    // button Open, as if pressing it went into the folder.
    QTemporaryDir parent;
    ASSERT_TRUE(QDir(parent.path()).mkdir(QStringLiteral("Site")));
    VTUserDefaults::standardUserDefaults().setObject(parent.path(), VTExportPathKey);
    QStringList buttonTexts;
    answerNextFileDialog([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_TRUE(name && buttons && buttons->button(QDialogButtonBox::Save));
        for (const QString &typed : {QStringLiteral("New site"), QStringLiteral("Site")}) {
            name->clear();
            QTest::keyClicks(name, typed);
            buttonTexts.append(buttons->button(QDialogButtonBox::Save)->text());
        }
        dialog->reject();
    });
    window->commandAction(VTCommandExportToHTML)->trigger();
    EXPECT_EQ(buttonTexts, QStringList({QStringLiteral("Export"), QStringLiteral("Export")}));
}
