#pragma once

#include <functional>

// Owns one observer registration and removes it when it goes, so that an observer's teardown
// cannot leave a callback behind that still points at it. Move-only; keep it as a member of
// the object whose callback it guards.
class [[nodiscard]] VTObserverToken
{
public:
    VTObserverToken() = default;
    explicit VTObserverToken(std::function<void()> remove);
    ~VTObserverToken();

    VTObserverToken(VTObserverToken &&other) noexcept;
    VTObserverToken &operator=(VTObserverToken &&other) noexcept;
    VTObserverToken(const VTObserverToken &) = delete;
    VTObserverToken &operator=(const VTObserverToken &) = delete;

    // Removes the registration now; later calls and the destructor do nothing.
    void remove();
    bool isActive() const { return static_cast<bool>(m_remove); }

private:
    std::function<void()> m_remove;
};
