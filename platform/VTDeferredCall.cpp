#include "platform/VTDeferredCall.h"

#include <QTimer>

VTDeferredCall::VTDeferredCall(std::function<void()> call, QObject *parent)
    : QObject(parent)
    , m_call(std::move(call))
    , m_timer(new QTimer(this))
{
    // A zero-interval single-shot timer fires once the events already queued have been handled;
    // starting it again while it is active restarts it, which is what replaces a pending request.
    m_timer->setSingleShot(true);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &VTDeferredCall::fire);
}

VTDeferredCall::~VTDeferredCall() = default;

void VTDeferredCall::schedule()
{
    m_timer->start();
}

void VTDeferredCall::cancel()
{
    m_timer->stop();
}

bool VTDeferredCall::isPending() const
{
    return m_timer->isActive();
}

void VTDeferredCall::fire()
{
    // The timer is already inactive here, so the call may schedule itself again for a later turn.
    if (m_call)
        m_call();
}
