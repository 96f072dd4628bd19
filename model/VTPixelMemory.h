#pragma once

// The pixels of decoded and rendered pictures are what a process runs out of memory on first: a
// QImage that cannot get its memory comes back null, and each step that makes one must then say
// "not enough memory" rather than give up silently or carry on with nothing. Those steps pass
// what they made through madeBy(), where a test can make a step fail as running out of memory
// does.

#include <QImage>

#include <functional>

namespace VTPixelMemory {

enum class Step {
    Decode,      // the pixels a decoder writes into
    Conversion,  // the 32-bit copy of a decode in another format
    Orientation, // a picture turned upright
    Resize,      // a picture shrunk to the size it is drawn at
    Canvas,      // an output picture drawn on (a rendering, a padded canvas, an opaque copy)
};

// `image` as `step` made it, or a null image when a test makes that step fail.
QImage madeBy(Step step, QImage image);

// Whether `bytes` of memory can be had now, for pixels. Qt's image readers say the same when a
// file is damaged and when the pixels they decode into cannot be had; asking for the decode's
// memory again tells the two apart. Nothing is touched: the block is only reserved and given back.
bool canHold(qint64 bytes);

// For tests: while one lives, madeBy() gives a null image whenever `fails` says so for the step
// and the picture it made. Not nested; the test ends every job using it before it goes.
class ScopedFailure
{
public:
    using Predicate = std::function<bool(Step step, const QImage &made)>;
    explicit ScopedFailure(Predicate fails);
    // Every picture of that one step.
    explicit ScopedFailure(Step step);
    ~ScopedFailure();
    ScopedFailure(const ScopedFailure &) = delete;
    ScopedFailure &operator=(const ScopedFailure &) = delete;
};

} // namespace VTPixelMemory
