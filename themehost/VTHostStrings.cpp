/*
 * Returns the caller's English default unchanged, so an empty default gives empty text.
 */
#include "themehost/VTHostStrings.h"

QString VTLocalizedString(const QString &key, const QString &englishDefault)
{
    Q_UNUSED(key);
    return englishDefault;
}
