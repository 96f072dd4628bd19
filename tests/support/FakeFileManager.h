#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace VTTest {

// The desktop's file manager as its D-Bus interface offers it, reduced to what the application
// calls. A test registers it on a private bus as org.freedesktop.FileManager1.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;   // one entry per ShowItems call
    QList<QStringList> folders; // one entry per ShowFolders call

public slots:
    void ShowItems(const QStringList &uris, const QString & /*startupId*/) { shown.append(uris); }
    void ShowFolders(const QStringList &uris, const QString & /*startupId*/) { folders.append(uris); }
};

// Catches what would be opened with the desktop's default handler for file URLs, for one scope.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace VTTest
