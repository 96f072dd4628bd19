// Theme script objects on the preview page: defined before the page's scripts run, although the
// web channel connects only later.

#include "app/window/VTPreviewEnvironment.h"
#include "app/window/VTWebChannelWindowObject.h"
#include "support/TestSupport.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

namespace {

class ScriptProbe : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void record(const QString &value) { values.append(value); }
    QStringList values;
};

TEST(WebChannelWindowObject, CallsMadeWhileThePageLoadsArriveInOrderOnceTheChannelIsReady)
{
    QWebEnginePage page(VTPreviewEnvironment::shared().profile());
    VTWebChannelWindowObject windowObject(&page);
    ScriptProbe probe;
    windowObject.beginPage();
    windowObject.setValue(&probe, QStringLiteral("probe"));
    windowObject.endPage();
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

} // namespace

#include "WebChannelWindowObjectTests.moc"
