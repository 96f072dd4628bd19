/*
 * Shortens paths under the home directory to their "~" form and expands them again, by string work
 * alone, without looking at the files named. The variants without a home argument fetch it from
 * the user database on each call and hand it to the two that do the work. The binding transforms
 * at the end convert values for views and answer null for a value of another type.
 */
#include "model/VTTildePaths.h"

#include "platform/VTValue.h"

#include <QUrl>

#include <QFile>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// The home without a trailing "/", or empty when there is nothing meaningful to abbreviate:
// the root as a home would turn every absolute path into a "~" path.
QString normalizedHome(const QString &home)
{
    QString result = home;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    // An empty or relative home is refused here too, as it could not mark a whole leading part of
    // an absolute path.
    if (result == QLatin1String("/") || !result.startsWith(QLatin1Char('/')))
        return {};
    return result;
}

} // namespace

namespace VTTildePaths {

QString tilde()
{
    return QStringLiteral("~");
}

QString homeDirectory()
{
    // sysconf may answer -1 when there is no fixed limit, hence the fallback size.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry {};
    struct passwd *found = nullptr;
    // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked. The
    // strings of the entry live in the buffer and must be decoded before it goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

QString stringByAbbreviatingWithTilde(const QString &path, const QString &home)
{
    const QString base = normalizedHome(home);
    if (base.isEmpty() || !path.startsWith(base))
        return path;
    if (path.size() == base.size())
        return tilde();
    if (path.at(base.size()) != QLatin1Char('/'))
        return path; // "/home/bobby" is not inside "/home/bob"
    // The rest keeps its leading "/": "/home/bob/x" with home "/home/bob" gives "~" plus "/x".
    return tilde() + path.mid(base.size());
}

QString stringByExpandingTilde(const QString &path, const QString &home)
{
    if (home.isEmpty() || !path.startsWith(QLatin1Char('~')))
        return path;
    if (path.size() == 1)
        return home;
    if (path.at(1) != QLatin1Char('/'))
        return path; // "~name" names another user's home, which we do not look up
    QString base = home;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // With "/" as home, "~/etc" must become "/etc", not "//etc".
    if (base == QLatin1String("/"))
        base.clear();
    return base + path.mid(1);
}

QString stringByAbbreviatingWithTildeInNonSandboxedPath(const QString &path)
{
    return stringByAbbreviatingWithTilde(path, homeDirectory());
}

QString stringByExpandingTildeInNonSandboxedPath(const QString &path)
{
    return stringByExpandingTilde(path, homeDirectory());
}

} // namespace VTTildePaths

VTBindingOptions VTPathAbbreviatingTransformer()
{
    VTBindingOptions options;
    options.transform = [](const QVariant &value) -> QVariant {
        if (value.typeId() != QMetaType::QString)
            return VTValue::null();
        return VTTildePaths::stringByAbbreviatingWithTildeInNonSandboxedPath(value.toString());
    };
    return options;
}

VTBindingOptions VTStringURLTransformer()
{
    VTBindingOptions options;
    options.transform = [](const QVariant &value) -> QVariant {
        if (value.typeId() != QMetaType::QUrl)
            return VTValue::null();
        return value.toUrl().toString(QUrl::FullyEncoded);
    };
    options.reverseTransform = [](const QVariant &value) -> QVariant {
        if (value.typeId() != QMetaType::QString)
            return VTValue::null();
        return QUrl(value.toString());
    };
    return options;
}
