// Copy, cut, paste, delete and select all on the grid, and the clipboard formats they use.

#include "browser/GridTestSupport.h"
#include "browser/VTGridViewPasteboard.h"
#include "platform/VTIndexSet.h"
#include "platform/VTPlist.h"
#include "platform/VTPropertyList.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <array>
#include <functional>

namespace {

// The payload is text: the operation on the first line, then one encoded URL on each line.
const QString GnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

QByteArray binary(const QVariant &value)
{
    return VTPropertyList::toBinaryData(value);
}

// Gives the same content as binary() in the other encoding, so a case that uses it differs in the
// format alone. The node owns the tree and has to stay alive while the raw pointer is read.
QByteArray xml(const QVariant &value)
{
    VTPlistPtr node = VTPropertyList::toNode(value);
    return VTPlist::toXML(static_cast<plist_t>(node.get()));
}

// nested(0) is a list holding one number and each round wraps it in another list, so nested(40)
// has 41 lists, one inside the other.
QVariant nested(int depth)
{
    QVariant value = QVariantList{qint64(1)};
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// The clipboard takes ownership of the data, so pass an object made with new and do not delete it.
void setClipboard(QMimeData *data)
{
    QGuiApplication::clipboard()->setMimeData(data);
}

// The result belongs to the clipboard and must not be used once the contents change. The tests
// call this again after each cut rather than keep the pointer.
const QMimeData *clipboard()
{
    return QGuiApplication::clipboard()->mimeData();
}

class GridClipboardTest : public ::testing::Test
{
protected:
    // The clipboard is shared by the whole process, so it is emptied before and after each test to
    // keep one test's data out of the next.
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(g.show());
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // The grid is built from this folder, so the folder has to be declared first.
    FileFolder folder;
    GridOfFiles g{folder, 5};
};

} // namespace

TEST(GridPasteboardTest, OnlyWellFormedBinaryListsAreRead)
{
    const QVariantMap item{{QStringLiteral("VTImageInfoTitleKey"), QStringLiteral("T")}};
    struct Case {
        const char *name;
        QByteArray indexes;
        // No value means that the bytes were refused, which is not the same as an empty list that
        // was read and holds nothing.
        std::optional<QList<qsizetype>> expectedIndexes;
        QByteArray properties;
        std::optional<qsizetype> expectedPropertyCount;
    };
    // Each row feeds one payload to the index decoder and another to the property decoder. A
    // single bad element refuses the whole list: a map followed by the string "x" gives no value,
    // not a list of one map.
    const QList<Case> cases{
        {"well formed", VTGridViewPasteboard::encodeIndexes({0, 2, 5}), QList<qsizetype>{0, 2, 5},
         VTGridViewPasteboard::encodeItemProperties({item, item}), 2},
        {"empty lists", binary(QVariantList()), QList<qsizetype>{}, binary(QVariantList()), 0},
        {"no bytes", {}, std::nullopt, {}, std::nullopt},
        {"not a property list", "bplist00 garbage \x01\x02", std::nullopt, "\x00\xff\xfe", std::nullopt},
        {"XML rather than binary", xml(QVariantList{qint64(1)}), std::nullopt, xml(QVariantList{item}), std::nullopt},
        {"a dictionary at the root", binary(item), std::nullopt, binary(item), std::nullopt},
        {"elements of the wrong kind", binary(QVariantList{QStringLiteral("1")}), std::nullopt,
         binary(QVariantList{item, QStringLiteral("x")}), std::nullopt},
        {"a negative index", binary(QVariantList{qint64(-1)}), std::nullopt, binary(QVariantList{QVariantList{}}),
         std::nullopt},
        {"nested past the limits", binary(nested(40)), std::nullopt, binary(nested(40)), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VTGridViewPasteboard::decodeIndexes(c.indexes), c.expectedIndexes) << c.name;
        const std::optional<QList<QVariantMap>> maps = VTGridViewPasteboard::decodeItemProperties(c.properties);
        EXPECT_EQ(maps.has_value(), c.expectedPropertyCount.has_value()) << c.name;
        // The sizes are compared just when both sides have a value. A mismatch in that has already
        // been reported by the line above.
        if (maps && c.expectedPropertyCount)
            EXPECT_EQ(maps->size(), *c.expectedPropertyCount) << c.name;
    }
}

TEST_F(GridClipboardTest, CopiedItemsPasteIntoAnotherDocumentWithTextsFramingsAndFiles)
{
    // Accents, markup characters and, in the description, a line break must come through
    // unchanged, with nothing escaped or stripped.
    const QString title = QStringLiteral("Grüße <b>&\"'</b>");
    const QString description = QStringLiteral("東京 – été\nzweite Zeile");
    VTGridViewItem *source = g.contents.itemAtIndex(3);
    source->setTitle(title);
    source->setItemDescription(description);
    source->setLinkURL(QStringLiteral("https://example.org/ä?q=1&r=2"));
    // The thumb and large values all differ, so mixing up the two framings, or two fields of one
    // of them, would show after the paste.
    source->setThumbZoom(1.5);
    source->setThumbOffset(QPointF(12.5, -7));
    source->setThumbRotation(90);
    source->setThumbCrop(QSizeF(300, 200));
    source->setLargeZoom(2.25);
    source->setLargeOffset(QPointF(-40, 8));
    source->setLargeRotation(270);
    source->setLargeCrop(QSizeF(120, 380));
    // Item 1's file is gone: it still travels with its bookmark, but names no file.
    ASSERT_TRUE(QFile::remove(g.contents.itemAtIndex(1)->imageURL().toLocalFile()));
    g.contents.itemAtIndex(1)->refreshFile();
    // Item 3 is selected before item 1 is added, and the paste below keeps that order: a3 comes
    // first, then a1, although a1 has the lower index.
    g.contents.addItemsToSelection(VTIndexSet{3}, false);
    g.contents.addItemsToSelection(VTIndexSet{1}, true);
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Copy));

    const QMimeData *copied = clipboard();
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->hasFormat(VTGridViewIndexesMimeType));
    EXPECT_EQ(VTGridViewPasteboard::itemPropertiesFromMimeData(copied)->size(), 2);
    ASSERT_EQ(copied->urls().size(), 1);
    EXPECT_EQ(QFileInfo(copied->urls().first().toLocalFile()).fileName(), QStringLiteral("a3.png"));
    // The match is exact: the operation line, then the encoded URL with no line break after it.
    EXPECT_EQ(copied->data(GnomeCopiedFiles), "copy\n" + copied->urls().first().toEncoded());
    EXPECT_EQ(g.contents.itemCount(), 5);

    FileFolder otherFolder;
    GridOfFiles other(otherFolder, 3, QStringLiteral("b"));
    ASSERT_TRUE(other.show());
    other.contents.addItemsToSelection(VTIndexSet{0}, false);
    ASSERT_TRUE(other.grid->validateEditCommand(VTEditCommand::Paste));
    ASSERT_TRUE(other.grid->performEditCommand(VTEditCommand::Paste));
    // After the last selected item, in the order copied; only the pasted items selected.
    EXPECT_EQ(other.names(), (QStringList{"b0", "a3", "-", "b1", "b2"})); // "-": a1, whose file is gone
    EXPECT_EQ(other.selection(), (QList<qsizetype>{1, 2}));
    // The last of the pasted items becomes the last selected one, and the next paste goes in after
    // it. The second pair therefore starts at index 3, between the first pair and b1.
    EXPECT_EQ(other.contents.lastSelectedItemIndex(), 2);
    const VTGridViewItem *pasted = other.contents.itemAtIndex(1);
    EXPECT_EQ(pasted->title(), title);
    EXPECT_EQ(pasted->itemDescription(), description);
    EXPECT_EQ(pasted->linkURL(), source->linkURL());
    EXPECT_EQ(pasted->fileStatus(), VTImageFileStatusFound);
    EXPECT_EQ(pasted->bookmark()->bookmarkData(), source->bookmark()->bookmarkData());
    EXPECT_FLOAT_EQ(pasted->thumbZoom(), 1.5);
    EXPECT_EQ(pasted->thumbOffset(), QPointF(12.5, -7));
    EXPECT_EQ(pasted->thumbRotation(), 90);
    EXPECT_EQ(pasted->thumbCrop(), QSizeF(300, 200));
    EXPECT_FLOAT_EQ(pasted->largeZoom(), 2.25);
    EXPECT_EQ(pasted->largeOffset(), QPointF(-40, 8));
    EXPECT_EQ(pasted->largeRotation(), 270);
    EXPECT_EQ(pasted->largeCrop(), QSizeF(120, 380));
    // A missing file does not keep an item from being pasted; it arrives marked as missing.
    EXPECT_EQ(other.contents.itemAtIndex(2)->fileStatus(), VTImageFileStatusMissing);
    // The pasted files were already part of a gallery: no passthrough check for them.
    EXPECT_TRUE(other.document.passthroughWarnings.isEmpty());

    // A second paste follows the first.
    ASSERT_TRUE(other.grid->performEditCommand(VTEditCommand::Paste));
    EXPECT_EQ(other.names().mid(3, 2), (QStringList{"a3", "-"}));
}

