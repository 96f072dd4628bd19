/*
 * Builds exceptions whose what() text is made once, at construction, as UTF-8.
 */
#include "platform/VTException.h"

// m_what reads the members, not the moved-from parameters, so it must stay declared after m_name
// and m_reason.
VTException::VTException(QString name, QString reason, QVariantMap userInfo)
    : m_name(std::move(name)), m_reason(std::move(reason)), m_userInfo(std::move(userInfo)),
      m_what((m_name + QStringLiteral(": ") + m_reason).toUtf8())
{
}

VTException VTException::invalidInitializerException(const QString &selector, const QString &className)
{
    return VTException(VTInternalInconsistencyException,
                       QStringLiteral("%1 not a valid initializer for class %2").arg(selector, className));
}
