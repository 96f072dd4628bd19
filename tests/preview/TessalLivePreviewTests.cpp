// The Tessal theme's preview page in a real browser engine: the page the theme writes, served by
// the preview scheme with real JPEG renders, edited live through the theme document.

#include "PreviewTestSupport.h"

#include "model/VTDocument.h"
#include "model/VTImageInfoKeys.h"
#include "platform/VTUndoManager.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTBridgeDocument.h"
#include "themehost/html/VTJavaScript.h"
#include "themehost/contract/VTPlugInDocument.h"
#include "themehost/preview/VTURLProtocol.h"
#include "themes/TessalTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <cstdlib>
#include <functional>

namespace {

// Holds a tag, an ampersand and both kinds of quote, so one title exercises escaping in element
// text, in attributes and in script strings.
const QString HostileTitle = QStringLiteral("<b>&\"'</b>");
// Descriptions reach themes with their line breaks already turned into "<br/>".
const QString TwoLineDescription = QStringLiteral("First line<br/>Second <i>line</i> & more");
// Names two things in the page: the markup element #vistid and, with "Tessal" appended, the script
// object window.vistidTessal that the tests call.
const QString GalleryId = QStringLiteral("vistid");
// The resources are registered with the handler under this id and the view is created with it, so
// both uses have to agree.
const QString DocumentId = QStringLiteral("tessal-doc");

// The gallery document as the theme sees it: its id, its live preview and its undo manager.
class LiveGalleryDocument : public VTDocument
{
public:
    // The base class keeps a pointer to a member. Members are constructed before this body runs,
    // so the undo manager already exists here.
    LiveGalleryDocument() { setUndoManager(&undo); }

    // Null before SetUp has made the view and again once TearDown starts.
    VTWebView *preview() const override { return view; }

    VTUndoManager undo;
    VTWebView *view = nullptr;
    // Thumbnails and large images are parallel lists: position i in both describes image i, and a
    // request picks the list by its type and the entry by its index.
    QVariantList thumbs;
    QVariantList images;
};

// Answers each preview request with the image's information dictionary, the way the document
// does, and tells the theme when a thumbnail has arrived.
class GalleryResources : public VTPreviewResourceProvider
{
public:
    explicit GalleryResources(LiveGalleryDocument &gallery) : m_gallery(gallery) {}

    // Both lists are read at the moment of the request, so a test that edits the gallery changes
    // the answers from then on without registering anything again.
    std::optional<QVariantMap> requestPropertiesForResource(const QString &resourceString) override
    {
        const VTResourceRequestInfo info = VTURLProtocol::requestInfoFromString(resourceString);
        const bool thumb = info.type == VTResourceRequestTypeThumb;
        // Counted before the range check, so a request for a thumbnail that does not exist counts
        // as well.
        if (thumb)
            ++thumbRequests;
        const QVariantList &list = thumb ? m_gallery.thumbs : m_gallery.images;
        // A page can ask for an image that has just been removed. After the gallery shrinks from
        // five to two, a request for index 4 ends here and does not read past the list.
        if (info.index < 0 || info.index >= list.size())
            return std::nullopt;
        const QVariantMap imageInfo = list.at(info.index).toMap();
        QVariantMap properties{{VTURLProtocol::ImageInfoProperty, imageInfo},
                               {VTURLProtocol::ScalingProperty, 0},
                               {VTURLProtocol::PadImageProperty, false}};
        // The minimum size is the image's own export size and the sizes are said not to differ, so
        // the thumbnail is wanted at exactly the size in its dictionary.
        if (thumb) {
            properties.insert(VTURLProtocol::ThumbnailExportSizeDiffersProperty, false);
            properties.insert(VTURLProtocol::MinimumThumbnailExportSizeProperty,
                              imageInfo.value(VTImageInfoExportSizeKey));
        }
        return properties;
    }

    // The properties are the ones returned for the request, so the theme gets back the same image
    // dictionary the render was made from. Large images are not reported.
    void resourceFinishedLoading(const QString &resourceString, const QVariantMap &properties) override
    {
        if (theme && VTURLProtocol::requestInfoFromString(resourceString).type == VTResourceRequestTypeThumb)
            theme->thumbResourceFinishedLoading(properties.value(VTURLProtocol::ImageInfoProperty).toMap());
    }

    // Not owned. Null until SetUp has wired everything and again from the start of TearDown, so a
    // resource that finishes outside that span notifies nobody.
    VTPlugInDocument *theme = nullptr;
    // Lets a test measure how many thumbnails a page asked for, which the page itself cannot tell.
    int thumbRequests = 0;

private:
    LiveGalleryDocument &m_gallery;
};

// The computed style property of the first element the selector names.
QString style(const char *selector, const char *property)
{
    // For ".tessal-grid" and "display" this gives
    // getComputedStyle(document.querySelector('.tessal-grid')).display. The selector is placed
    // between single quotes without escaping, so it must not contain any, and the property is
    // written in its script form, such as borderTopWidth.
    return QStringLiteral("getComputedStyle(document.querySelector('%1')).%2")
        .arg(QLatin1String(selector), QLatin1String(property));
}

// Small photos of distinct colours, written as JPEG files.
class PhotoFolder
{
public:
    // The file is written on first use and shared afterwards, so thumbnail and large image of one
    // index point to the same photo. The folder and its files go when this object does.
    QUrl photo(int index)
    {
        const QString path = m_dir.filePath(QStringLiteral("photo-%1.jpg").arg(index));
        if (!QFile::exists(path)) {
            // The size has to match the source size that imageInfo states for every photo.
            QImage image(160, 120, QImage::Format_RGB32);
            image.fill(colour(index));
            image.save(path, "JPEG");
        }
        return QUrl::fromLocalFile(path);
    }

