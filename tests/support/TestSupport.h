#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class QSlider;

namespace VTTest {

// Where the slider's knob is drawn, for pressing and dragging it as a user does.
QRect sliderKnobRect(const QSlider *slider);

// Runs the GUI event loop until `done` answers true or `timeoutMs` passes; returns `done()`.
// Tests wait on events with this instead of sleeping.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs one turn of the event loop, delivering posted events and zero-interval timers.
void spinEventLoopOnce();

// Runs `answer` once on the next modal widget (application- or window-modal) for which it answers
// true; `answer` closes it as a user would. Polls every 20 ms; gives up after `timeoutMs`.
void answerNextModalWidget(const std::function<bool(QWidget *)> &answer, int timeoutMs = 10000);

// Every file and folder below `folder`, relative, folders with a trailing "/", sorted.
QStringList fileListing(const QString &folder);

// Path of a file below tests/fixtures.
QString fixturePath(const QString &relativePath);

// Where a widget test saves a screenshot named `name` for people to look at: build/widget-checks,
// made when missing.
QString widgetChecksPath(const QString &name);

// Sets an environment variable for one scope and restores it (or its absence) at the end, also
// when an assertion leaves the test early.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(const char *name, const QByteArray &value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable &) = delete;
    ScopedEnvironmentVariable &operator=(const ScopedEnvironmentVariable &) = delete;

private:
    const char *m_name;
    QByteArray m_saved;
};

// The number of a process that has just ended (a child that exited and was reaped): files that
// carry it in their name belong to no running process.
qint64 endedProcessId();

// The images a saved gallery holds, counted in its keyed archive's object table without reading
// the gallery (reading resolves every image's file); -1 when the bytes are no property list, as
// for a file cut short or mixed from two writes.
int archivedImageCount(const QByteArray &documentBytes);

// A full disk for one scope: no file of this process may grow past `bytes`; a write that would
// fails part-way with "File too large" (EFBIG) instead of raising SIGXFSZ. The limit covers
// every thread of the process, so a job started in the scope meets it too.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(qint64 bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    unsigned long long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// For one scope, every reader of property lists and keyed archives (and the document writer, which
// refuses what they would) has `bytes` of memory for a parsed file instead of the gigabyte it has:
// a gallery of a few hundred photos then stands for the largest a user could make.
class ScopedReadingBudget
{
public:
    explicit ScopedReadingBudget(qint64 bytes);
    ~ScopedReadingBudget();
    ScopedReadingBudget(const ScopedReadingBudget &) = delete;
    ScopedReadingBudget &operator=(const ScopedReadingBudget &) = delete;

private:
    qint64 m_saved;
};

// For one scope, the file at `path` is removed when a collection of image files has listed it and
// read its type, just before its bookmark is made: a file another program deletes while its
// folder is being imported.
class ScopedVanishingFile
{
public:
    explicit ScopedVanishingFile(const QString &path);
    ~ScopedVanishingFile();
    ScopedVanishingFile(const ScopedVanishingFile &) = delete;
    ScopedVanishingFile &operator=(const ScopedVanishingFile &) = delete;
};

} // namespace VTTest
