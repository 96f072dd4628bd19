#pragma once

#include <QToolBar>

// The document window's toolbar. Each gets a name of its own, so no two windows share a
// toolbar's saved state.
class VTToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit VTToolbar(QWidget *parent = nullptr);
};