    // Steps of 67 degrees keep neighbours far apart in hue: photos 0, 1 and 2 get 0, 67 and 134,
    // and photo 6 wraps to 42. The tests recognise a photo in a screenshot by this colour alone.
    static QColor colour(int index) { return QColor::fromHsv((index * 67) % 360, 160, 200); }

private:
    QTemporaryDir m_dir;
};

// Cell and export size are the same and both scales are 1, so an image is rendered at the size the
// page shows it.
QVariantMap imageInfo(PhotoFolder &photos, int index, const QString &title, const QString &description,
                      QSizeF exportSize)
{
    return {{VTImageInfoIndexKey, qint64(index)},
            {VTImageInfoURLKey, photos.photo(index)},
            {VTImageInfoSourceSizeKey, QSizeF(160, 120)},
            {VTImageInfoCellSizeKey, exportSize},
            {VTImageInfoExportSizeKey, exportSize},
            {VTImageInfoTitleKey, title},
            {VTImageInfoDescriptionKey, description},
            {VTImageInfoThumbScaleKey, 1.0},
            {VTImageInfoLargeScaleKey, 1.0},
            {VTImageInfoWillOutputDoubleSizeKey, false}};
}

// The titles of the gallery's images; thumbnails and large images share them.
void setGallery(LiveGalleryDocument &gallery, PhotoFolder &photos, const QStringList &titles)
{
    // Only the lists change here. The page learns of it through a load or through one of the
    // theme's image calls, which the test has to make afterwards.
    gallery.thumbs.clear();
    gallery.images.clear();
    for (int i = 0; i < titles.size(); ++i) {
        // The first image alone gets the description with a line break and markup. Photo 1 is
        // described as "Photo 1".
        const QString description = i == 0 ? TwoLineDescription : QStringLiteral("Photo %1").arg(i);
        // Both sizes have the 4:3 shape of the 160 by 120 photo, so the picture fills its cell and
        // its centre shows the plain colour.
        gallery.thumbs.append(imageInfo(photos, i, titles.at(i), description, QSizeF(120, 90)));
        gallery.images.append(imageInfo(photos, i, titles.at(i), description, QSizeF(480, 360)));
    }
}

// The real Tessal theme document on a live page, wired as the gallery document wires it.
class TessalLivePreview : public ::testing::Test
{
protected:
    // Builds from the inside out: theme, handler, profile, page, widget, view. Nothing is loaded
    // yet, so each test can fill the gallery first and then call loadPage.
    void SetUp() override
    {
        theme = TessalTest::newTessalDocument();
        ASSERT_TRUE(theme) << "the Tessal bundle did not load from " VISTREL_PLUGINS_DIR;

        handler.addDocument(DocumentId, &resources);
        profile.reset(VTPreviewScheme::createProfile(&handler, nullptr));
        page = std::make_unique<ConsoleRecordingPage>(profile.get());
        // A widget shows the page, so it lays out and paints at a known size.
        widget = std::make_unique<QWebEngineView>();
        // The page stays owned by its unique_ptr, which is why TearDown can destroy the widget
        // first and the page after it.
        widget->setPage(page.get());
        widget->resize(800, 600);
        widget->show();
        // This is the view the theme talks to. It drives the same page the widget displays, so
        // edits made through it show up in the widget's grabs.
        view = std::make_unique<VTWebEngineView>(page.get(), &handler, DocumentId);
        // The count goes up before the settings are applied, but a waiting test looks at it only
        // after this handler has returned, so by then the theme has sent them.
        QObject::connect(view.get(), &VTWebEngineView::loadFinished, [this](bool ok) {
            ++loadsFinished;
            // As the document does: every loaded page gets the settings applied again.
            if (ok)
                theme->previewLoadedAsVisible(true);
        });
        // A reload has no HTML of its own to go back to. It calls this function, and gets the
        // gallery and the settings as they are at that moment.
        view->setPageHTMLSource([this] { return pageHTML(); });

        gallery.view = view.get();
        gallery.setDocumentData(TessalTest::tessalGallery(theme, GalleryId));
        // Connected last, so thumbnail notices reach the theme only when its document and preview
        // are in place.
        resources.theme = theme.get();
    }

    // Console errors are read while the page still exists. The raw pointers are cleared before the
    // objects they name go away, then view and widget go before the page, and the page before its
    // profile. The wait at the end lets renders still running finish while the handler and the
    // gallery are alive.
    void TearDown() override
    {
        EXPECT_EQ(page->takeErrors(), "") << "console errors in the preview page";
        resources.theme = nullptr;
        gallery.view = nullptr;
        view.reset();
        widget.reset();
        page.reset();
        profile.reset();
        handler.waitForRenders();
    }

    // Written from the current lists on each call, so the first load and a later reload go through
    // the same path.
    QString pageHTML() { return theme->previewHTMLWithThumbnails(gallery.thumbs, gallery.images, true); }

