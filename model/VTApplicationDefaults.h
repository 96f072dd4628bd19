#pragma once

// Registers the application's user defaults once (temporary stand-in until the shared table
// lands): the picture and document folders only where they exist.
void VTRegisterApplicationDefaults();
