/*
 * Tests the keyed archive writer and reader against each other, against libplist and Python's
 * plistlib, and against archives assembled by hand. TestFrame is the model object that travels
 * between them: its encodeWithCoder() feeds the archiver, and readTestFrame(), registered by the
 * fixture for the length of a test, rebuilds it. The plist helpers lay out object tables entry by
 * entry, so that a test can also produce shapes the archiver would not write. Failures are read
 * from the unarchiver or a VTError, even when an object's reader throws.
 */
#include "BinaryPlistFixtures.h"

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "platform/VTPlist.h"
#include "platform/VTPropertyList.h"
#include "platform/VTValue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <stdexcept>

using namespace VTTest;

namespace {

// A small model object: texts, a float, a point, child objects and an unkeyed value.
class TestFrame : public VTCoding
{
public:
    QString title;
    float zoom = 1;
    QPointF offset;
    QVariantList children;   // TestFrame objects
    QString note;            // written unkeyed
    // Not written to the archive. Reading fills it from the coder, so a test can check that the
    // document set on the unarchiver reaches the objects being built.
    QObject *documentSeen = nullptr;

    static inline const QString ClassName = QStringLiteral("VTTestFrame");
    QString className() const override { return ClassName; }
    // Runs from the class itself to its root ancestor. The chain is stored in the archive's class
    // record, and an allow-list that names VTTestBase admits a TestFrame because of it.
    QStringList classHierarchy() const override { return {ClassName, QStringLiteral("VTTestBase"), QStringLiteral("NSObject")}; }
    void encodeWithCoder(VTKeyedArchiver &coder) const override
    {
        coder.encodeObject(title, QStringLiteral("title"));
        coder.encodeFloat(zoom, QStringLiteral("zoom"));
        coder.encodePoint(offset, QStringLiteral("offset"));
        coder.encodeObject(children, QStringLiteral("children"));
        // Without a key the value is found by its place among the unkeyed ones, so readTestFrame()
        // has to take unkeyed values in the order they are written here.
        coder.encodeObject(QVariant(note));
    }
};

// Mirrors encodeWithCoder() key by key; a key changed on one side alone would read as a missing
// value. Every object read names the classes it accepts at that place.
VTCodingPtr readTestFrame(VTKeyedUnarchiver &coder)
{
    auto frame = std::make_shared<TestFrame>();
    frame->title = coder.decodeObjectOfClass(QStringLiteral("title"), QStringLiteral("NSString")).toString();
    frame->zoom = coder.decodeFloat(QStringLiteral("zoom"));
    frame->offset = coder.decodePoint(QStringLiteral("offset"));
    // The list has to name the array and its members: with "NSArray" alone, a child frame would be
    // refused.
    frame->children = coder.decodeObjectOfClasses(QStringLiteral("children"), {"NSArray", TestFrame::ClassName}).toList();
    frame->note = coder.decodeObject({"NSString"}).toString();
    frame->documentSeen = coder.document();
    // The title picks one of three ways to give up. A null return leaves a nil in place of this
    // object and decoding goes on, while a reported reason and a thrown exception each fail the
    // whole decode.
    if (frame->title == QLatin1String("refuse-softly"))
        return nullptr;
    // Execution continues to the return below, so a complete frame is handed back; the failure
    // recorded in the coder is what makes the decode fail.
    if (frame->title == QLatin1String("fail"))
        coder.failWithReason(QStringLiteral("bad frame"));
    if (frame->title == QLatin1String("throw"))
        throw std::runtime_error("cannot build");
    return frame;
}

class KeyedArchiverTest : public ::testing::Test
{
protected:
    // Registration is static and would outlast the test, so TearDown() removes it again under the
    // first name of the hierarchy.
    void SetUp() override { VTCodingRegistry::registerClass(TestFrame().classHierarchy(), readTestFrame); }
    void TearDown() override { VTCodingRegistry::unregisterClass(TestFrame::ClassName); }
};

std::shared_ptr<TestFrame> makeFrame(const QString &title)
{
    auto frame = std::make_shared<TestFrame>();
    frame->title = title;
    return frame;
}

// An archive assembled node by node with libplist, laid out as the platform lays them out.
QByteArray handMadeArchive(plist_t top, std::initializer_list<plist_t> objects)
{
    // A libplist container takes over the nodes put into it. The top dictionary and each object
    // must therefore be fresh nodes used once, and owner releases the whole tree through root
    // after the bytes are made.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$top", top);
    plist_t table = plist_new_array();
    for (plist_t object : objects)
        plist_array_append_item(table, object);
    plist_dict_set_item(root, "$objects", table);
    VTPlistPtr owner(root);
    return VTPlist::toBinary(root);
}

// The values pass into the new dictionary, so calls can be nested and just the outermost node
// needs an owner.
plist_t dict(std::initializer_list<std::pair<const char *, plist_t>> items)
{
    plist_t d = plist_new_dict();
    for (const auto &[key, value] : items)
        plist_dict_set_item(d, key, value);
    return d;
}

// A UID is an index into "$objects": uids({5, 6}) refers to the entries at positions 5 and 6,
// counted from 0, where "$null" stands.
plist_t uids(std::initializer_list<quint64> values)
{
    plist_t a = plist_new_array();
    for (quint64 v : values)
        plist_array_append_item(a, plist_new_uid(v));
    return a;
}

plist_t strings(std::initializer_list<const char *> values)
{
    plist_t a = plist_new_array();
    for (const char *v : values)
        plist_array_append_item(a, plist_new_string(v));
    return a;
}

// The hierarchy starts with the class's own name and goes up to the root. An object refers to this
// record through its "$class" UID.
plist_t classRecord(const char *name, std::initializer_list<const char *> hierarchy)
{
    return dict({{"$classname", plist_new_string(name)}, {"$classes", strings(hierarchy)}});
}

// An archive whose NSArrays each hold the next one `fan` times: small on disk, fan^levels values
// unfolded.
QByteArray fanOutArrays(int levels, int fan)
{
    plist_t table = plist_new_array();
    plist_array_append_item(table, plist_new_string("$null"));
    // With 3 levels and a fan of 30, entry 1 names entry 2 thirty times, entry 2 names entry 3
    // thirty times, and entry 3 is empty. Three stored arrays thus unfold into 30 × 30 = 900
    // innermost ones.
    for (int i = 1; i <= levels; ++i) {
        plist_t members = plist_new_array();
        for (int k = 0; i < levels && k < fan; ++k)
            plist_array_append_item(members, plist_new_uid(quint64(i + 1)));
        // "$null" takes index 0 and the arrays 1 to levels, so the class record appended after the
        // loop lands at levels + 1, where each "$class" already points.
        plist_array_append_item(table, dict({{"NS.objects", members}, {"$class", plist_new_uid(quint64(levels + 1))}}));
    }
    plist_array_append_item(table, classRecord("NSArray", {"NSArray", "NSObject"}));
    plist_t root = dict({{"$archiver", plist_new_string("NSKeyedArchiver")}, {"$version", plist_new_uint(100000)},
                         {"$top", dict({{"root", plist_new_uid(1)}})}, {"$objects", table}});
    VTPlistPtr owner(root);
    return VTPlist::toBinary(root);
}

} // namespace

