/*
 * Holds what is known of one plug-in and answers questions about it through its principal. A
 * record starts either from a bundle's declared values, and then needs load() before the principal
 * can answer, or directly from a principal that is already loaded. load() leaves the principal
 * pointer null on every failure, and the getters test that pointer rather than the status. Version
 * and date comparison work without loading, which lets the manager choose between duplicates
 * before any of their code runs.
 */
#include "themehost/plugins/VTPlugIn.h"

#include "model/VTDocument.h"
#include "model/VTDocumentData.h"
#include "model/VTThemeCatalog.h"
#include "platform/VTBundle.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/contract/VTPlugInInterface.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Compares two version strings the way people read them: runs of digits compare as numbers
// ("1.10" is above "1.9", "1.010" equals "1.10"), everything else character by character.
int compareVersions(const QString &a, const QString &b)
{
    // Two cursors, because equal numbers may differ in length: after "1.010" and "1.10" match, i
    // is 5 and j is 4.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Compared as text without leading zeros, so that runs of any length compare exactly.
            QStringView runA = QStringView(a).sliced(i, endA - i);
            QStringView runB = QStringView(b).sliced(j, endB - j);
            // The last digit is kept, so "0" and "000" both become "0" and compare equal rather
            // than as empty runs.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            // Without leading zeros the longer run is the larger number, as with "10" against "9";
            // at equal length, text order is numeric order.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // One string is a prefix of the other as compared so far, and the one with text left ranks
    // higher: "1.2.1" is above "1.2", and "1.0" is above "1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// A missing path gives an invalid date, which isNewerThan takes as unknown.
QDateTime modificationDate(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}

} // namespace

// Every string but the theme type becomes TypeOther, so the declared text is not kept; turning the
// type back into a string then gives an empty one.
qint32 VTPlugIn::typeFromTypeString(const QString &typeString)
{
    return typeString == ThemeTypeString ? TypeTheme : TypeOther;
}

QString VTPlugIn::typeStringFromType(qint32 type)
{
    return type == TypeTheme ? ThemeTypeString : QString("");
}

VTPlugIn::VTPlugIn(QString path, QString identifier, const QString &typeString, QString version)
    : m_path(std::move(path)),
      m_identifier(std::move(identifier)),
      m_type(typeFromTypeString(typeString)),
      m_version(std::move(version))
{
}

VTPlugIn::~VTPlugIn() = default;

// Path, identifier and version stay empty. With a principal the status is StatusLoaded from the
// start, so load() answers true without looking for a bundle.
VTPlugIn::VTPlugIn(VTPlugInInterface *loadedPrincipal)
    : m_type(TypeTheme), m_status(loadedPrincipal ? StatusLoaded : StatusNotLoaded), m_principal(loadedPrincipal)
{
}

// Each call makes a new record, so an icon kept by one is not shared with the next. The record
// does not own the principal and leaves it alone when it goes.
std::shared_ptr<VTPlugIn> VTPlugIn::themeOf(const VTDocumentData &documentData)
{
    VTPlugInInterface *principal = documentData.themeCatalog().themeWithIdentifier(documentData.themeId());
    return principal ? std::make_shared<VTPlugIn>(principal) : nullptr;
}

bool VTPlugIn::isNewerThan(const VTPlugIn &other) const
{
    if (const int order = compareVersions(m_version, other.m_version); order != 0)
        return order > 0;
    const QDateTime mine = modificationDate(m_path);
    const QDateTime theirs = modificationDate(other.m_path);
    if (!mine.isValid() || !theirs.isValid())
        return false;
    // At equal versions and times both records call themselves newer than the other, so this is no
    // strict order to sort by. In the manager's merge it means that a tie goes to the candidate,
    // which comes from the path listed earlier.
    return mine >= theirs;
}

