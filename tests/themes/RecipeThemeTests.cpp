// The theme made by following "Adding a theme" (tests/fixtures/RecipeTheme), loaded from its own
// plug-ins folder: it loads, its settings survive the archive, and the row kinds the recipe
// offers beyond Tessal's (32-bit integer, equal-value guard, choice pop-up, number field) behave
// as the settings table states them.

#include "RecipeTestSupport.h"
#include "TessalTestSupport.h"

#include "platform/VTKeyedUnarchiver.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include <QAbstractSpinBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaProperty>

namespace {

using RecipeTest::newRecipeDocument;
using RecipeTest::recipePlugIns;
using RecipeTest::RecipeId;

// A recipe document attached to a gallery document with a recording page, as the host attaches it.
struct AttachedRecipe : ThemeTest::AttachedTheme
{
    AttachedRecipe() : AttachedTheme(RecipeId, QStringLiteral(VISTREL_RECIPE_THEME_DIR)) {}
};

// Every setting away from its default, as a user could leave it.
const QList<QPair<const char *, QVariant>> ChangedSettings{
    {"backgroundColour", QVariant::fromValue(QColor(0x12, 0x34, 0x56))},
    {"frameWidth", QVariant(qint64(9))},
    {"controlStyle", QVariant(qint32(1))},
    {"captions", QVariant(true)},
    {"captionFont", QVariant(QStringLiteral("Georgia"))},
    {"captionSize", QVariant(qint64(30))},
    {"captionColour", QVariant::fromValue(QColor(0xff, 0x80, 0x00))},
};

TEST(RecipeTheme, LoadsFromItsPlugInsFolderWithDefaults)
{
    const VTPlugInManager::PlugInPtr plugIn = recipePlugIns().themeForIdentifier(RecipeId);
    ASSERT_NE(plugIn, nullptr);
    EXPECT_EQ(plugIn->status(), VTPlugIn::StatusLoaded);
    EXPECT_EQ(plugIn->name(), QStringLiteral("Recipe"));

    const auto document = newRecipeDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->themeId(), RecipeId);
    EXPECT_EQ(document->property("frameWidth").toLongLong(), 4);
    EXPECT_EQ(document->property("controlStyle"), QVariant(qint32(0)));
    EXPECT_EQ(document->property("captionFont").toString(), QStringLiteral("Arial"));
    EXPECT_EQ(document->property("captionColour").value<QColor>(), QColor(Qt::white));
}

TEST(RecipeTheme, SettingsSurviveTheArchiveAndTheCopy)
{
    const auto original = newRecipeDocument();
    ASSERT_NE(original, nullptr);
    for (const auto &[key, value] : ChangedSettings)
        original->setProperty(key, value);

    const auto read = newRecipeDocument();
    ASSERT_TRUE(read->readFromData(original->data()));
    const auto copy = original->copy();
    for (const auto &[key, value] : ChangedSettings) {
        EXPECT_EQ(read->property(key), value) << key;
        EXPECT_EQ(copy->property(key), value) << key;
    }

    // The style code is written as a 32-bit integer, as documents of other writers hold it.
    VTKeyedUnarchiver unarchiver(original->data());
    EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("RCControlStyleKey")), 1);
    EXPECT_FALSE(unarchiver.hasFailed());
}