TEST_F(KeyedArchiverTest, EveryValueKindRoundTrips)
{
    struct Case { const char *name; QVariant value; };
    // Several cases sit next to something they could be mistaken for: the text "$null" and the nil
    // marker, an empty string and no value, true and the integer 1, a null object and a missing
    // one.
    const Case cases[] = {
        {"string", QStringLiteral("Sommer \u00e9t\u00e9 \U0001F600")},
        {"empty string", QString(QLatin1String(""))},
        {"string that looks like the null marker", QStringLiteral("$null")},
        {"integer", VTValue::fromInteger(42)},
        {"negative integer", VTValue::fromInteger(-7)},
        {"large integer", VTValue::fromInteger(std::numeric_limits<qint64>::min())},
        {"true", VTValue::fromBool(true)},
        {"false", VTValue::fromBool(false)},
        {"double", VTValue::fromDouble(0.1)},
        {"float", VTValue::fromFloat(0.3f)},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"empty data", QByteArray()},
        {"point", VTValue::fromPoint({1.5, -2})},
        {"size", VTValue::fromSize({400, 300})},
        {"rect", VTValue::fromRect({1, 2, 3, 4})},
        {"file URL", QUrl::fromLocalFile(QStringLiteral("/tmp/a b/\u00e9.jpg"))},
        {"relative URL", QUrl(QStringLiteral("images/a.jpg"))},
        {"null object", VTValue::null()},
        {"list", QVariantList{1, QStringLiteral("x"), VTValue::null(), QVariantList{2.5}}},
        {"map", QVariantMap{{"a", 1}, {"b", QVariantMap{{"c", VTValue::fromPoint({3, 4})}}}}},
        {"empty list", QVariantList{}},
    };
    for (const Case &c : cases) {
        VTKeyedArchiver archiver;
        archiver.encodeObject(c.value, QStringLiteral("value"));
        VTKeyedUnarchiver unarchiver(archiver.finishEncoding());
        const QVariant back = unarchiver.decodeObjectForKey(QStringLiteral("value"));
        ASSERT_FALSE(unarchiver.hasFailed()) << c.name << ": " << unarchiver.error().userInfo().value(VTError::LocalizedFailureReasonKey).toString().toStdString();
        EXPECT_TRUE(VTValue::equal(back, c.value)) << c.name;
        // Reals come back as double: the binary format does not say which width was meant.
        if (VTValue::kindOf(c.value) != VTValue::Kind::Float) {
            EXPECT_EQ(VTValue::kindOf(back), VTValue::kindOf(c.value)) << c.name;
        }
    }
}

