#pragma once

#include <QColor>
#include <QToolButton>

// A button that shows a colour and lets the user pick another one. Its "colour" property is
// what settings panels bind to.
class VTColourWell : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged USER true)

public:
    explicit VTColourWell(QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor &colour);

signals:
    void colourChanged(const QColor &colour);

private:
    void pickColour();
    void showColour();

    QColor m_colour;
};
