#pragma once

#include <QToolBar>

// The document window's toolbar. Each gets a name of its own, so no two windows share a
// toolbar's saved state.
class VTToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit VTToolbar(QWidget *parent = nullptr);

    // The image of a toolbar item that stops a running job (an export, an import).
    static const QIcon &stopIcon();
};