// Archives are built in the application's own tree and written by its own writer; files must
// stay byte for byte what libplist writes for the same property list.
TEST_F(KeyedArchiverTest, ArchivesAreTheBytesLibplistWrites)
{
    // Every frame below holds this one object as its child, so the archive must store it once and
    // refer to it 120 times.
    auto shared = makeFrame(QStringLiteral("shared child"));
    QVariantList frames;
    // Past 255 objects, so references take two bytes; repeated texts and values stored once.
    for (int i = 0; i < 120; ++i) {
        // Every third frame takes the common title, so 40 frames share one text and the other 80
        // have a text of their own.
        auto frame = makeFrame(i % 3 ? QStringLiteral("Photo %1").arg(i) : QStringLiteral("Same title"));
        frame->zoom = i % 2 ? 1.5f : 0.1f * float(i);
        frame->offset = QPointF(i % 5, -i);
        frame->children = {VTCodingValue::fromObject(shared)};
        // Four different notes go round. Their accents and the emoji make them non-ASCII, which a
        // binary property list stores as UTF-16, the emoji as a surrogate pair.
        frame->note = QStringLiteral("\u00e9t\u00e9 %1 \U0001F4F7").arg(i % 4);
        frames << VTCodingValue::fromObject(frame);
    }
    // Covers the format's different encodings: integers of several widths, a real, a boolean, and
    // 40 bytes of data, more than the 14 whose length fits in the marker byte. The text "$null"
    // must stay apart from the marker in entry 0.
    const QVariantList values{QStringLiteral("$null"), VTValue::fromInteger(-7), VTValue::fromInteger(1 << 20),
                              VTValue::fromDouble(0.1), VTValue::fromBool(true), QByteArray(40, 'x'),
                              VTValue::fromRect({1, 2, 3, 4}), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.jpg")),
                              VTValue::null(), QVariantMap{{"b", 2}, {"a", QVariantList{1, QStringLiteral("x")}}},
                              QStringLiteral("text with a \0 inside")};
    VTKeyedArchiver archiver;
    archiver.encodeObject(frames, QStringLiteral("frames"));
    archiver.encodeObject(values, QStringLiteral("values"));
    archiver.encodeInt64(std::numeric_limits<qint64>::min(), QStringLiteral("smallest"));
    archiver.encodeObject(QVariant(QStringLiteral("unkeyed")));
    const QByteArray bytes = archiver.finishEncoding();

    // Parsing the archive and letting libplist write the tree again gives the reference. The
    // comparison therefore covers object order, reference width and the offset table as well as
    // the values.
    const VTPlistPtr parsed = VTPlist::fromData(bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(bytes, VTPlist::toBinaryWithLibplist(static_cast<plist_t>(parsed.get())));
    // Equal bytes show that the encoding matches, not that the archive means anything, so the
    // frames are also decoded.
    VTKeyedUnarchiver unarchiver(bytes);
    EXPECT_EQ(unarchiver.decodeObjectOfClasses(QStringLiteral("frames"), {"NSArray", TestFrame::ClassName}).toList().size(),
              frames.size());
    EXPECT_FALSE(unarchiver.hasFailed());
}

TEST_F(KeyedArchiverTest, NilIsStoredButDecodesAsNoValue)
{
    VTKeyedArchiver archiver;
    archiver.encodeObject(QVariant(), QStringLiteral("nothing"));
    VTKeyedUnarchiver unarchiver(archiver.finishEncoding());
    // Nil and an absent key both decode to an invalid QVariant; containsValueForKey() tells them
    // apart.
    EXPECT_TRUE(unarchiver.containsValueForKey(QStringLiteral("nothing")));
    EXPECT_FALSE(unarchiver.containsValueForKey(QStringLiteral("absent")));
    EXPECT_FALSE(unarchiver.decodeObjectForKey(QStringLiteral("nothing")).isValid());
    EXPECT_FALSE(unarchiver.hasFailed());
}

TEST_F(KeyedArchiverTest, ScalarsRoundTripAndReadLeniently)
{
    VTKeyedArchiver archiver;
    archiver.encodeInt32(-5, "int32");
    archiver.encodeInt64(std::numeric_limits<qint64>::max(), "int64");
    // Larger than 2147483647, the most a signed 32-bit integer holds, so the value must stay 64
    // bits wide in both directions.
    archiver.encodeInteger(3000000000LL, "integer");
    archiver.encodeBool(true, "bool");
    archiver.encodeFloat(0.1f, "float");
    archiver.encodeDouble(0.1, "double");
    archiver.encodePoint({3, 4.5}, "point");
    archiver.encodeSize({200, 100}, "size");
    archiver.encodeRect({1, 2, 3, 4}, "rect");
    archiver.encodeObject(QStringLiteral("text"), "string");
    archiver.encodeObject(VTValue::fromDouble(2.5), "number object");
    VTKeyedUnarchiver u(archiver.finishEncoding());

    EXPECT_EQ(u.decodeInt32("int32"), -5);
    EXPECT_EQ(u.decodeInt64("int64"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(u.decodeInteger("integer"), 3000000000LL);
    EXPECT_TRUE(u.decodeBool("bool"));
    EXPECT_EQ(u.decodeFloat("float"), 0.1f);
    EXPECT_EQ(u.decodeDouble("double"), 0.1);
    EXPECT_EQ(u.decodePoint("point"), QPointF(3, 4.5));
    EXPECT_EQ(u.decodeSize("size"), QSizeF(200, 100));
    EXPECT_EQ(u.decodeRect("rect"), QRectF(1, 2, 3, 4));

    // Lenient reads: another number type converts; a value of another kind reads as zero.
    EXPECT_EQ(u.decodeDouble("int32"), -5.0);
    // The fraction is lost in an integer read: 0.1 gives 0, and the 2.5 on the next line gives 2,
    // although it was written as a number object and not as a scalar.
    EXPECT_EQ(u.decodeInt32("double"), 0);
    EXPECT_EQ(u.decodeInt32("number object"), 2);
    EXPECT_EQ(u.decodeInt32("int64"), std::numeric_limits<qint32>::max()); // clamped, not wrapped
    EXPECT_EQ(u.decodeInt64("bool"), 1);
    EXPECT_TRUE(u.decodeBool("int32"));
    EXPECT_EQ(u.decodeInt32("string"), 0);
    EXPECT_EQ(u.decodeDouble("point"), 0.0);
    EXPECT_EQ(u.decodePoint("int32"), QPointF());
    EXPECT_EQ(u.decodeInt32("absent"), 0);
    EXPECT_FALSE(u.decodeBool("absent"));
    // None of the mismatched or absent reads above counts as damage, so one odd field does not
    // cost the caller the rest of the archive.
    EXPECT_FALSE(u.hasFailed());
}

TEST_F(KeyedArchiverTest, CodingObjectsRoundTripWithSharingUnkeyedValuesAndDocument)
{
    auto shared = makeFrame(QStringLiteral("shared"));
    auto root = makeFrame(QStringLiteral("root"));
    root->zoom = 0.75f;
    root->offset = {10, -20};
    root->note = QStringLiteral("unkeyed");
    // The same object goes in twice, to check that reading yields one object with two references
    // and not two equal copies.
    root->children = {VTCodingValue::fromObject(shared), VTCodingValue::fromObject(shared)};

    // Two documents, so that a reader handed the writer's document would be noticed.
    QObject writingDocument, readingDocument;
    VTKeyedArchiver archiver;
    archiver.setDocument(&writingDocument);
    EXPECT_EQ(archiver.document(), &writingDocument);
    archiver.encodeInt32(2, QStringLiteral("VTDocumentVersion"));
    archiver.encodeInt32(2, QStringLiteral("VTDocumentRevision"));
    archiver.encodeRootObject(VTCodingValue::fromObject(root));
    const QByteArray bytes = archiver.finishEncoding();

    // The document root sits unkeyed beside the keyed version numbers.
    VTPlistPtr plist = VTPlist::fromData(bytes);
    plist_t top = plist_dict_get_item(static_cast<plist_t>(plist.get()), "$top");
    ASSERT_TRUE(top);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(top, "VTDocumentVersion")), PLIST_UINT);
    // "$0" is the name given to the first unkeyed value at the top level. It holds a reference
    // into the object table, while the version numbers lie in "$top" directly.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(top, "$0")), PLIST_UID);

    VTKeyedUnarchiver unarchiver(bytes);
    unarchiver.setDocument(&readingDocument);
    EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("VTDocumentVersion")), 2);
    // The list given here covers the root alone. The strings and the array inside it are admitted
    // by the lists readTestFrame() passes for its own fields.
    auto back = VTCodingValue::objectAs<TestFrame>(unarchiver.decodeRootObject({TestFrame::ClassName}));
    ASSERT_TRUE(back);
    EXPECT_FALSE(unarchiver.hasFailed());
    EXPECT_EQ(back->title, "root");
    EXPECT_EQ(back->zoom, 0.75f);
    EXPECT_EQ(back->offset, QPointF(10, -20));
    EXPECT_EQ(back->note, "unkeyed");
    EXPECT_EQ(back->documentSeen, &readingDocument);
    ASSERT_EQ(back->children.size(), 2);
    auto first = VTCodingValue::objectAs<TestFrame>(back->children[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, "shared");
    EXPECT_EQ(first, VTCodingValue::objectAs<TestFrame>(back->children[1])); // one object, twice
}

