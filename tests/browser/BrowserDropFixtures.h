#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Files to drop on the browser views: small photos, an empty folder and a text file in a folder
// of their own, and the drag data a file manager offers for them.
class DropFolder
{
public:
    DropFolder() { QDir(m_dir.path()).mkpath(QStringLiteral("empty")); }

    QString path() const { return m_dir.path(); }
    QUrl photo(const QString &name, QColor colour = QColor(200, 120, 40))
    {
        const QString file = m_dir.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        image.save(file, "JPEG");
        return QUrl::fromLocalFile(file);
    }
    QUrl emptyFolder() const { return QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("empty"))); }
    QUrl textFile(const QString &name = QStringLiteral("notes.txt"))
    {
        const QString file = m_dir.filePath(name);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("not a picture\n");
        return QUrl::fromLocalFile(file);
    }

    static std::unique_ptr<QMimeData> drag(const QList<QUrl> &urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

private:
    QTemporaryDir m_dir;
};
