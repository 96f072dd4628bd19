#pragma once

#include "platform/VTBinding.h"

#include <QString>

// "~" abbreviation and expansion against the real user's home directory (from the user
// database, so a changed $HOME or a sandbox does not move it). Both work on whole path
// components: with home "/home/bob", "/home/bobby/x" is not under the home, and "~bob/x" is not
// the home's "~".
namespace VTTildePaths {

QString tilde();

// The home directory of the process's real user; empty when the user database has no entry.
QString homeDirectory();

QString stringByAbbreviatingWithTildeInNonSandboxedPath(const QString &path);
QString stringByExpandingTildeInNonSandboxedPath(const QString &path);

// The same with the home directory given, for callers that already have it.
QString stringByAbbreviatingWithTilde(const QString &path, const QString &home);
QString stringByExpandingTilde(const QString &path, const QString &home);

} // namespace VTTildePaths

// Binding transforms for views that show paths and URLs. A path string is shown with the home
// folder abbreviated ("~/Pictures"); anything else shows as null, and nothing is written back.
VTBindingOptions VTPathAbbreviatingTransformer();
// A URL is shown as its full string and a string typed is read back as a URL; anything else is
// null both ways.
VTBindingOptions VTStringURLTransformer();