// Many items sharing one long description: the clipboard holds it for each item rather than once
// for all, which a reader would have to copy at every use and refuses past a bound in proportion to
// the clipboard's size. The paste brings every item back with its texts.
TEST_F(GridClipboardTest, ItemsSharingALongDescriptionPasteWithTheirTexts)
{
    FileFolder manyFolder;
    GridOfFiles many(manyFolder, 200, QStringLiteral("m"));
    ASSERT_TRUE(many.show());
    // The sentence is 32 characters long, so each description has 64,000 characters and the 200
    // items together carry 12.8 million.
    const QString description = QStringLiteral("Along the coast, day after day. ").repeated(2000);
    for (qsizetype i = 0; i < many.contents.itemCount(); ++i) {
        many.contents.itemAtIndex(i)->setTitle(QStringLiteral("Coast"));
        many.contents.itemAtIndex(i)->setItemDescription(description);
    }
    many.contents.addItemsToSelection(VTIndexSet::range(0, many.contents.itemCount()), false);
    ASSERT_TRUE(many.grid->performEditCommand(VTEditCommand::Copy));
    // Reading the list back here tells a clipboard that was written badly from a paste that goes
    // wrong.
    ASSERT_TRUE(VTGridViewPasteboard::itemPropertiesFromMimeData(clipboard()));

    // Item 4 is the last of the five, so the 200 pasted items take indexes 5 to 204.
    g.contents.addItemsToSelection(VTIndexSet{4}, false);
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Paste));
    ASSERT_EQ(g.contents.itemCount(), 205);
    for (qsizetype i = 5; i < 205; ++i) {
        // Stops at the first difference, since carrying on could print the long text up to 200
        // times.
        ASSERT_EQ(g.contents.itemAtIndex(i)->itemDescription(), description) << i;
        ASSERT_EQ(g.contents.itemAtIndex(i)->title(), QStringLiteral("Coast")) << i;
    }
}

