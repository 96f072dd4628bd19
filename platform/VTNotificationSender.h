#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

// The identity of the object a notification comes from, used only for comparison. Senders are
// QObjects, shared model objects and plain objects alike, so identity is an address; for a
// polymorphic type it is the address of the complete object, so that a pointer to a secondary
// base (an interface the sender also implements) names the same sender as a pointer to the
// object itself.
class VTNotificationSender
{
public:
    constexpr VTNotificationSender() = default;
    constexpr VTNotificationSender(std::nullptr_t) {}

    template <typename T>
    VTNotificationSender(const T *object) : m_identity(identityOf(object))
    {
    }

    template <typename T>
    VTNotificationSender(const std::shared_ptr<T> &object) : m_identity(identityOf(object.get()))
    {
    }

    bool isNull() const { return m_identity == nullptr; }
    const void *identity() const { return m_identity; }

    bool operator==(const VTNotificationSender &) const = default;

private:
    template <typename T>
    static const void *identityOf(const T *object)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return object ? dynamic_cast<const void *>(object) : nullptr;
        else
            return object;
    }

    const void *m_identity = nullptr;
};
