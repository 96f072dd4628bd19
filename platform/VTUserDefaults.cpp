/*
 * Keeps preferences in two layers under one mutex: a QSettings store that setObject writes and a
 * map in memory that registerDefaults fills. objectForKey takes the lock, picks the stored value
 * or the registered one, and returns a copy. The typed getters convert that copy without holding
 * the lock, text through the small parsers at the top and other values by their VTValue kind. The
 * typed setters all end in setObject.
 */
#include "platform/VTUserDefaults.h"

#include "platform/VTValue.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>
#include <limits>
#include <optional>

struct VTUserDefaults::Private {
    // QSettings is reentrant but one instance is not safe across threads: every access locks.
    mutable QMutex mutex;
    std::unique_ptr<QSettings> settings;
    // Guarded by the same mutex, since reads may run while registerDefaults adds to it.
    QVariantMap registered;
};

namespace {

// The longest leading number of a string, the way the platform's string-to-number reading goes:
// leading white space and a sign are allowed, anything after the number is ignored.
double leadingNumber(const QString &text)
{
    // The exponent counts only when complete, so "1e" gives 1, and "35.5pt" gives 35.5. A string
    // with no number in front gives 0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

qint64 leadingInteger(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = integer.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // The pattern lets only a sign and digits through, so a failed conversion means the number is
    // out of range; it then saturates towards its sign.
    if (ok)
        return value;
    return match.captured(1).startsWith(u'-') ? std::numeric_limits<qint64>::min()
                                              : std::numeric_limits<qint64>::max();
}

// "YES", "true", "T" and any number that does not start with zero digits only are true.
bool stringIsTrue(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    // With sign and zeros skipped, one character decides: "-007" stops at 7 and is true, while
    // "000" runs out of text and is false.
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 clampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // The bound is 2^63, one above the largest qint64, which a double cannot hold exactly.
    // Converting a double outside the range is undefined, so the range and NaN tests come before
    // the cast, which drops the fraction: -12.7 becomes -12.
    if (value >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

// QSettings writes booleans as "true" and "false"; read back as numbers they are 1 and 0.
std::optional<bool> booleanWord(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// Only "~" and "~/..." are expanded; "~name/x" comes back unchanged. mid(1) keeps the slash that
// joins the rest to the home folder.
QString expandTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

VTUserDefaults &VTUserDefaults::standardUserDefaults()
{
    static VTUserDefaults instance(std::make_unique<QSettings>());
    return instance;
}

VTUserDefaults::VTUserDefaults(const QString &settingsFilePath)
    : VTUserDefaults(std::make_unique<QSettings>(settingsFilePath, QSettings::IniFormat))
{
}

VTUserDefaults::VTUserDefaults(std::unique_ptr<QSettings> settings) : d(std::make_unique<Private>())
{
    d->settings = std::move(settings);
}

// Defined here because unique_ptr needs the complete Private to delete it.
VTUserDefaults::~VTUserDefaults() = default;

void VTUserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Merges key by key: {a: 1, b: 2} followed by {b: 3} leaves a at 1 and b at 3.
    QMutexLocker lock(&d->mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        d->registered.insert(it.key(), it.value());
}

QVariant VTUserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&d->mutex);
    const QVariant stored = d->settings->value(key);
    return stored.isValid() ? stored : d->registered.value(key);
}

void VTUserDefaults::setObject(const QVariant &value, const QString &key)
{
    // removeObject takes the mutex itself and QMutex is not recursive, so this must run before the
    // lock below or it would deadlock.
    if (!value.isValid() || VTValue::isNull(value)) {
        removeObject(key);
        return;
    }
    QVariant stored = value;
    if (value.typeId() == QMetaType::QUrl) {
        const QUrl url = value.toUrl();
        stored = url.isLocalFile() ? url.toLocalFile() : url.toString();
    }
    QMutexLocker lock(&d->mutex);
    d->settings->setValue(key, stored);
}

// Only the stored value goes; a registered default for the key shows through again on the next
// read.
void VTUserDefaults::removeObject(const QString &key)
{
    QMutexLocker lock(&d->mutex);
    d->settings->remove(key);
}

bool VTUserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isText(value))
        return stringIsTrue(value.toString());
    if (VTValue::isNumber(value))
        return value.toDouble() != 0.0;
    return false;
}

qint64 VTUserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isText(value)) {
        const QString text = value.toString();
        // Tested before the digits are parsed, since leadingInteger would read "true" as 0.
        if (const auto word = booleanWord(text))
            return *word ? 1 : 0;
        return leadingInteger(text);
    }
    switch (VTValue::kindOf(value)) {
    case VTValue::Kind::Bool:
    case VTValue::Kind::Integer:
        return value.toLongLong();
    case VTValue::Kind::Float:
    case VTValue::Kind::Double:
        return clampedInteger(value.toDouble());
    default:
        return 0;
    }
}

double VTUserDefaults::doubleForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isText(value)) {
        const QString text = value.toString();
        if (const auto word = booleanWord(text))
            return *word ? 1.0 : 0.0;
        return leadingNumber(text);
    }
    if (VTValue::kindOf(value) == VTValue::Kind::Float)
        return double(value.toFloat());
    return VTValue::isNumber(value) ? value.toDouble() : 0.0;
}

float VTUserDefaults::floatForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (VTValue::kindOf(value) == VTValue::Kind::Float)
        return value.toFloat();
    return float(doubleForKey(key));
}

QString VTUserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (isText(value))
        return value.toString();
    // Booleans are spelt out because QVariant would give "true" or "false". Text already stored as
    // "true" has been returned above as it is.
    switch (VTValue::kindOf(value)) {
    case VTValue::Kind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case VTValue::Kind::Integer:
    case VTValue::Kind::Float:
    case VTValue::Kind::Double:
        return value.toString();
    default:
        return {};
    }
}

QUrl VTUserDefaults::urlForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    // setObject turns URLs into text, but a registered default can still hold a QUrl.
    if (value.typeId() == QMetaType::QUrl)
        return value.toUrl();
    if (!isText(value))
        return {};
    const QString text = value.toString();
    if (text.startsWith(u'/') || text.startsWith(u'~'))
        return QUrl::fromLocalFile(expandTilde(text));
    // Text without a scheme, such as "photos/a.jpg", parses as a relative URL and gives an empty
    // one here.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

bool VTUserDefaults::synchronize()
{
    QMutexLocker lock(&d->mutex);
    d->settings->sync();
    return d->settings->status() == QSettings::NoError;
}
