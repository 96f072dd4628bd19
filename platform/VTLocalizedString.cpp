/*
 * Both lookups delegate to a bundle's localizedStringForKey(); the second also copes with a null
 * bundle, using its arguments alone.
 */
#include "platform/VTLocalizedString.h"

#include "platform/VTBundle.h"

QString VTLocalizedString(const QString &key, const QString &englishDefault)
{
    return VTBundle::mainBundle()->localizedStringForKey(key, englishDefault, VTBundle::DefaultStringTable);
}

QString VTLocalizedStringFromTableInBundle(const QString &key, const QString &englishDefault,
                                           const QString &table, const VTBundle *bundle)
{
    // With an empty default too, the key is returned, so a non-empty key never yields blank text
    // here.
    if (!bundle)
        return englishDefault.isEmpty() ? key : englishDefault;
    return bundle->localizedStringForKey(key, englishDefault, table);
}
