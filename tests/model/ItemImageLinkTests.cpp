/*
 * Checks the link that keeps an item's properties in step with an image's. Linking first copies
 * the image's values to the item; after that titles cross both ways, while sizes go from image to
 * item. Every typed test runs against an image heard through its signals and one that calls
 * registered handlers, and both must behave alike. The link has to end cleanly on unlink, with the
 * item or with the image. The Q_OBJECT classes live in this source file, so its moc output is
 * included at the end.
 */
#include "model/VTItemImageLink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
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
        // Counts calls, not changes, so an echo that brings the same title back is still seen.
        ++titleSets;
        if (title.trimmed() != m_title) {
            m_title = title.trimmed();
            announce(&LinkImage::titleChanged);
        }
    }
    QSize size() const { return m_size; }
    void measure(QSize size)
    {
        // Announces even when the size is unchanged, unlike setTitle.
        m_size = size;
        announce(&LinkImage::sizeChanged);
    }
    int titleSets = 0;
signals:
    void titleChanged();
    void sizeChanged();

protected:
    // Both setters announce through this one hook, so a subclass can add its own way of telling
    // links without repeating them.
    virtual void announce(void (LinkImage::*changed)()) { emit(this->*changed)(); }

private:
    QString m_title;
    QSize m_size;
};

// An image that calls its links instead of being connected to, as the gallery's images do.
class AnnouncingLinkImage : public LinkImage, public VTLinkableImage
{
public:
    void addLinkChangeHandler(const QObject *link, VTLinkableItem::ChangeHandler handler) override
    {
        handlers.append({link, std::move(handler)});
    }
    void removeLinkChangeHandler(const QObject *link) override
    {
        // The link pointer is the key: every handler registered under it goes, and an unknown link
        // changes nothing.
        handlers.removeIf([link](const auto &entry) { return entry.first == link; });
    }
    QList<std::pair<const QObject *, VTLinkableItem::ChangeHandler>> handlers;

protected:
    void announce(void (LinkImage::*changed)()) override
    {
        // Signals go out first, then each handler gets the method index of the same signal, which
        // tells it which property changed.
        LinkImage::announce(changed);
        for (const auto &entry : std::as_const(handlers))
            entry.second(QMetaMethod::fromSignal(changed).methodIndex());
    }
};

// Overloads let the typed tests ask either kind of image; this one keeps no handlers, so nothing
// can be left over.
std::size_t handlerCount(const LinkImage &) { return 0; }
std::size_t handlerCount(const AnnouncingLinkImage &image) { return std::size_t(image.handlers.size()); }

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
        // Staying silent on an equal title keeps a value that comes back from starting another
        // round.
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

// The flag says whether the item may write back: true for the title, false for the size.
const QList<VTItemImageLink::Key> &keys()
{
    static const QList<VTItemImageLink::Key> linkKeys{{"title", "title", true}, {"size", "size", false}};
    return linkKeys;
}

template <typename Image>
class ItemImageLink : public testing::Test
{
};
using ImageKinds = testing::Types<LinkImage, AnnouncingLinkImage>;
TYPED_TEST_SUITE(ItemImageLink, ImageKinds);

} // namespace

TYPED_TEST(ItemImageLink, ChangesCrossOnceAndComeBackOnlyWhenStoredOtherwise)
{
    TypeParam image;
    image.setTitle("Dunes");
    image.measure(QSize(40, 30));
    LinkItem item;
    VTItemImageLink::link(&item, &image, keys());
    EXPECT_EQ(item.title(), "Dunes"); // the item takes the image's values
    EXPECT_EQ(item.size(), QSize(40, 30));

    // Clears the calls made by the setup, so the counts below cover the edits alone.
    image.titleSets = item.titleSets = 0;
    item.setTitle("Sea");
    EXPECT_EQ(image.title(), "Sea");
    EXPECT_EQ(image.titleSets, 1);
    EXPECT_EQ(item.titleSets, 1); // no echo

    item.setTitle(" Sky "); // the image keeps "Sky": the item hears that once
    EXPECT_EQ(image.title(), "Sky");
    EXPECT_EQ(item.title(), "Sky");
    // One more call, for " Sky ". The corrected "Sky" that the item then receives is not sent to
    // the image again.
    EXPECT_EQ(image.titleSets, 2);

    item.setSize(QSize(1, 1)); // one way: the image's size is its own
    EXPECT_EQ(image.size(), QSize(40, 30));
    image.measure(QSize(80, 60));
    EXPECT_EQ(item.size(), QSize(80, 60));

    VTItemImageLink::unlink(&item);
    EXPECT_EQ(VTItemImageLink::find(&item), nullptr);
    EXPECT_EQ(handlerCount(image), 0u);
    item.setTitle("Alone");
    EXPECT_EQ(image.title(), "Sky");

    // A link that ends with its item leaves nothing behind in the image either.
    {
        LinkItem other;
        VTItemImageLink::link(&other, &image, keys());
    }
    EXPECT_EQ(handlerCount(image), 0u);
    // The item is destroyed by now, so this change must not reach for it.
    image.setTitle("Still");
}

TYPED_TEST(ItemImageLink, EndsWithTheImage)
{
    LinkItem item;
    {
        TypeParam image;
        VTItemImageLink::link(&item, &image, keys());
        ASSERT_NE(VTItemImageLink::find(&item), nullptr);
    }
    item.setTitle("After"); // reaches nothing, and nothing breaks
    // No event loop runs here, so pending deferred deletions are delivered by hand before the link
    // is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VTItemImageLink::find(&item), nullptr);
}

#include "ItemImageLinkTests.moc"
