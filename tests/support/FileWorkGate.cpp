/*
 * Makes every thread that calls the image bookmark probe wait on one condition variable until the
 * shared state lets its path through. The constructor closes the gate before it installs the
 * probe. open() and release() change the state under the mutex and wake all waiters, and each
 * waiter then checks its own path again.
 */
#include "support/FileWorkGate.h"

#include "model/VTFileUtilities.h"

#include <condition_variable>
#include <mutex>

namespace VTTest {

namespace {

struct GateState
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    bool holdEverything = true;
    QStringList heldFolders;

    bool holds(const QString &path) const
    {
        if (open)
            return false;
        if (holdEverything)
            return true;
        for (const QString &folder : heldFolders) {
            // The slash keeps neighbours apart: with /a/b held, /a/b/c.jpg waits and /a/bc.jpg
            // passes.
            if (path.startsWith(folder + QLatin1Char('/')))
                return true;
        }
        return false;
    }
};

GateState &state()
{
    static GateState shared;
    return shared;
}

} // namespace

FileWorkGate::FileWorkGate(Holding holding)
{
    {
        const std::lock_guard lock(state().mutex);
        state().open = false;
        state().holdEverything = holding == HoldEverything;
        state().heldFolders.clear();
    }
    QLSSetImageBookmarkProbe([](const QString &path) {
        std::unique_lock lock(state().mutex);
        state().changed.wait(lock, [&path] { return !state().holds(path); });
    });
}

FileWorkGate::~FileWorkGate()
{
    open();
    // The thread from openAfter() calls open() on this object, and destroying a std::thread that
    // is still joinable ends the program.
    if (m_opener.joinable())
        m_opener.join();
    QLSSetImageBookmarkProbe(nullptr);
}

void FileWorkGate::open()
{
    const std::lock_guard lock(state().mutex);
    state().open = true;
    state().changed.notify_all();
}

void FileWorkGate::openAfter(std::chrono::milliseconds delay)
{
    m_opener = std::thread([this, delay] {
        std::this_thread::sleep_for(delay);
        open();
    });
}

void FileWorkGate::hold(const QString &folder)
{
    const std::lock_guard lock(state().mutex);
    state().heldFolders.append(folder);
}

void FileWorkGate::release(const QString &folder)
{
    const std::lock_guard lock(state().mutex);
    state().heldFolders.removeAll(folder);
    state().changed.notify_all();
}

} // namespace VTTest
