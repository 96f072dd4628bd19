// The dialogs that name an export or an archive folder, opened from the window's menu commands
// as a user opens them: the message asking for the name stands where the name is typed.

#include "AppTestSupport.h"

#include "app/commands/VTCommandTable.h"
#include "app/document/VTAppDocument.h"
#include "app/window/VTDocumentWindow.h"
#include "model/VTDocumentData.h"
#include "model/VTImageCollection.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace VTAppTest;

namespace {

class SavePanelWindowTest : public DocumentWindowTest
{
protected:
    PhotoFolder photos;
};

QRect geometryIn(QWidget *dialog, const QWidget *widget)
{
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

} // namespace

TEST_F(SavePanelWindowTest, TheMessageSitsRightAboveTheNameFieldBelowTheFolderView)
{
    document->importURLs({QUrl::fromLocalFile(photos.photo(0))});
    ASSERT_TRUE(VTTest::waitUntil([this] { return document->documentData()->imageCollection()->imageCount() == 1; }));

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
