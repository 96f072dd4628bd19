#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace VTTest {

// Runs the GUI event loop until `done` answers true or `timeoutMs` passes; returns `done()`.
// Tests wait on events with this instead of sleeping.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs one turn of the event loop, delivering posted events and zero-interval timers.
void spinEventLoopOnce();

// Every file and folder below `folder`, relative, folders with a trailing "/", sorted.
QStringList fileListing(const QString &folder);

// Path of a file below tests/fixtures.
QString fixturePath(const QString &relativePath);

} // namespace VTTest