    // True means that some load finished within 30 seconds, whatever its outcome. The tests go on
    // to poll for the page's script object, which shows that the page really came up.
    bool loadPage()
    {
        // The counter is compared with its value before the load, so a load that finished earlier
        // in the test does not end the wait.
        const int before = loadsFinished;
        view->loadHTML(pageHTML());
        return VTTest::waitUntil([&] { return loadsFinished > before; }, 30000);
    }

    QVariant evaluate(const QString &js)
    {
        // The callback may run after the wait has given up and this function has returned. It
        // holds its own share of the answer, so it then writes to memory that still exists. A
        // timeout yields an invalid QVariant.
        auto answer = std::make_shared<std::optional<QVariant>>();
        view->evaluateScript(js, [answer](const QVariant &value) { *answer = value; });
        VTTest::waitUntil([&] { return answer->has_value(); }, 10000);
        return answer->value_or(QVariant());
    }

    // The expression's value as a string once it equals `expected`, or its last value.
    QString poll(const QString &js, const QString &expected, int timeoutMs = 10000)
    {
        QString value;
        VTTest::waitUntil(
            [&] {
                // Wrapping in String() lets one comparison serve every type: true becomes "true",
                // 3 becomes "3" and a missing value becomes "undefined". The expression is pasted
                // between the parentheses, so it must be an expression and not a statement.
                value = evaluate(QStringLiteral("String(%1)").arg(js)).toString();
                return value == expected;
            },
            timeoutMs);
        return value;
    }

    // Expects the expression to reach `expected` (as a string) in time.
    bool expectPoll(const QString &js, const QString &expected, int timeoutMs = 10000)
    {
        // A mismatch is recorded without stopping the test. The returned bool lets a caller wrap
        // the call in ASSERT_TRUE where the rest makes no sense without the value.
        const QString value = poll(js, expected, timeoutMs);
        EXPECT_EQ(value.toStdString(), expected.toStdString()) << js.toStdString();
        return value == expected;
    }

    // The expression's value now, as a string.
    std::string now(const QString &js)
    {
        // Reads once and does not retry, so it belongs after a poll that has shown the change to
        // be complete.
        return evaluate(QStringLiteral("String(%1)").arg(js)).toString().toStdString();
    }

    // The script has to return JSON text, not an array. Anything that does not parse to an array,
    // including the empty text left by a timeout, comes back as an empty array.
    QJsonArray jsonArray(const QString &js)
    {
        return QJsonDocument::fromJson(evaluate(js).toString().toUtf8()).array();
    }

    // Waits until every image the selector names has arrived (or failed), a shown one waiting
    // for its source too; returns their states.
    QJsonArray imageStates(const QString &selector)
    {
        // An image that has no source yet counts as complete for the browser. One that is shown
        // but still carries data-vt-src is therefore reported as incomplete, while a hidden one
        // with that attribute is not waited for. An image without client rectangles is taken as
        // not shown.
        const QString js = QStringLiteral(
                               "JSON.stringify(Array.from(document.querySelectorAll(%1)).map(function (im) {"
                               " var shown = im.getClientRects().length > 0;"
                               " return {src: im.getAttribute('src'), width: im.naturalWidth, shown: shown,"
                               " complete: im.complete && !(shown && im.hasAttribute('data-vt-src'))}; }))")
                               .arg(VTJavaScript::stringLiteral(selector));
        // Holds the last reading, which is returned even if the wait times out. A selector that
        // matches nothing has no state to wait for, so it gives an empty array at once.
        QJsonArray states;
        VTTest::waitUntil(
            [&] {
                states = jsonArray(js);
                for (const QJsonValue &state : states)
                    if (!state.toObject().value("complete").toBool())
                        return false;
                return true;
            },
            20000);
        return states;
    }

    // Every image the selector names that is shown has arrived; one not shown (the gallery's
    // markup, a closed grid) need not be loaded at all.
    void expectAllLoaded(const QString &selector, qsizetype count)
    {
        // The count covers hidden images too, while the width is checked for shown ones only. A
        // failed image is complete but has a natural width of 0, which is how it is told from one
        // that has arrived.
        const QJsonArray states = imageStates(selector);
        EXPECT_EQ(states.size(), count) << selector.toStdString();
        for (const QJsonValue &state : states)
            if (state.toObject().value("shown").toBool())
                EXPECT_GT(state.toObject().value("width").toInt(), 0)
                    << selector.toStdString() << " " << state.toObject().value("src").toString().toStdString();
    }

