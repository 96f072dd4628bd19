// Text typed into a field and not yet left (the field still has the focus) is the user's: every
// command that reads or writes the whole gallery takes it first, as Return would. Each kind of
// field is typed into through the window, then the gallery is saved, closed, quit or exported by
// its keys; what is checked is the file on disk, the question asked, or the exported site.

#include "JourneyTest.h"

#include "app/panels/VTSettingsContainerView.h"
#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsView.h"
#include "browser/VTImageButton.h"
#include "browser/VTItemControlView.h"
#include "browser/VTItemMetadataView.h"
#include "browser/VTListViewTableView.h"
#include "browser/VTMetadataPopover.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTThemeIdentifiers.h"

#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace VTAppTest;

namespace {

class TypedTextJourney : public JourneyTest
{
protected:

    // A saved Tessal gallery of three photos whose HTML id is not the default, opened as a user
    // opens it.
    bool openGallery()
    {
        path = folder.filePath(QStringLiteral("Typed%1.vistrel").arg(++galleries));
        std::unique_ptr<VTAppDocument> maker = VTAppDocument::createUntitled(nullptr);
        maker->documentData()->setThemeId(VTThemeIdentifierTessal);
        maker->documentData()->setHtmlOutputId(QStringLiteral("harbour"));
        VTImageCollection::Images images;
        for (int i = 0; i < 3; ++i)
            images.append(VTImage::createWithFilePath(photos.photo(i), QStringLiteral("Photo %1").arg(i + 1)));
        maker->documentData()->imageCollection()->insertImages(images, VTIndexSet::range(0, images.size()));
        return maker->saveToURL(QUrl::fromLocalFile(path), nullptr) && start({path});
    }
    std::unique_ptr<VTAppDocument> readFromDisk() const
    {
        return VTAppDocument::createFromURL(QUrl::fromLocalFile(path), nullptr);
    }

    VTItemMetadataView *listRow(qsizetype index) const
    {
        auto *table = frontWindow()->findChild<VTListViewTableView *>();
        return table ? table->viewForRow(index) : nullptr;
    }
    // The list shown by its key, then a click into a field of its first row and the cursor taken
    // to the end of the text.
    void clickIntoListRow(const std::function<QWidget *(VTItemMetadataView *)> &field)
    {
        key(Qt::Key_2, Qt::ControlModifier);
        ASSERT_TRUE(VTTest::waitUntil([&] { return listRow(0) && listRow(0)->isVisible(); }));
        click(field(listRow(0)));
        ASSERT_EQ(QApplication::focusWidget(), field(listRow(0)));
        key(Qt::Key_End, Qt::ControlModifier);
    }
    // The first photo's info popover opened from its strip's "i" button, and a click into its title.
    void clickIntoPopoverTitle()
    {
        VTThumbnailViewGridView *thumbnails = grid();
        ASSERT_TRUE(thumbnails);
        click(thumbnails, cellCentre(0));
        QWidget *top = frontWindow();
        QTest::mouseMove(top->windowHandle(), thumbnails->mapTo(top, cellCentre(0) + QPoint(1, 1)));
        ASSERT_TRUE(VTTest::waitUntil([&] {
            return thumbnails->thumbControlView() && thumbnails->thumbControlView()->isVisible();
        }));
        click(thumbnails->thumbControlView()->showMetadataButton());
        VTMetadataPopover *popover = thumbnails->metadataPopover();
        ASSERT_TRUE(popover && popover->isVisible());
        click(popover->metadataView()->titleField());
        ASSERT_EQ(QApplication::focusWidget(), popover->metadataView()->titleField());
        key(Qt::Key_End);
    }

