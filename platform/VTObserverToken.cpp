#include "platform/VTObserverToken.h"

#include <utility>

VTObserverToken::VTObserverToken(std::function<void()> remove) : m_remove(std::move(remove))
{
}

VTObserverToken::~VTObserverToken()
{
    remove();
}

VTObserverToken::VTObserverToken(VTObserverToken &&other) noexcept
    : m_remove(std::exchange(other.m_remove, {}))
{
}

VTObserverToken &VTObserverToken::operator=(VTObserverToken &&other) noexcept
{
    if (this != &other) {
        remove();
        m_remove = std::exchange(other.m_remove, {});
    }
    return *this;
}

void VTObserverToken::remove()
{
    // Cleared before the call so that a removal that re-enters (an observer that drops its own
    // token from inside its callback) runs once.
    if (std::function<void()> removeNow = std::exchange(m_remove, {}))
        removeNow();
}
