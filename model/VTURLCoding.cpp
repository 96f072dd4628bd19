/*
 * Puts a VTURL into a keyed archive and takes it back out. A static initializer registers the
 * decoding function, so archives can find it by class name. Encoding passes on whatever objects
 * the URL emits, and decoding reads one NSURL and wraps the result.
 */
#include "model/VTURLCoding.h"

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"

namespace {

// Registered when the library loads, so that every reader (documents, archives, jobs) knows it.
[[maybe_unused]] const bool registered = [] {
    VTCodingRegistry::registerClass({VTURLCoding::ClassName, QStringLiteral("NSObject")},
                                    [](VTKeyedUnarchiver &coder) -> VTCodingPtr {
                                        return VTURLCoding::createWithCoder(coder);
                                    });
    return true;
}();

} // namespace

void VTURLCoding::encodeWithCoder(VTKeyedArchiver &coder) const
{
    // A wrapper without a URL writes no object at all.
    if (m_url)
        m_url->encodeWithCoder([&coder](const QVariant &object) { coder.encodeObject(object); });
}

std::shared_ptr<VTURLCoding> VTURLCoding::createWithCoder(VTKeyedUnarchiver &coder)
{
    std::shared_ptr<VTURL> url = VTURL::decodeWithCoder(coder.decodeObject({QStringLiteral("NSURL")}));
    return url ? std::make_shared<VTURLCoding>(std::move(url)) : nullptr;
}

std::shared_ptr<VTURL> VTURLCoding::urlOf(const QVariant &value)
{
    const std::shared_ptr<VTURLCoding> coding = VTCodingValue::objectAs<VTURLCoding>(value);
    // Null covers both a value holding no VTURLCoding and one whose URL is null.
    return coding ? coding->url() : nullptr;
}
