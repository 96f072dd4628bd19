#pragma once

// Qt's own image code splits large work over QThreadPool::globalInstance() and waits for the
// pieces: converting formats and colour spaces (a photo in Adobe RGB or with a gamma of its own
// made sRGB), smooth scaling, and a QPainter's fills and image drawing on a large QImage. The
// pool starts threads as it needs them, unchecked: when the system refuses one (a process or
// address-space limit), the piece meant for it is lost, the caller waits for ever, and so does the
// process's end, which waits for the pool.
//
// secure() starts the pool's threads once, each start tried first on a thread of our own, lets
// none of them expire and caps the pool at the threads it has: it never starts another, so every
// piece runs on a thread that exists. Call it before anything draws or converts large images
// (the application at start, a job before its first image). Any thread; the first call that
// gets the pool a thread does the work, later ones only answer.

#include <QString>

class VTGlobalThreadPool
{
public:
    // Whether the pool has at least one thread it can count on. False, with the system's reason
    // in `*refusal`, when not even one could be started: Qt's image code must then not be given
    // large images, for it would wait for ever.
    static bool secure(QString *refusal = nullptr);
};
