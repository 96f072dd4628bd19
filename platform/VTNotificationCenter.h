#pragma once

#include "platform/VTNotification.h"
#include "platform/VTNotificationSender.h"
#include "platform/VTObserverToken.h"

#include <functional>
#include <memory>

class QObject;

// Named notifications delivered to registered observers.
//
// Delivery is synchronous, on the thread that posts, in the order the observers registered.
// Posting is safe from any thread: the centre's list is locked while it is read or changed, and
// callbacks run outside that lock, so a callback may post, add observers or remove any observer.
// An observer removed during a delivery is not called if it has not been called yet; one added
// during a delivery first hears the next post. Removing an observer from another thread waits
// until a call to it in progress there has returned, so once removal returns the callback is
// never entered again; removal from inside the observer's own callback does not wait.
class VTNotificationCenter
{
public:
    using Callback = std::function<void(const VTNotification &)>;

    VTNotificationCenter();
    ~VTNotificationCenter();
    VTNotificationCenter(const VTNotificationCenter &) = delete;
    VTNotificationCenter &operator=(const VTNotificationCenter &) = delete;

    // The process-wide centre the model, the document and the views share.
    static VTNotificationCenter &defaultCenter();

    // Calls `callback` for every notification named `name` (an empty name: every name) from
    // `sender` (a null sender: from any object). The registration lasts as long as the token.
    VTObserverToken addObserver(const QString &name, VTNotificationSender sender, Callback callback);

    // The same, but the registration lasts until `context` is destroyed.
    void addObserver(const QString &name, VTNotificationSender sender, const QObject *context,
                     Callback callback);

    void post(const VTNotification &notification);
    void post(const QString &name, VTNotificationSender sender = {}, const QVariantMap &userInfo = {});

private:
    std::function<void()> registerObserver(const QString &name, VTNotificationSender sender, Callback callback,
                                           quint64 *id = nullptr);
    class Registry;
    std::shared_ptr<Registry> m_registry;
};
