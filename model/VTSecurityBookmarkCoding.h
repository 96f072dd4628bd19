#pragma once

#include "model/VTSecurityBookmark.h"
#include "platform/VTCoding.h"

#include <memory>

class VTKeyedUnarchiver;

// Carries a VTSecurityBookmark through keyed archives under the class name
// "VTSecurityBookmark". The archiver's document supplies the places the bookmark is relative
// to: the save location while writing, the document's file while reading.
class VTSecurityBookmarkCoding : public VTCoding
{
public:
    explicit VTSecurityBookmarkCoding(std::shared_ptr<VTSecurityBookmark> bookmark) : m_bookmark(std::move(bookmark)) {}

    static inline const QString ClassName = QStringLiteral("VTSecurityBookmark");
    QString className() const override { return ClassName; }
    void encodeWithCoder(VTKeyedArchiver &coder) const override;
    static std::shared_ptr<VTSecurityBookmarkCoding> createWithCoder(VTKeyedUnarchiver &coder);

    const std::shared_ptr<VTSecurityBookmark> &bookmark() const { return m_bookmark; }

    // Archive values: nil for a null bookmark.
    static QVariant toValue(const std::shared_ptr<VTSecurityBookmark> &bookmark);
    static std::shared_ptr<VTSecurityBookmark> bookmarkOf(const QVariant &value);

private:
    std::shared_ptr<VTSecurityBookmark> m_bookmark;
};
