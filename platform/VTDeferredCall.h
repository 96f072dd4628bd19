#pragma once

#include <QObject>

#include <functional>

class QTimer;

// A call made on the next turn of the event loop, at most once however often it was asked for
// in the meantime: scheduling again before it ran replaces the pending request. This is how a
// burst of changes in one turn (a slider drag, a batch of model edits) turns into a single call
// after the burst.
//
// Lives on the thread that created it, which needs a running event loop (normally the GUI thread).
class VTDeferredCall : public QObject
{
    Q_OBJECT

public:
    explicit VTDeferredCall(std::function<void()> call, QObject *parent = nullptr);
    ~VTDeferredCall() override;

    // Asks for the call on the next turn; a request still pending is replaced, not added to.
    void schedule();
    // Drops the pending request, if any.
    void cancel();
    bool isPending() const;

private:
    void fire();

    std::function<void()> m_call;
    QTimer *m_timer;
};
