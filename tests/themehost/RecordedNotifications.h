/*
 * Jobs under test post through the real controller into a fake backend that keeps each request in
 * order, and tests then read titles or text back from that list.
 */
#pragma once

// A notification controller for job tests: what the jobs post is written down instead of shown.

#include "themehost/notifications/VTNotificationBackend.h"
#include "themehost/notifications/VTNotificationController.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace VTTest {

class FakeNotificationBackend : public VTNotificationBackend
{
public:
    QList<VTNotificationRequest> posts;
    bool isServerAvailable() override { return true; }
    void post(const VTNotificationRequest &request) override { posts.append(request); }
};

class RecordedNotifications
{
public:
    RecordedNotifications()
    {
        // The raw pointer must be taken before the move, which leaves fake null and hands
        // ownership of the backend away.
        auto fake = std::make_unique<FakeNotificationBackend>();
        backend = fake.get();
        controller = std::make_unique<VTNotificationController>(std::move(fake));
        controller->setIsAuthorizationGranted(true);
    }

    QStringList titles() const
    {
        QStringList list;
        for (const auto &post : backend->posts)
            list << post.title;
        return list;
    }
    // Empty also when the last post had no text; titles() tells the two apart.
    QString lastText() const { return backend->posts.isEmpty() ? QString() : backend->posts.last().informativeText; }
    void clear() { backend->posts.clear(); }

    // Not owned here, so never delete it.
    FakeNotificationBackend *backend = nullptr;
    std::unique_ptr<VTNotificationController> controller;
};

} // namespace VTTest
