#pragma once

#include "model/VTURL.h"
#include "platform/VTCoding.h"

#include <memory>

class VTKeyedUnarchiver;

// Carries a VTURL through keyed archives under the class name "VTURL" (its URL as the one
// unkeyed object), so that the URL class itself knows nothing of archivers.
class VTURLCoding : public VTCoding
{
public:
    explicit VTURLCoding(std::shared_ptr<VTURL> url) : m_url(std::move(url)) {}

    static inline const QString ClassName = QStringLiteral("VTURL");
    QString className() const override { return ClassName; }
    void encodeWithCoder(VTKeyedArchiver &coder) const override;
    // Null (read as nil) when the stored object is not a usable URL.
    static std::shared_ptr<VTURLCoding> createWithCoder(VTKeyedUnarchiver &coder);

    const std::shared_ptr<VTURL> &url() const { return m_url; }

    // The VTURL an archived value holds, or null.
    static std::shared_ptr<VTURL> urlOf(const QVariant &value);

private:
    std::shared_ptr<VTURL> m_url;
};
