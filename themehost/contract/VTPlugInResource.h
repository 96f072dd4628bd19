#pragma once

#include <QString>
#include <QtPlugin>

// A file a theme hands to the export: it writes itself into a folder of the exported gallery.
// Themes create the host's two kinds (VTPlugInCreatedResource for bytes they made,
// VTPlugInCopiedResource for files of their bundle) and return them; only the export writes
// them, on its own thread.
//
// The written name is the resource's name with every underscore removed and, unless the resource
// is shared between galleries, the gallery's prefix in front, so that several galleries exported
// into one site keep their own files apart.
class VTPlugInResource
{
public:
    virtual ~VTPlugInResource() = default;

    // False when the file could not be written (an existing file of that name included); the
    // export then fails.
    virtual bool writeResourceInDirectory(const QString &directory, const QString &nonSharedResourcePrefix) const = 0;

    virtual bool isSharedResource() const = 0;
    virtual void setIsSharedResource(bool isSharedResource) = 0;

    // The file name a resource called `name` is written under.
    static QString writtenFileName(const QString &name, bool isSharedResource, const QString &nonSharedResourcePrefix);
};

#define VTPlugInResource_iid "app.vistrel.VTPlugInResource/1"
Q_DECLARE_INTERFACE(VTPlugInResource, VTPlugInResource_iid)