TEST_F(KeyedArchiverTest, TemporaryObjectsWrittenOneAfterAnotherStayDistinct)
{
    // Each frame is made, written and dropped before the next one is made, so the allocator
    // is free to hand the next one the same address.
    VTKeyedArchiver archiver;
    // If repeats were recognised by address alone, a new frame at a reused address would be
    // written as a reference to the earlier one, and "f1" would then read back with the title "0".
    for (int i = 0; i < 8; ++i)
        archiver.encodeObject(VTCodingValue::fromObject(makeFrame(QString::number(i))), QStringLiteral("f%1").arg(i));
    const QByteArray bytes = archiver.finishEncoding();

    VTKeyedUnarchiver unarchiver(bytes);
    for (int i = 0; i < 8; ++i) {
        auto frame = VTCodingValue::objectAs<TestFrame>(
            unarchiver.decodeObjectOfClasses(QStringLiteral("f%1").arg(i), {TestFrame::ClassName}));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->title, QString::number(i));
    }
}

TEST_F(KeyedArchiverTest, RootUnderRootKeyAndAllowListByHierarchy)
{
    const QByteArray bytes = VTKeyedArchiver::archivedDataWithRootObject(
        QVariantList{VTCodingValue::fromObject(makeFrame(QStringLiteral("a")))});
    VTError error;
    // A superclass on the list admits the subclass; NSArray admits the array itself.
    const QVariant list = VTKeyedUnarchiver::unarchivedObjectOfClasses({"NSArray", "VTTestBase"}, bytes, &error);
    ASSERT_EQ(list.toList().size(), 1);
    EXPECT_EQ(VTCodingValue::objectAs<TestFrame>(list.toList()[0])->title, "a");
    EXPECT_TRUE(error.isNull());

    // The members of a collection must be admitted too.
    EXPECT_FALSE(VTKeyedUnarchiver::unarchivedObjectOfClasses({"NSArray"}, bytes, &error).isValid());
    // The error was still null after the successful read above, so this code belongs to the
    // refused member: the array is on the list, the frame inside it is not.
    EXPECT_EQ(error.code(), VTCoderReadCorruptError);
}

