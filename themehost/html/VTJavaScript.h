#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// Literals for script text sent to a page or written into one. Values are JSON-encoded, and
// "<", ">", U+2028 and U+2029 are written as \u escapes on top, so that a value can hold quotes,
// backslashes, newlines or "</script>" and still arrive intact, also inside an inline script
// element.
class VTJavaScript
{
public:
    VTJavaScript() = delete;

    static QString literal(const QJsonValue &value);
    // A string literal; a null QString gives null.
    static QString stringLiteral(const QString &string);
    // Appends a string literal, "" for a null QString (as a JSON string value is written).
    static void appendString(QString &out, const QString &string);
    // A JSON value for a string that keeps a null QString as null.
    static QJsonValue stringValue(const QString &string);
    // "function(arg1,arg2,…)" with every argument encoded as a literal.
    static QString call(const QString &function, const QJsonArray &arguments);
};
