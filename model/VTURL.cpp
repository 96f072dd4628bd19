/*
 * Makes, resolves and decodes holders of one URL. Resolving and decoding both finish in withURL(),
 * whose check keeps empty and invalid URLs out, so a holder's URL needs no further test.
 */
#include "model/VTURL.h"

#include "model/VTBookmarkData.h"
#include "platform/VTError.h"

std::shared_ptr<VTURL> VTURL::withURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid())
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<VTURL>(new VTURL(url));
}

std::shared_ptr<VTURL> VTURL::URLByResolvingBookmarkData(const QByteArray &bookmarkData, VTError *error,
                                                         VTBookmarkData::FolderIndex *folders)
{
    const VTBookmarkData::Resolution resolution = VTBookmarkData::resolve(bookmarkData, folders);
    // An empty path is the sign that the data did not resolve.
    if (resolution.path.isEmpty()) {
        VTError::assign(error, VTError::withDescription(VTCocoaErrorDomain, VTFileNoSuchFileError,
                                                        QStringLiteral("The file could not be found.")));
        return nullptr;
    }
    return withURL(QUrl::fromLocalFile(resolution.path));
}

std::shared_ptr<VTURL> VTURL::copy() const
{
    return std::shared_ptr<VTURL>(new VTURL(m_url));
}

void VTURL::encodeWithCoder(const std::function<void(const QVariant &object)> &encodeObject) const
{
    encodeObject(QVariant(m_url));
}

std::shared_ptr<VTURL> VTURL::decodeWithCoder(const QVariant &object)
{
    // The exact type is required because toUrl() would also convert a string.
    if (object.metaType() == QMetaType::fromType<QUrl>())
        return withURL(object.toUrl());
    return nullptr;
}