TEST_F(KeyedArchiverTest, AnObjectThatFailsFailsTheWholeDecode)
{
    struct Case { const char *title; bool failed; };
    // The titles steer readTestFrame(); the flag says whether the whole decode is expected to
    // fail.
    const Case cases[] = {{"fail", true}, {"throw", true}, {"refuse-softly", false}};
    for (const Case &c : cases) {
        auto root = makeFrame(QStringLiteral("root"));
        // The bad frame is a child of a sound root, so its failure has to travel up through the
        // array and the root's own reader.
        root->children = {VTCodingValue::fromObject(makeFrame(QString::fromLatin1(c.title)))};
        VTKeyedArchiver archiver;
        archiver.encodeRootObject(VTCodingValue::fromObject(root));
        VTKeyedUnarchiver unarchiver(archiver.finishEncoding());
        const QVariant back = unarchiver.decodeRootObject({TestFrame::ClassName});
        EXPECT_EQ(unarchiver.hasFailed(), c.failed) << c.title;
        if (c.failed) {
            EXPECT_FALSE(back.isValid()) << c.title; // no half-read root
            EXPECT_EQ(unarchiver.error().domain(), VTCocoaErrorDomain);
            EXPECT_EQ(unarchiver.error().code(), VTCoderReadCorruptError);
            EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("anything")), 0);
        } else {
            // A refusal is a nil member, which a collection holds as the null object.
            const auto r = VTCodingValue::objectAs<TestFrame>(back);
            ASSERT_TRUE(r);
            // The refused child keeps its slot, so the members after it would not move up.
            ASSERT_EQ(r->children.size(), 1);
            EXPECT_TRUE(VTValue::isNull(r->children[0]));
        }
    }
}

TEST_F(KeyedArchiverTest, PythonPlistlibReadsTheArchive)
{
    // An independent reader catches mistakes that the archiver and unarchiver share and that a
    // round trip would therefore hide.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    auto root = makeFrame(QStringLiteral("root"));
    root->children = {VTCodingValue::fromObject(makeFrame(QStringLiteral("one"))),
                      VTCodingValue::fromObject(makeFrame(QStringLiteral("two")))};
    VTKeyedArchiver archiver;
    archiver.encodeInt32(2, QStringLiteral("VTDocumentVersion"));
    archiver.encodeRootObject(VTCodingValue::fromObject(root));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("test.vistrel"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archiver.finishEncoding());
    file.close();

    // The script follows references by hand: plistlib returns a UID object whose data field is the
    // index into "$objects". It gathers the class records by name and prints a JSON summary, which
    // the checks below read.
    const char *script = R"PY(
import json, plistlib, sys
with open(sys.argv[1], 'rb') as f:
    p = plistlib.load(f)
objs = p['$objects']
classes = {}
for o in objs:
    if isinstance(o, dict) and '$classname' in o:
        classes.setdefault(o['$classname'], []).append(o['$classes'])
root = objs[p['$top']['$0'].data]
print(json.dumps({
    'archiver': p['$archiver'], 'version': p['$version'], 'null': objs[0],
    'docVersion': p['$top']['VTDocumentVersion'], 'topKeys': sorted(p['$top'].keys()),
    'classes': classes,
    'rootClass': objs[root['$class'].data]['$classname'],
    'rootTitle': objs[root['title'].data],
    'rootZoom': root['zoom'],
    'rootOffset': objs[root['offset'].data],
}))
)PY";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_EQ(summary["archiver"].toString(), "NSKeyedArchiver");
    EXPECT_EQ(summary["version"].toInt(), 100000);
    EXPECT_EQ(summary["null"].toString(), "$null");
    EXPECT_EQ(summary["docVersion"].toInt(), 2);
    // The script sorts the keys, and "$" comes before letters.
    EXPECT_EQ(summary["topKeys"].toVariant().toStringList(), (QStringList{"$0", "VTDocumentVersion"}));
    EXPECT_EQ(summary["rootClass"].toString(), "VTTestFrame");
    EXPECT_EQ(summary["rootTitle"].toString(), "root");
    EXPECT_EQ(summary["rootZoom"].toDouble(), 1.0);
    // A point is stored as text in the object table and reached through a reference; zoom lies in
    // the frame's own dictionary, which is why the script reads it without a lookup.
    EXPECT_EQ(summary["rootOffset"].toString(), "{0, 0}");
    // One class record per class, shared by every object of that class.
    const QJsonObject classes = summary["classes"].toObject();
    EXPECT_EQ(classes["VTTestFrame"].toArray().size(), 1);
    EXPECT_EQ(classes["VTTestFrame"].toArray()[0].toVariant().toStringList(),
              (QStringList{"VTTestFrame", "VTTestBase", "NSObject"}));
    // The root's child list and the empty lists of both children are arrays too, yet they share a
    // single class record.
    EXPECT_EQ(classes["NSArray"].toArray().size(), 1);
}

