/*
 * Wraps a control in a widget whose enabled state follows a callback, asked on each validate().
 */
#include "app/window/VTControlToolbarItem.h"

#include <QHBoxLayout>

VTControlToolbarItem::VTControlToolbarItem(QWidget *control, int tag, const QString &label, QWidget *parent)
    : QWidget(parent), m_control(control), m_tag(tag), m_label(label)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(control);
    setToolTip(label);
}

void VTControlToolbarItem::validate()
{
    // Disabling the item disables the control inside it too.
    if (m_validator)
        setEnabled(m_validator());
}
