#pragma once

// Looking up the texts a user sees. Keys name the text ("document.exportTitle",
// "tsPlugIn.GridSectionName"); the English text is given at the call, so a missing table or key
// still shows English.

#include <QString>

class VTBundle;

// The application's own text: the main bundle's default table ("Localizable").
QString VTLocalizedString(const QString &key, const QString &englishDefault);

// The text in `table` of `bundle` (the default table when `table` is empty); the English default
// when there is no bundle, table or key.
QString VTLocalizedStringFromTableInBundle(const QString &key, const QString &englishDefault,
                                           const QString &table, const VTBundle *bundle);
