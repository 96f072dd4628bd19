#include "model/VTItemImageLink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSize>

namespace {

// An image that stores titles trimmed, and measures its size itself.
class LinkImage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QSize size READ size NOTIFY sizeChanged)
public:
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        ++titleSets;
        if (title.trimmed() != m_title) {
            m_title = title.trimmed();
            emit titleChanged();
        }
    }
    QSize size() const { return m_size; }
    void measure(QSize size)
    {
        m_size = size;
        emit sizeChanged();
    }
    int titleSets = 0;
signals:
    void titleChanged();
    void sizeChanged();

private:
    QString m_title;
    QSize m_size;
};

// A plain item: it hears of nothing but its signals.
class LinkItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QSize size READ size WRITE setSize NOTIFY sizeChanged)
public:
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        ++titleSets;
        if (title != m_title) {
            m_title = title;
            emit titleChanged();
        }
    }
    QSize size() const { return m_size; }
    void setSize(QSize size)
    {
        if (size != m_size) {
            m_size = size;
            emit sizeChanged();
        }
    }
    int titleSets = 0;
signals:
    void titleChanged();
    void sizeChanged();

private:
    QString m_title;
    QSize m_size;
};

const QList<VTItemImageLink::Key> &keys()
{
    static const QList<VTItemImageLink::Key> linkKeys{{"title", "title", true}, {"size", "size", false}};
    return linkKeys;
}

} // namespace

TEST(ItemImageLink, ChangesCrossOnceAndComeBackOnlyWhenStoredOtherwise)
{
    LinkImage image;
    image.setTitle("Dunes");
    image.measure(QSize(40, 30));
    LinkItem item;
    VTItemImageLink::link(&item, &image, keys());
    EXPECT_EQ(item.title(), "Dunes"); // the item takes the image's values
    EXPECT_EQ(item.size(), QSize(40, 30));

    image.titleSets = item.titleSets = 0;
    item.setTitle("Sea");
    EXPECT_EQ(image.title(), "Sea");
    EXPECT_EQ(image.titleSets, 1);
    EXPECT_EQ(item.titleSets, 1); // no echo

    item.setTitle(" Sky "); // the image keeps "Sky": the item hears that once
    EXPECT_EQ(image.title(), "Sky");
    EXPECT_EQ(item.title(), "Sky");
    EXPECT_EQ(image.titleSets, 2);

    item.setSize(QSize(1, 1)); // one way: the image's size is its own
    EXPECT_EQ(image.size(), QSize(40, 30));
    image.measure(QSize(80, 60));
    EXPECT_EQ(item.size(), QSize(80, 60));

    VTItemImageLink::unlink(&item);
    EXPECT_EQ(VTItemImageLink::find(&item), nullptr);
    item.setTitle("Alone");
    EXPECT_EQ(image.title(), "Sky");
}

TEST(ItemImageLink, EndsWithTheImage)
{
    LinkItem item;
    {
        LinkImage image;
        VTItemImageLink::link(&item, &image, keys());
        ASSERT_NE(VTItemImageLink::find(&item), nullptr);
    }
    item.setTitle("After"); // reaches nothing, and nothing breaks
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VTItemImageLink::find(&item), nullptr);
}

#include "ItemImageLinkTests.moc"