TEST_F(KeyedArchiverTest, ReadsAnArchiveInThePlatformLayout)
{
    // root: NSMutableDictionary {"title": NSMutableArray ["a", NSValue point, NSMutableString "b",
    // URL relative to a base]}, plus a 4-byte real read where a float is expected.
    plist_t top = dict({{"root", plist_new_uid(1)}, {"scale", plist_new_real(0.5)}});
    // Each UID is a position in this list, so inserting or moving an entry means renumbering the
    // others. The root at 1 takes its key from 2 and its value from 3; the array at 3 takes its
    // members from 5, 6, 10 and 12. The "$class" UIDs point to the records at 4, 7, 9, 11 and 16.
    const QByteArray bytes = handMadeArchive(
        top, {plist_new_string("$null"),
              dict({{"NS.keys", uids({2})}, {"NS.objects", uids({3})}, {"$class", plist_new_uid(4)}}),
              plist_new_string("title"),
              dict({{"NS.objects", uids({5, 6, 10, 12})}, {"$class", plist_new_uid(7)}}),
              classRecord("NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"}),
              plist_new_string("a"),
              dict({{"NS.special", plist_new_uint(1)}, {"NS.pointval", plist_new_uid(8)}, {"$class", plist_new_uid(9)}}),
              classRecord("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}),
              plist_new_string("{3.5, -1}"),
              classRecord("NSValue", {"NSValue", "NSObject"}),
              dict({{"NS.string", plist_new_string("b")}, {"$class", plist_new_uid(11)}}),
              classRecord("NSMutableString", {"NSMutableString", "NSString", "NSObject"}),
              dict({{"NS.base", plist_new_uid(13)}, {"NS.relative", plist_new_uid(15)}, {"$class", plist_new_uid(16)}}),
              dict({{"NS.base", plist_new_uid(0)}, {"NS.relative", plist_new_uid(14)}, {"$class", plist_new_uid(16)}}),
              plist_new_string("file:///Users/someone/Pictures/"),
              plist_new_string("images/pic%201.jpg"),
              classRecord("NSURL", {"NSURL", "NSObject"})});
    VTKeyedUnarchiver unarchiver(bytes);
    EXPECT_EQ(unarchiver.decodeFloat(QStringLiteral("scale")), 0.5f);
    // The root lies under "root" here, while encodeRootObject() writes it as "$0";
    // decodeRootObject() finds both. The three mutable classes are not on the list by name and are
    // admitted through their superclasses.
    const QVariant root = unarchiver.decodeRootObject({"NSDictionary", "NSArray", "NSString", "NSValue", "NSURL"});
    ASSERT_FALSE(unarchiver.hasFailed()) << unarchiver.error().userInfo().value(VTError::LocalizedFailureReasonKey).toString().toStdString();
    const QVariantList list = root.toMap().value(QStringLiteral("title")).toList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], QVariant(QStringLiteral("a")));
    // The value object refers to the text "{3.5, -1}", which comes back as a point and not as a
    // string.
    EXPECT_EQ(list[1], QVariant(QPointF(3.5, -1)));
    EXPECT_EQ(list[2], QVariant(QStringLiteral("b")));
    // A URL stored against a base comes back as its relative part: the base is the writer's folder.
    EXPECT_EQ(list[3].toUrl(), QUrl(QStringLiteral("images/pic%201.jpg")));
}

