#pragma once

#include <QPointer>

#include <functional>

class VTAppDocument;

namespace VTBenchCommands {

// What the window did after a command returned.
struct Aftermath {
    double longestStallMs = 0; // the largest gap between ticks of a 5 ms timer on the GUI thread
    double settleMs = 0;       // from the call's return until the last sign of work
    bool capped = false;       // the cap came before the window settled
};

// Runs the event loop after a command until the document's window has settled: for one second
// no thumbnail was made, the preview page was not loading and did not change how many of its
// images have loaded, the ticks came without a gap over 50 ms, and `busy` (when given) answered false.
// Meanwhile a 5 ms timer measures the longest stall of the event loop.
struct SettleOptions {
    int capMilliseconds = 120000;
    std::function<bool()> busy;
    bool trace = false; // prints each sign of work on stderr
};
Aftermath waitUntilSettled(VTAppDocument *document, const SettleOptions &options);

} // namespace VTBenchCommands
