/*
 * Feeds strings-table text to the parser as a QString or as encoded bytes, then looks values up by
 * key. Good input must leave the error null; damaged input must give an empty table and an error
 * that names the line where one is known.
 */
#include "platform/VTStringsTable.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace {

TEST(VTStringsTable, ReadsEntriesCommentsAndEscapes)
{
    // Doubled backslashes reach the parser as single ones, so it decodes the escapes itself: \101
    // is octal for A, \q drops its backslash, and \UD83D\UDE00 joins into the one character
    // U+1F600.
    const QString text = QStringLiteral(
        "/* header\n   comment */\n"
        "\"document.exportTitle\" = \"Export\";\n"
        "// line comment with \"quotes\" = ;\n"
        "\"escapes\"=\"a\\tb\\n\\\"c\\\"\\\\d \\U00e9\\u00E8 \\101 \\q\";\n"
        "\"pair\" = \"\\UD83D\\UDE00\";\n"
        "\"multi\nline\" = \"spans\nlines\";\n"
        "unquoted.key = value-1;\n"
        "\"key.only\";\n"
        "\"document.exportTitle\" = \"Export Again\";  /* a later entry wins */");
    VTError error;
    const VTStringsTable table = VTStringsTable::fromText(text, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    const std::pair<QString, QString> expected[] = {
        {"document.exportTitle", "Export Again"},
        {"escapes", QString::fromUtf8("a\tb\n\"c\"\\d \xC3\xA9\xC3\xA8 A q")},
        {"pair", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"multi\nline", "spans\nlines"},
        {"unquoted.key", "value-1"},
        {"key.only", "key.only"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(table.value(key), value) << key.toStdString();
    // Seven entries are written, but the repeated title replaces the first one.
    EXPECT_EQ(table.count(), 6);
    // Null, not just empty, tells a missing key from an empty value.
    EXPECT_TRUE(table.value("missing").isNull());
}

TEST(VTStringsTable, DecodesUtf8AndUtf16WithByteOrderMarks)
{
    const QString text = QString::fromUtf8("\"t\" = \"Caf\xC3\xA9\";");
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf8Bom = QByteArray("\xEF\xBB\xBF") + utf8;
    // WriteBom puts the byte order mark before the first text encoded, so each encoder is used
    // once.
    QStringEncoder little(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder big(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16le = little.encode(text);
    const QByteArray utf16be = big.encode(text);
    for (const QByteArray &bytes : {utf8, utf8Bom, utf16le, utf16be}) {
        VTError error;
        const VTStringsTable table = VTStringsTable::fromData(bytes, &error);
        EXPECT_TRUE(error.isNull()) << bytes.toHex().toStdString();
        EXPECT_EQ(table.value("t"), QString::fromUtf8("Caf\xC3\xA9"));
    }
}

TEST(VTStringsTable, DamagedTextGivesNoEntriesAndNamesTheLine)
{
    struct Case { const char *name; QByteArray data; int line; };
    const Case cases[] = {
        {"string not closed", "\"a\" = \"A\";\n\"b\" = \"B;\n", 2},
        {"comment not closed", "\"a\" = \"A\";\n\n/* open", 3},
        {"semicolon missing", "\"a\" = \"A\"\n\"b\" = \"B\";", 2},
        {"value missing", "\"a\" = ;", 1},
        {"ends after equals", "\"a\" =", 1},
        {"stray character", "\"a\" = \"A\";\n{", 2},
        {"escape without digits", "\"a\" = \"\\Uzz\";", 1},
        {"not text", "\"a\" = \"\xC3\x28\";", 0},
    };
    for (const Case &c : cases) {
        VTError error;
        const VTStringsTable table = VTStringsTable::fromData(c.data, &error);
        // Entries read before the damage are dropped too, such as "a" in the first case.
        EXPECT_TRUE(table.isEmpty()) << c.name;
        EXPECT_EQ(error.code(), VTFileReadCorruptFileError) << c.name;
        if (c.line > 0) {
            EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("line %1:").arg(c.line)))
                << c.name << ": " << error.localizedDescription().toStdString();
        }
    }
}

} // namespace
