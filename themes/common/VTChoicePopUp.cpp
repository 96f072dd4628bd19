#include "themes/common/VTChoicePopUp.h"

VTChoicePopUp::VTChoicePopUp(QWidget *parent) : QComboBox(parent)
{
    // Every way of picking an entry (mouse, keys, wheel) moves the current index.
    connect(this, &QComboBox::currentIndexChanged, this, &VTChoicePopUp::choose);
}

void VTChoicePopUp::addChoice(const QString &title, qint64 value)
{
    addItem(title, QVariant(value));
    // The first entry added would become current by itself: the value decides.
    setCurrentIndex(findData(QVariant(m_value)));
}

void VTChoicePopUp::setValue(qint64 value)
{
    const bool changed = value != m_value;
    m_value = value;
    setCurrentIndex(findData(QVariant(value)));
    if (changed)
        emit valueChanged(value);
}

void VTChoicePopUp::choose(int index)
{
    if (index >= 0)
        setValue(itemData(index).toLongLong());
}
