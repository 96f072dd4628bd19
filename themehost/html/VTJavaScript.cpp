#include "themehost/html/VTJavaScript.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

bool needsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u == '<' || u == '>' || u == 0x2028 || u == 0x2029;
}

QString scriptSafe(const QString &json)
{
    // Most texts have nothing to escape: a gallery's list of thousands of entries is then not
    // copied character by character.
    if (std::none_of(json.cbegin(), json.cend(), needsEscape))
        return json;
    QString result;
    result.reserve(json.size());
    for (QChar c : json) {
        switch (c.unicode()) {
        case '<': result += QLatin1String("\\u003c"); break;
        case '>': result += QLatin1String("\\u003e"); break;
        case 0x2028: result += QLatin1String("\\u2028"); break;
        case 0x2029: result += QLatin1String("\\u2029"); break;
        default: result += c;
        }
    }
    return result;
}

} // namespace

QString VTJavaScript::literal(const QJsonValue &value)
{
    // QJsonDocument only writes arrays and objects: wrap the value and drop the brackets.
    const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // Outside string literals JSON has no "<", ">" or line separators, so escaping the whole
    // text only touches characters inside strings.
    return scriptSafe(array.mid(1, array.size() - 2));
}

QString VTJavaScript::stringLiteral(const QString &string)
{
    return literal(stringValue(string));
}

QJsonValue VTJavaScript::stringValue(const QString &string)
{
    return string.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(string);
}

QString VTJavaScript::call(const QString &function, const QJsonArray &arguments)
{
    QString result = function + QLatin1Char('(');
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            result += QLatin1Char(',');
        result += literal(arguments.at(i));
    }
    return result + QLatin1Char(')');
}
