/*
 * Checks the text of an id field against the ASCII letter-and-digit rule. getObjectValue() scans
 * the string and words the first reason for refusing it. validate() runs that check on the edited
 * text, keeps the reason in m_lastError and emits errorChanged() only when the reason differs from
 * the previous one.
 */
#include "app/panels/VTHtmlOutputIdFormatter.h"

#include "platform/VTLocalizedString.h"

namespace {
// Compares ranges because QChar::isLetter() would also accept letters outside ASCII.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

VTHtmlOutputIdFormatter::VTHtmlOutputIdFormatter(QObject *parent) : QValidator(parent) {}

bool VTHtmlOutputIdFormatter::getObjectValue(QString *objectValue, const QString &string,
                                             QString *errorDescription) const
{
    if (objectValue)
        *objectValue = string;
    QString error;
    for (const QChar c : string) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c)) {
            error = VTLocalizedString(QStringLiteral("VTHtmlOutputIdFormatter.disallowedCharacters"),
                                      QStringLiteral("The HTML ID may only contain letters and numbers"));
            break;
        }
    }
    // Reached with an empty error only if the scan passed, so "1-" reports the character and "1a"
    // the leading digit. The empty test keeps front() off an empty string.
    if (error.isEmpty() && !string.isEmpty() && isAsciiDigit(string.front())) {
        error = VTLocalizedString(QStringLiteral("VTHtmlOutputIdFormatter.leadingDigit"),
                                  QStringLiteral("The HTML ID must begin with a letter"));
    }
    if (errorDescription)
        *errorDescription = error;
    return error.isEmpty();
}

QValidator::State VTHtmlOutputIdFormatter::validate(QString &input, int &) const
{
    QString error;
    const bool ok = getObjectValue(nullptr, input, &error);
    if (error != m_lastError) {
        m_lastError = error;
        emit errorChanged(error);
    }
    // Never Intermediate: a line edit drops a keystroke that makes its text Invalid, so the
    // refused character does not appear.
    return ok ? Acceptable : Invalid;
}