TEST_F(KeyedArchiverTest, DamagedAndForeignInputIsRefusedWithAnError)
{
    const QByteArray good = VTKeyedArchiver::archivedDataWithRootObject(QVariantList{QStringLiteral("x"), 1});
    const QStringList listClasses{"NSArray", "NSString", "NSNumber"};
    auto archive = [](plist_t top, std::initializer_list<plist_t> objects) { return handMadeArchive(top, objects); };
    auto nestedArrays = [](int depth) {
        // root -> NSArray -> NSArray -> ... each in its own object-table entry
        plist_t top = dict({{"root", plist_new_uid(1)}});
        plist_t table = plist_new_array();
        plist_array_append_item(table, plist_new_string("$null"));
        // Entry i holds nothing but entry i + 1 and the last one is empty, so depth grows without
        // the number of values multiplying. That tests the nesting limit apart from the limit on
        // unfolded values.
        for (int i = 1; i <= depth; ++i)
            plist_array_append_item(table, dict({{"NS.objects", i < depth ? uids({quint64(i + 1)}) : uids({})},
                                                 {"$class", plist_new_uid(quint64(depth + 1))}}));
        plist_array_append_item(table, classRecord("NSArray", {"NSArray", "NSObject"}));
        plist_t root = dict({{"$archiver", plist_new_string("NSKeyedArchiver")}, {"$version", plist_new_uint(100000)},
                             {"$top", top}, {"$objects", table}});
        VTPlistPtr owner(root);
        return VTPlist::toBinary(root);
    };
    // 5,000 arrays, each directly inside the one before. This nesting is in the property list
    // itself and not in archive references, so it has to be stopped before there is an object
    // table to look at.
    std::vector<QByteArray> deepPlist;
    for (quint32 i = 0; i < 5000; ++i)
        deepPlist.push_back(i < 4999 ? arrayOf({i + 1}) : arrayOf({}));
    // A string that declares a length far beyond the bytes that follow it, so the length has to be
    // checked against the input before it is used.
    QByteArray hugeString("\x5F\x13", 2);
    hugeString += QByteArray("\x00\x00\x01\x00\x00\x00\x00\x00", 8);

    struct Case { const char *name; QByteArray data; QStringList classes; };
    // The cases run from bytes that are no property list, through property lists that are no
    // archive, to archives with broken references or classes, and end with excessive or circular
    // structures. The names swapped in for "NSKeyedArchiver" are also 15 bytes long, so the file's
    // offsets stay right and the name is the one thing wrong.
    const std::vector<Case> cases = {
        {"empty", QByteArray(), listClasses},
        {"not a property list", QByteArray("hello, world"), listClasses},
        {"truncated", good.left(good.size() / 2), listClasses},
        {"XML property list", VTPlist::toXML(VTPlistPtr(plist_new_dict()).get()), listClasses},
        {"property list that is not an archive", archive(dict({}), {}).replace("NSKeyedArchiver", "SomethingElseXX"), listClasses},
        {"archiver name with a NUL inside", QByteArray(good).replace("NSKeyedArchiver", QByteArray("NSKeyed\0rchiver", 15)), listClasses},
        {"objects table is not an array",
         [] { plist_t r = dict({{"$archiver", plist_new_string("NSKeyedArchiver")}, {"$version", plist_new_uint(100000)},
                                {"$top", dict({})}, {"$objects", plist_new_string("x")}});
              // Built in place because handMadeArchive() can put nothing but an array under
              // "$objects".
              VTPlistPtr o(r); return VTPlist::toBinary(r); }(), listClasses},
        {"UID out of range", archive(dict({{"root", plist_new_uid(99)}}), {plist_new_string("$null")}), listClasses},
        {"object cycle",
         archive(dict({{"root", plist_new_uid(1)}}),
                 {plist_new_string("$null"), dict({{"NS.objects", uids({1})}, {"$class", plist_new_uid(2)}}),
                  classRecord("NSArray", {"NSArray", "NSObject"})}), listClasses},
        {"member list is not an array",
         archive(dict({{"root", plist_new_uid(1)}}),
                 {plist_new_string("$null"), dict({{"NS.objects", plist_new_uid(0)}, {"$class", plist_new_uid(2)}}),
                  classRecord("NSArray", {"NSArray", "NSObject"})}), listClasses},
        {"class reference to a string",
         archive(dict({{"root", plist_new_uid(1)}}),
                 {plist_new_string("$null"), dict({{"NS.objects", uids({})}, {"$class", plist_new_uid(0)}})}), listClasses},
        {"dictionary key that is not a string",
         archive(dict({{"root", plist_new_uid(1)}}),
                 {plist_new_string("$null"), dict({{"NS.keys", uids({3})}, {"NS.objects", uids({3})}, {"$class", plist_new_uid(2)}}),
                  classRecord("NSDictionary", {"NSDictionary", "NSObject"}), plist_new_uint(5)}),
         {"NSDictionary", "NSNumber"}},
        {"root stored in place", archive(dict({{"root", plist_new_string("x")}}), {plist_new_string("$null")}), listClasses},
        {"class not on the allow-list", good, {"NSDictionary"}},
        {"unknown class",
         archive(dict({{"root", plist_new_uid(1)}}),
                 {plist_new_string("$null"), dict({{"$class", plist_new_uid(2)}}), classRecord("EvilThing", {"EvilThing", "NSArray"})}),
         {"EvilThing", "NSArray"}},
        {"objects nested too deeply", nestedArrays(200), {"NSArray"}},
        {"collections that unfold into too many values", fanOutArrays(12, 14), {"NSArray"}},
        {"huge length", rawBinaryPlist({hugeString}), listClasses},
        {"deeply nested property list", rawBinaryPlist(deepPlist), listClasses},
        {"property list reference cycle", rawBinaryPlist({arrayOf({1}), arrayOf({0})}), listClasses},
    };
    for (const Case &c : cases) {
        VTError error;
        const QVariant value = VTKeyedUnarchiver::unarchivedObjectOfClasses(c.classes, c.data, &error);
        EXPECT_FALSE(value.isValid()) << c.name;
        EXPECT_EQ(error.domain(), VTCocoaErrorDomain) << c.name;
        // Damage, foreign data and refused classes share this code, whichever layer notices them.
        // VTFileReadTooLargeError is kept for archives turned down for their cost before parsing.
        EXPECT_EQ(error.code(), VTCoderReadCorruptError) << c.name;
        EXPECT_FALSE(error.localizedDescription().isEmpty()) << c.name;
    }
    // The same shapes within bounds are fine.
    EXPECT_TRUE(VTKeyedUnarchiver::unarchivedObjectOfClasses({"NSArray"}, nestedArrays(20), nullptr).isValid());
    // Four levels of 14 unfold into 14^3 = 2,744 innermost arrays, against 14^11 for the twelve
    // levels refused above.
    EXPECT_TRUE(VTKeyedUnarchiver::unarchivedObjectOfClasses({"NSArray"}, fanOutArrays(4, 14), nullptr).isValid());
    EXPECT_TRUE(VTKeyedUnarchiver::unarchivedObjectOfClasses(listClasses, good, nullptr).isValid());
}

