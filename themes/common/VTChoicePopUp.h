#pragma once

#include <QComboBox>

// A pop-up of named values. Its "value" property (the user property, what panels bind to) is
// the value of the chosen entry; a value it does not list shows no entry and is kept.
class VTChoicePopUp : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(qint64 value READ value WRITE setValue NOTIFY valueChanged USER true)

public:
    explicit VTChoicePopUp(QWidget *parent = nullptr);

    void addChoice(const QString &title, qint64 value);

    qint64 value() const { return m_value; }
    // Shows the entry of `value`; announces only a real change, as Qt's own widgets do.
    void setValue(qint64 value);

signals:
    void valueChanged(qint64 value);

private:
    void choose(int index);

    qint64 m_value = 0;
};
