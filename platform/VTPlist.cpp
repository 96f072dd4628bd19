#include "platform/VTPlist.h"

#include <cstdlib>
#include <limits>

namespace VTPlist {

VTPlistPtr fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return {};
    plist_t root = nullptr;
    if (plist_is_binary(data.constData(), uint32_t(data.size())))
        plist_from_bin(data.constData(), uint32_t(data.size()), &root);
    else
        plist_from_xml(data.constData(), uint32_t(data.size()), &root);
    return VTPlistPtr(root);
}

QByteArray toBinary(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_bin_free(bytes);
    return result;
}

QByteArray toXML(plist_t node)
{
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(node, &bytes, &length);
    QByteArray result(bytes, bytes ? qsizetype(length) : 0);
    if (bytes)
        plist_to_xml_free(bytes);
    return result;
}

} // namespace VTPlist
