// libFuzzer target: arbitrary bytes through VTKeyedUnarchiver. Whatever the input, reading must
// end with a value or an error, and a value that was read must archive and read back.

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

class FuzzObject : public VTCoding
{
public:
    QVariant members;
    QString className() const override { return QStringLiteral("FuzzObject"); }
    void encodeWithCoder(VTKeyedArchiver &coder) const override { coder.encodeObject(members, QStringLiteral("members")); }
};

VTCodingPtr readFuzzObject(VTKeyedUnarchiver &coder)
{
    auto object = std::make_shared<FuzzObject>();
    // Exercise every reader on whatever the keys hold.
    coder.decodeInt32(QStringLiteral("members"));
    coder.decodeDouble(QStringLiteral("members"));
    coder.decodeBool(QStringLiteral("members"));
    coder.decodeRect(QStringLiteral("members"));
    coder.decodeObject({QStringLiteral("NSString"), QStringLiteral("FuzzObject")});
    object->members = coder.decodeObjectOfClasses(
        QStringLiteral("members"), {"NSArray", "NSDictionary", "NSString", "NSNumber", "NSData", "NSURL", "NSValue", "FuzzObject"});
    return object;
}

const QStringList everything{"NSArray", "NSDictionary", "NSString", "NSNumber", "NSData", "NSURL", "NSValue", "FuzzObject"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        VTCodingRegistry::registerClass({QStringLiteral("FuzzObject"), QStringLiteral("NSObject")}, readFuzzObject);
        return true;
    }();
    (void)registered;

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    VTKeyedUnarchiver unarchiver(bytes);
    unarchiver.decodeInt32(QStringLiteral("VTDocumentVersion"));
    unarchiver.decodePoint(QStringLiteral("$0"));
    const QVariant root = unarchiver.decodeRootObject(everything);
    if (unarchiver.hasFailed())
        return 0;

    VTKeyedArchiver archiver;
    archiver.encodeRootObject(root);
    VTKeyedUnarchiver again(archiver.finishEncoding());
    again.decodeRootObject(everything);
    if (again.hasFailed())
        abort(); // what we wrote we must be able to read
    return 0;
}
