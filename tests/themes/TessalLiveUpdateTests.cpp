// What the loaded Tessal bundle sends to a live preview page: style-rule edits found by special
// selectors, calls of the gallery's page object, edits of the gallery markup, web-font links and
// reloads, recorded by a fake page.

#include "TessalTestSupport.h"

#include "themehost/contract/VTScriptWindowObject.h"

#include <QHash>
#include <QMetaMethod>
#include <QRegularExpression>

namespace {

using namespace TessalTest;

// Drives an attached Tessal theme through property changes and gallery notifications, and compares
// the scripts its fake page recorded with expected fragments. The small helpers spell out the
// exact text of a style-rule call and of a name and value pair, and expectInOrder searches the
// joined recording for them in sequence. Tests that make several changes clear the recorded
// scripts in between, so that a match cannot come from an earlier step. Where nothing else may be
// sent, the script list is compared as a whole instead.
QString rule(const char *selector)
{
    // The result stops after the comma that precedes the declaration list. Adding "[" and a
    // declaration therefore demands that this declaration comes first in the list, while a bare
    // rule followed by a separate declaration fragment lets others stand between them.
    return QStringLiteral("vtPage.setStyleRuleProperties(\"containingSelector\",\"%1\",").arg(QLatin1String(selector));
}

QString declaration(const char *name, const QString &value)
{
    // Gives one pair as it appears inside the list, for example ["font-size","31px"]. Name and
    // value are inserted unescaped, so callers pass text that needs no JSON escaping.
    return QStringLiteral("[\"%1\",\"%2\"]").arg(QLatin1String(name), value);
}

QString text(const char *text)
{
    return QString::fromUtf8(text);
}

// Every fragment appears in the recorded scripts, in this order.
void expectInOrder(const QString &recorded, const QStringList &fragments, const std::string &context)
{
    // The search resumes behind the previous match, so a fragment listed twice must also occur
    // twice, and text between two fragments is ignored.
    qsizetype from = 0;
    for (const QString &fragment : fragments) {
        const qsizetype at = recorded.indexOf(fragment, from);
        EXPECT_GE(at, 0) << context << ": missing or out of order: " << fragment.toStdString() << "\nin:\n"
                         << recorded.toStdString();
        // Stops at the first miss, since there is no position left from which the later fragments
        // could be judged.
        if (at < 0)
            return;
        from = at + fragment.size();
    }
}

TEST(TessalLiveUpdates, EachSettingUpdatesItsPartOfThePage)
{
    // Several rows check derived values, not just the one that was set. An initial border of 7
    // around the 192px placeholder gives a container of 192 + 2 * 7 = 206px. A thumbnail radius of
    // 14 gives the image inside it 14 - 2 = 12px, the 2 being the border width that the
    // thumbTitleFontSize row sees sent. The unknown font row expects font-size right after the
    // bracket, which proves that no font-family was written before it.
    const struct {
        const char *property;
        QVariant value;
        QStringList fragments;
    } cases[] = {
        {"gridBackgroundOpacity", QVariant(0.5f),
         {rule("#__TS_GRID_COLOUR_SETTINGS__") + QStringLiteral("[") + declaration("background-color", text("rgba(243,241,240,0.50)"))}},
        {"headerButtonHoverColour", QVariant::fromValue(QColor(7, 8, 9)),
         {rule("#__TS_HEADER_COLOUR_SETTINGS__"), rule("#__TS_HEADER_BUTTON_COLOUR_SETTINGS__"),
          rule("#__TS_HEADER_BUTTON_BACKGROUND_COLOUR_SETTINGS__"),
          rule("#__TS_HEADER_BUTTON_HOVER_COLOUR_SETTINGS__") + QStringLiteral("[") + declaration("color", text("#070809")),
          rule("#__TS_HEADER_BUTTON_DISABLED_COLOUR_SETTINGS__"), rule("#__TS_HEADER_FONT_SETTINGS__")}},
        {"headerFontSize", QVariant(qint64(31)), {rule("#__TS_HEADER_FONT_SETTINGS__"), declaration("font-size", text("31px"))}},
        {"headerFont", QVariant(text("Bitter")),
         {text("vtPage.removeElementWithId(\"__ts_header_google_font_link__\")"),
          text("vtPage.appendLinkElement(\"https://fonts.googleapis.com/css?family=Bitter:400,700\""),
          text("\"__ts_header_google_font_link__\")"), rule("#__TS_HEADER_FONT_SETTINGS__"),
          declaration("font-family", text("Bitter,serif"))}},
        // A font name from a document file that the font list does not know is no CSS.
        {"headerFont", QVariant(text("x;}</style><script>")),
         {rule("#__TS_HEADER_FONT_SETTINGS__") + QStringLiteral("[") + declaration("font-size", text("20px"))}},
        {"initialThumbStackShown", QVariant(false), {text("tessalPreview.setStack(\"ts_oc_theme_image_0\",false)")}},
        // Sized from the gallery's first thumbnail: here the empty gallery's first placeholder.
        {"initialThumbBorderSize", QVariant(qint64(7)),
         {rule("#__TS_THUMB_SIZE_SETTINGS__") + QStringLiteral("[") + declaration("width", text("192px")) + QStringLiteral(",")
              + declaration("height", text("144px")),
          rule("#__TS_DIV_CONTAINER__") + QStringLiteral("[") + declaration("max-width", text("206px")),
          rule("#__TS_INITIAL_THUMB_SETTINGS") + QStringLiteral("[") + declaration("border-width", text("7px"))}},
        {"initialThumbShadowBlur", QVariant(qint64(9)),
         {rule("#__TS_INITIAL_THUMB_SETTINGS"), declaration("box-shadow", text("0px 1px 9px #bebebe"))}},
        {"showThumbs", QVariant(false), {text("vistidTessal.setShowThumbs(0)")}},
        {"showImages", QVariant(false), {text("vistidTessal.setShowImages(0)")}},
        {"thumbTitlesEnabled", QVariant(false), {text("vistidTessal.setThumbTitlesEnabled(0)")}},
        {"imageDescriptionsEnabled", QVariant(false), {text("vistidTessal.setImageDescriptionsEnabled(0)")}},
        {"thumbBorderSize", QVariant(qint64(11)),
         {rule("#__TS_THUMB_SETTINGS__") + QStringLiteral("[") + declaration("padding", text("11px")),
          text("vistidTessal.updateThumbBorderWidth(11)")}},
        {"thumbTitleFontSize", QVariant(qint64(12)),
         {rule("#__TS_THUMB_TITLE_FONT_SETTINGS__"), declaration("font-size", text("12px")),
          text("vistidTessal.updateThumbBorderWidth(2)")}},
        {"thumbBorderRadius", QVariant(qint64(14)),
         {rule("#__TS_THUMB_BORDER_RADIUS_SETTINGS__") + QStringLiteral("[") + declaration("border-radius", text("14px")),
          rule("#__TS_THUMB_IMAGE_BORDER_RADIUS_SETTINGS__") + QStringLiteral("[") + declaration("border-radius", text("12px")),
          rule("#__TS_THUMB_IMAGE_BORDER_RADIUS_WITH_TITLE_SETTINGS__") + QStringLiteral("[")
              + declaration("border-radius", text("12px 12px 0px 0px"))}},
        {"thumbTitleFont", QVariant(text("Georgia")),
         {text("vtPage.removeElementWithId(\"__ts_thumb_title_google_font_link__\")"),
          rule("#__TS_THUMB_TITLE_FONT_SETTINGS__"), declaration("font-family", text("Georgia,Times New Roman,Times,serif"))}},
        {"imageBorderSize", QVariant(qint64(8)),
         {rule("#__TS_IMAGE_SETTINGS__") + QStringLiteral("[") + declaration("border-width", text("8px")),
          text("vistidTessal.updateImageBorderWidth(8)")}},
        {"imageBorderRadius", QVariant(qint64(10)),
         {rule("#__TS_IMAGE_SETTINGS__"), declaration("border-radius", text("10px")), declaration("box-shadow", text("0px 1px 3px #dddddd")),
          rule("#__TS_IMAGE_IMAGE_SETTINGS__") + QStringLiteral("[") + declaration("border-radius", text("8px"))}},
        {"imageDescriptionBackgroundColour", QVariant::fromValue(QColor(0x22, 0x23, 0x24)),
         {rule("#__TS_IMAGE_DESCRIPTION_BACKGROUND_COLOUR_SETTINGS__") + QStringLiteral("[")
          + declaration("background", text("#222324"))}},
        {"imageDescriptionFontColour", QVariant::fromValue(QColor(0x25, 0x26, 0x27)),
         {rule("#__TS_IMAGE_DESCRIPTION_FONT_SETTINGS__"), declaration("color", text("#252627")),
          rule("#__TS_DESCRIPTION_BUTTON_COLOUR_SETTINGS__") + QStringLiteral("[") + declaration("color", text("#252627"))}},
        {"imageDescriptionFont", QVariant(text("Arial")),
         {text("vtPage.removeElementWithId(\"__ts_image_description_google_font_link__\")"),
          rule("#__TS_IMAGE_DESCRIPTION_FONT_SETTINGS__")}},
    };
    for (const auto &c : cases) {
        // A fresh theme and page for each row, so neither an earlier setting nor its recorded
        // scripts can satisfy this one.
        AttachedTessal attached;
        attached.theme->setProperty(c.property, c.value);
        expectInOrder(attached.page.all(), c.fragments, c.property);
        // These settings must be applied in place; a reload would also show the new value but
        // would fail here.
        EXPECT_EQ(attached.page.reloads, 0) << c.property;
    }
}

TEST(TessalLiveUpdates, TitleMarginsFollowBorderRadiusAndFontSize)
{
    // The rows come in contrasting pairs. With radius 20 and font size 16, a border of 10 gives
    // 1em while 13 gives 0. With square corners and font size 20, a border of 5 gives 0.5em while
    // 8 gives 0. A wider border thus takes over the spacing that the title's margin otherwise
    // supplies.
    const struct {
        qint64 border, radius, fontSize;
        const char *margin;
    } cases[] = {
        {10, 20, 16, "1em"}, {5, 0, 20, "0.5em"}, {8, 0, 20, "0"}, {4, 30, 12, "1em"}, {13, 20, 16, "0"},
    };
    for (const auto &c : cases) {
        AttachedTessal attached;
        attached.theme->setProperty("thumbBorderSize", c.border);
        attached.theme->setProperty("thumbBorderRadius", c.radius);
        // Border and radius are only the setup and send scripts of their own. Dropping those
        // leaves the font size change as the sole source of the margins checked below.
        attached.page.scripts.clear();
        attached.theme->setProperty("thumbTitleFontSize", c.fontSize);
        const QString margin = QString::fromLatin1(c.margin);
        expectInOrder(attached.page.all(),
                      {rule("#__TS_THUMB_TITLE_FONT_SETTINGS__"), declaration("margin-left", margin),
                       declaration("margin-bottom", margin)},
                      std::to_string(c.border) + "/" + std::to_string(c.radius) + "/" + std::to_string(c.fontSize));
    }
}

TEST(TessalLiveUpdates, ALoadedPageGetsEverySettingAgain)
{
    AttachedTessal attached;
    // The returned HTML is not needed; the call hands the theme two images before the page reports
    // that it has loaded. The expected setStack call with true belongs to such a gallery of more
    // than one image.
    attached.theme->previewHTMLWithThumbnails({imageInformation(0, QString(), QString()), imageInformation(1, QString(), QString())},
                                              {}, true);
    attached.theme->previewLoadedAsVisible(true);
    // Samples rules from the grid, header, initial thumbnail, thumbnail and description settings,
    // in the order they are sent, instead of listing the complete output.
    expectInOrder(attached.page.all(),
                  {rule("#__TS_GRID_COLOUR_SETTINGS__"), rule("#__TS_HEADER_FONT_SETTINGS__"),
                   text("tessalPreview.setStack(\"ts_oc_theme_image_0\",true)"), rule("#__TS_INITIAL_THUMB_SETTINGS"),
                   rule("#__TS_THUMB_SETTINGS__"), rule("#__TS_DESCRIPTION_BUTTON_COLOUR_SETTINGS__")},
                  "page loaded");
}

TEST(TessalLiveUpdates, CollectionChangesRebuildTheGalleryWithFreshURLs)
{
    AttachedTessal attached;
    // The first image has markup in both its title and its description, to exercise the escaping.
    // The second has just a link and is there to make the gallery a stack.
    const QVariantList thumbnails{imageInformation(0, QStringLiteral("<b>&\"'</b>"), QStringLiteral("a<br/>b<i>")),
                                  imageInformation(1, QString(), QString(), QStringLiteral("https://example.org"))};
    attached.theme->imagesAdded(thumbnails);
    const QString recorded = attached.page.all();
    // The size rules and the page object's calls must come after the new markup, because they act
    // on elements that the rebuild has just created.
    expectInOrder(recorded,
                  {text("tessalPreview.rebuild(\"vistid\",[{"), text("\"tessal-thumb-container\""),
                   text("\"id\",\"__ts_thumb_stack__\""), text("\"ts_oc_theme_image_1\""),
                   rule("#__TS_THUMB_SIZE_SETTINGS__"), text("vistidTessal.rebuild()"), text("vistidTessal.resize()")},
                  "images added");
    // Every URL carries a fresh query, so the page fetches changed images again.
    EXPECT_TRUE(recorded.contains(QRegularExpression(QStringLiteral("ts_oc_theme_image_0\\.vistrel\\?[0-9A-F-]{36}\""))));
    EXPECT_TRUE(recorded.contains(QRegularExpression(QStringLiteral("ts_oc_theme_thumb_1\\.vistrel\\?[0-9A-F-]{36}\""))));
    // User text arrives as data: escaped for HTML, then JSON-encoded with no raw markup.
    EXPECT_FALSE(recorded.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(recorded.contains(QStringLiteral("a\\u003cbr/\\u003eb&lt;i&gt;")));

    attached.page.scripts.clear();
    // The argument holds the images that remain, not the ones taken away: the rebuilt anchor
    // carries the title class of the image passed here. With a single image left, the stack
    // element must be gone.
    attached.theme->imagesRemoved({thumbnails.first()});
    EXPECT_FALSE(attached.page.all().contains(QStringLiteral("__ts_thumb_stack__")));
    EXPECT_TRUE(attached.page.all().contains(QStringLiteral("\"class\",\"thumb thumb-title\"")));
}

TEST(TessalLiveUpdates, ThumbnailChangesEditAnchorsAndTellThePageObject)
{
    AttachedTessal attached;
    // Image 1 has a title and image 2 is wider, which lets the final call be told apart. It takes
    // index 1 from the first entry and its width from the second: 160.7 is cut to 160, and a
    // border of 2 on both sides makes 164.
    attached.theme->thumbsDidPropertyChange({imageInformation(1, QStringLiteral("One"), QString(), QString(), QSizeF(150, 100)),
                                             imageInformation(2, QString(), QString(), QString(), QSizeF(160.7, 100))});
    expectInOrder(attached.page.all(),
                  {text("tessalPreview.updateAnchor(\"ts_oc_theme_image_1\",[[\"data-thumb\",\"ts_oc_theme_thumb_1.vistrel?"),
                   text("[\"class\",\"hidden thumb-title\"]"), text("tessalPreview.updateAnchor(\"ts_oc_theme_image_2\""),
                   text("vistidTessal.thumbPropertyChanged(1, 164)")},
                  "thumbnails changed");

    attached.page.scripts.clear();
    // Image 0 is the thumbnail on show, so its anchor has no hidden class, and its change also
    // resizes the container and replaces the visible picture. The reported width is 100 + 2 * 2 =
    // 104.
    attached.theme->thumbsDidPropertyChange({imageInformation(0, QString(), QString(), QString(), QSizeF(100, 80))});
    expectInOrder(attached.page.all(),
                  {text("tessalPreview.updateAnchor(\"ts_oc_theme_image_0\""), text("[\"class\",\"thumb\"]"), text("],true)"),
                   rule("#__TS_THUMB_SIZE_SETTINGS__"), rule("#__ts_thumb_container__"),
                   text("tessalPreview.updateAnchor(\"__ts_thumb_image__\",[[\"src\",\"ts_oc_theme_thumb_0.vistrel?"),
                   text("vistidTessal.thumbPropertyChanged(0, 104)")},
                  "first thumbnail changed");

    attached.page.scripts.clear();
    // Here the width is rounded, not cut: 99.6 becomes 100px. The thumbPropertyChanged calls above
    // cut theirs, so the two paths must not be merged without care.
    attached.theme->thumbResourceFinishedLoading(imageInformation(0, QString(), QString(), QString(), QSizeF(99.6, 80)));
    expectInOrder(attached.page.all(),
                  {rule("#__ts_thumb_container__") + QStringLiteral("[") + declaration("width", text("100px")) +
                   QStringLiteral(",") + declaration("height", text("80px"))},
                  "first thumbnail loaded");
    attached.page.scripts.clear();
    // The container is sized from the first thumbnail, so a later one finishing its load must send
    // nothing at all.
    attached.theme->thumbResourceFinishedLoading(imageInformation(1, QString(), QString()));
    EXPECT_TRUE(attached.page.scripts.isEmpty());
}

TEST(TessalLiveUpdates, ImageChangesEditAnchorsOrReloadForANewOutputSize)
{
    AttachedTessal attached;
    attached.theme->imagesDidPropertyChange({imageInformation(2, QStringLiteral("T"), QString(), QStringLiteral("https://x.org"))});
    expectInOrder(attached.page.all(),
                  {text("tessalPreview.updateAnchor(\"ts_oc_theme_image_2\",[[\"href\",\"ts_oc_theme_image_2.vistrel?"),
                   text("[\"data-url\",\"https://x.org\"]"), text("vistidTessal.imagePropertyChanged(2)")},
                  "image changed");
    EXPECT_EQ(attached.page.reloads, 0);

    attached.page.scripts.clear();
    // Same image data apart from the double-size flag, which makes the flag the reason for the
    // reload.
    QVariantMap doubleSize = imageInformation(0, QString(), QString());
    doubleSize.insert(VTImageInfoWillOutputDoubleSizeKey, true);
    attached.theme->imagesDidPropertyChange({doubleSize});
    // Comparing the entire list also proves that no anchor edit or page object call goes out
    // beside the reload.
    EXPECT_EQ(attached.page.scripts, QStringList{QStringLiteral("<reload>")});
}

TEST(TessalLiveUpdates, DocumentOptionsReloadThenUpdateLinks)
{
    AttachedTessal attached;
    // Both options change in one notification. The reload has to come first, and the link update
    // must already address the page object by its new name, built from the id as secondTessal.
    attached.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("second")},
                                               {QStringLiteral("VTDocumentInfoOpenLinksInNewWindowKey"), true}});
    EXPECT_EQ(attached.page.scripts,
              (QStringList{QStringLiteral("<reload>"), QStringLiteral("secondTessal.updateOpenLinksInNewWindow(1)")}));

    attached.page.scripts.clear();
    // A notification without options must neither reload the page nor call into it.
    attached.theme->documentDidPropertyChange({});
    EXPECT_TRUE(attached.page.scripts.isEmpty());

    // An id that is no script name is looked up as a string, never run as code.
    attached.theme->documentDidPropertyChange({{QStringLiteral("VTDocumentInfoHtmlOutputIdKey"), QStringLiteral("a-b;x()")}});
    // The id change has recorded scripts too, so the check looks at the last one, which this
    // setting produces. The quotes and brackets matter: written as a bare name, the id would be
    // parsed as an expression and x() would be called.
    attached.theme->setProperty("showImages", false);
    EXPECT_EQ(attached.page.scripts.last(), QStringLiteral("window[\"a-b;x()Tessal\"].setShowImages(0)"));
}

} // namespace