    // The preview shown by its key with the settings beside it, the section holding the setting
    // `name` opened by a click on its header and turned into sight by the wheel.
    QWidget *revealSetting(const QString &name)
    {
        key(Qt::Key_3, Qt::ControlModifier);
        auto *settings = frontWindow()->findChild<VTSettingsView *>();
        if (!settings || !VTTest::waitUntil([&] { return settings->isVisible(); }))
            return nullptr;
        QWidget *control = nullptr;
        for (VTSettingsContainerView *section : settings->findChildren<VTSettingsContainerView *>()) {
            control = section->findChild<QWidget *>(name);
            if (!control)
                continue;
            if (!section->isOpen())
                click(section->headerView(), QPoint(60, 17));
            break;
        }
        if (!control)
            return nullptr;
        const QWidget *viewport = settings->viewport();
        for (int turn = 0; turn < 80; ++turn) {
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            if (viewport->rect().contains(shown))
                break;
            turnWheel(frontWindow(), viewport->mapTo(frontWindow(), viewport->rect().center()),
                      shown.top() > 0 ? -1 : 1);
            VTTest::spinEventLoopOnce();
        }
        return control;
    }
    // A click into a settings field and its text chosen whole, to be typed over.
    void clickIntoSetting(const QString &name)
    {
        QWidget *field = revealSetting(name);
        ASSERT_TRUE(field) << name.toStdString();
        click(field);
        ASSERT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget())) << name.toStdString();
        keys(QKeySequence::SelectAll);
    }

    // The texts of every file of an exported site.
    static QString siteText(const QString &site)
    {
        QString text;
        QDirIterator files(site, {QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.js")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    QString path;
    int galleries = 0;
};

// A kind of field: how a user gets into it and types, what the gallery then holds (read from a
// document), and what the exported site shows of it.
struct FieldKind
{
    const char *name;
    std::function<void()> typeIn;
    std::function<QString(VTAppDocument &)> read;
    QString expected;
    QString inExport;
};

QString firstImage(VTAppDocument &document, QString (VTImage::*text)() const)
{
    return (document.documentData()->imageCollection()->imageAtIndex(0).get()->*text)();
}

QString themeSetting(VTAppDocument &document, const char *property)
{
    return document.documentData()->themeDocument()->property(property).toString();
}

} // namespace

// Each kind of field typed into and left by Save, Close, Quit and Export, each by its key. Pop-ups
// and colours take their value as it is chosen; they are here so that no kind is missed.
TEST_F(TypedTextJourney, WhatIsTypedInAnyFieldIsSavedClosedQuitAndExportedWithTheGallery)
{
    const QList<FieldKind> fields{
        {"list title",
         [this] {
             clickIntoListRow([](VTItemMetadataView *row) { return row->titleField(); });
             type(QStringLiteral(" Quokka"));
         },
         [](VTAppDocument &document) { return firstImage(document, &VTImage::title); }, "Photo 1 Quokka",
         "Photo 1 Quokka"},
        {"list description",
         [this] {
             clickIntoListRow([](VTItemMetadataView *row) { return row->descriptionField(); });
             type(QStringLiteral("Wombat\nburrow"));
         },
         [](VTAppDocument &document) { return firstImage(document, &VTImage::imageDescription); },
         "Wombat\nburrow", "Wombat"},
        {"list link",
         [this] {
             clickIntoListRow([](VTItemMetadataView *row) { return row->linkField(); });
             type(QStringLiteral("https://numbat.example/"));
         },
         [](VTAppDocument &document) { return firstImage(document, &VTImage::linkURL); }, "https://numbat.example/",
         "https://numbat.example/"},
        {"info popover title",
         [this] {
             clickIntoPopoverTitle();
             type(QStringLiteral(" Bilby"));
         },
         [](VTAppDocument &document) { return firstImage(document, &VTImage::title); }, "Photo 1 Bilby",
         "Photo 1 Bilby"},
        {"number setting",
         [this] {
             clickIntoSetting(QStringLiteral("headerFontSize"));
             type(QStringLiteral("37"));
         },
         [](VTAppDocument &document) { return themeSetting(document, "headerFontSize"); }, "37", "37px"},
        {"HTML id",
         [this] {
             clickIntoSetting(QStringLiteral("htmlOutputIdField"));
             type(QStringLiteral("Dingo"));
         },
         [](VTAppDocument &document) { return document.documentData()->htmlOutputId(); }, "Dingo", "Dingo"},
        {"HTML id emptied",
         [this] {
             clickIntoSetting(QStringLiteral("htmlOutputIdField"));
             key(Qt::Key_Backspace);
         },
         [](VTAppDocument &document) { return document.documentData()->htmlOutputId(); }, "vistid", "vistid"},
        {"pop-up",
         [this] {
             QWidget *fonts = revealSetting(QStringLiteral("headerFont"));
             ASSERT_TRUE(fonts);
             click(fonts);
             key(Qt::Key_Down);
             key(Qt::Key_Return);
         },
         [](VTAppDocument &document) { return themeSetting(document, "headerFont"); }, "", ""},
        {"colour",
         [this] {
             QWidget *well = revealSetting(QStringLiteral("headerFontColour"));
             ASSERT_TRUE(well);
             VTTest::answerNextModalWidget([](QWidget *widget) {
                 auto *dialog = qobject_cast<QColorDialog *>(widget);
                 if (!dialog)
                     return false;
                 dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
                 dialog->accept();
                 return true;
             });
             click(well);
         },
         [](VTAppDocument &document) {
             return document.documentData()->themeDocument()->property("headerFontColour").value<QColor>().name();
         },
         "#123456", "#123456"},
    };

    struct Command
    {
        const char *name;
        std::function<void(const FieldKind &, const QString &expected)> runAndCheck;
    };
    // The platform's Close key (Ctrl+W on X11 desktops, Ctrl+F4 elsewhere), or Ctrl+Q.
    const auto closesAfterAsking = [this](std::function<void()> closingKeys) {
        return [this, closingKeys](const FieldKind &field, const QString &expected) {
            ScriptedMessageBoxes boxes({QMessageBox::Save});
            closingKeys();
            ASSERT_TRUE(VTTest::waitUntil([&] { return VTDocumentController::shared().documents().isEmpty(); }))
                << "the window closed";
            ASSERT_EQ(boxes.seen().size(), 1) << "the text alone is a change to ask about";
            EXPECT_TRUE(boxes.seen().first().contains(QStringLiteral("Do you want to save the changes")));
            std::unique_ptr<VTAppDocument> saved = readFromDisk();
            ASSERT_TRUE(saved);
            EXPECT_EQ(field.read(*saved), expected);
        };
    };
    const QList<Command> commands{
        {"Save",
         [this](const FieldKind &field, const QString &expected) {
             key(Qt::Key_S, Qt::ControlModifier);
             std::unique_ptr<VTAppDocument> saved = readFromDisk();
             ASSERT_TRUE(saved);
             EXPECT_EQ(field.read(*saved), expected);
             EXPECT_FALSE(frontDocument()->isDocumentEdited()) << "saved as it shows";
             EXPECT_EQ(field.read(*frontDocument()), expected) << "and kept in the window";
         }},
        {"Close", closesAfterAsking([this] { keys(QKeySequence::Close); })},
        {"Quit", closesAfterAsking([this] { key(Qt::Key_Q, Qt::ControlModifier); })},
        {"Export",
         [this](const FieldKind &field, const QString &expected) {
             const QString site = folder.filePath(QStringLiteral("Site%1").arg(galleries));
             answerNextFileDialog([&](QFileDialog *dialog) { typeNameAndSave(dialog, site); });
             key(Qt::Key_E, Qt::ControlModifier);
             ASSERT_TRUE(VTTest::waitUntil([&] { return QFileInfo::exists(site) && !frontDocument()->isExporting(); },
                                           30000));
             EXPECT_TRUE(siteText(site).contains(field.inExport.isEmpty() ? expected : field.inExport))
                 << "the export shows " << (field.inExport.isEmpty() ? expected : field.inExport).toStdString();
             EXPECT_EQ(field.read(*frontDocument()), expected);
         }},
    };

    // Each cell on a gallery of its own; a cell that fails leaves the others to run.
    const auto runCell = [this](const FieldKind &field, const Command &command) {
        ASSERT_TRUE(openGallery());
        const QString before = field.read(*frontDocument());
        field.typeIn();
        // A pop-up's next choice, whichever it is.
        const QString expected = field.expected.isEmpty() ? field.read(*frontDocument()) : field.expected;
        ASSERT_NE(expected, before) << "typed";
        command.runAndCheck(field, expected);
    };
    for (const FieldKind &field : fields) {
        for (const Command &command : commands) {
            SCOPED_TRACE(std::string(field.name) + " left by " + command.name);
            runCell(field, command);
            VTDocumentController::shared().discardAllDocuments();
        }
    }
}

// A number the field refuses (past its maximum) stops every command that would take it, by its keys
// or from the menu: nothing is saved, asked, closed or exported, and the field keeps the number
// with the reason, for the user to mend. Mended, the same commands work.
TEST_F(TypedTextJourney, ANumberTheFieldRefusesStopsTheCommandAndStaysToBeMended)
{
    ASSERT_TRUE(openGallery());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    clickIntoSetting(QStringLiteral("headerFontSize"));
    auto *field = qobject_cast<QAbstractSpinBox *>(QApplication::focusWidget());
    ASSERT_TRUE(field);
    type(QStringLiteral("999"));

    bool exportAsked = false;
    answerNextFileDialog([&](QFileDialog *dialog) {
        exportAsked = true;
        dialog->reject();
    });
    const struct
    {
        const char *name;
        std::function<void()> give;
    } commands[] = {
        {"Save", [this] { key(Qt::Key_S, Qt::ControlModifier); }},
        {"Close", [this] { keys(QKeySequence::Close); }},
        {"Quit", [this] { key(Qt::Key_Q, Qt::ControlModifier); }},
        {"Export", [this] { key(Qt::Key_E, Qt::ControlModifier); }},
        // The menu, opening, takes the keys from the field: the number stays as typed for the
        // command chosen to refuse.
        {"File > Save", [this] { chooseMenuItem({QStringLiteral("File"), QStringLiteral("Save")}); }},
        {"File > Export > Web Site", [this] {
             chooseMenuItem({QStringLiteral("File"), QStringLiteral("Export"), QStringLiteral("Web Site\u2026")});
         }},
        {"File > Close", [this] { chooseMenuItem({QStringLiteral("File"), QStringLiteral("Close")}); }},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.name);
        ScriptedMessageBoxes boxes({QMessageBox::Save});
        command.give();
        bringToFront(frontWindow());
        EXPECT_EQ(boxes.seen(), QStringList()) << "nothing asked";
        ASSERT_EQ(VTDocumentController::shared().documents().size(), 1u) << "the window stays";
        EXPECT_FALSE(exportAsked) << "no export begun";
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_EQ(field->text(), QStringLiteral("999")) << "the number stays to be mended";
        EXPECT_TRUE(field->property("errorDescription").toString().startsWith(QStringLiteral("“999” is outside")))
            << field->property("errorDescription").toString().toStdString();
        EXPECT_EQ(themeSetting(*frontDocument(), "headerFontSize"), QStringLiteral("20"));
        EXPECT_FALSE(frontDocument()->isDocumentEdited());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), stored) << "the file is as it was";
        file.close();
    }

    keys(QKeySequence::SelectAll);
    type(QStringLiteral("30"));
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(VTTest::waitUntil([&] { return exportAsked; })) << "mended, the export asks where";
    EXPECT_EQ(themeSetting(*frontDocument(), "headerFontSize"), QStringLiteral("30"));
    EXPECT_TRUE(field->property("errorDescription").toString().isEmpty());
    bringToFront(frontWindow());
    key(Qt::Key_S, Qt::ControlModifier);
    std::unique_ptr<VTAppDocument> saved = readFromDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(themeSetting(*saved, "headerFontSize"), QStringLiteral("30"));
}

