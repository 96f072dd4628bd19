#pragma once

#include <QString>
#include <QUrl>

class QObject;
class QWebEngineProfile;
class VTPreviewSchemeHandler;

// The URL scheme the live preview is served from. A document's page lives at
// vistrel-preview://<document id>/index.html, so the relative resource URLs the theme writes
// into it come back to our scheme handler. Each load of the page is served under a folder of its
// own number, vistrel-preview://<document id>/<load>/index.html, and so is every resource its
// relative names reach: a page built anew never shows what its predecessor loaded (an image of
// the same name rendered before the gallery changed).
namespace VTPreviewScheme {

QByteArray name();

// Registers the scheme with the web engine. Must run before the QApplication is created (the
// engine reads the registered schemes once, when it starts); later calls do nothing.
void registerScheme();

QUrl pageURL(const QString &documentId);
// The page of one load: /<load>/index.html.
QUrl pageURL(const QString &documentId, quint64 load);
// The path of a preview URL without its load's folder, fully decoded: "/3/index.html" ->
// "/index.html".
QString pathInPage(const QUrl &url);
// The load a preview URL belongs to; 0 for none.
quint64 loadOfURL(const QUrl &url);
// The document a preview URL belongs to: its host.
QString documentIdFromURL(const QUrl &url);

// A private profile for preview pages: nothing cached (every image is rendered afresh), nothing
// persisted, and the handler installed for the scheme. The handler must outlive the profile.
QWebEngineProfile *createProfile(VTPreviewSchemeHandler *handler, QObject *parent);

} // namespace VTPreviewScheme
