#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// An item that tells its link of its own changes by a call rather than through a connection per
// key: `signalIndex` is the method index of the change's notify signal.
class VTLinkableItem
{
public:
    using ChangeHandler = std::function<void(int signalIndex)>;
    virtual ~VTLinkableItem() = default;
    virtual void setLinkChangeHandler(ChangeHandler handler) = 0;
};

// The same for an image, which any number of links may follow: each registers its handler
// under itself. Linking a gallery of thousands then makes no connection per key and image.
class VTLinkableImage
{
public:
    virtual ~VTLinkableImage() = default;
    virtual void addLinkChangeHandler(const QObject *link, VTLinkableItem::ChangeHandler handler) = 0;
    virtual void removeLinkChangeHandler(const QObject *link) = 0;
};

// Keeps one view item in step with its image on a list of keys. Linking gives the item the
// image's values; afterwards a change on either side reaches the other once and never comes back
// to the side it started from, unless that side stored something else than it was given (a
// rotation of -90 kept as 270 goes back once). One-way keys go from the image to the item only.
//
// One object per item, with one connection per key and side, instead of one binding object per
// key: a gallery of thousands of images is shown without a binding graph of its own size.
class VTItemImageLink : public QObject
{
    Q_OBJECT

public:
    struct Key {
        const char *itemKey;
        const char *imageKey;
        bool twoWay;
    };

    // Links `item` to `image`, replacing a link the item had; the link belongs to the item and
    // ends with either object. Keys either side lacks are left out with a warning.
    static VTItemImageLink *link(QObject *item, QObject *image, const QList<Key> &keys);
    static void unlink(QObject *item);
    static VTItemImageLink *find(const QObject *item);

    ~VTItemImageLink() override;

private slots:
    void itemChanged();
    void imageChanged();

private:
    struct Table;
    VTItemImageLink(QObject *item, QObject *image, const Table *table);
    static const Table *tableFor(const QMetaObject *item, const QMetaObject *image, const QList<Key> &keys);
    void copy(int key, bool toImage);
    void itemSignalled(int signalIndex);
    void imageSignalled(int signalIndex);
    void releaseItem();

    QObject *m_item;
    VTLinkableItem *m_linkable = nullptr;
    VTLinkableImage *m_linkableImage = nullptr;
    QPointer<QObject> m_image;
    const Table *m_table;
    int m_writingKey = -1;
    bool m_writingToImage = false;
};
