#pragma once

#include "platform/VTEditor.h"
#include "themehost/html/VTSpecialNumberFormatter.h"

#include <QAbstractSpinBox>

#include <optional>

// A settings field for a number, shown and read through a VTSpecialNumberFormatter (its limits,
// fractions and unit), with step arrows unless its button symbols say otherwise.
//
// Typed text is one edit, taken when editing ends (Return, Enter, focus leaving): the value
// changes once and only to a different number, so a half-typed number never reaches the setting
// and Return followed by Tab is still one change. A text the formatter refuses leaves the value
// alone, puts the shown value back and keeps the formatter's explanation as the field's tool tip
// and errorDescription(). The focus leaving only for a menu or another window pauses the edit: a
// number the field accepts is taken, a refused one stays as typed. A command that reads the
// document asks the field to hand its text over first (commitEditing): a number it takes as
// Return would; a text it refuses stays in the field, with the explanation shown, and the
// command does not run. The arrows, the arrow keys and the wheel change the value by one step
// each, within the formatter's limits. Its "value" property is what panels bind to.
//
// The field sits in a scrolling panel: the wheel turned over it while it does not have the focus
// scrolls the panel instead, and never gives it the focus, so scrolling past a field cannot
// change it.
class VTNumberField : public QAbstractSpinBox, public VTEditor
{
    Q_OBJECT
    Q_INTERFACES(VTEditor)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(QString errorDescription READ errorDescription)

public:
    explicit VTNumberField(const VTSpecialNumberFormatter &formatter, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Shows `value`, dropping any text typed and not yet taken; announces only a real change.
    void setValue(double value);

    // Whether the setting the field edits is a 32-bit float: every value the field takes is then
    // kept at that precision, so a typed number that the setting would store as the value it
    // already has ("0.9" over 0.9f) is no change. Off unless set.
    bool hasFloatPrecision() const { return m_floatPrecision; }
    void setFloatPrecision(bool floatPrecision) { m_floatPrecision = floatPrecision; }

    // What one click of an arrow adds; 1 unless set.
    double singleStep() const { return m_singleStep; }
    void setSingleStep(double step) { m_singleStep = step; }

    const VTSpecialNumberFormatter &formatter() const { return m_formatter; }
    // Why the last typed text was refused; empty after accepted input.
    const QString &errorDescription() const { return m_errorDescription; }

    bool commitEditing() override;

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(double value);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void takeTypedText();
    // The typed number, or none with the formatter's explanation in `error`.
    std::optional<double> typedValue(QString *error);
    void refuse(const QString &error);
    void explainRefusal(const QString &error);
    void showValue();
    QSize sizeForText(int textHeight) const;

    VTSpecialNumberFormatter m_formatter;
    double m_value = 0;
    double m_singleStep = 1;
    bool m_floatPrecision = false;
    // Text typed since the value was last shown or taken: only that is an edit to take.
    bool m_edited = false;
    // Set while the focus leaves for a menu or another window.
    bool m_onlyPausing = false;
    QString m_errorDescription;
};