    // Writes what the widget shows once a frame shows photo `index` at the centre of the element
    // `selector` names: grabbing returns the last frame painted, which may predate the change.
    void writeScreenshot(const QString &name, const QString &selector, int index)
    {
        // The coordinates are in the page's viewport. The page fills the widget, so they also
        // serve as positions in the grabbed picture.
        const QJsonArray centre = jsonArray(
            QStringLiteral("(function () { var r = document.querySelector(%1).getBoundingClientRect();"
                           " return JSON.stringify([Math.round(r.left + r.width / 2),"
                           " Math.round(r.top + r.height / 2)]); })()")
                .arg(VTJavaScript::stringLiteral(selector)));
        // A missing element makes the script fail and leaves the array empty, so this stops before
        // its entries are read.
        ASSERT_EQ(centre.size(), 2) << selector.toStdString();
        const QPoint point(centre.at(0).toInt(), centre.at(1).toInt());
        const QColor expected = PhotoFolder::colour(index);
        QImage shot;
        const bool painted = VTTest::waitUntil(
            [&] {
                // Grabbed again on each pass until the expected photo is visible. The last picture
                // is kept outside the lambda because it is the one saved below.
                shot = widget->grab().toImage();
                if (shot.isNull() || !shot.rect().contains(point))
                    return false;
                const QColor seen = shot.pixelColor(point);
                // JPEG compression and scaling shift colours a little, so each channel may be off
                // by up to 23. Photo 0 is roughly (200, 75, 75) and photo 1 roughly (185, 200,
                // 75). Their green values lie more than 100 apart, so the tolerance does not
                // confuse the two.
                return std::abs(seen.red() - expected.red()) < 24 && std::abs(seen.green() - expected.green()) < 24
                       && std::abs(seen.blue() - expected.blue()) < 24;
            },
            10000);
        // A miss is recorded but does not return, so the picture is still written and shows what
        // was on screen instead.
        EXPECT_TRUE(painted) << name.toStdString() << ": no frame showed photo " << index << " at "
                             << selector.toStdString();
        const QString folder = QStringLiteral(VISTREL_BUILD_DIR "/preview-checks");
        QDir().mkpath(folder);
        EXPECT_TRUE(shot.save(folder + u'/' + name));
    }

    PhotoFolder photos;
    LiveGalleryDocument gallery;
    // Takes a reference to the gallery, so the gallery has to be declared before it.
    GalleryResources resources{gallery};
    // Declared before profile, page and view, so it is destroyed after them even when they are
    // released by the destructor.
    VTPreviewSchemeHandler handler;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<ConsoleRecordingPage> page;
    std::unique_ptr<QWebEngineView> widget;
    std::unique_ptr<VTWebEngineView> view;
    std::shared_ptr<VTPlugInDocument> theme;
    int loadsFinished = 0;
};

TEST_F(TessalLivePreview, PageLoadsCleanlyWithEveryImageAndUserTextAsText)
{
    // Three kinds of title: one full of markup, a plain one and none at all.
    setGallery(gallery, photos, {HostileTitle, QStringLiteral("Second"), QString()});
    ASSERT_TRUE(loadPage());

    // Hides the fixture's gallery for the rest of the test. From here the name stands for the
    // script object "vistidTessal".
    const QString gallery = GalleryId + QStringLiteral("Tessal");
    // The object exists only once the theme's scripts have run, so this comes before anything that
    // calls it.
    expectPoll(QStringLiteral("typeof window.%1").arg(gallery), "object");
    expectPoll(QStringLiteral("window.%1.entries.length").arg(gallery), "3");

    // The initial thumbnail and the grid's thumbnails.
    expectAllLoaded(QStringLiteral("#__ts_thumb_image__"), 1);
    expectAllLoaded(QStringLiteral(".tessal-grid-thumb-image"), 3);
    // Each large image, shown in the lightbox one after the other: the frame stays hidden (but
    // for its loader) until the image has loaded and been sized, then shows.
    const QString frameVisibility = style(".tessal-image-frame", "visibility");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Opening the image and reading the frame happen in one script, which leaves the page no
        // chance to finish loading in between. A plain "hidden" therefore means that the image was
        // still on its way and the frame waited for it. An image that was already complete would
        // answer "complete" and fail.
        EXPECT_EQ(now(QStringLiteral("(function () { %1.show(%2);"
                                     " var im = document.querySelector('.tessal-image-frame img');"
                                     " return im.complete ? 'complete' : %3; })()")
                          .arg(gallery)
                          .arg(i)
                          .arg(frameVisibility)),
                  "hidden");
        // The source is checked along with the width, because the img element could still hold the
        // previous image, complete and with a width of its own.
        expectPoll(QStringLiteral("(function () { var im = document.querySelector('.tessal-image-frame img');"
                                      " return im.complete && im.naturalWidth > 0"
                                      " && im.getAttribute('src').indexOf('ts_oc_theme_image_%1') === 0; })()")
                       .arg(i),
                   "true");
        expectPoll(frameVisibility, "visible");
    }

    // User text arrives as text wherever the page shows it, and makes no elements.
    evaluate(QStringLiteral("%1.show(0)").arg(gallery));
    struct TextCase {
        const char *where;
        QString js;
        QString expected;
    };
    // Image 0 carries the hostile texts, and the first match of each selector belongs to it. In
    // the description textContent joins the two lines without a space, since a br adds no text,
    // and the separate count of br elements shows that the break is there. The last case expects
    // the empty third title to hide its band.
    const TextCase texts[] = {
        {"anchor title", "document.getElementById('ts_oc_theme_image_0').title", HostileTitle},
        {"grid header", "document.querySelector('.tessal-header-title').textContent", HostileTitle},
        {"grid thumbnail title", "document.querySelector('.tessal-thumb-title').textContent", HostileTitle},
        {"lightbox title", "document.querySelector('.tessal-caption-title').textContent", HostileTitle},
        {"lightbox description", "document.querySelector('.tessal-caption-text').textContent",
         "First lineSecond <i>line</i> & more"},
        {"description line breaks", "document.querySelectorAll('.tessal-caption-text br').length", "1"},
        {"elements made from user text", "document.querySelectorAll('b, i').length", "0"},
        {"title bands (the third image has no title)",
         "Array.from(document.querySelectorAll('.tessal-thumb-title')).map(function (t) {"
         " return getComputedStyle(t).display; }).join()",
         "block,block,none"},
    };
    // The lightbox is open and its texts are in place, so each value is read once.
    for (const TextCase &text : texts)
        EXPECT_EQ(now(text.js), text.expected.toStdString()) << text.where;

