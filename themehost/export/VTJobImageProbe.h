#pragma once

// For tests: a probe the export and Save Archive jobs run on their own thread just before they
// take each image (render it, copy it), with the image's place in the job's list and a question
// that tells whether the job has been cancelled. A test holds a job there for as long as it needs,
// however fast the machine, and lets it go once the job is cancelled, where the job then stops as
// it stops between two images. Without a probe, the default, nothing runs.

#include <QtGlobal>

#include <functional>

using VTJobImageProbe = std::function<void(qsizetype index, const std::function<bool()> &isCancelled)>;

// Any thread, also while jobs run: a job already inside the old probe finishes with it.
void VTSetJobImageProbe(VTJobImageProbe probe);
// Called by the jobs.
void VTRunJobImageProbe(qsizetype index, const std::function<bool()> &isCancelled);
