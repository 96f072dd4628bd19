/*
 * Paints a flat colour with a frame and, on a mouse press, logs the widget tree of the whole
 * window rather than just its own part. The tree writer is static and reads nothing but the widget
 * it is given.
 */
#include "app/window/VTPlaceholderView.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

VTPlaceholderView::VTPlaceholderView(QWidget *parent)
    : QWidget(parent),
      m_color(QColor::fromRgb(QRandomGenerator::global()->bounded(256), QRandomGenerator::global()->bounded(256),
                              QRandomGenerator::global()->bounded(256)))
{
}

void VTPlaceholderView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_color);
    painter.setPen(Qt::red);
    // drawRect reaches one pixel past a rectangle's width and height, hence 6 against 5: in a 100
    // x 100 widget the line runs from 5 to 94, leaving five pixels on each side.
    painter.drawRect(rect().adjusted(5, 5, -6, -6));
}

void VTPlaceholderView::mousePressEvent(QMouseEvent *event)
{
    qInfo().noquote() << widgetTree(window());
    event->accept();
}

QString VTPlaceholderView::widgetTree(const QWidget *root)
{
    QString tree;
    // A named std::function, because the lambda has to call itself.
    const std::function<void(const QWidget *, int)> walk = [&](const QWidget *widget, int depth) {
        const QRect frame = widget->geometry();
        tree += QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(widget->metaObject()->className());
        if (!widget->objectName().isEmpty())
            tree += QStringLiteral(" \"%1\"").arg(widget->objectName());
        // Positions are relative to the parent widget. A child of a hidden widget is marked hidden
        // too, since isVisible() takes the ancestors into account.
        tree += QStringLiteral(" (%1, %2, %3 x %4)%5\n")
                    .arg(frame.x())
                    .arg(frame.y())
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(widget->isVisible() ? QString() : QStringLiteral(" hidden"));
        for (const QObject *child : widget->children()) {
            if (const auto *childWidget = qobject_cast<const QWidget *>(child))
                walk(childWidget, depth + 1);
        }
    };
    if (root)
        walk(root, 0);
    return tree;
}