    // The lightbox would cover the initial thumbnail, so it is closed before the first picture.
    evaluate(QStringLiteral("%1.closeLightbox()").arg(gallery));
    writeScreenshot(QStringLiteral("tessal-preview.png"), QStringLiteral("#__ts_thumb_image__"), 0);
    evaluate(QStringLiteral("%1.open()").arg(gallery));
    // The last grid thumbnail is photo 2, so its colour is the one to wait for. The lightbox
    // picture below waits for photo 1 in the same way.
    writeScreenshot(QStringLiteral("tessal-preview-grid.png"), QStringLiteral(".tessal-grid-thumb:last-child img"), 2);
    evaluate(QStringLiteral("%1.show(1)").arg(gallery));
    writeScreenshot(QStringLiteral("tessal-preview-lightbox.png"), QStringLiteral(".tessal-image-frame img"), 1);

    EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join(u'\n').toStdString();
}

// Every thumbnail the engine is loading holds shared-memory descriptors of this process: a page
// that asked for all of a large gallery's thumbnails at once ran the process out of them.
TEST_F(TessalLivePreview, ALargeGalleryLoadsTheThumbnailsInSightOnly)
{
    // Large enough that loading everything is far from loading what is in sight: the limits below
    // are 150 and 300 requests.
    constexpr int Count = 600;
    QStringList titles;
    for (int i = 0; i < Count; ++i)
        titles << QStringLiteral("Photo %1").arg(i);
    // One photo file for all: only the requests are counted.
    gallery.thumbs.clear();
    gallery.images.clear();
    for (int i = 0; i < Count; ++i) {
        // Photo 0 is used for the file only. The next line puts the real index back, so each entry
        // still has an identity of its own.
        QVariantMap thumb = imageInfo(photos, 0, titles.at(i), QString(), QSizeF(120, 90));
        thumb.insert(VTImageInfoIndexKey, qint64(i));
        gallery.thumbs.append(thumb);
        // The list already holds its own copy of the thumbnail's dictionary, so changing the size
        // now affects only the large image.
        thumb.insert(VTImageInfoExportSizeKey, QSizeF(480, 360));
        gallery.images.append(thumb);
    }
    ASSERT_TRUE(loadPage());
    const QString tessal = GalleryId + QStringLiteral("Tessal");
    expectPoll(QStringLiteral("document.querySelectorAll('.tessal-grid-thumb').length"), QString::number(Count));
    expectAllLoaded(QStringLiteral("#__ts_thumb_image__"), 1);
    // That nothing is requested cannot be polled for. A fixed half second gives unwanted requests
    // the time to show up in the count.
    VTTest::waitUntil([] { return false; }, 500);
    // The grid is closed: none of its thumbnails is asked for.
    EXPECT_LE(resources.thumbRequests, 2);

    // Open, it asks for those in sight and a screen around them, not the whole gallery.
    evaluate(QStringLiteral("%1.open()").arg(tessal));
    const QString arrived = QStringLiteral("Array.from(document.querySelectorAll('.tessal-grid-thumb-image')).filter(function (im) {"
                          " return im.complete && im.naturalWidth > 0; }).length");
    // Waits for the first thumbnail, then half a second more for the others in sight, so that the
    // count read next is not that of a grid just starting to load.
    VTTest::waitUntil([&] { return now(arrived) != "0"; }, 10000);
    VTTest::waitUntil([] { return false; }, 500);
    const int inSight = std::stoi(now(arrived));
    EXPECT_GT(inSight, 0);
    // With 600 images this allows fewer than 150 requests, enough for the visible part and its
    // surroundings at this window size.
    EXPECT_LT(resources.thumbRequests, Count / 4);

    // Scrolled to its end, the last thumbnails come.
    evaluate(QStringLiteral("document.querySelector('.tessal-grid-thumb:last-child').scrollIntoView()"));
    // The last image loads only if scrolling sets off new requests.
    expectPoll(QStringLiteral("(function () { var im = document.querySelector('.tessal-grid-thumb:last-child img');"
                              " return im.complete && im.naturalWidth > 0; })()"),
               "true");
    // Fewer than 300 requests in total shows that the jump to the end skipped the thumbnails in
    // between.
    EXPECT_LT(resources.thumbRequests, Count / 2);
}

