/*
 * Checks that text handed to a live web page survives the trip through script source. Literals and
 * helper calls built in C++ are compared with QJsonDocument's output or with exact strings, and
 * the generated scripts also run in node against a fake document whose state comes back as JSON.
 * Where only the sent script matters, a recording web view stands in for the page. The tests that
 * need node are skipped when it is not installed.
 */
#include "support/TestSupport.h"
#include "themehost/html/VTDOMDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/contract/VTWebView.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <limits>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Records what the host sends and answers callbacks with a preset value.
class RecordingWebView : public VTWebView
{
public:
    void evaluateScript(const QString &js) override { scripts.append(js); }
    // Answers before returning, so a test can check the result on the next line without an event
    // loop, and must set `answer` before each request.
    void evaluateScript(const QString &js, std::function<void(const QVariant &)> callback) override
    {
        scripts.append(js);
        callback(answer);
    }
    void loadHTML(const QString &, const QUrl &) override {}
    void reload() override {}

    QStringList scripts;
    QVariant answer;
};

const QString hostile = QStringLiteral("a\"b'c\\d\ne</script><!--\u2028f\u2029g`${h}");

// Runs the fake document, the page helper and `expression` in node; answers the expression's
// value and the fake document's state afterwards, or fails the test.
QJsonObject runInNode(const QString &expression)
{
    QTemporaryDir dir;
    QFile program(dir.filePath("program.js"));
    QFile fakeDom(VTTest::fixturePath("themehost/fake-dom.js"));
    if (!dir.isValid() || !program.open(QIODevice::WriteOnly) || !fakeDom.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot write the node program";
        return {};
    }
    program.write(fakeDom.readAll());
    program.write(VTDOMDocument::pageHelperScript().toUtf8());
    // The parentheses make node read the text as one expression. JSON.stringify leaves out a
    // member that is undefined, so an expression without a value gives no "result" at all, which
    // isNull() does not take for null.
    program.write("\nconst result = (" + expression.toUtf8() + ");\n"
                  "process.stdout.write(JSON.stringify({result: result, state: fakeDomState()}));\n");
    // Closing writes out what QFile still buffers; without it node could read a program cut short.
    program.close();

    QProcess node;
    node.start(QStringLiteral("node"), {program.fileName()});
    // An uncaught exception or a syntax error makes node exit with a non-zero code, so a badly
    // escaped value ends here with node's own message.
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        ADD_FAILURE() << "node failed: " << node.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

bool nodeAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
}

} // namespace

TEST(VTJavaScript, LiteralsCannotEndAnInlineScript)
{
    const QString literal = VTJavaScript::stringLiteral(hostile);
    EXPECT_FALSE(literal.contains(QLatin1String("</")));
    EXPECT_FALSE(literal.contains(QChar(0x2028)));
    EXPECT_FALSE(literal.contains(QChar(0x2029)));
    EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
    // A null string becomes JavaScript's null and an empty one an empty literal, so the page can
    // tell a missing value from an empty text.
    EXPECT_EQ(VTJavaScript::stringLiteral(QString()), "null");
    EXPECT_EQ(VTJavaScript::stringLiteral(QString("")), "\"\"");
    EXPECT_EQ(VTJavaScript::call("f", {1, true, QJsonArray{"x"}}), "f(1,true,[\"x\"])");
}

// Literals are written directly, without QJsonDocument; what JSON would write is the reference,
// with the page's own escapes on top.
TEST(VTJavaScript, LiteralsAreWhatJSONWritesWithThePagesEscapes)
{
    const auto reference = [](const QJsonValue &value) {
        QString json = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
        // QJsonDocument holds only an array or an object at the top, so the value was wrapped in
        // an array; this cuts the brackets off again: [1] becomes 1.
        json = json.mid(1, json.size() - 2);
        // Replacing in the finished text is enough: these characters are not part of JSON's
        // syntax, so they can stand only inside strings.
        json.replace(u'<', QLatin1String("\\u003c")).replace(u'>', QLatin1String("\\u003e"));
        json.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
        return json;
    };
    // JSON requires escapes for U+0000 to U+001F; U+007F and U+0085 are control characters it
    // allows unescaped.
    const QString controls = [] {
        QString text;
        for (char16_t c = 0; c < 0x20; ++c)
            text += QChar(c);
        return text + QChar(0x7f) + QChar(0x85);
    }();
    // Among the edge cases: surrogates without their partner, negative zero, 2^60, 2^53 + 1 (which
    // a double cannot hold) and infinity, for which JSON has no number.
    const QList<QJsonValue> values{
        hostile, controls, QString::fromUtf16(u"caf\u00e9 \u65e5\u672c \U0001F600 \uFEFF"), QString(), QString(""),
        QString(QChar(0xD800)) + u'x' + QChar(0xDC00), QJsonValue(), true, false, 0, -0.0, 1, -7, 0.1, 1e20, 1.5e-7, qint64(1) << 60, 9007199254740993LL,
        std::numeric_limits<double>::infinity(),
        QJsonArray{}, QJsonObject{},
        QJsonObject{{"tag", "li"}, {"attributes", QJsonArray{QJsonArray{"title", hostile}}}, {"children", QJsonArray{}}},
        QJsonArray{1, "two", QJsonArray{QJsonObject{{"b", 2}, {"a", QJsonValue()}}}}};
    for (const QJsonValue &value : values)
        EXPECT_EQ(VTJavaScript::literal(value), reference(value)) << reference(value).toStdString();
}

