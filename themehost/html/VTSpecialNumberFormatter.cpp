#include "themehost/html/VTSpecialNumberFormatter.h"

#include "platform/VTLocalizedString.h"
#include "platform/VTValue.h"

#include <cmath>

namespace {

// Booleans are numbers to the value layer but never a quantity a user typed.
std::optional<double> numberFromVariant(const QVariant &value)
{
    if (!VTValue::isNumber(value) || VTValue::kindOf(value) == VTValue::Kind::Bool)
        return std::nullopt;
    return value.toDouble();
}

bool isSign(QChar c)
{
    return c == u'-' || c == u'+' || c == QChar(0x2212); // the minus sign proper
}

bool isSeparator(QChar c)
{
    return c == u'.' || c == u',';
}

// What is left of typed text once the unit and whatever else is no part of a number is cut from
// its ends: letters, spaces and symbols go, digits, signs and decimal separators stay.
QString numberPart(const QString &text)
{
    const auto kept = [](QChar c) { return c.isDigit() || isSign(c) || isSeparator(c); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !kept(text.at(begin)))
        ++begin;
    while (end > begin && !kept(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Typed text as the user reads it back in a message: without the spaces around it, and cut
// short when it is long (a paste).
QString quoted(const QString &text)
{
    constexpr qsizetype kLongest = 40;
    const QString trimmed = text.trimmed();
    return trimmed.size() > kLongest ? trimmed.left(kLongest - 1) + QChar(0x2026) : trimmed;
}

QString message(const char *key, const char *english)
{
    return VTLocalizedString(QString::fromLatin1(key), QString::fromUtf8(english));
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
    const Reading reading = getWorkFormatter().read(text);
    if (reading.failure == Failure::None)
        return reading.number;
    return std::nullopt;
}

bool VTSpecialNumberFormatter::getObjectValue(QVariant *value, const QString &text, QString *errorDescription)
{
    const Reading reading = read(text);
    if (reading.failure == Failure::None) {
        setCurrentUnit(getUnitsString(text));
        if (value)
            *value = reading.number;
        return true;
    }
    if (errorDescription)
        *errorDescription = explanation(reading.failure, text);
    return false;
}

VTSpecialNumberFormatter::Reading VTSpecialNumberFormatter::read(const QString &text) const
{
    Reading reading;
    const std::optional<double> number = readNumber(text, &reading.failure);
    if (!number)
        return reading;
    if (!m_allowsFloats && *number != std::trunc(*number))
        reading.failure = Failure::NotWhole;
    else if (m_minimum && *number < *m_minimum)
        reading.failure = Failure::BelowMinimum;
    else if (m_maximum && *number > *m_maximum)
        reading.failure = Failure::AboveMaximum;
    reading.number = *number;
    return reading;
}

std::optional<double> VTSpecialNumberFormatter::readNumber(const QString &text, Failure *failure) const
{
    // A sign, spaces after it, then digits with at most one decimal separator, which may come
    // first (".5", ",5"): the number as typed, in either common way of writing it.
    const QString typed = numberPart(text);
    qsizetype at = 0;
    bool negative = false;
    if (at < typed.size() && isSign(typed.at(at))) {
        negative = typed.at(at) != u'+';
        ++at;
        while (at < typed.size() && typed.at(at).isSpace())
            ++at;
    }
    QString digits;
    qsizetype separatorAt = -1;
    qsizetype digitsBefore = 0;
    QChar separator;
    for (; at < typed.size(); ++at) {
        const QChar c = typed.at(at);
        if (c.isDigit()) {
            digits += QChar(u'0' + c.digitValue());
            if (separatorAt < 0)
                ++digitsBefore;
        } else if (isSeparator(c) && separatorAt < 0) {
            separatorAt = digits.size();
            separator = c;
        } else {
            break;
        }
    }
    // Anything after the number but a second separator makes it no number; a second separator
    // is thousands written out ("1.000.000") or a slip.
    if (at < typed.size() && !isSeparator(typed.at(at))) {
        *failure = Failure::NotANumber;
        return std::nullopt;
    }
    if (at < typed.size()) {
        *failure = Failure::Separator;
        return std::nullopt;
    }
    if (digits.isEmpty()) {
        *failure = text.trimmed().isEmpty() ? Failure::Empty : Failure::NotANumber;
        return std::nullopt;
    }
    // The locale's own decimal point always is one, and so is the other common one ("0.25" where
    // "0,25" is written, and the reverse) unless it may stand for thousands: digits before it and
    // exactly three after ("1,000"). A leading one (".5") cannot.
    if (separatorAt >= 0 && separator != m_locale.decimalPoint().front() && digitsBefore > 0
        && digits.size() - separatorAt == 3) {
        *failure = Failure::Separator;
        return std::nullopt;
    }
    if (separatorAt >= 0)
        digits = (separatorAt == 0 ? QStringLiteral("0") : digits.left(separatorAt)) + u'.' + digits.mid(separatorAt);
    bool ok = false;
    const double magnitude = QLocale::c().toDouble(digits, &ok);
    if (!ok || !std::isfinite(magnitude)) {
        *failure = Failure::NotANumber;
        return std::nullopt;
    }
    *failure = Failure::None;
    return negative ? -magnitude : magnitude;
}

QString VTSpecialNumberFormatter::explanation(Failure failure, const QString &text) const
{
    const QString typed = quoted(text);
    const auto limit = [this](double value) { return stringFromNumber(value).value_or(QString()); };
    switch (failure) {
    case Failure::None:
        break;
    case Failure::BelowMinimum:
    case Failure::AboveMaximum:
        // What was typed, and the whole range where there is one, in the field's own unit.
        if (m_minimum && m_maximum)
            return message("VTSpecialNumberFormatter.typedoutsiderange", "“%1” is outside the allowed range, %2 to %3.")
                .arg(typed, limit(*m_minimum), limit(*m_maximum));
        if (failure == Failure::BelowMinimum)
            return message("VTSpecialNumberFormatter.typedbelowminimum", "“%1” is less than the allowed minimum, %2.")
                .arg(typed, limit(*m_minimum));
        return message("VTSpecialNumberFormatter.typedabovemaximum", "“%1” is greater than the allowed maximum, %2.")
            .arg(typed, limit(*m_maximum));
    case Failure::NotWhole:
        return message("VTSpecialNumberFormatter.typednotwhole", "“%1” is not a whole number.").arg(typed);
    case Failure::Separator:
        return message("VTSpecialNumberFormatter.decimalpoint",
                       "Write the number with \"%@\" as its decimal point and without thousands separators.")
            .replace(QLatin1String("%@"), m_locale.decimalPoint());
    case Failure::NotANumber:
        return message("VTSpecialNumberFormatter.typednotanumber", "“%1” is not a number.").arg(typed);
    case Failure::Empty:
        break;
    }
    return message("VTSpecialNumberFormatter.invalidvalue", "Invalid value.");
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
