#pragma once

#include "platform/VTKeyedArchiver.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

// Writes copies of a document's file (the recovery copy) on a worker thread, so that a large
// gallery does not hold up the window while it is turned into bytes and written. What a copy
// holds is taken on the GUI thread in one piece (VTDocumentFile::encodeDocument) and handed over
// by value, so edits made while it is written cannot reach it. Each copy replaces its file
// atomically: a write cut short leaves the previous copy whole, and a failed one is logged.
//
// One copy is written at a time. A copy asked for while another is written waits, and a newer one
// replaces it while it waits. A copy given up (the document was saved or closed) is removed at
// once, a write of it under way waited for first: none may outlive the edits it recorded, or it
// would be reopened as unsaved work after a crash. GUI thread only; the object waits for its
// writes when it goes.
class VTDocumentFileCopyWriter : public QObject
{
    Q_OBJECT

public:
    explicit VTDocumentFileCopyWriter(QObject *parent = nullptr);
    ~VTDocumentFileCopyWriter() override;

    void write(const QString &path, VTEncodedArchive archive);
    // The copy at `path` is no longer wanted: not written if it still waits, and removed (after
    // its write, when one is under way).
    void discard(const QString &path);
    // Whether a copy is being written or waits to be.
    bool isWriting() const { return m_running.has_value(); }
    // Blocks until every copy asked for is written.
    void waitForDone();

private:
    struct Job {
        QString path;
        VTEncodedArchive archive;
    };
    struct Result {
        bool ok = false;
        QString reason;
    };
    struct Running {
        quint64 id = 0;
        QString path;
        QFuture<Result> future;
    };

    void start(Job job);
    void finish(quint64 id);

    std::optional<Job> m_waiting;
    std::optional<Running> m_running;
    quint64 m_lastId = 0;
};
