/*
 * Turns the event loop by hand, answers modal widgets, finds and lists files, reads saved
 * galleries and changes process-wide settings for the length of a test. The scoped classes change
 * a setting in the constructor and put it back in the destructor, so nested ones of a kind must
 * end in reverse order, as local variables do. The image bookmark probe is cleared rather than
 * restored, so a second ScopedVanishingFile replaces the first. These settings hold for the whole
 * process, not just the calling thread.
 */
#include "support/TestSupport.h"

#include "model/VTFileUtilities.h"
#include "platform/VTPlist.h"

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QEventLoop>
#include <QThread>

namespace VTTest {

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // Asked once more on expiry, since the condition may have come true after the loop's own
        // check.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Without a running event loop processEvents() does not carry out deleteLater(), so a wait
        // for an object to go would time out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void spinEventLoopOnce()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString widgetChecksPath(const QString &name)
{
    QDir dir(QStringLiteral(VISTREL_TEST_BINARY_DIR "/../widget-checks"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// Returns at once, so call it before the code that opens the modal widget: exec() blocks its
// caller, and the timer then fires inside the widget's own loop.
void answerNextModalWidget(const std::function<bool(QWidget *)> &answer, int timeoutMs)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(20);
    // Shared because the lambda outlives this call.
    auto deadline = std::make_shared<QDeadlineTimer>(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, deadline] {
        // Stopped while `answer` runs: answering may open the next modal widget in a loop of its own.
        timer->stop();
        QWidget *modal = QApplication::activeModalWidget();
        if ((modal && answer(modal)) || deadline->hasExpired())
            timer->deleteLater();
        else
            timer->start();
    });
    timer->start();
}

QStringList fileListing(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        entries << (it.fileInfo().isDir() ? relative + QLatin1Char('/') : relative);
    }
    // QDirIterator promises no order; sorting lets tests compare whole lists.
    entries.sort();
    return entries;
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(VISTREL_TEST_FIXTURES_DIR "/") + relativePath;
}

// Keeps the pointer `name`, not a copy, so the string must outlive the object; a literal does.
ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name), m_saved(qgetenv(name))
{
    qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing.
    if (m_saved.isNull())
        qunsetenv(m_name);
    else
        qputenv(m_name, m_saved);
}

qint64 endedProcessId()
{
    const pid_t child = ::fork();
    // _exit() skips exit handlers and the flushing of buffers copied from the parent, which would
    // otherwise write output twice.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return qint64(child);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(qint64 bytes)
{
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_savedLimit = limit.rlim_cur;
    // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_savedLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

ScopedReadingBudget::ScopedReadingBudget(qint64 bytes) : m_saved(VTPlist::readingBudget())
{
    VTPlist::setReadingBudget(bytes);
}

ScopedReadingBudget::~ScopedReadingBudget()
{
    VTPlist::setReadingBudget(m_saved);
}

// In a keyed archive an object's "$class" is a UID, the index of its class entry in "$objects".
// With the VTImage entry at index 7, each dictionary whose "$class" is UID 7 counts as one image.
// A table without that entry gives 0.
int archivedImageCount(const QByteArray &bytes)
{
    const VTPlistPtr root = VTPlist::fromData(bytes);
    plist_t objects = root ? plist_dict_get_item(static_cast<plist_t>(root.get()), "$objects") : nullptr;
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY)
        return -1;
    const std::vector<plist_t> table = VTPlist::arrayItems(objects);
    std::optional<uint64_t> imageClass;
    for (size_t k = 0; k < table.size() && !imageClass; ++k) {
        plist_t name = plist_dict_get_item(table[k], "$classname");
        char *text = nullptr;
        if (name && plist_get_node_type(name) == PLIST_STRING)
            plist_get_string_val(name, &text);
        if (text && std::strcmp(text, "VTImage") == 0)
            imageClass = k;
        std::free(text);
    }
    int count = 0;
    for (plist_t item : table) {
        plist_t kind = imageClass && plist_get_node_type(item) == PLIST_DICT ? plist_dict_get_item(item, "$class") : nullptr;
        uint64_t uid = 0;
        if (kind && plist_get_node_type(kind) == PLIST_UID)
            plist_get_uid_val(kind, &uid);
        // `kind` is set only when `imageClass` has a value, so the dereference holds.
        count += kind && uid == *imageClass;
    }
    return count;
}

QRect sliderKnobRect(const QSlider *slider)
{
    QStyleOptionSlider option;
    // initFrom() fills only the general widget state; range, position and orientation must be
    // copied by hand.
    option.initFrom(slider);
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.orientation = slider->orientation();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}

ScopedVanishingFile::ScopedVanishingFile(const QString &path)
{
    // The comparison is of exact strings, so `path` must be spelled as the collector reports it.
    QLSSetImageBookmarkProbe([path](const QString &collected) {
        if (collected == path)
            QFile::remove(path);
    });
}

ScopedVanishingFile::~ScopedVanishingFile()
{
    QLSSetImageBookmarkProbe(nullptr);
}

} // namespace VTTest
