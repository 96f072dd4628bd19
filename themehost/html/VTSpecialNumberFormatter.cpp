#include "themehost/html/VTSpecialNumberFormatter.h"

#include "platform/VTLocalizedString.h"
#include "platform/VTValue.h"

#include <cmath>

namespace {

QString trimmedToDigits(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !text.at(begin).isDigit())
        ++begin;
    while (end > begin && !text.at(end - 1).isDigit())
        --end;
    return text.mid(begin, end - begin);
}

// Booleans are numbers to the value layer but never a quantity a user typed.
std::optional<double> numberFromVariant(const QVariant &value)
{
    if (!VTValue::isNumber(value) || VTValue::kindOf(value) == VTValue::Kind::Bool)
        return std::nullopt;
    return value.toDouble();
}

// The decimal point of the locales that do not use the formatter's: a comma where it writes a
// point, else a point.
QString otherDecimalPoint(const QLocale &locale)
{
    return locale.decimalPoint() == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
}

} // namespace

void VTSpecialNumberFormatter::setPermittedUnits(const QStringList &units)
{
    m_unitList = units;
    if (m_currentUnitIndex >= m_unitList.size())
        m_currentUnitIndex = 0;
}

void VTSpecialNumberFormatter::setPermittedUnit(const QString &unit)
{
    setPermittedUnits(QStringList{unit});
}

QString VTSpecialNumberFormatter::currentUnit() const
{
    return m_currentUnitIndex < m_unitList.size() ? m_unitList.at(m_currentUnitIndex) : QString();
}

void VTSpecialNumberFormatter::setCurrentUnit(const QString &unit)
{
    if (m_unitList.isEmpty())
        return;
    const qsizetype index = m_unitList.indexOf(unit);
    m_currentUnitIndex = index < 0 ? 0 : index;
}

QString VTSpecialNumberFormatter::getUnitsFromString(const QString &text) const
{
    // With a single permitted unit there is nothing to choose.
    if (m_unitList.size() < 2)
        return QString();
    const QString typed = text.toLower().trimmed();
    for (const QString &unit : m_unitList) {
        if (!unit.isEmpty() && typed.endsWith(unit))
            return unit;
    }
    return QString();
}

QString VTSpecialNumberFormatter::getUnitsString(const QString &text) const
{
    if (m_unitList.isEmpty())
        return QString();
    const QString typed = getUnitsFromString(text);
    return typed.isEmpty() ? currentUnit() : typed;
}

std::optional<QString> VTSpecialNumberFormatter::stringForObjectValue(const QVariant &value) const
{
    if (value.typeId() == QMetaType::QString)
        return value.toString() + currentUnit();
    if (const std::optional<double> number = numberFromVariant(value))
        return formatNumber(*number) + currentUnit();
    return std::nullopt;
}

VTSpecialNumberFormatter VTSpecialNumberFormatter::getWorkFormatter() const
{
    VTSpecialNumberFormatter work = *this;
    work.m_minimum.reset();
    work.m_maximum.reset();
    return work;
}

std::optional<double> VTSpecialNumberFormatter::getUnconstrainedValue(const QString &text) const
{
    double number = 0;
    if (getWorkFormatter().parseNumber(text, &number))
        return number;
    return std::nullopt;
}

bool VTSpecialNumberFormatter::getObjectValue(QVariant *value, const QString &text, QString *errorDescription)
{
    const QString trimmed = trimmedToDigits(text);

    if (!errorDescription) {
        double number = 0;
        if (!parseNumber(trimmed, &number))
            return false;
        setCurrentUnit(getUnitsString(text));
        if (value)
            *value = number;
        return true;
    }

    if (const std::optional<double> unconstrained = getUnconstrainedValue(trimmed)) {
        if (m_minimum && *unconstrained < *m_minimum) {
            *errorDescription = VTLocalizedString(
                QStringLiteral("VTSpecialNumberFormatter.lessthanminimum"),
                QStringLiteral("The value is less than the allowed minimum \"%@\"."))
                .replace(QLatin1String("%@"), stringFromNumber(*m_minimum).value_or(QString()));
            return false;
        }
        if (m_maximum && *unconstrained > *m_maximum) {
            *errorDescription = VTLocalizedString(
                QStringLiteral("VTSpecialNumberFormatter.greaterthanmaximim"),
                QStringLiteral("The value is greater than the allowed maximum \"%@\"."))
                .replace(QLatin1String("%@"), stringFromNumber(*m_maximum).value_or(QString()));
            return false;
        }
    }

    double number = 0;
    if (!trimmed.isEmpty() && parseNumber(trimmed, &number)) {
        setCurrentUnit(getUnitsString(text));
        if (value)
            *value = number;
        return true;
    }
    if (m_allowsFloats && trimmed.contains(otherDecimalPoint(m_locale))) {
        *errorDescription =
            VTLocalizedString(QStringLiteral("VTSpecialNumberFormatter.decimalpoint"),
                              QStringLiteral("Write the number with \"%@\" as its decimal point and without "
                                             "thousands separators."))
                .replace(QLatin1String("%@"), m_locale.decimalPoint());
        return false;
    }
    *errorDescription =
        VTLocalizedString(QStringLiteral("VTSpecialNumberFormatter.invalidvalue"), QStringLiteral("Invalid value."));
    return false;
}

bool VTSpecialNumberFormatter::parseNumber(const QString &text, double *number) const
{
    QLocale locale = m_locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    double parsed = locale.toDouble(text, &ok);
    if (!ok && readsAsDecimalPoint(text, otherDecimalPoint(locale)))
        parsed = locale.toDouble(QString(text).replace(otherDecimalPoint(locale), locale.decimalPoint()), &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    if (!m_allowsFloats && parsed != std::trunc(parsed))
        return false;
    if ((m_minimum && parsed < *m_minimum) || (m_maximum && parsed > *m_maximum))
        return false;
    *number = parsed;
    return true;
}

bool VTSpecialNumberFormatter::readsAsDecimalPoint(const QString &text, const QString &separator) const
{
    // Numbers are typed without thousands separators, so where fractions are allowed the other
    // locales' decimal point stands for this one's ("0.25" where "0,25" is written, and the
    // reverse), unless three digits follow it: "1,000" may be meant as a thousand. A whole-number
    // field never reads it.
    if (!m_allowsFloats || text.count(separator) != 1 || text.contains(m_locale.decimalPoint()))
        return false;
    return text.size() - text.indexOf(separator) - separator.size() != 3;
}

QString VTSpecialNumberFormatter::formatNumber(double number) const
{
    QLocale locale = m_locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = locale.toString(number, 'f', qMax(0, m_maximumFractionDigits));
    const QString decimalPoint = locale.decimalPoint();
    if (m_maximumFractionDigits > 0 && text.contains(decimalPoint)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(locale.zeroDigit().size());
        if (text.endsWith(decimalPoint))
            text.chop(decimalPoint.size());
    }
    return text;
}
