/*
 * Builds small property lists in memory and checks that they survive being written as XML or
 * binary, that the binary bytes equal libplist's, and that unreadable input gives an error and no
 * value. One tree with a value of each plain kind serves both the reading test, which turns it
 * into a QVariant, and the writing test, which adds larger generated trees to it. The refusal
 * tests look at the error's code and text as well as the invalid result.
 */
#include "platform/VTPlist.h"
#include "platform/VTPropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <limits>

namespace {

// A tree holding one value of every kind a property list can carry.
VTPlistPtr sampleTree()
{
    // The root takes over each item set into it, nested containers included, so the returned
    // pointer frees the whole tree.
    plist_t root = plist_new_dict();
    // The cast wraps -7 to 2^64 - 7, the same 64 bits, so the reader must take them as signed to
    // give -7 back.
    plist_dict_set_item(root, "negative", plist_new_uint(uint64_t(-7)));
    plist_dict_set_item(root, "large", plist_new_uint(uint64_t(1) << 40));
    plist_dict_set_item(root, "real", plist_new_real(0.1));
    plist_dict_set_item(root, "flag", plist_new_bool(1));
    plist_dict_set_item(root, "text", plist_new_string("caf\xC3\xA9 \xE2\x80\x9C\xE2\x80\x9D"));
    plist_dict_set_item(root, "empty", plist_new_string(""));
    // The length is passed because the first byte is zero, where a C string would end.
    plist_dict_set_item(root, "bytes", plist_new_data("\x00\x01\xFF", 3));
    plist_dict_set_item(root, "date", plist_new_date(360000000, 0)); // seconds after 2001-01-01
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("a"));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "x", plist_new_bool(0));
    plist_array_append_item(list, inner);
    plist_dict_set_item(root, "list", list);
    return VTPlistPtr(root);
}

TEST(VTPropertyList, XmlAndBinaryReadTheSame)
{
    VTPlistPtr tree = sampleTree();
    const QByteArray xml = VTPlist::toXML(static_cast<plist_t>(tree.get()));
    const QByteArray binary = VTPlist::toBinary(static_cast<plist_t>(tree.get()));
    ASSERT_TRUE(binary.startsWith("bplist00"));

    VTError error;
    const QVariant fromXml = VTPropertyList::fromData(xml, &error);
    ASSERT_TRUE(fromXml.isValid()) << error.localizedDescription().toStdString();
    const QVariant fromBinary = VTPropertyList::fromData(binary, &error);
    ASSERT_TRUE(fromBinary.isValid()) << error.localizedDescription().toStdString();
    EXPECT_EQ(fromXml, fromBinary);

    // Equality alone would pass if both readers were wrong in the same way, and QVariant can
    // compare numbers of different types as equal. So values are checked against literals, and
    // types by id.
    const QVariantMap map = fromBinary.toMap();
    EXPECT_EQ(map.value("negative").typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value("negative").toLongLong(), -7);
    EXPECT_EQ(map.value("large").toLongLong(), qint64(1) << 40);
    EXPECT_EQ(map.value("real").typeId(), QMetaType::Double);
    EXPECT_EQ(map.value("real").toDouble(), 0.1);
    EXPECT_EQ(map.value("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(map.value("text").toString(), QString::fromUtf8("caf\xC3\xA9 \xE2\x80\x9C\xE2\x80\x9D"));
    EXPECT_EQ(map.value("empty").typeId(), QMetaType::QString);
    EXPECT_EQ(map.value("bytes").toByteArray(), QByteArray("\x00\x01\xFF", 3));
    // 360,000,000 seconds are 4,166 days and 16 hours, which from 2001-01-01 leads to 29 May 2012,
    // 16:00 UTC.
    EXPECT_EQ(map.value("date").toDateTime(), QDateTime(QDate(2012, 5, 29), QTime(16, 0), Qt::UTC));
    const QVariantList list = map.value("list").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).toMap().value("x"), QVariant(false));
}