TEST_F(GridClipboardTest, CutTakesOutOnlyWhatItPutOnTheClipboardAndNeverMarksFilesCut)
{
    const QStringList before = folder.listing();
    // The row becomes a0, a1, "-", a2, a3, a4, so the selection of 1, 2 and 4 covers a1, the item
    // without a file and a3. The cut takes out a1 and a3, while "-" gives the clipboard nothing
    // and so stays.
    g.contents.insertItems(VTFileReferences{nullptr}, 2, false); // an item with no file reference
    g.contents.addItemsToSelection(VTIndexSet{1, 2, 4}, false);
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Cut));
    EXPECT_EQ(g.names(), (QStringList{"a0", "-", "a2", "a4"}));
    EXPECT_EQ(clipboard()->urls().size(), 2);
    // Other programs are told of a copy even after a cut, so pasting there does not ask for the
    // files to be moved. The folder listing confirms that the cut leaves the files on disk alone.
    EXPECT_TRUE(clipboard()->data(GnomeCopiedFiles).startsWith("copy\n"));
    EXPECT_FALSE(clipboard()->hasFormat(QStringLiteral("application/x-kde-cutselection")));
    EXPECT_EQ(folder.listing(), before);

    // Nothing to write: nothing leaves and the clipboard keeps what it had.
    g.contents.addItemsToSelection(VTIndexSet{1}, false);
    // The command reports success though nothing was cut, so its result says that it ran and not
    // that items left.
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Cut));
    EXPECT_EQ(g.contents.itemCount(), 4);
    EXPECT_EQ(clipboard()->urls().size(), 2);

    // Pasting the cut items back brings them in at the end, without a selection to follow.
    g.contents.selectNone();
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Paste));
    EXPECT_EQ(g.names(), (QStringList{"a0", "-", "a2", "a4", "a1", "a3"}));
    EXPECT_EQ(g.selection(), (QList<qsizetype>{4, 5}));

    // An item that gives its file's URL but no file reference goes out as the bare file: it stays,
    // since pasting would bring it back without its title and framing.
    const QVariantMap withURL = applicationPropertyList(g.contents.itemAtIndex(0));
    // Makes item 1, which has no file of its own, hand out the properties of a0. The cut then puts
    // one URL on the clipboard, and the count of 6 shows that the item was not removed.
    g.document.propertyListProvider = [&](qsizetype index) {
        return index == 1 ? withURL : applicationPropertyList(g.contents.itemAtIndex(index));
    };
    g.contents.selectNone();
    g.contents.addItemsToSelection(VTIndexSet{1}, false);
    ASSERT_TRUE(g.grid->performEditCommand(VTEditCommand::Cut));
    EXPECT_EQ(clipboard()->urls().size(), 1);
    EXPECT_EQ(g.contents.itemCount(), 6);
}