namespace {

class RecordingWindowObject : public VTScriptWindowObject
{
public:
    // Files each object under the name the page would see, so the keys of the hash are the list of
    // names exposed to scripts.
    void setValue(QObject *object, const QString &key) override { values.insert(key, object); }
    QHash<QString, QObject *> values;
};

TEST(TessalLiveUpdates, ThePageCanReachOnlyTheLogOfItsTheme)
{
    AttachedTessal attached;
    RecordingWindowObject window;
    attached.theme->prepareJavaScriptWindowObject(&window);
    // Exactly one name may be published. Asserting it here also means that the lookup below finds
    // an entry to inspect.
    ASSERT_EQ(window.values.keys(), QStringList{QStringLiteral("themex")});
    const QMetaObject *meta = window.values.value(QStringLiteral("themex"))->metaObject();
    QStringList callable;
    // Starting at methodOffset leaves out the methods inherited from base classes and lists those
    // the object's own class declares to the meta-object system, whether signals, slots or
    // invokable methods. Adding another one to that class makes the comparison fail.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        callable.append(QString::fromLatin1(meta->method(i).name()));
    EXPECT_EQ(callable, QStringList{QStringLiteral("log")});
    // propertyCount includes inherited properties, so equality with plain QObject means that
    // nothing between QObject and this class adds one.
    EXPECT_EQ(meta->propertyCount(), QObject::staticMetaObject.propertyCount());
}

} // namespace