// The application writes binary property lists itself (libplist's writer slows down with the
// square of a large document); the bytes must stay exactly those libplist writes.
TEST(VTPropertyList, BinaryWriterWritesWhatLibplistWrites)
{
    // Going by the last case's name, a date sends the whole tree to libplist, which would compare
    // libplist with itself. Without it the other kinds reach the application's writer.
    auto sampleWithoutDate = [] {
        VTPlistPtr tree = sampleTree();
        plist_dict_remove_item(static_cast<plist_t>(tree.get()), "date");
        return tree;
    };
    // Shared scalars, keys that are also strings, lengths around the one-byte markers, every
    // width of integer, reference and offset.
    auto sharing = [](int members) {
        plist_t root = plist_new_dict();
        plist_t objects = plist_new_array();
        for (int i = 0; i < members; ++i) {
            plist_t object = plist_new_dict();
            // Three UIDs, 1 to 3, serve all the members, while "unique", "n" and "ref" below
            // differ in each one and make the object count grow.
            plist_dict_set_item(object, "$class", plist_new_uid(uint64_t(i % 3 + 1)));
            // Odd members hold a string equal to their own key; even ones share a 25-character
            // text, too long for the marker byte, which holds lengths up to 14.
            plist_dict_set_item(object, "title", plist_new_string(i % 2 ? "title" : "Same text, longer than 15"));
            plist_dict_set_item(object, "unique", plist_new_string(QByteArray::number(i).constData()));
            plist_dict_set_item(object, "zoom", plist_new_real(i % 2 ? 1.125 : 0.1 * i));
            plist_dict_set_item(object, "n", plist_new_uint(uint64_t(i) * 977));
            // Member 1 gives 131, which fits one byte, and member 2 gives 262, which does not; the
            // last of 20,000 gives 2,619,869, past two bytes.
            plist_dict_set_item(object, "ref", plist_new_uid(uint64_t(i) * 131));
            plist_array_append_item(objects, object);
        }
        plist_array_append_item(objects, plist_new_string("title"));
        plist_array_append_item(objects, plist_new_string("\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xB7 long enough for a length"));
        // The two zeros compare equal but differ in their sign bit, and a NaN is unequal even to
        // itself. Sharing reals by value or by bits would therefore give different files, and
        // libplist's choice is the one to match.
        plist_array_append_item(objects, plist_new_real(-0.0));
        plist_array_append_item(objects, plist_new_real(0.0));
        plist_array_append_item(objects, plist_new_real(std::numeric_limits<double>::quiet_NaN()));
        plist_array_append_item(objects, plist_new_real(std::numeric_limits<double>::quiet_NaN()));
        plist_array_append_item(objects, plist_new_bool(0));
        plist_array_append_item(objects, plist_new_bool(0));
        plist_array_append_item(objects, plist_new_data(QByteArray(40, 'x').constData(), 40));
        plist_array_append_item(objects, plist_new_uint(uint64_t(-1)));
        plist_dict_set_item(root, "$objects", objects);
        plist_dict_set_item(root, "$top", plist_new_dict());
        return VTPlistPtr(root);
    };
    // The offset table starts past 255 while every object starts before it.
    auto longLast = [] {
        // After the 8-byte header come the dictionary (3 bytes), the key (2) and the data (3 +
        // 250). The last object starts at 13 and the table at 266, so a width taken from the
        // object offsets would be one byte, and from the table two.
        plist_t root = plist_new_dict();
        plist_dict_set_item(root, "d", plist_new_data(QByteArray(250, 'y').constData(), 250));
        return VTPlistPtr(root);
    };
    struct Case {
        const char *name;
        VTPlistPtr tree;
    };
    // The member counts set the reference width: 5 stay under 256 objects, 300 pass that with
    // their dictionaries and unique strings alone, and 20,000 pass 65,536 with four distinct
    // objects each.
    Case cases[] = {
        {"every kind", sampleWithoutDate()},
        {"a few objects", sharing(5)},
        {"two-byte references", sharing(300)},
        {"three-byte references and offsets", sharing(20000)},
        {"offsets sized by the table's position", longLast()},
        {"a date (left to libplist)", sampleTree()},
    };
    for (const Case &c : cases) {
        const plist_t tree = static_cast<plist_t>(c.tree.get());
        EXPECT_EQ(VTPlist::toBinary(tree), VTPlist::toBinaryWithLibplist(tree)) << c.name;
    }
}

TEST(VTPropertyList, RejectsWhatIsNotAPlainPropertyList)
{
    // A UID is valid in a binary property list but belongs to keyed archives, so the plain reader
    // must refuse it though the file is well formed.
    plist_t withUid = plist_new_dict();
    plist_dict_set_item(withUid, "$top", plist_new_uid(1));
    const QByteArray archive = VTPlist::toBinary(withUid);
    plist_free(withUid);

    // The tags balance, 2,001 arrays deep, so depth is the only ground for refusal.
    const QByteArray deep = QByteArray("<plist><array>").append(QByteArray("<array>").repeated(2000))
                                .append(QByteArray("</array>").repeated(2000)).append("</array></plist>");

    struct Case { const char *name; QByteArray data; };
    // Half of the archive keeps the "bplist00" header but loses the trailer at the end, where a
    // reader finds the offset table.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("just some words")},
        {"truncated binary", archive.left(archive.size() / 2)},
        {"keyed-archive reference", archive},
        {"hostile nesting", deep},
    };
    for (const Case &c : cases) {
        // A fresh error for each case keeps an earlier code from passing for this one.
        VTError error;
        EXPECT_FALSE(VTPropertyList::fromData(c.data, &error).isValid()) << c.name;
        EXPECT_EQ(error.code(), VTFileReadCorruptFileError) << c.name;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.name;
    }
}

TEST(VTPropertyList, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.plist");
    VTError error;
    EXPECT_FALSE(VTPropertyList::fromFile(missing, &error).isValid());
    // A missing file has its own code, so callers can tell it from a damaged one.
    EXPECT_EQ(error.code(), VTFileNoSuchFileError);
    EXPECT_TRUE(error.localizedDescription().contains(missing));
}

} // namespace
