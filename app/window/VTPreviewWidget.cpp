/*
 * Replaces the web view's own context menu with one filled from contextMenuActions() at each
 * request.
 */
#include "app/window/VTPreviewWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEnginePage>

VTPreviewWidget::VTPreviewWidget(QWidget *parent) : QWebEngineView(parent)
{
    setAcceptDrops(false);
}

QList<QAction *> VTPreviewWidget::contextMenuActions() const
{
    return page() ? QList<QAction *>{page()->action(QWebEnginePage::Reload)} : QList<QAction *>{};
}

void VTPreviewWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(contextMenuActions());
    menu->popup(event->globalPos());
}