bool VTPlugIn::load()
{
    // A failure is final as well: any status but StatusNotLoaded ends the call here, so a broken
    // bundle is not tried again.
    if (m_status != StatusNotLoaded)
        return m_status == StatusLoaded;

    // Each step relies on the one before, and the first that fails sets the status. The class name
    // and factory are checked before the object is requested, which keeps a bundle that lacks them
    // apart from one whose factory made nothing.
    const std::shared_ptr<VTBundle> bundle = VTBundle::bundleWithPath(m_path);
    if (!bundle) {
        m_status = StatusNoBundle;
    } else if (!bundle->load()) {
        m_status = StatusCodeNotLoaded;
    } else if (bundle->principalClassName().isEmpty()
               || !QLibrary::resolve(bundle->executablePath(), VT_PRINCIPAL_FACTORY_SYMBOL)) {
        m_status = StatusNoPrincipalClass;
    } else if (QObject *instance = bundle->principalObject(); !instance) {
        m_status = StatusPrincipalNotCreated;
    } else if (!validPrincipalInstance(instance)) {
        // The object stays with its bundle, but nothing here ever asks it anything.
        m_status = StatusInvalidPrincipal;
    } else {
        // Cannot be null here, as validPrincipalInstance has just made the same cast.
        m_principal = qobject_cast<VTPlugInInterface *>(instance);
        m_status = StatusLoaded;
    }
    return m_status == StatusLoaded;
}

bool VTPlugIn::validPrincipalInstance(QObject *instance)
{
    // Implementing the interface is what answers the four operations a principal must have.
    return qobject_cast<VTPlugInInterface *>(instance) != nullptr;
}

QString VTPlugIn::description() const
{
    return QStringLiteral("path: %1, id: %2, type: %3, version: %4")
        .arg(m_path, m_identifier, typeStringFromType(m_type), m_version);
}

QString VTPlugIn::name() const
{
    return m_principal ? m_principal->plugInName() : QString("");
}

QString VTPlugIn::shortDescription() const
{
    return m_principal ? m_principal->plugInDescription() : QString("");
}

QImage VTPlugIn::icon()
{
    if (!m_principal)
        return QImage();
    // The optional tells "not asked yet" from "asked and got a null image", so a principal without
    // an icon is asked only once.
    if (!m_icon)
        m_icon = m_principal->plugInIcon();
    return *m_icon;
}

qint64 VTPlugIn::priority() const
{
    return m_principal ? m_principal->priority() : -1;
}

bool VTPlugIn::requiresThumbnails() const
{
    return m_principal && m_principal->requiresThumbnails();
}

bool VTPlugIn::requiresImages() const
{
    return m_principal && m_principal->requiresImages();
}

QSizeF VTPlugIn::imageSize() const
{
    return m_principal ? m_principal->imageSize() : QSizeF(0, 0);
}

bool VTPlugIn::padImages() const
{
    return m_principal && m_principal->padImages();
}

bool VTPlugIn::userSpecifiesImageSize() const
{
    return m_principal && m_principal->userSpecifiesImageSize();
}

bool VTPlugIn::userSpecifiesThumbnailSize() const
{
    return m_principal && m_principal->userSpecifiesThumbnailSize();
}

bool VTPlugIn::supportsHyperlinks() const
{
    return m_principal && m_principal->supportsHyperlinks();
}

std::shared_ptr<VTPlugInDocument> VTPlugIn::createPlugInDocument() const
{
    return m_principal ? m_principal->createPlugInDocument() : nullptr;
}

QSizeF VTPlugIn::thumbnailSize() const
{
    // requiresThumbnails() is true only with a principal, so the pointer needs no check of its own
    // here or in the getters below.
    return requiresThumbnails() ? m_principal->thumbnailSize() : QSizeF(0, 0);
}

QSizeF VTPlugIn::thumbnailDisplaySize() const
{
    return requiresThumbnails() ? m_principal->thumbnailDisplaySize() : QSizeF(0, 0);
}

bool VTPlugIn::thumbnailExportSizeDiffers() const
{
    return requiresThumbnails() && m_principal->thumbnailExportSizeDiffers();
}

QSizeF VTPlugIn::minimumThumbnailExportSize() const
{
    // Passes through both conditions in turn: the size must differ, which itself demands that
    // thumbnails are required.
    return thumbnailExportSizeDiffers() ? m_principal->minimumThumbnailExportSize() : QSizeF(0, 0);
}

QImage VTPlugIn::defaultPlugInIcon()
{
    // A static local is initialised once even when threads arrive together, and the copies handed
    // out share its pixels.
    static const QImage icon = VTBundle::mainBundle()->imageForResource(QStringLiteral("default-plugin-icon"));
    return icon;
}
