#pragma once

#include <QMetaType>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class VTError;
namespace VTBookmarkData {
class FolderIndex;
}

// An immutable holder of one URL, so that a URL can be stored, shared and archived as an object.
class VTURL
{
public:
    // Null for an empty or invalid URL.
    static std::shared_ptr<VTURL> withURL(const QUrl &url);

    // The file that bookmark data refers to now, or null when the data does not resolve.
    // `folders`, when given, answers for the folders looked in (VTBookmarkData::resolve).
    static std::shared_ptr<VTURL> URLByResolvingBookmarkData(const QByteArray &bookmarkData,
                                                             VTError *error = nullptr,
                                                             VTBookmarkData::FolderIndex *folders = nullptr);

    const QUrl &URL() const { return m_url; }
    std::shared_ptr<VTURL> copy() const;

    // Archived without keys: the URL is the one object written and read back.
    void encodeWithCoder(const std::function<void(const QVariant &object)> &encodeObject) const;
    static std::shared_ptr<VTURL> decodeWithCoder(const QVariant &object);

private:
    explicit VTURL(QUrl url) : m_url(std::move(url)) {}

    QUrl m_url;
};
Q_DECLARE_METATYPE(std::shared_ptr<VTURL>)
