#pragma once

#include "themehost/html/VTSpecialNumberFormatter.h"

#include <QLineEdit>

// A settings field for a number, shown and read through a VTSpecialNumberFormatter (its limits,
// fractions and unit). Typed text is taken when editing ends: a value the formatter refuses
// leaves the setting alone, puts the shown value back and keeps the formatter's explanation as
// the field's tool tip and errorDescription(). Its "value" property is what panels bind to.
class VTNumberField : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString errorDescription READ errorDescription)

public:
    explicit VTNumberField(const VTSpecialNumberFormatter &formatter, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Shows `value`; announces only a real change, as Qt's own fields do.
    void setValue(double value);

    const VTSpecialNumberFormatter &formatter() const { return m_formatter; }
    // Why the last typed text was refused; empty after accepted input.
    const QString &errorDescription() const { return m_errorDescription; }

signals:
    void valueChanged(double value);

private:
    void takeTypedText();
    void showValue();

    VTSpecialNumberFormatter m_formatter;
    double m_value = 0;
    QString m_errorDescription;
};
