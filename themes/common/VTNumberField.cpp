#include "themes/common/VTNumberField.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QFocusEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

VTNumberField::VTNumberField(const VTSpecialNumberFormatter &formatter, QWidget *parent)
    : QAbstractSpinBox(parent), m_formatter(formatter)
{
    // The text is read once, when editing ends, never keystroke by keystroke.
    setKeyboardTracking(false);
    // A spin box takes the focus from the wheel by default; this one only by Tab or a click.
    setFocusPolicy(Qt::StrongFocus);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QAbstractSpinBox::editingFinished, this, &VTNumberField::takeTypedText);
    showValue();
}

void VTNumberField::setValue(double value)
{
    if (m_floatPrecision)
        value = double(float(value));
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        emit valueChanged(value);
}

void VTNumberField::takeTypedText()
{
    // Editing ends more than once for one edit (Return, then Tab): only new text is taken.
    if (!m_edited)
        return;
    QString error;
    const std::optional<double> typed = typedValue(&error);
    if (!typed) {
        // The keys only went to a menu or another window: the edit goes on, as typed.
        if (m_onlyPausing)
            return;
        refuse(error);
        return;
    }
    m_errorDescription.clear();
    setToolTip(QString());
    setValue(*typed);
    if (hasFocus())
        selectAll();
}

std::optional<double> VTNumberField::typedValue(QString *error)
{
    QVariant typed;
    if (!m_formatter.getObjectValue(&typed, lineEdit()->text(), error))
        return std::nullopt;
    return typed.toDouble();
}

bool VTNumberField::commitEditing()
{
    if (!m_edited)
        return true;
    QString error;
    if (!typedValue(&error)) {
        // Kept, unlike Return, which puts the value back: the command that asked is not carried
        // out, and the user mends the number where it was typed.
        explainRefusal(error);
        return false;
    }
    takeTypedText();
    return true;
}

void VTNumberField::refuse(const QString &error)
{
    showValue();
    explainRefusal(error);
}

void VTNumberField::explainRefusal(const QString &error)
{
    m_errorDescription = error;
    setToolTip(error);
    // Shown once the focus has settled: a tip shown while Tab moves the focus on is hidden by
    // the next control's focus at once, and the user would only see the old value come back.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !m_errorDescription.isEmpty())
            QToolTip::showText(mapToGlobal(QPoint(0, height())), m_errorDescription, this);
    });
}

void VTNumberField::stepBy(int steps)
{
    // A step from a number typed but not yet taken starts at that number: one change, not two.
    double from = m_value;
    if (m_edited) {
        QString ignored;
        from = typedValue(&ignored).value_or(m_value);
    }
    const int digits = m_formatter.allowsFloats() ? m_formatter.maximumFractionDigits() : 0;
    const double scale = std::pow(10.0, digits);
    double next = std::round((from + steps * m_singleStep) * scale) / scale;
    if (const std::optional<double> maximum = m_formatter.maximum())
        next = std::min(next, *maximum);
    if (const std::optional<double> minimum = m_formatter.minimum())
        next = std::max(next, *minimum);
    m_errorDescription.clear();
    setToolTip(QString());
    setValue(next);
    selectAll();
}

void VTNumberField::focusOutEvent(QFocusEvent *event)
{
    // A menu opening or another window taking the keys pauses the edit rather than ending it: a
    // number the field takes is taken, one it refuses stays as typed, for the command chosen from
    // the menu to refuse (saying why) or for the user to go on with.
    const Qt::FocusReason reason = event->reason();
    m_onlyPausing = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    QAbstractSpinBox::focusOutEvent(event);
    m_onlyPausing = false;
}

void VTNumberField::wheelEvent(QWheelEvent *event)
{
    // Left to the panel around the field, which scrolls.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

QAbstractSpinBox::StepEnabled VTNumberField::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    if (const std::optional<double> maximum = m_formatter.maximum(); !maximum || m_value < *maximum)
        enabled |= StepUpEnabled;
    if (const std::optional<double> minimum = m_formatter.minimum(); !minimum || m_value > *minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void VTNumberField::showValue()
{
    m_edited = false;
    lineEdit()->setText(m_formatter.stringForObjectValue(m_value).value_or(QString()));
}

QSize VTNumberField::sizeForText(int textHeight) const
{
    // Room for the widest text the field can show: a limit with every fraction digit, or the value.
    const QLocale &locale = m_formatter.locale();
    const int digits = m_formatter.allowsFloats() ? m_formatter.maximumFractionDigits() : 0;
    const QString fraction = digits > 0 ? locale.decimalPoint() + QString(digits, locale.zeroDigit().front()) : QString();
    QStringList texts{m_formatter.stringForObjectValue(m_value).value_or(QString())};
    for (const std::optional<double> &limit : {m_formatter.minimum(), m_formatter.maximum()}) {
        if (limit)
            texts.append(m_formatter.stringForObjectValue(*limit).value_or(QString()) + fraction);
    }
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    for (const QString &text : texts)
        width = std::max(width, metrics.horizontalAdvance(text + u' '));
    width += 2; // the blinking cursor
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, textHeight), this);
}

QSize VTNumberField::sizeHint() const
{
    ensurePolished();
    return sizeForText(lineEdit()->sizeHint().height());
}

QSize VTNumberField::minimumSizeHint() const
{
    ensurePolished();
    return sizeForText(lineEdit()->minimumSizeHint().height());
}
