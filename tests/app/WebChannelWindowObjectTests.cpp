// Theme script objects on the preview page: defined before the page's scripts run, although the
// web channel connects only later.

#include "app/window/VTPreviewEnvironment.h"
#include "app/window/VTWebChannelWindowObject.h"
#include "support/TestSupport.h"

#include <QWebEnginePage>

#include <atomic>

#include <gtest/gtest.h>

namespace {

class ScriptProbe : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void record(const QString &value) { values.append(value); }
    QStringList values;
};

// One page's objects: the probe under the name the page scripts call.
void publishForNextPage(VTWebChannelWindowObject &windowObject, ScriptProbe &probe)
{
    windowObject.beginPage();
    windowObject.setValue(&probe, QStringLiteral("probe"));
    windowObject.endPage();
}

TEST(WebChannelWindowObject, CallsMadeWhileThePageLoadsArriveInOrderOnceTheChannelIsReady)
{
    QWebEnginePage page(VTPreviewEnvironment::shared().profile());
    VTWebChannelWindowObject windowObject(&page);
    ScriptProbe probe;
    publishForNextPage(windowObject, probe);
    EXPECT_EQ(windowObject.names(), QStringList{"probe"});

    // The page calls at once, while it is parsed: long before the channel is connected.
    page.setHtml(QStringLiteral("<html><body><script>probe.record('first'); probe.record('second');"
                                "setTimeout(function(){ probe.record('later'); }, 200);</script></body></html>"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return probe.values.size() == 3; }, 20000)) << probe.values.join(',').toStdString();
    EXPECT_EQ(probe.values, (QStringList{"first", "second", "later"}));

    // A new page without objects defines nothing.
    windowObject.beginPage();
    windowObject.endPage();
    EXPECT_TRUE(windowObject.names().isEmpty());
}

// The web channel warns about every object registered after a page connected to it; the random
// input campaign failed on that warning when a theme rebuilt its page. Each page gets a channel of
// its own, so the next page's objects arrive without a word, and reach the new page.
std::atomic<int> channelWarnings{0};
void countChannelWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QStringLiteral("Registered new object after initialization")))
        ++channelWarnings;
}

TEST(WebChannelWindowObject, ANewPagesObjectsAreRegisteredWithoutWarningAndReachTheNewPage)
{
    QWebEnginePage page(VTPreviewEnvironment::shared().profile());
    VTWebChannelWindowObject windowObject(&page);
    ScriptProbe first;
    publishForNextPage(windowObject, first);
    page.setHtml(QStringLiteral("<html><body><script>probe.record('one');</script></body></html>"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return first.values.size() == 1; }, 20000));

    channelWarnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countChannelWarnings);
    ScriptProbe second;
    publishForNextPage(windowObject, second);
    qInstallMessageHandler(previous);
    EXPECT_EQ(channelWarnings, 0);

    page.setHtml(QStringLiteral("<html><body><script>probe.record('two');</script></body></html>"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return second.values.size() == 1; }, 20000));
    EXPECT_EQ(second.values, QStringList{"two"});
    EXPECT_EQ(first.values, QStringList{"one"});
}

// A theme's object can go while its page is still loading (the theme changed meanwhile). The page
// connecting afterwards must get the objects still there, not the one gone.
TEST(WebChannelWindowObject, AnObjectGoneBeforeThePageConnectsIsNotPublishedToIt)
{
    QWebEnginePage page(VTPreviewEnvironment::shared().profile());
    VTWebChannelWindowObject windowObject(&page);
    ScriptProbe kept;
    auto *gone = new ScriptProbe;
    windowObject.beginPage();
    windowObject.setValue(gone, QStringLiteral("gone"));
    windowObject.setValue(&kept, QStringLiteral("probe"));
    windowObject.endPage();
    delete gone;

    page.setHtml(QStringLiteral("<html><body><script>probe.record('arrived');</script></body></html>"));
    ASSERT_TRUE(VTTest::waitUntil([&] { return kept.values.size() == 1; }, 20000));
    EXPECT_EQ(kept.values, QStringList{"arrived"});
}

} // namespace

#include "WebChannelWindowObjectTests.moc"