// A NUL inside a text (a title pasted from somewhere) is kept through writing and reading. The
// bytes are those libplist and Python's plistlib write for such strings; libplist itself reads an
// ASCII string only up to the NUL, and must not get the chance.
TEST_F(KeyedArchiverTest, TextWithANulInsideIsKeptWholeInTheBytesOtherWritersWrite)
{
    const QChar nul(0);
    // The NUL stands in the middle of an ASCII text, inside a non-ASCII one that is stored as
    // UTF-16, alone, and at the end of a text longer than the 14 characters whose length fits in
    // the marker byte.
    const QString texts[] = {QStringLiteral("abc") + nul + QStringLiteral("def"),
                             QStringLiteral("caf\u00e9") + nul + QStringLiteral("x"), QString(nul),
                             QStringLiteral("a longer line of text that ends") + nul};
    QStringList singles;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        const QByteArray bytes = VTKeyedArchiver::archivedDataWithRootObject(QVariantList{text});
        VTError error;
        const QVariant read = VTKeyedUnarchiver::unarchivedObjectOfClasses({"NSArray", "NSString"}, bytes, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        EXPECT_EQ(read.toList().value(0).toString(), text);
        const VTPlistPtr parsed = VTPlist::fromData(bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(VTPlist::toBinaryWithLibplist(static_cast<plist_t>(parsed.get())), bytes);
        // Here the text is a property list by itself, without an archive around it. It is kept as
        // hex because a command-line argument cannot carry a NUL.
        singles << QString::fromLatin1(VTPropertyList::toBinaryData(text).toHex());
    }

    // plistlib reads each text and writes it back in the same bytes.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QProcess process;
    // Prints one line of hex for each argument, in the order given, so the output can be compared
    // with singles as a list.
    process.start(python, QStringList{QStringLiteral("-c"), QStringLiteral(R"PY(
import plistlib, sys
for given in sys.argv[1:]:
    print(plistlib.dumps(plistlib.loads(bytes.fromhex(given)), fmt=plistlib.FMT_BINARY).hex())
)PY")} + singles);
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), singles);
}

// An archive that would cost more to read than the limits allow is refused as too large, before
// anything is parsed, with what it would cost as the reason; a writer asks the same of its bytes
// without reading them. The archiver stores equal values once, so however often a value is written
// the reader builds it once.
TEST_F(KeyedArchiverTest, AnArchiveThatCostsTooMuchToReadIsRefusedAsTooLarge)
{
    const auto list = [](int count) {
        QVariantList numbers;
        for (int i = 0; i < count; ++i)
            numbers.append(i);
        return VTKeyedArchiver::archivedDataWithRootObject(numbers);
    };
    VTKeyedUnarchiver::Limits small;
    // Low enough that a few thousand values decide between reading and refusing, so the test needs
    // no large file.
    small.budget = 512 * 1024;
    std::vector<QByteArray> fanOut; // each array holds the next one 14 times: 14^11 nodes unfolded
    for (quint32 i = 0; i < 12; ++i)
        fanOut.push_back(i < 11 ? arrayRepeating(i + 1, 14) : arrayOf({}));
    struct Case {
        const char *name;
        QByteArray bytes;
        VTKeyedUnarchiver::Limits limits;
        QString refusal; // empty: read
    };
    // Under the small budget 1,000 numbers pass and 10,000 do not. At 96 bytes a node, the figure
    // the next test counts with, 10,000 numbers and as many references to them take about
    // 1,920,000 bytes, the 1.83 MB of the message. The repeated data would be about 64 MB if each
    // copy counted, yet it is read under the default limits.
    const Case cases[] = {
        {"1,000 numbers", list(1000), small, {}},
        {"10,000 numbers", list(10000), small, QStringLiteral("Reading it would take at least 1.83 MB of memory, more than the 512 KB a file may take.")},
        {"the same 64 KB of data archived 1,000 times",
         VTKeyedArchiver::archivedDataWithRootObject(QVariantList(1000, QByteArray(64 * 1024, 'x'))), {}, {}},
        {"a property list that unfolds exponentially", rawBinaryPlist(fanOut), {},
         QStringLiteral("Its 716 bytes would unfold into more than 1 TB of memory, and what a file shares may add at "
                        "most 64 times its size.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is decoded here: the refusal is already known once the unarchiver is
        // constructed.
        const VTKeyedUnarchiver unarchiver(c.bytes, c.limits);
        const VTError asked = VTKeyedUnarchiver::tooLargeToRead(c.bytes, c.limits);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(unarchiver.hasFailed());
            EXPECT_TRUE(asked.isNull());
            continue;
        }
        // The reader and the question asked beforehand must agree down to the wording, or a writer
        // could save a file that is then refused on opening. The description stays general and the
        // figures go into the failure reason.
        for (const VTError &error : {unarchiver.error(), asked}) {
            EXPECT_EQ(error.domain(), VTCocoaErrorDomain);
            EXPECT_EQ(error.code(), VTFileReadTooLargeError);
            EXPECT_EQ(error.localizedDescription().toStdString(), "The archive is too large to read.");
            EXPECT_EQ(error.userInfo().value(VTError::LocalizedFailureReasonKey).toString().toStdString(),
                      c.refusal.toStdString());
        }
    }
}

// Writing meets every copy of a shared collection, so reading takes in no more values than a save
// could write back within the same budget, however small the file that shares them.
TEST_F(KeyedArchiverTest, SharedCollectionsUnfoldNoFurtherThanASaveCouldWriteBack)
{
    VTKeyedUnarchiver::Limits limits;
    limits.budget = 96 * 1000; // room for 1,000 parsed nodes
    // Three levels give fan × fan innermost arrays, so 30 stays below the 1,000 nodes the budget
    // allows and 33 goes above it.
    for (const auto &[fan, readable] : {std::pair{30, true}, std::pair{33, false}}) { // 900 and 1,089 values
        SCOPED_TRACE(fan);
        VTKeyedUnarchiver unarchiver(fanOutArrays(3, fan), limits);
        // Both archives get through construction, since the file itself holds few nodes: each
        // array is stored once. The limit is met while the shared arrays are unfolded, so the
        // failure shows after the decode below.
        ASSERT_FALSE(unarchiver.hasFailed()) << unarchiver.error().localizedDescription().toStdString();
        unarchiver.decodeObjectOfClasses(QStringLiteral("root"), {"NSArray"});
        EXPECT_EQ(unarchiver.hasFailed(), !readable);
    }
}
