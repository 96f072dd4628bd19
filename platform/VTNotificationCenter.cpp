#include "platform/VTNotificationCenter.h"

#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Observer
{
    quint64 id = 0;
    QString name;
    VTNotificationSender sender;
    VTNotificationCenter::Callback callback;
    QMetaObject::Connection contextConnection;

    // Calls in progress, one entry per call (a nested post can enter the same observer twice on
    // one thread). `removed` and `callingThreads` are guarded by `callMutex`.
    std::mutex callMutex;
    std::condition_variable callEnded;
    std::vector<std::thread::id> callingThreads;
    bool removed = false;

    bool matches(const VTNotification &notification) const
    {
        return (name.isEmpty() || name == notification.name())
            && (sender.isNull() || sender == notification.object());
    }

    // Records a call on this thread; false when the observer was removed meanwhile.
    bool beginCall()
    {
        std::lock_guard lock(callMutex);
        if (removed)
            return false;
        callingThreads.push_back(std::this_thread::get_id());
        return true;
    }

    void endCall()
    {
        {
            std::lock_guard lock(callMutex);
            const auto it = std::find(callingThreads.begin(), callingThreads.end(), std::this_thread::get_id());
            if (it != callingThreads.end())
                callingThreads.erase(it);
        }
        callEnded.notify_all();
    }

    // Stops further calls and waits for the ones running on other threads to return.
    void markRemovedAndWait()
    {
        std::unique_lock lock(callMutex);
        removed = true;
        const std::thread::id self = std::this_thread::get_id();
        callEnded.wait(lock, [&] {
            return std::all_of(callingThreads.begin(), callingThreads.end(),
                               [&](std::thread::id caller) { return caller == self; });
        });
    }
};

// Ends the call record even when the callback throws, so that a later removal does not wait
// for a call that is long over.
class CallScope
{
public:
    explicit CallScope(Observer &observer) : m_observer(observer) {}
    ~CallScope() { m_observer.endCall(); }
    CallScope(const CallScope &) = delete;
    CallScope &operator=(const CallScope &) = delete;

private:
    Observer &m_observer;
};

} // namespace

class VTNotificationCenter::Registry
{
public:
    quint64 add(std::shared_ptr<Observer> observer)
    {
        std::lock_guard lock(m_mutex);
        observer->id = m_nextId++;
        m_observers.push_back(std::move(observer));
        return m_observers.back()->id;
    }

    void remove(quint64 id)
    {
        std::shared_ptr<Observer> observer;
        {
            std::lock_guard lock(m_mutex);
            const auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                         [id](const auto &candidate) { return candidate->id == id; });
            if (it == m_observers.end())
                return;
            observer = *it;
            m_observers.erase(it);
        }
        QObject::disconnect(observer->contextConnection);
        observer->markRemovedAndWait();
    }

    void setContextConnection(quint64 id, const QMetaObject::Connection &connection)
    {
        std::lock_guard lock(m_mutex);
        for (const auto &observer : m_observers) {
            if (observer->id == id) {
                observer->contextConnection = connection;
                return;
            }
        }
        // Already removed: the context went away while it was being wired up.
        QObject::disconnect(connection);
    }

    void deliver(const VTNotification &notification)
    {
        std::vector<std::shared_ptr<Observer>> recipients;
        {
            std::lock_guard lock(m_mutex);
            for (const auto &observer : m_observers) {
                if (observer->matches(notification))
                    recipients.push_back(observer);
            }
        }
        for (const auto &observer : recipients) {
            if (!observer->beginCall())
                continue;
            CallScope scope(*observer);
            observer->callback(notification);
        }
    }

private:
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    quint64 m_nextId = 1;
};

VTNotificationCenter::VTNotificationCenter() : m_registry(std::make_shared<Registry>())
{
}

VTNotificationCenter::~VTNotificationCenter() = default;

VTNotificationCenter &VTNotificationCenter::defaultCenter()
{
    static VTNotificationCenter center;
    return center;
}

// Registers the observer and answers how to remove it again. The remover holds the registry
// weakly: it may outlive the centre, and then has nothing left to remove.
std::function<void()> VTNotificationCenter::registerObserver(const QString &name, VTNotificationSender sender,
                                                             Callback callback, quint64 *id)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->callback = std::move(callback);
    const quint64 added = m_registry->add(std::move(observer));
    if (id)
        *id = added;
    std::weak_ptr<Registry> registry = m_registry;
    return [registry, added] {
        if (const auto alive = registry.lock())
            alive->remove(added);
    };
}

VTObserverToken VTNotificationCenter::addObserver(const QString &name, VTNotificationSender sender,
                                                  Callback callback)
{
    if (!callback)
        return VTObserverToken();
    return VTObserverToken(registerObserver(name, sender, std::move(callback)));
}

void VTNotificationCenter::addObserver(const QString &name, VTNotificationSender sender, const QObject *context,
                                       Callback callback)
{
    if (!callback || !context)
        return;
    quint64 id = 0;
    const std::function<void()> remove = registerObserver(name, sender, std::move(callback), &id);
    m_registry->setContextConnection(id, QObject::connect(context, &QObject::destroyed, remove));
}

void VTNotificationCenter::post(const VTNotification &notification)
{
    // Hold the registry for the whole delivery: an observer may destroy a centre it owns.
    const std::shared_ptr<Registry> registry = m_registry;
    registry->deliver(notification);
}

void VTNotificationCenter::post(const QString &name, VTNotificationSender sender, const QVariantMap &userInfo)
{
    post(VTNotification(name, sender, userInfo));
}
