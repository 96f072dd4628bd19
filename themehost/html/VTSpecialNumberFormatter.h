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
// The number is written in the formatter's locale (the application's locale unless set) and
// read as typed: a sign, spaces around, and a decimal separator that may come first (".5" is
// 0.5). Either common decimal separator is read ("0.25" and "0,25" under any locale), unless the
// one that is not the locale's could be a thousands separator ("1.000" under a locale that
// writes "0,25"), which is refused with the reason. A refusal names what was typed and, for a
// number out of range, the allowed range in the field's unit.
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

    // Reads typed text. A unit and anything else that is no part of a number is cut from its
    // ends (letters, spaces, symbols); signs and decimal separators are read. Without
    // `errorDescription` a failure gives no reason; with it, it is explained. On success the unit
    // typed becomes the current one.
    bool getObjectValue(QVariant *value, const QString &text, QString *errorDescription);

private:
    enum class Failure { None, Empty, NotANumber, Separator, NotWhole, BelowMinimum, AboveMaximum };
    struct Reading {
        double number = 0;
        Failure failure = Failure::Empty;
    };
    // The typed number within this formatter's fractions and limits.
    Reading read(const QString &text) const;
    // The typed number alone.
    std::optional<double> readNumber(const QString &text, Failure *failure) const;
    QString explanation(Failure failure, const QString &text) const;
    QString formatNumber(double number) const;

    QLocale m_locale;
    bool m_allowsFloats = true;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    int m_maximumFractionDigits = 0;
    QStringList m_unitList;
    qsizetype m_currentUnitIndex = 0;
};
