#pragma once

// What the grid view's tests share: a delegate of plain square cells, the folder screenshots go
// to, and a grid of items whose image files lie in a temporary folder.

#include "browser/ItemViewDocumentDouble.h"
#include "browser/VTGridView.h"
#include "browser/VTGridViewDelegate.h"
#include "browser/VTGridViewItem.h"
#include "browser/VTGridViewLayoutItem.h"
#include "browser/VTItemViewContents.h"
#include "model/VTImageInfoKeys.h"
#include "model/VTSecurityBookmark.h"
#include "themehost/export/VTImageInformation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Plain cells (100 points unless set) with the thumbnail grid's spacing; an item is its cell.
class CellDelegate : public VTGridViewDelegate
{
public:
    qint64 cellSize = 100;

    VTGridViewLayout layoutForGridView(VTGridView *gridView, qint64 cellCount) override
    {
        return VTGridViewLayout(cellSize, 10, 15, 50, 32, qint64(gridView->superSize().width()), 0, cellCount);
    }
    QRectF selectionRectForItem(VTGridViewLayoutItem *item) override { return item->externalLayoutRect(); }
    void drawEmptyGridView(VTGridView *, QPainter &painter, const QRectF &dirty) override
    {
        painter.fillRect(dirty, QColor(240, 240, 240));
    }
    void drawItem(VTGridViewLayoutItem *item, QPainter &painter, bool selected, QSizeF size) override
    {
        const QRectF picture(QPointF(0, 0), size);
        if (selected)
            painter.fillRect(picture.adjusted(-3, -3, 3, 3), QColor(30, 110, 200));
        painter.fillRect(picture.adjusted(6, 6, -6, -6),
                         item->gridViewItem()->fileStatus() == VTImageFileStatusMissing ? QColor(190, 190, 190)
                                                                                        : QColor(120, 160, 90));
    }
};

inline QString widgetChecksPath(const QString &name)
{
    QDir dir(QStringLiteral(VISTREL_TEST_BINARY_DIR "/../widget-checks"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

// Files in a temporary folder: small PNG images, text files and subfolders.
class FileFolder
{
public:
    QUrl image(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        picture.save(path, "PNG");
        return QUrl::fromLocalFile(path);
    }
    QUrl text(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a picture\n");
        return QUrl::fromLocalFile(path);
    }
    QUrl folder(const QString &name)
    {
        QDir(m_dir.path()).mkpath(name);
        return QUrl::fromLocalFile(m_dir.filePath(name));
    }
    // Every file under the folder with its size, to show that nothing was moved or deleted.
    QStringList listing() const
    {
        QStringList entries;
        const QString root = m_dir.path();
        std::function<void(const QString &)> walk = [&](const QString &path) {
            for (const QFileInfo &info : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                                 QDir::Name)) {
                entries.append(info.absoluteFilePath().mid(root.size()) + QLatin1Char(' ')
                               + QString::number(info.isDir() ? -1 : info.size()));
                if (info.isDir())
                    walk(info.absoluteFilePath());
            }
        };
        walk(root);
        return entries;
    }

private:
    QTemporaryDir m_dir;
};

// A grid whose item drags are recorded instead of run: what they would show and offer, and what
// they carry. `duringDrag` runs while the drag would be under way (a drop can be sent then).
class DragRecordingGrid : public VTGridView
{
public:
    using VTGridView::VTGridView;

    struct StartedDrag {
        QPixmap pixmap;
        QPoint hotSpot;
        Qt::DropActions offered;
        std::shared_ptr<QMimeData> data;
        bool inDrag = false;
        qsizetype storeSize = 0;
    };
    QList<StartedDrag> drags;
    std::function<void(QDrag *)> duringDrag;

protected:
    Qt::DropAction execItemDrag(QDrag *drag, Qt::DropActions offered) override
    {
        auto copy = std::make_shared<QMimeData>();
        for (const QString &format : drag->mimeData()->formats())
            copy->setData(format, drag->mimeData()->data(format));
        drags.append({drag->pixmap(), drag->hotSpot(), offered, copy, inDrag(), draggedItemsTempStore().size()});
        if (duringDrag)
            duringDrag(drag);
        drag->deleteLater();
        return Qt::CopyAction;
    }
};

// An item's property list as the application's document writes it: its file (when found), texts
// and both framings, the geometry as archives.
inline QVariantMap applicationPropertyList(VTGridViewItem *item)
{
    if (!item)
        return {};
    QVariantMap properties;
    if (const QUrl url = item->imageURL(); !url.isEmpty())
        properties.insert(VTImageInfoURLKey, url);
    properties.insert(VTImageInfoTitleKey, item->title());
    properties.insert(VTImageInfoDescriptionKey, item->itemDescription());
    properties.insert(VTImageInfoLinkURLKey, item->linkURL());
    properties.insert(VTImageInfoThumbScaleKey, item->thumbZoom());
    properties.insert(VTImageInfoThumbOffsetKey, item->thumbOffset());
    properties.insert(VTImageInfoThumbRotationKey, item->thumbRotation());
    properties.insert(VTImageInfoThumbCropKey, item->thumbCrop());
    properties.insert(VTImageInfoLargeScaleKey, item->largeZoom());
    properties.insert(VTImageInfoLargeOffsetKey, item->largeOffset());
    properties.insert(VTImageInfoLargeRotationKey, item->largeRotation());
    properties.insert(VTImageInfoLargeCropKey, item->largeCrop());
    return VTImageInformation::propertyListFromProperties(properties);
}

// A document's grid in a 600 x 500 scroll area whose items are image files (a0.png, a1.png, ...);
// its document double answers property lists as the application does.
class GridOfFiles
{
public:
    explicit GridOfFiles(FileFolder &files, qsizetype count, const QString &prefix = QStringLiteral("a"))
    {
        VTFileReferences references;
        for (qsizetype i = 0; i < count; ++i)
            references.append(VTSecurityBookmark::withSecurityURL(files.image(prefix + QString::number(i) + ".png")));
        contents.insertItems(references, 0, false);
        document.propertyListProvider = [this](qsizetype index) {
            return applicationPropertyList(contents.itemAtIndex(index));
        };
        document.propertyListReader = [](const QVariantMap &list) {
            return VTImageInformation::propertiesFromPropertyList(list);
        };
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid = new DragRecordingGrid(&contents);
        grid->setDelegate(&delegate);
        grid->setDocument(&document);
        document.contents = &contents;
        contents.setScrollRequest([this](qsizetype index) { grid->scrollToItem(index); });
        area.setWidget(grid);
        area.resize(600, 500);
    }
    bool show()
    {
        area.show();
        const bool exposed = QTest::qWaitForWindowExposed(&area);
        QApplication::processEvents();
        return exposed;
    }
    QPoint centreOf(qsizetype index) const
    {
        return grid->layoutItems().at(index)->externalLayoutRect().center().toPoint();
    }
    // The items' file names in order ("a3" for a3.png; "-" for an item without a file).
    QStringList names()
    {
        QStringList list;
        for (VTGridViewItem *item : contents.contentItems()) {
            const QString path = item->bookmark() ? item->bookmark()->cachedURL().toLocalFile() : QString();
            list.append(path.isEmpty() ? QStringLiteral("-") : QFileInfo(path).completeBaseName());
        }
        return list;
    }
    QList<qsizetype> selection() const
    {
        QList<qsizetype> sorted = contents.selectedContentItems();
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    VTItemViewContents contents;
    CellDelegate delegate;
    ItemViewDocumentDouble document;
    QScrollArea area;
    DragRecordingGrid *grid = nullptr;
};
