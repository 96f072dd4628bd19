#pragma once

// The memory that decoded source images may take at once, shared by every renderer of the
// process (export workers and preview requests alike). A renderer reserves what a decode will
// take before it decodes and gives it back when it lets the decode go; a reservation that does
// not fit waits until others have given enough back, so a large image waits its turn instead of
// being refused. Only a reservation larger than the whole budget is refused.
//
// Waiting is first come, first served: a large reservation is not overtaken for ever by small
// ones. A renderer never waits while it holds a reservation (it gives its old decode back first),
// so renderers cannot wait for each other in a circle. Safe on any thread.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

class VTDecodingBudget
{
public:
    explicit VTDecodingBudget(qint64 capacityBytes);
    VTDecodingBudget(const VTDecodingBudget &) = delete;
    VTDecodingBudget &operator=(const VTDecodingBudget &) = delete;

    // The process's budget: 1 GiB of decoded pixels.
    static VTDecodingBudget &shared();
    static constexpr qint64 defaultCapacity() { return qint64(1) << 30; }

    qint64 capacity() const { return m_capacity; }
    qint64 bytesInUse() const;
    // The most ever reserved at once.
    qint64 peakBytesInUse() const;

    // A hold on part of the budget, given back when it goes (or on release()).
    class Reservation
    {
    public:
        Reservation() = default;
        ~Reservation() { release(); }
        Reservation(Reservation &&other) noexcept;
        Reservation &operator=(Reservation &&other) noexcept;
        Reservation(const Reservation &) = delete;
        Reservation &operator=(const Reservation &) = delete;

        qint64 bytes() const { return m_bytes; }
        // Gives back what is held above `bytes`.
        void shrinkTo(qint64 bytes);
        void release();

    private:
        friend class VTDecodingBudget;
        Reservation(VTDecodingBudget *budget, qint64 bytes) : m_budget(budget), m_bytes(bytes) {}
        VTDecodingBudget *m_budget = nullptr;
        qint64 m_bytes = 0;
    };

    // Waits until `bytes` fit and reserves them. False at once, reserving nothing, when `bytes`
    // is more than the whole budget.
    bool reserve(qint64 bytes, Reservation &reservation);

private:
    void giveBack(qint64 bytes);

    const qint64 m_capacity;
    // The standard library's, not Qt's: ThreadSanitizer sees these wait and wake (Qt's wait
    // condition relocks its mutex where the sanitizer cannot see it).
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_inUse = 0;
    qint64 m_peak = 0;
    quint64 m_nextTicket = 0; // handed to each reservation as it arrives
    quint64 m_serving = 0;    // the ticket whose turn it is
};