TEST(RecipeTheme, AGuardedSettingIgnoresItsOwnValueAndAnUnguardedOneDoesNot)
{
    struct Case
    {
        const char *property;
        QVariant value;
        bool registersStep;
        const char *actionName;
        const char *pageCall; // nullptr: no page call expected
    };
    const QList<Case> cases{
        {"frameWidth", QVariant(qint64(4)), false, "", nullptr},
        {"frameWidth", QVariant(qint64(9)), true, "Frame Width", "vistidRecipe.updateFrameWidth(9)"},
        {"captions", QVariant(true), true, "Captions", "vistidRecipe.setCaptions(1)"},
        {"controlStyle", QVariant(qint32(1)), true, "Control Style",
         "vistidRecipe.setControlsImage(\"theme-resources/controls-dark.png\")"},
    };
    for (const Case &c : cases) {
        AttachedRecipe attached;
        ASSERT_NE(attached.theme, nullptr);
        const QVariant before = attached.theme->property(c.property);
        attached.page.scripts.clear();
        VTUndoManager &undo = attached.gallery.undo;
        undo.beginUndoGrouping();
        attached.theme->setProperty(c.property, c.value);
        undo.endUndoGrouping();

        EXPECT_EQ(undo.canUndo(), c.registersStep) << c.property;
        EXPECT_EQ(attached.page.scripts.isEmpty(), !c.pageCall) << c.property;
        if (!c.registersStep)
            continue;
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.actionName)) << c.property;
        EXPECT_TRUE(attached.page.all().contains(QString::fromUtf8(c.pageCall))) << qPrintable(attached.page.all());
        undo.undo();
        EXPECT_EQ(attached.theme->property(c.property), before) << c.property;
    }
}

TEST(RecipeTheme, ChoiceAndNumberControlsEditTheirSettings)
{
    const auto document = newRecipeDocument();
    const auto sections = document->createViews();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_TRUE(sections[1]->wantsSectionCheckbox());

    auto *style = sections[0]->contentView()->findChild<QComboBox *>(QStringLiteral("controlStyle"));
    ASSERT_NE(style, nullptr);
    ASSERT_EQ(style->count(), 2);
    EXPECT_EQ(style->itemText(1), QStringLiteral("Dark"));
    EXPECT_EQ(style->currentIndex(), 0);
    // The pop-up's user property is the value, not the entry's title.
    EXPECT_EQ(style->metaObject()->userProperty().name(), QByteArray("value"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(style, &down);
    EXPECT_EQ(document->property("controlStyle"), QVariant(qint32(1)));
    document->setProperty("controlStyle", QVariant(qint32(0)));
    EXPECT_EQ(style->currentIndex(), 0);
    // A value the pop-up does not list (a document from a newer theme) shows no entry.
    document->setProperty("controlStyle", QVariant(qint32(7)));
    EXPECT_EQ(style->currentIndex(), -1);
    EXPECT_EQ(document->property("controlStyle"), QVariant(qint32(7)));

    // The bundle has its own copy of the field's class, so the test sees it as a spin box.
    auto *size = sections[1]->contentView()->findChild<QAbstractSpinBox *>(QStringLiteral("captionSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), QStringLiteral("14"));
    EXPECT_EQ(size->buttonSymbols(), QAbstractSpinBox::NoButtons) << "a number field row has no arrows";
    struct Typed
    {
        const char *text;
        qint64 expected;
        bool refused;
    };
    for (const Typed &typed : {Typed{"30", 30, false}, Typed{"200", 30, true}, Typed{"2.5", 30, true}, Typed{"abc", 30, true},
                               Typed{"6", 6, false}}) {
        size->selectAll();
        for (const QChar character : QString::fromUtf8(typed.text)) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QCoreApplication::sendEvent(size, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(size, &enter);
        EXPECT_EQ(document->property("captionSize").toLongLong(), typed.expected) << typed.text;
        EXPECT_EQ(size->property("errorDescription").toString().isEmpty(), !typed.refused) << typed.text;
        // A refused entry shows the setting again instead of the text typed.
        EXPECT_EQ(size->text(), QString::number(typed.expected)) << typed.text;
    }
}

TEST(RecipeTheme, PreviewLoadsItsControlImageFromTheBundle)
{
    const auto document = newRecipeDocument();
    document->setProperty("controlStyle", QVariant(qint32(1)));
    const QString page = document->previewHTMLWithThumbnails(
        {TessalTest::imageInformation(0, QStringLiteral("<b>x</b>"), QStringLiteral("a\"b"))}, {}, true);
    EXPECT_TRUE(page.contains(QStringLiteral("src=\"theme-resources/controls-dark.png\""))) << qPrintable(page);
    EXPECT_TRUE(page.contains(QStringLiteral("window.vtThemePreview = (function")));
    EXPECT_TRUE(page.contains(QStringLiteral("title=\"&lt;b&gt;x&lt;/b&gt;\""))) << qPrintable(page);
}

} // namespace
