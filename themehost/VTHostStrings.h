#pragma once

#include <QString>

// The host's localised texts, looked up by key in the application's main string table. Until
// that table exists this answers the English default; every host text goes through here so
// that the real lookup can replace this one function.
QString VTLocalizedString(const QString &key, const QString &englishDefault);
