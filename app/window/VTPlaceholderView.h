#pragma once

#include <QColor>
#include <QWidget>

// A stand-in while a window's layout is worked on: a random colour with a red frame; a click
// writes the window's widget tree with each widget's geometry to the log.
class VTPlaceholderView : public QWidget
{
    Q_OBJECT

public:
    explicit VTPlaceholderView(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    // The widget tree below `root`, one line per widget, indented by depth.
    static QString widgetTree(const QWidget *root);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};
