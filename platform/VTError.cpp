/*
 * Builds error values and turns them back into text for the user. The factories store their texts
 * in the user-info map, and the readers look them up there by the same keys. A missing or empty
 * description is replaced by a sentence naming the domain and code.
 */
#include "platform/VTError.h"

VTError::VTError(QString domain, qint64 code, QVariantMap userInfo)
    : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo))
{
}

VTError VTError::withDescription(const QString &domain, qint64 code, const QString &description,
                                 const QString &recoverySuggestion)
{
    QVariantMap info{{LocalizedDescriptionKey, description}};
    if (!recoverySuggestion.isEmpty())
        info.insert(LocalizedRecoverySuggestionKey, recoverySuggestion);
    return VTError(domain, code, info);
}

VTError VTError::withDescriptionAndPath(const QString &domain, qint64 code, const QString &description,
                                        const QString &path)
{
    return VTError(domain, code, {{LocalizedDescriptionKey, description}, {FilePathKey, path}});
}

QString VTError::localizedDescription() const
{
    const QString text = m_userInfo.value(LocalizedDescriptionKey).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("The operation couldn\u2019t be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
}

QString VTError::localizedRecoverySuggestion() const
{
    return m_userInfo.value(LocalizedRecoverySuggestionKey).toString();
}

void VTError::setUnderlyingError(const VTError &error)
{
    // The cause is copied, so later changes to the argument do not reach it; copies of this error
    // share that one const object.
    m_underlying = std::make_shared<const VTError>(error);
}

void VTError::assign(VTError *out, const VTError &error)
{
    if (out)
        *out = error;
}
