#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

// A URL kept as a string relative to a base URL. The string is what a document stores, so that
// the reference still works after the document's folder moved; the base says what it is
// relative to now.
struct VTRelativeURL
{
    QString relativeString; // percent-escaped path, as stored
    QUrl baseURL;           // a folder URL (ends with "/")

    bool isEmpty() const { return relativeString.isEmpty(); }

    // The stored string resolved against the base. Stored strings are read leniently: they may
    // come from older documents or another platform, so "#", "?", spaces and stray "%" are all
    // taken as part of the file name, never as a fragment, a query or a broken escape.
    QUrl absoluteURL() const;

    bool operator==(const VTRelativeURL &other) const = default;
};
Q_DECLARE_METATYPE(VTRelativeURL)
