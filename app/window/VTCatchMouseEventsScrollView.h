#pragma once

#include <QScrollArea>

// A scroll area that keeps mouse and gesture events from what lies behind it, like
// VTCatchMouseEventsView, except that the wheel still scrolls it. The settings and the theme
// selector are built on it.
class VTCatchMouseEventsScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit VTCatchMouseEventsScrollView(QWidget *parent = nullptr);

protected:
    bool viewportEvent(QEvent *event) override;
};