// Edit > Undo chosen with the pointer while a title is being typed takes the typing back as one
// step, not the step before it (the menu, opening, has the text handed over and names it);
// Edit > Redo brings the typing back.
TEST_F(TypedTextJourney, UndoAndRedoFromTheMenuWorkOnTheTextBeingTyped)
{
    ASSERT_TRUE(openGallery());
    click(grid(), cellCentre(2));
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    const qint64 rotated = frontDocument()->documentData()->imageCollection()->imageAtIndex(2)->thumbRotation();
    ASSERT_NE(rotated, 0) << "a step before the typing";
    clickIntoListRow([](VTItemMetadataView *row) { return row->titleField(); });
    type(QStringLiteral(" Quokka"));

    chooseMenuItem({QStringLiteral("Edit"), QStringLiteral("Undo Change Title")});
    EXPECT_EQ(firstImage(*frontDocument(), &VTImage::title), QStringLiteral("Photo 1"));
    EXPECT_EQ(listRow(0)->titleField()->text(), QStringLiteral("Photo 1")) << "the field shows the title again";
    EXPECT_EQ(frontDocument()->documentData()->imageCollection()->imageAtIndex(2)->thumbRotation(), rotated)
        << "the step before stays";
    chooseMenuItem({QStringLiteral("Edit"), QStringLiteral("Redo Change Title")});
    EXPECT_EQ(firstImage(*frontDocument(), &VTImage::title), QStringLiteral("Photo 1 Quokka"));
    EXPECT_EQ(listRow(0)->titleField()->text(), QStringLiteral("Photo 1 Quokka"));
}