TEST_F(TessalLivePreview, SettingsChangesReachTheLivePage)
{
    setGallery(gallery, photos, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    ASSERT_TRUE(loadPage());
    // Stops the test here if the script object never appears, since every later step would
    // otherwise wait out its full timeout.
    ASSERT_TRUE(expectPoll(QStringLiteral("typeof window.%1Tessal").arg(GalleryId), "object"));
    // The lightbox shows an image, so its frame and caption have computed styles to check.
    evaluate(QStringLiteral("%1Tessal.show(0)").arg(GalleryId));

    // The expression and the value are strings because poll compares after converting in the page.
    struct SettingCase {
        const char *setting;
        QVariant value;
        QString js;
        QString expected;
    };
    // The order matters, because each setting stays in force for the cases after it. The opacity
    // of 0.5 is first seen over the theme's default grid colour and then again in the alpha of the
    // new colour, rgba(10, 20, 30, 0.5). Titles and the thumbnail stack are switched one way and
    // then back, so both directions are covered.
    const SettingCase cases[] = {
        {"thumbBorderSize", qint64(9), style(".tessal-grid-thumb", "paddingTop"), "9px"},
        {"thumbBorderColour", QColor(255, 0, 0), style(".tessal-grid-thumb", "backgroundColor"), "rgb(255, 0, 0)"},
        {"thumbBorderRadius", qint64(12), style(".tessal-grid-thumb", "borderTopLeftRadius"), "12px"},
        {"thumbTitleFontColour", QColor(0, 128, 0), style(".tessal-thumb-title", "color"), "rgb(0, 128, 0)"},
        {"thumbTitleFontSize", qint64(14), style(".tessal-thumb-title", "fontSize"), "14px"},
        {"thumbTitleFont", QStringLiteral("Courier"), style(".tessal-thumb-title", "fontFamily"),
         "\"Courier New\", Courier, monospace"},
        {"thumbTitlesEnabled", false, style(".tessal-thumb-title", "display"), "none"},
        {"thumbTitlesEnabled", true, style(".tessal-thumb-title", "display"), "block"},
        {"gridBackgroundOpacity", 0.5f, style(".tessal-grid", "backgroundColor"), "rgba(243, 241, 240, 0.5)"},
        {"gridBackgroundColour", QColor(10, 20, 30), style(".tessal-grid", "backgroundColor"), "rgba(10, 20, 30, 0.5)"},
        {"headerFontSize", qint64(25), style(".tessal-header-title", "fontSize"), "25px"},
        {"initialThumbBorderSize", qint64(6), style("#__ts_thumb_image__", "borderTopWidth"), "6px"},
        {"initialThumbBorderColour", QColor(0, 0, 255), style("#__ts_thumb_image__", "borderTopColor"),
         "rgb(0, 0, 255)"},
        {"initialThumbStackShown", true, "!!document.getElementById('__ts_thumb_stack__')", "true"},
        {"initialThumbStackShown", false, "!!document.getElementById('__ts_thumb_stack__')", "false"},
        {"imageBorderSize", qint64(7), style(".tessal-image-frame", "borderTopWidth"), "7px"},
        {"imageBackgroundColour", QColor(200, 100, 0), style(".tessal-image-frame", "borderTopColor"),
         "rgb(200, 100, 0)"},
        // The colour is the border's: the exported frame has no background.
        {"imageBackgroundColour", QColor(200, 100, 0), style(".tessal-image-frame", "backgroundColor"),
         "rgba(0, 0, 0, 0)"},
        {"imageDescriptionFontColour", QColor(1, 2, 3), style(".tessal-caption-button", "color"), "rgb(1, 2, 3)"},
        {"imageDescriptionsEnabled", false, style(".tessal-caption", "display"), "none"},
        {"showThumbs", false, QStringLiteral("%1Tessal.showThumbs").arg(GalleryId), "false"},
        {"showImages", false, QStringLiteral("%1Tessal.showImages").arg(GalleryId), "false"},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.setting);
        // setProperty answers false for a name that is not a declared property, so a misspelt
        // setting fails here with its name in the trace.
        ASSERT_TRUE(theme->setProperty(c.setting, c.value));
        expectPoll(c.js, c.expected);
    }

    // A reload builds the page afresh and applies every setting again.
    const int before = loadsFinished;
    // Goes through the HTML source given in SetUp, not through loadPage, and the load handler then
    // applies the settings to the new page.
    view->reload();
    ASSERT_TRUE(VTTest::waitUntil([&] { return loadsFinished > before; }, 30000));
    // One value each from the grid, the initial thumbnail and the script object stand for the
    // settings changed above.
    expectPoll(style(".tessal-grid-thumb", "paddingTop"), "9px");
    expectPoll(style("#__ts_thumb_image__", "borderTopColor"), "rgb(0, 0, 255)");
    expectPoll(QStringLiteral("%1Tessal.showImages").arg(GalleryId), "false");

    EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join(u'\n').toStdString();
}

