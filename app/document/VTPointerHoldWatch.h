#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Whether a mouse button went down on a widget that `counts` (the views of one document window)
// and is still held: the start of a gesture (an item drag, a rubber band, a crop drag before its
// first move) that work arriving from the background must not cut into. It watches the
// application's mouse presses and releases; a release the watch never sees (one a drag's own loop
// takes) still ends the hold, since no button is then down.
class VTPointerHoldWatch : public QObject
{
public:
    VTPointerHoldWatch(std::function<bool(const QWidget *pressed)> counts, QObject *parent);
    ~VTPointerHoldWatch() override;

    bool isHeld() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(const QWidget *)> m_counts;
    bool m_held = false;
};
