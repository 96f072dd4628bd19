#pragma once

// Photos decode and resize into buffers of tens of megabytes. The C library's allocator maps
// each such buffer afresh and unmaps it when it is freed, so every photo pays one page fault for
// every 4 KiB of every buffer it touches: on a virtual machine a quarter of an export's CPU time.
// While a scope of this class lives, large freed blocks stay in the heap for the next photo; when
// the last scope ends, the free memory goes back to the system, so nothing stays held after a
// batch; the thresholds stay where glibc's own adaptation would at most have taken them.
// Elsewhere than glibc it does nothing.
class VTLargeBufferReuse
{
public:
    VTLargeBufferReuse();
    ~VTLargeBufferReuse();

    VTLargeBufferReuse(const VTLargeBufferReuse &) = delete;
    VTLargeBufferReuse &operator=(const VTLargeBufferReuse &) = delete;
};
