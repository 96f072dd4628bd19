#pragma once

class VTUserDefaults;

// The application's registered defaults: what every preference answers until the user sets it.
// Registered once at start-up, before anything reads a preference: by the application, by every
// tool that exports (the benchmarks) and by the test programs, so all of them write what the
// application writes (a retina JPEG at its compression, not at quality 0).
//
// VTImportPath and VTExportPath name the user's Pictures and Documents folders, and only when
// the folder exists: a missing one is left unregistered (and nothing is created), so the commands
// that read them fall back to their own choice.
void VTRegisterApplicationDefaults();

// The same registration into the given defaults; for tools and tests.
void VTRegisterApplicationDefaults(VTUserDefaults &defaults);
