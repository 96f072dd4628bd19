#pragma once

#include <QString>
#include <QStringList>

// Uniform type identifiers ("public.jpeg") for the file types the gallery deals with, mapped to
// MIME types and file name extensions in one table, with the conformance between them
// ("public.jpeg" conforms to "public.image", which conforms to "public.data").
namespace VTTypeIdentifiers {

// The identifier of the file at `path` (by its content and name); empty when the file is not
// there, is no plain file or folder (a named pipe, a device, a socket), or its type is not one the
// table knows. Never waits on a pipe.
QString typeOfFile(const QString &path);

QString typeForMimeType(const QString &mimeType);
QString typeForFilenameExtension(const QString &extension);
QString mimeTypeForType(const QString &type);

// True when `type` is `otherType` or descends from it.
bool typeConformsToType(const QString &type, const QString &otherType);

// The concrete image types of the table whose MIME type Qt's image reader can read, in table order.
QStringList readableImageTypes();

} // namespace VTTypeIdentifiers
