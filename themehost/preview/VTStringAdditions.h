#pragma once

#include <QString>

// Preview resource names. The themes ask for every preview image by a name such as
// "ts_oc_theme_thumb_12.vistrel?<UUID>": a two-letter theme prefix, "_oc_theme_", the kind,
// "_", the image's index among the exportable images and ".vistrel", optionally with a query
// that makes each request unique.
namespace VTStringAdditions {

// A fresh UUID in its upper-case 8-4-4-4-12 form; themes use it as the query of their resource
// URLs and for unique element identifiers.
QString resourceUUID();

// True when the string contains a preview resource name anywhere.
bool isVistrelResource(const QString &string);

// A preview resource name without ".vistrel" and everything after it; any other string as is.
QString stringByTrimmingResourceExtensionAndQuery(const QString &string);

// The image index of a preview resource name, or VTNotFound (no resource name, or no number
// after the last "_").
qsizetype imageIndexValue(const QString &string);

// "image" or "thumb" for a preview resource name; a null string for anything else.
QString imageTypeString(const QString &string);

} // namespace VTStringAdditions
