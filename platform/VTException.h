#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>

inline const QString VTInternalInconsistencyException = QStringLiteral("NSInternalInconsistencyException");
inline const QString VTInvalidArgumentException = QStringLiteral("NSInvalidArgumentException");

// A programming error raised as an exception: a name, a reason and optional user info.
class VTException : public std::exception
{
public:
    VTException(QString name, QString reason, QVariantMap userInfo = {});

    // Made, not raised: "<selector> not a valid initializer for class <class>".
    static VTException invalidInitializerException(const QString &selector, const QString &className);

    const QString &name() const { return m_name; }
    const QString &reason() const { return m_reason; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    [[noreturn]] void raise() const { throw *this; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_name;
    QString m_reason;
    QVariantMap m_userInfo;
    QByteArray m_what;
};