// A theme chosen while a number or the HTML id is typed into the settings: the typing is a step of
// its own before the theme's, and the HTML id, the gallery's own, is saved with the new theme.
TEST_F(TypedTextJourney, ATypedSettingIsAStepBeforeTheThemeChosenNext)
{
    ASSERT_TRUE(openGallery());
    clickIntoSetting(QStringLiteral("htmlOutputIdField"));
    type(QStringLiteral("Dingo"));
    chooseMenuItem({QStringLiteral("View"), QStringLiteral("Show Themes")});
    auto *rows = frontWindow()->themeSelectorArea();
    ASSERT_TRUE(VTTest::waitUntil([&] { return rows->isVisible(); }));
    const QString tessal = frontDocument()->documentData()->themeId();
    // The row below the current theme's, by the keys the selector takes.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_NE(frontDocument()->documentData()->themeId(), tessal) << "another theme";
    EXPECT_EQ(frontDocument()->documentData()->htmlOutputId(), QStringLiteral("Dingo"));
    key(Qt::Key_S, Qt::ControlModifier);
    std::unique_ptr<VTAppDocument> saved = readFromDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->documentData()->htmlOutputId(), QStringLiteral("Dingo"));
    keys(QKeySequence::Undo);
    EXPECT_EQ(frontDocument()->documentData()->themeId(), tessal) << "the theme's step first";
    EXPECT_EQ(frontDocument()->documentData()->htmlOutputId(), QStringLiteral("Dingo"));
    keys(QKeySequence::Undo);
    EXPECT_EQ(frontDocument()->documentData()->htmlOutputId(), QStringLiteral("harbour")) << "then the typing";
}
