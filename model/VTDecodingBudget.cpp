/*
 * Hands out bytes from a fixed capacity in ticket order. reserve adds to m_inUse and fills a
 * Reservation, whose release, shrinkTo or destruction brings the bytes back through giveBack.
 * m_mutex guards the counters and m_changed wakes the waiters.
 */
#include "model/VTDecodingBudget.h"

#include <algorithm>
#include <utility>

VTDecodingBudget::VTDecodingBudget(qint64 capacityBytes) : m_capacity(std::max<qint64>(0, capacityBytes))
{
}

VTDecodingBudget &VTDecodingBudget::shared()
{
    static VTDecodingBudget budget(defaultCapacity());
    return budget;
}

qint64 VTDecodingBudget::bytesInUse() const
{
    std::lock_guard lock(m_mutex);
    return m_inUse;
}

qint64 VTDecodingBudget::peakBytesInUse() const
{
    std::lock_guard lock(m_mutex);
    return m_peak;
}

bool VTDecodingBudget::reserve(qint64 bytes, Reservation &reservation)
{
    reservation.release();
    bytes = std::max<qint64>(0, bytes);
    if (bytes > m_capacity)
        return false;
    std::unique_lock lock(m_mutex);
    // Taken only after the size check: a refused request holding a ticket would stop m_serving at
    // its number. With capacity 100 and 80 in use, a waiting request for 50 also holds back a
    // later one for 10.
    const quint64 ticket = m_nextTicket++;
    m_changed.wait(lock, [&] { return ticket == m_serving && m_inUse + bytes <= m_capacity; });
    m_inUse += bytes;
    m_peak = std::max(m_peak, m_inUse);
    ++m_serving;
    m_changed.notify_all(); // the next in line may fit too
    // The target was released at the top, so this assignment does not reach giveBack, which would
    // lock m_mutex a second time.
    reservation = Reservation(this, bytes);
    return true;
}

void VTDecodingBudget::giveBack(qint64 bytes)
{
    if (bytes <= 0)
        return;
    std::lock_guard lock(m_mutex);
    m_inUse -= bytes;
    // Wakes all waiters, since only the one whose ticket is being served can go on and notify_one
    // might pick another.
    m_changed.notify_all();
}

VTDecodingBudget::Reservation::Reservation(Reservation &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

VTDecodingBudget::Reservation &VTDecodingBudget::Reservation::operator=(Reservation &&other) noexcept
{
    if (this != &other) {
        release();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

void VTDecodingBudget::Reservation::shrinkTo(qint64 bytes)
{
    if (!m_budget || bytes >= m_bytes)
        return;
    const qint64 surplus = m_bytes - std::max<qint64>(0, bytes);
    m_bytes -= surplus;
    m_budget->giveBack(surplus);
}

void VTDecodingBudget::Reservation::release()
{
    if (m_budget)
        m_budget->giveBack(m_bytes);
    m_budget = nullptr;
    m_bytes = 0;
}