TEST_F(TessalLivePreview, AddedAndRemovedImagesRebuildTheGallery)
{
    setGallery(gallery, photos, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    ASSERT_TRUE(loadPage());
    // Also makes sure that the object's open and gridOpen can be used below.
    ASSERT_TRUE(expectPoll(QStringLiteral("typeof window.%1Tessal").arg(GalleryId), "object"));
    expectAllLoaded(QStringLiteral(".tessal-grid-thumb-image"), 3);

    struct Step {
        const char *what;
        QStringList titles;
        bool added;
    };
    // Each step starts from the gallery the one before left behind: 3, 5, 2, 1, 0 and then 1
    // image. The last step matters because the page has to rebuild itself from nothing.
    const Step steps[] = {
        {"added", {"One", "Two", "Three", "Four", "Five"}, true},
        {"removed", {"One", "Two"}, false},
        {"all but one removed", {"Only"}, false},
        {"all removed", {}, false},
        {"added to an empty gallery", {"New"}, true},
    };
    // The grid is open while images come and go; it closes when none is left.
    evaluate(QStringLiteral("%1Tessal.open()").arg(GalleryId));
    // A grid that was never open would make the check for closing on an empty gallery meaningless.
    ASSERT_EQ(now(QStringLiteral("%1Tessal.gridOpen").arg(GalleryId)), "true");
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The lists change before the theme is told, so requests the rebuilt page makes find the
        // new images. The theme gets the complete new list in both directions, not only the images
        // that came or went.
        setGallery(gallery, photos, step.titles);
        if (step.added)
            theme->imagesAdded(gallery.thumbs);
        else
            theme->imagesRemoved(gallery.thumbs);
        const QString count = QString::number(step.titles.size());
        // Polled because the rebuild reaches the page asynchronously. Once the grid has the new
        // count, the script's entries and the links in the markup are expected to agree with it at
        // once.
        expectPoll(QStringLiteral("document.querySelectorAll('.tessal-grid-thumb').length"), count);
        EXPECT_EQ(now(QStringLiteral("%1Tessal.entries.length").arg(GalleryId)), count.toStdString());
        EXPECT_EQ(now(QStringLiteral("document.querySelectorAll('#%1 a').length").arg(GalleryId)), count.toStdString());
        // Five images give six elements: five in the grid and the initial thumbnail in the markup.
        // The decorative stack image is left out of the count, and an empty gallery has neither.
        expectAllLoaded(QStringLiteral("#%1 img:not(.tessal-stack), .tessal-grid-thumb-image").arg(GalleryId),
                        step.titles.isEmpty() ? 0 : step.titles.size() + 1);
        // The header shows the first image's title, so it has to follow when that image is
        // replaced, as "Only" replaces "One".
        if (!step.titles.isEmpty()) {
            EXPECT_EQ(now("document.querySelector('.tessal-header-title').textContent"),
                      step.titles.first().toStdString());
        }
        if (step.titles.isEmpty()) {
            // The script's flag and the element's class are read together, so the two cannot
            // disagree unnoticed.
            EXPECT_EQ(now(QStringLiteral("%1Tessal.gridOpen + ' ' + document.querySelector('.tessal-grid').classList.contains('hidden')")
                              .arg(GalleryId)),
                      "false true");
        }
    }

    // Edits of single images reach the markup, the grid and the open lightbox.
    setGallery(gallery, photos, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    theme->imagesAdded(gallery.thumbs);
    ASSERT_TRUE(expectPoll(QStringLiteral("document.querySelectorAll('.tessal-grid-thumb').length"), "3"));
    // Image 1 is the one edited below. Having it open shows whether an edit reaches a lightbox
    // that is already on screen.
    evaluate(QStringLiteral("%1Tessal.show(1)").arg(GalleryId));
    // The list holds values, so the dictionary is copied out, changed and put back. Changing only
    // the copy would leave the gallery as it was.
    QVariantMap first = gallery.thumbs[0].toMap();
    first.insert(VTImageInfoExportSizeKey, QSizeF(100, 75));
    gallery.thumbs[0] = first;
    // The title is kept in both lists and the page shows both, the thumbnail's in the grid and the
    // large image's in the lightbox.
    for (QVariantList *list : {&gallery.thumbs, &gallery.images}) {
        QVariantMap second = list->at(1).toMap();
        second.insert(VTImageInfoTitleKey, HostileTitle);
        (*list)[1] = second;
    }
    // The first thumbnail changes in size and the second in title, so one call carries two
    // different edits.
    theme->thumbsDidPropertyChange({gallery.thumbs[0], gallery.thumbs[1]});
    theme->imagesDidPropertyChange({gallery.images[1]});
    // The same new size has to reach two places: the initial thumbnail in the markup and the first
    // thumbnail in the grid.
    expectPoll(style("#__ts_thumb_image__", "width"), "100px");
    expectPoll(style(".tessal-grid-thumb-image", "width"), "100px");
    expectPoll("document.querySelectorAll('.tessal-thumb-title')[1].textContent", HostileTitle);
    // The lightbox was not opened again, so this text can only come from updating it in place.
    expectPoll("document.querySelector('.tessal-caption-title').textContent", HostileTitle);
    EXPECT_EQ(now("document.querySelectorAll('b, i').length"), "0");
    // One initial thumbnail, three in the grid and one image in the lightbox make five.
    expectAllLoaded(QStringLiteral("#__ts_thumb_image__, .tessal-grid-thumb-image, .tessal-image-frame img"), 5);

    EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join(u'\n').toStdString();
}

// Focusing a header button rings that button and changes nothing else on the page: the
// engine's own ring around the rotated strokes of the icons was drawn as a stray square far
// below the button.
TEST_F(TessalLivePreview, AFocusedButtonIsRingedWhereItIsAndNowhereElse)
{
    setGallery(gallery, photos, {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    ASSERT_TRUE(loadPage());
    const QString tessal = GalleryId + QStringLiteral("Tessal");
    ASSERT_TRUE(expectPoll(QStringLiteral("typeof window.%1").arg(tessal), "object"));
    // Thumbnails that arrive later would change pixels between the two pictures compared below. At
    // this point the grid is closed, so this checks their number, and the wait for each photo's
    // colour follows once the view is open.
    expectAllLoaded(QStringLiteral(".tessal-grid-thumb-image"), 3);

    // The widget's picture once two grabs in a row agree.
    const auto settledGrab = [this](const std::function<bool(const QImage &)> &ready) {
        // The first pass compares a real picture with an empty one, so at least two grabs are
        // needed. Requiring two equal ones in a row keeps a running transition from being taken
        // for the final state, and the ready check rejects a still picture that is merely out of
        // date.
        QImage previous, shot;
        VTTest::waitUntil(
            [&] {
                previous = shot;
                shot = widget->grab().toImage();
                return shot == previous && ready(shot);
            },
            10000);
        return shot;
    };
    // A pixel counts as changed when one channel moves by more than 48. Slight differences in
    // antialiasing stay below that, while a focus ring does not.
    const auto differs = [](const QImage &a, const QImage &b, int x, int y) {
        const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
        return std::abs(p.red() - q.red()) > 48 || std::abs(p.green() - q.green()) > 48
               || std::abs(p.blue() - q.blue()) > 48;
    };

    // shownPhotos: the photos the open view shows, the first of them photo firstPhoto.
    const struct {
        const char *what;
        const char *open;
        const char *button;
        const char *shownPhotos;
        int firstPhoto;
    } cases[] = {
        {"grid close button", "%1.open()", "%1.gridClose", ".tessal-grid-thumb img", 0},
        {"lightbox close button", "%1.show(1)", "%1.close", ".tessal-image-frame img", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Opening a view may put the focus on one of its buttons. Taking it away in the same
        // script gives a first picture without a ring, which the second can be measured against.
        evaluate(QString::fromLatin1(c.open).arg(tessal) + QStringLiteral("; document.activeElement.blur()"));
        expectPoll(style(".tessal-image-frame", "visibility"), "visible");
        // Grabbing returns the last frame painted, and the view's photos load as it opens: wait
        // for a frame that shows each of them.
        const QJsonArray centres = jsonArray(
            QStringLiteral("JSON.stringify(Array.from(document.querySelectorAll(%1), function (image) {"
                           " var r = image.getBoundingClientRect();"
                           " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; }))")
                .arg(VTJavaScript::stringLiteral(QString::fromLatin1(c.shownPhotos))));
        ASSERT_FALSE(centres.isEmpty());
        // The picture with nothing focused. It is accepted only when the centre of every photo in
        // the view shows that photo's colour, so no image is still missing from it.
        const QImage blurred = settledGrab([&](const QImage &shot) {
            for (qsizetype k = 0; k < centres.size(); ++k) {
                const QPoint point(centres.at(k)[0].toInt(), centres.at(k)[1].toInt());
                // Element k of the view shows photo firstPhoto + k: the grid starts at photo 0 and
                // has three, and the lightbox shows photo 1 alone.
                const QColor expected = PhotoFolder::colour(c.firstPhoto + int(k));
                // Checked before the pixel is read, because a centre outside the picture has no
                // colour to compare.
                if (!shot.rect().contains(point))
                    return false;
                const QColor seen = shot.pixelColor(point);
                if (std::abs(seen.red() - expected.red()) >= 24 || std::abs(seen.green() - expected.green()) >= 24
                    || std::abs(seen.blue() - expected.blue()) >= 24)
                    return false;
            }
            return true;
        });
        // Measured before the button is focused, in the coordinates the grabbed pictures use.
        const QJsonArray box = jsonArray(
            QStringLiteral("(function () { var r = %1.getBoundingClientRect();"
                           " return JSON.stringify([r.left, r.top, r.right, r.bottom]); })()")
                .arg(QString::fromLatin1(c.button).arg(tessal)));
        ASSERT_EQ(box.size(), 4);
        // The ring lies within a few pixels of the button.
        const QRect ringArea = QRect(QPoint(int(box[0].toDouble()), int(box[1].toDouble())),
                                     QPoint(int(box[2].toDouble()), int(box[3].toDouble())))
                                   .adjusted(-6, -6, 6, 6);

        evaluate(QString::fromLatin1(c.button).arg(tessal) + QStringLiteral(".focus()"));
        // Accepted once some pixel near the button has changed, which means that the ring has been
        // painted. Without this the old frame would pass as settled, and the search for stray
        // pixels would compare two identical pictures.
        const QImage focused = settledGrab([&](const QImage &shot) {
            for (int y = ringArea.top(); y <= ringArea.bottom(); ++y)
                for (int x = ringArea.left(); x <= ringArea.right(); ++x)
                    if (shot.rect().contains(x, y) && differs(shot, blurred, x, y))
                        return true;
            return false;
        });
        // The comparison below walks both pictures with the same coordinates, so their sizes must
        // match.
        ASSERT_EQ(focused.size(), blurred.size());
        // Starts as a null rectangle and grows to enclose each changed pixel outside the ring's
        // area. It stays null if there is none, and otherwise the failure message tells where on
        // the page to look.
        QRect strayPixels;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (!ringArea.contains(x, y) && differs(focused, blurred, x, y))
                    strayPixels |= QRect(x, y, 1, 1);
        EXPECT_TRUE(strayPixels.isNull()) << "focus changed pixels in " << strayPixels.x() << "," << strayPixels.y()
                                          << " " << strayPixels.width() << "x" << strayPixels.height();
        // Closes both views so that the next case starts from the bare page. The single arg call
        // fills in both places marked %1.
        evaluate(QStringLiteral("%1.closeLightbox(); %1.closeGrid()").arg(tessal));
    }
    EXPECT_TRUE(page->errors.isEmpty()) << page->errors.join(u'\n').toStdString();
}

} // namespace
