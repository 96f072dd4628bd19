#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The formatter of settings fields that hold a number with an optional unit ("12px", "2em"). It
// shows the value followed by the current unit, accepts typed text with or without a unit,
// remembers which permitted unit the user typed, and explains out-of-range or unreadable input.
//
// The number itself is read and written in the formatter's locale (the application's locale
// unless set), like any number field. Where fractions are allowed, a number typed with the other
// common decimal separator is read too ("0.25" under a locale that writes "0,25"), unless it
// could be a thousands separator ("1.000"), which is refused with the reason.
class VTSpecialNumberFormatter
{
public:
    VTSpecialNumberFormatter() = default;

    // Number settings.
    const QLocale &locale() const { return m_locale; }
    void setLocale(const QLocale &locale) { m_locale = locale; }
    bool allowsFloats() const { return m_allowsFloats; }
    void setAllowsFloats(bool allowsFloats) { m_allowsFloats = allowsFloats; }
    std::optional<double> minimum() const { return m_minimum; }
    void setMinimum(std::optional<double> minimum) { m_minimum = minimum; }
    std::optional<double> maximum() const { return m_maximum; }
    void setMaximum(std::optional<double> maximum) { m_maximum = maximum; }
    // Formatting shows at most this many fraction digits, dropping trailing zeros; 0 by default.
    int maximumFractionDigits() const { return m_maximumFractionDigits; }
    void setMaximumFractionDigits(int digits) { m_maximumFractionDigits = digits; }

    // Units, in lower case: typed text is matched lower-cased.
    const QStringList &unitList() const { return m_unitList; }
    void setPermittedUnits(const QStringList &units);
    void setPermittedUnit(const QString &unit);
    qsizetype currentUnitIndex() const { return m_currentUnitIndex; }
    QString currentUnit() const;
    void setCurrentUnit(const QString &unit);

    // The permitted unit `text` ends with; never one when only a single unit is permitted.
    QString getUnitsFromString(const QString &text) const;
    // The unit `text` ends with, else the current one.
    QString getUnitsString(const QString &text) const;

    // The value followed by the current unit: a string as it is, a number formatted; anything
    // else gives no text.
    std::optional<QString> stringForObjectValue(const QVariant &value) const;
    std::optional<QString> stringFromNumber(const QVariant &number) const { return stringForObjectValue(number); }

    // A copy with the same number settings and no limits.
    VTSpecialNumberFormatter getWorkFormatter() const;
    std::optional<double> getUnconstrainedValue(const QString &text) const;

    // Reads typed text. Everything that is not a digit is cut from both ends first (unit, spaces,
    // sign). Without `errorDescription` a failure gives no reason; with it, a value outside the
    // limits or unreadable text is explained. On success the unit typed becomes the current one.
    bool getObjectValue(QVariant *value, const QString &text, QString *errorDescription);

private:
    // The number in this formatter's locale and limits; false on failure.
    bool parseNumber(const QString &text, double *number) const;
    // Whether `separator`, another locale's decimal point, is read as this locale's in `text`.
    bool readsAsDecimalPoint(const QString &text, const QString &separator) const;
    QString formatNumber(double number) const;

    QLocale m_locale;
    bool m_allowsFloats = true;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    int m_maximumFractionDigits = 0;
    QStringList m_unitList;
    qsizetype m_currentUnitIndex = 0;
};
