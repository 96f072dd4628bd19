#include "themes/common/VTNumberField.h"

VTNumberField::VTNumberField(const VTSpecialNumberFormatter &formatter, QWidget *parent)
    : QLineEdit(parent), m_formatter(formatter)
{
    showValue();
    connect(this, &QLineEdit::editingFinished, this, &VTNumberField::takeTypedText);
}

void VTNumberField::setValue(double value)
{
    const bool changed = value != m_value;
    m_value = value;
    showValue();
    if (changed)
        emit valueChanged(value);
}

void VTNumberField::takeTypedText()
{
    QVariant typed;
    QString error;
    if (!m_formatter.getObjectValue(&typed, text(), &error)) {
        m_errorDescription = error;
        setToolTip(error);
        showValue();
        return;
    }
    m_errorDescription.clear();
    setToolTip(QString());
    setValue(typed.toDouble());
}

void VTNumberField::showValue()
{
    setText(m_formatter.stringForObjectValue(m_value).value_or(QString()));
}
