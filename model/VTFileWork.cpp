/*
 * Keeps a register of the files being worked on: a guard object enters its file when built and
 * removes it when destroyed, under one mutex, so another thread can ask which file has been waited
 * for longest.
 */
#include "model/VTFileWork.h"

VTFileWorkProgress::FileUnderWay::FileUnderWay(VTFileWorkProgress *progress, const QString &path) : m_progress(progress)
{
    if (!m_progress)
        return;
    Entry entry{path, {}};
    entry.since.start();
    const std::lock_guard lock(m_progress->m_underWayMutex);
    // Raised under the lock, so no two entries share an id.
    m_id = ++m_progress->m_lastId;
    m_progress->m_underWay.emplace(m_id, std::move(entry));
}

VTFileWorkProgress::FileUnderWay::~FileUnderWay()
{
    if (!m_progress)
        return;
    const std::lock_guard lock(m_progress->m_underWayMutex);
    m_progress->m_underWay.erase(m_id);
}

VTFileWorkProgress::WaitedFor VTFileWorkProgress::longestUnderWay() const
{
    const std::lock_guard lock(m_underWayMutex);
    if (m_underWay.empty())
        return {};
    const Entry &oldest = m_underWay.begin()->second;
    return {oldest.path, oldest.since.elapsed()};
}