TEST(VTDOMDocument, SendsEachEditAsOneHelperCall)
{
    RecordingWebView webView;
    VTDOMDocument document(webView);
    document.setStyleRuleProperties(VTStyleRuleMatch::ContainingSelector, ".thumb",
                                    {VTCSSProperty(VTCSSPropertyTypeColor, "#fff")});
    document.removeElementWithId("font");
    document.appendCSSStylesheetLinkElement("css/a.css", "font");
    // The property type appears as its CSS name, the properties as [name, value] pairs, and the
    // stylesheet link gains its rel and type between the address and the id.
    EXPECT_EQ(webView.scripts,
              (QStringList{R"(vtPage.setStyleRuleProperties("containingSelector",".thumb",[["color","#fff"]]))",
                           R"(vtPage.removeElementWithId("font"))",
                           R"(vtPage.appendLinkElement("css/a.css","stylesheet","text/css","font"))"}));

    QStringList answers;
    webView.answer = QStringLiteral(".a { color: red; }");
    document.styleRuleText(VTStyleRuleMatch::WithSelector, ".a", [&](const QString &text) { answers.append(text); });
    webView.answer = QVariant(); // no rule: the page answers null
    document.styleRuleText(VTStyleRuleMatch::WithSelector, ".b", [&](const QString &text) { answers.append(text); });
    // Two answers: the callback also runs when there is no rule, and then gets a null string, not
    // merely an empty one.
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[0], ".a { color: red; }");
    EXPECT_TRUE(answers[1].isNull());
}

TEST(VTDOMDocument, HelperFindsRulesAcrossSheetsAndMediaRules)
{
    if (!nodeAvailable())
        GTEST_SKIP() << "node is not installed";
    struct Case { VTStyleRuleMatch match; QString text; QString expected; };
    const Case cases[] = {
        // The rule inside the media rule comes before the later top-level rule with the same selector.
        {VTStyleRuleMatch::ContainingSelector, ".thumb", "#gallery .thumb { color: red; }"},
        {VTStyleRuleMatch::WithSelector, "#gallery .thumb", "#gallery .thumb { color: red; }"},
        {VTStyleRuleMatch::WithSelector, ".thumb", QString()},
        {VTStyleRuleMatch::ContainingString, "font-size: 12px", ".title { font-size: 12px; }"},
        {VTStyleRuleMatch::ContainingString, hostile, QString()},
    };
    for (const Case &c : cases) {
        const QJsonObject out = runInNode(VTDOMDocument::styleRuleTextScript(c.match, c.text));
        const QJsonValue result = out.value("result");
        // A null expected text means no rule matches; the helper must then answer null, and an
        // empty string would fail.
        if (c.expected.isNull())
            EXPECT_TRUE(result.isNull()) << c.text.toStdString();
        else
            EXPECT_EQ(result.toString(), c.expected) << c.text.toStdString();
    }
}

TEST(VTDOMDocument, HelperCarriesHostileValuesIntact)
{
    if (!nodeAvailable())
        GTEST_SKIP() << "node is not installed";

    QJsonObject out = runInNode(VTDOMDocument::setStyleRulePropertiesScript(
        VTStyleRuleMatch::ContainingSelector, "#gallery", {{"color", hostile}, {"content", "\\\""}}));
    EXPECT_TRUE(out.value("result").toBool());
    const QJsonArray set = out.value("state").toObject().value("set").toObject().value("mediaThumb").toArray();
    EXPECT_EQ(set, (QJsonArray{QJsonArray{"color", hostile, ""}, QJsonArray{"content", "\\\"", ""}}));

    // As a selector the hostile text matches no rule, so the helper reports false instead of
    // throwing, which would fail the run.
    out = runInNode(VTDOMDocument::setStyleRulePropertiesScript(VTStyleRuleMatch::WithSelector, hostile,
                                                               {{"color", "red"}}));
    EXPECT_FALSE(out.value("result").toBool());

    out = runInNode(VTDOMDocument::appendLinkElementScript(hostile, QString(), "text/css", hostile));
    EXPECT_TRUE(out.value("result").toBool());
    const QJsonArray links = out.value("state").toObject().value("headLinks").toArray();
    // The fake head starts with one link, so the added one is at index 1.
    ASSERT_EQ(links.size(), 2);
    // A null rel leaves the attribute out entirely.
    EXPECT_EQ(links.at(1).toObject(), (QJsonObject{{"href", hostile}, {"type", "text/css"}, {"id", hostile}}));

    // Each run loads the fake document afresh, so the link added above is gone: removing the
    // initial one empties the list, and a miss leaves it at one.
    out = runInNode(VTDOMDocument::removeElementWithIdScript("font-link"));
    EXPECT_TRUE(out.value("result").toBool());
    EXPECT_TRUE(out.value("state").toObject().value("headLinks").toArray().isEmpty());
    out = runInNode(VTDOMDocument::removeElementWithIdScript(hostile));
    EXPECT_FALSE(out.value("result").toBool());
    EXPECT_EQ(out.value("state").toObject().value("headLinks").toArray().size(), 1);
}