TEST_F(GridClipboardTest, PasteReadsTheClipboardAsUntrustedAndInsertsOnlyWhatReads)
{
    FileFolder files;
    const QUrl text1 = files.text(QStringLiteral("t1.txt"));
    const QUrl text2 = files.text(QStringLiteral("t2.txt"));
    const QUrl image = files.image(QStringLiteral("p.png"));
    struct Case {
        const char *name;
        std::function<QMimeData *()> make;
        // Being offered and adding something are checked apart: a row may have Paste enabled and
        // still add nothing.
        bool pasteEnabled;
        qsizetype added;
    };
    // Returns a function that builds the data, not the data itself, because the clipboard owns and
    // later deletes each object it is given. The payload and URLs are captured by value, so they
    // are still there when the row runs.
    const auto withProperties = [](const QByteArray &payload, const QList<QUrl> &urls = {}) {
        return [payload, urls] {
            auto *data = new QMimeData;
            data->setData(VTItemPropertiesMimeType, payload);
            if (!urls.isEmpty())
                data->setUrls(urls);
            return data;
        };
    };
    const QList<Case> cases{
        {"an empty clipboard", [] { return new QMimeData; }, false, 0},
        // Paste is offered by the format alone (the list is read only when pasted); what does not
        // read then inserts nothing.
        {"damaged item properties", withProperties("bplist00\xff\xff\xff"), true, 0},
        {"item properties as XML", withProperties(xml(QVariantList{QVariantMap{}})), true, 0},
        {"an empty item list", withProperties(binary(QVariantList())), true, 0},
        {"an index list alone",
         [] {
             // Indexes name places in a grid and carry no item, so this list by itself does not
             // enable Paste.
             auto *data = new QMimeData;
             data->setData(VTGridViewIndexesMimeType, VTGridViewPasteboard::encodeIndexes({0, 1, 999}));
             return data;
         },
         false, 0},
        {"web links only",
         [] {
             auto *data = new QMimeData;
             data->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
             return data;
         },
         false, 0},
        {"one text file",
         [text1] {
             auto *data = new QMimeData;
             data->setUrls({text1});
             return data;
         },
         false, 0},
        {"two text files: offered, but nothing is inserted",
         [text1, text2] {
             // Two files are enough for Paste to be offered, though neither is an image and so
             // neither is inserted.
             auto *data = new QMimeData;
             data->setUrls({text1, text2});
             return data;
         },
         true, 0},
        {"damaged item properties beside a file: the file is pasted", withProperties("junk", {image}), true, 1},
        {"a bookmark entry of the wrong kind: an item whose file is missing",
         withProperties(binary(QVariantList{QVariantMap{{VTImageInfoSecurityBookmarkKey, qint64(3)},
                                                         {VTImageInfoTitleKey, QStringLiteral("Kept")}}})),
         true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setClipboard(c.make());
        // Fixes the insertion point: with item 2 selected, anything pasted lands at index 3.
        g.contents.addItemsToSelection(VTIndexSet{2}, false);
        const QStringList before = g.names();
        EXPECT_EQ(g.grid->validateEditCommand(VTEditCommand::Paste), c.pasteEnabled);
        g.grid->paste(); // as if the menu had been validated before the clipboard changed
        EXPECT_EQ(g.contents.itemCount(), 5 + c.added);
        if (c.added == 0) {
            // A paste that adds nothing must leave the order and the selection as they were.
            EXPECT_EQ(g.names(), before);
            EXPECT_EQ(g.selection(), QList<qsizetype>{2});
        } else {
            EXPECT_EQ(g.selection(), QList<qsizetype>{3});
            // Takes the pasted item out again, so that the next row also starts from five items.
            g.contents.removeItems(VTIndexSet{3}, false);
        }
    }
}

TEST_F(GridClipboardTest, EditCommandsAreEnabledByTheGridAndTheClipboard)
{
    FileFolder files;
    const QUrl text = files.text(QStringLiteral("t.txt"));
    const QUrl image = files.image(QStringLiteral("p.png"));
    const QUrl folderURL = files.folder(QStringLiteral("f"));
    enum Clip { Empty, OneImage, OneFolder, OneText, TwoTexts, Items };
    const auto fill = [&](Clip clip) {
        auto *data = new QMimeData;
        switch (clip) {
        case Empty:
            break;
        case OneImage:
            data->setUrls({image});
            break;
        case OneFolder:
            data->setUrls({folderURL});
            break;
        case OneText:
            data->setUrls({text});
            break;
        case TwoTexts:
            // The same file listed twice counts as two.
            data->setUrls({text, text});
            break;
        case Items:
            // One empty map is enough here, because enabling Paste depends on the format being
            // there and not on what the list holds.
            data->setData(VTItemPropertiesMimeType, VTGridViewPasteboard::encodeItemProperties({QVariantMap{}}));
            break;
        }
        setClipboard(data);
    };
    struct Case {
        bool readOnly;
        bool items;
        bool selection;
        Clip clip;
        // cut, copy, paste, delete, select all
        std::array<bool, 5> enabled;
    };
    // Paste needs neither items nor a selection, so an image on the clipboard enables it even in
    // an empty grid. Cut, copy and delete need a selection, and select all needs items. Read-only
    // turns off cut, paste and delete, and leaves copy and select all as they were.
    const QList<Case> cases{
        {false, true, true, Items, {true, true, true, true, true}},
        {false, true, false, OneImage, {false, false, true, false, true}},
        {false, true, true, OneFolder, {true, true, true, true, true}},
        {false, true, true, OneText, {true, true, false, true, true}},
        {false, true, true, TwoTexts, {true, true, true, true, true}},
        {false, true, true, Empty, {true, true, false, true, true}},
        {false, false, false, OneImage, {false, false, true, false, false}},
        {true, true, true, Items, {false, true, false, false, true}},
        {true, true, true, OneImage, {false, true, false, false, true}},
        {true, false, false, Items, {false, false, false, false, false}},
    };
    const VTEditCommand commands[] = {VTEditCommand::Cut, VTEditCommand::Copy, VTEditCommand::Paste,
                                      VTEditCommand::Delete, VTEditCommand::SelectAll};
    for (const Case &c : cases) {
        // A new grid for each row keeps the read-only state and the selection from carrying over.
        // A row with a selection must also have items, because item 1 is the one selected.
        GridOfFiles grid(folder, c.items ? 3 : 0);
        grid.grid->setReadOnly(c.readOnly);
        if (c.selection)
            grid.contents.addItemsToSelection(VTIndexSet{1}, false);
        fill(c.clip);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(grid.grid->validateEditCommand(commands[k]), c.enabled[k])
                << "read-only " << c.readOnly << ", items " << c.items << ", selection " << c.selection
                << ", clipboard " << c.clip << ", command " << k;
        }
    }
}

TEST_F(GridClipboardTest, DeleteAndSelectAllRunOnlyWhenEnabled)
{
    g.contents.addItemsToSelection(VTIndexSet{1, 3}, false);
    g.grid->setReadOnly(true);
    // The refused delete returns false and leaves the selection alone, so the same command removes
    // items 1 and 3 once the grid is writable, without selecting them again.
    EXPECT_FALSE(g.grid->performEditCommand(VTEditCommand::Delete));
    EXPECT_EQ(g.contents.itemCount(), 5);
    g.grid->setReadOnly(false);
    EXPECT_TRUE(g.grid->performEditCommand(VTEditCommand::Delete));
    EXPECT_EQ(g.names(), (QStringList{"a0", "a2", "a4"}));
    EXPECT_TRUE(g.grid->performEditCommand(VTEditCommand::SelectAll));
    // Three items are left after the delete, so selecting all gives the new indexes 0 to 2.
    EXPECT_EQ(g.selection(), (QList<qsizetype>{0, 1, 2}));
}
