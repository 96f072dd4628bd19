#include "themehost/html/VTJavaScript.h"

#include <QCborValue>
#include <QJsonObject>

#include <cmath>

namespace {

char hexDigit(int value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendUnicodeEscape(QString &out, char16_t u)
{
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(hexDigit((u >> shift) & 0xf));
}

void appendNumber(QString &out, const QJsonValue &value)
{
    // As JSON writes them: integers in full, other numbers in their shortest form, and what
    // JSON has no number for as null.
    const QCborValue number = QCborValue::fromJsonValue(value);
    if (number.isInteger()) {
        out += QString::number(number.toInteger());
        return;
    }
    const double d = value.toDouble();
    out += std::isfinite(d) ? QString::number(d, 'g', QLocale::FloatingPointShortest) : QStringLiteral("null");
}

void appendValue(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: out += QLatin1String("null"); break;
    case QJsonValue::Bool: out += value.toBool() ? QLatin1String("true") : QLatin1String("false"); break;
    case QJsonValue::Double: appendNumber(out, value); break;
    case QJsonValue::String: VTJavaScript::appendString(out, value.toString()); break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            appendValue(out, array.at(i));
        }
        out += QLatin1Char(']');
        break;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += QLatin1Char('{');
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += QLatin1Char(',');
            VTJavaScript::appendString(out, it.key());
            out += QLatin1Char(':');
            appendValue(out, it.value());
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

} // namespace

// Written directly rather than through QJsonDocument: a live page's list of thousands of entries
// is sent on every change, and encoding it to UTF-8 and back cost more than building it.
QString VTJavaScript::literal(const QJsonValue &value)
{
    QString result;
    appendValue(result, value);
    return result;
}

void VTJavaScript::appendString(QString &out, const QString &string)
{
    out.reserve(out.size() + string.size() + 2);
    out += QLatin1Char('"');
    const char16_t *const begin = reinterpret_cast<const char16_t *>(string.constData());
    const char16_t *const end = begin + string.size();
    for (const char16_t *c = begin; c != end; ++c) {
        const char16_t u = *c;
        switch (u) {
        case '"': out += QLatin1String("\\\""); continue;
        case '\\': out += QLatin1String("\\\\"); continue;
        case '\b': out += QLatin1String("\\b"); continue;
        case '\f': out += QLatin1String("\\f"); continue;
        case '\n': out += QLatin1String("\\n"); continue;
        case '\r': out += QLatin1String("\\r"); continue;
        case '\t': out += QLatin1String("\\t"); continue;
        // Not JSON's escapes but the page's: no "</script>" and no line separators, which end
        // a line inside an inline script.
        case '<':
        case '>':
        case 0x2028:
        case 0x2029: appendUnicodeEscape(out, u); continue;
        default: break;
        }
        if (u < 0x20) {
            appendUnicodeEscape(out, u);
        } else if (QChar::isHighSurrogate(u) && c + 1 != end && QChar::isLowSurrogate(c[1])) {
            out += QChar(u);
            out += QChar(*++c);
        } else if (QChar::isSurrogate(u)) {
            // A lone half of a pair is no character; the escape keeps it as it was.
            appendUnicodeEscape(out, u);
        } else {
            out += QChar(u);
        }
    }
    out += QLatin1Char('"');
}

QString VTJavaScript::stringLiteral(const QString &string)
{
    if (string.isNull())
        return QStringLiteral("null");
    QString result;
    appendString(result, string);
    return result;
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
        appendValue(result, arguments.at(i));
    }
    return result + QLatin1Char(')');
}
