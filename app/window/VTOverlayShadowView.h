#pragma once

#include <QColor>
#include <QWidget>

// A shadow falling in from one edge, drawn over what lies below; it takes no mouse events.
class VTOverlayShadowView : public QWidget
{
    Q_OBJECT

public:
    enum Direction { FromRight = 0, FromLeft = 1, FromTop = 2, FromBottom = 3 };

    explicit VTOverlayShadowView(Direction direction, QWidget *parent = nullptr);

    Direction direction() const { return m_direction; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; update(); }
    // Negative: the view's own extent across the edge.
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double radius) { m_blurRadius = radius; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.22f);
    double m_blurRadius = -1;
};