namespace {

TEST(TessalLiveUpdates, AnEmptyGalleryUsesTheThemesThumbnailSize)
{
    AttachedTessal attached;
    // An empty list is what the theme gets once the last image is gone. It must still send the
    // thumbnail size, taken from the 192px placeholder, and finish with the same rebuild and
    // resize calls as a filled gallery.
    attached.theme->imagesRemoved({});
    expectInOrder(attached.page.all(),
                  {text("tessalPreview.rebuild(\"vistid\",[])"),
                   rule("#__TS_THUMB_SIZE_SETTINGS__") + QStringLiteral("[") + declaration("width", text("192px")),
                   text("vistidTessal.rebuild()"), text("vistidTessal.resize()")},
                  "empty gallery");
    attached.page.scripts.clear();
    // Empty lists still notify the page object, with index 0 as the fallback. The width of 4 is no
    // thumbnail plus the border of 2 on both sides, 0 + 2 * 2. No anchor is edited, which the
    // comparison of the whole list confirms.
    attached.theme->thumbsDidPropertyChange({});
    attached.theme->imagesDidPropertyChange({});
    EXPECT_EQ(attached.page.scripts, (QStringList{QStringLiteral("vistidTessal.thumbPropertyChanged(0, 4)"),
                                                  QStringLiteral("vistidTessal.imagePropertyChanged(0)")}));
}

} // namespace
