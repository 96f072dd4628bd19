#pragma once

#include <QWebEngineView>

// The live preview on screen: nothing can be dropped on it, and its context menu offers only
// Reload, which rebuilds the page from the gallery.
class VTPreviewWidget : public QWebEngineView
{
    Q_OBJECT

public:
    explicit VTPreviewWidget(QWidget *parent = nullptr);

    // The actions the context menu shows.
    QList<QAction *> contextMenuActions() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
