/*
 * Shows the current colour as a swatch on a button and opens the colour dialog on a click; picked
 * and programmatic colours both pass through setColour(), which signals only a difference.
 */
#include "themes/common/VTColourWell.h"

#include <QColorDialog>
#include <QPixmap>

VTColourWell::VTColourWell(QWidget *parent) : QToolButton(parent)
{
    setIconSize(QSize(36, 14));
    connect(this, &QToolButton::clicked, this, &VTColourWell::pickColour);
    showColour();
}

void VTColourWell::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    showColour();
    emit colourChanged(m_colour);
}

void VTColourWell::pickColour()
{
    const QColor picked = QColorDialog::getColor(m_colour, this);
    // A cancelled dialog answers an invalid colour, which must not clear the current one.
    if (picked.isValid())
        setColour(picked);
}

void VTColourWell::showColour()
{
    QPixmap swatch(iconSize());
    swatch.fill(m_colour.isValid() ? m_colour : QColor(Qt::transparent));
    setIcon(QIcon(swatch));
    setToolTip(m_colour.isValid() ? m_colour.name() : QString());
}
