// What only Lumenfix's settings do (what every theme's settings do is checked by the conformance
// suite): the archive with captions on and off and its missing title and caption style, values
// no page can use, the linked thumbnail and image styles, the link actions, copying without the
// link, and the captions checkbox.

#include "LumenfixTestSupport.h"

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "themehost/contract/VTPlugInSettingsSection.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>

#include <optional>

namespace {

using namespace LumenfixTest;

// Checks a Lumenfix theme document through its Qt properties, its keyed archive, its undo steps
// and its settings sections. A table of rows, pairing a property and its archive key with a
// default and a differing value, supplies the names and expected values for most tests. Tests that
// need only settings work on a bare document; those that look at undo steps or page scripts attach
// it to a gallery document with a recording page. Where the setup itself makes undo steps, the
// stack is cleared before the step under test, so one undo followed by an empty stack proves a
// single step. Values are compared as text that includes their type.
struct SettingCase {
    const char *property;
    const char *archiveKey;
    QVariant defaultValue;
    QVariant otherValue;
    const char *actionName;
};

// Wraps a real QColor instead of its name, so text() takes its colour branch and MissingKeys can
// make an empty colour from the default's metatype.
QVariant colour(const char *name)
{
    return QVariant::fromValue(QColor(QLatin1String(name)));
}

// Sizes, angles, offsets and blurs are 64-bit settings. Writing QVariant(4) in a row would store
// an int, and text() would then give 4/int where the property gives 4/qlonglong.
QVariant integer(qint64 value)
{
    return QVariant(value);
}

// A font setting is a family name held in a QString, so expected fonts are plain text and not
// QFont objects.
QVariant font(const char *name)
{
    return QVariant(QString::fromLatin1(name));
}

// What a user sees: the defaults, a value that differs, and the Edit menu's name of the step.
const std::vector<SettingCase> &settingCases()
{
    // Built on the first call and returned by reference, so begin() and end() taken from two
    // separate calls belong to the same vector, as the std::find_if searches below need. Each
    // other value differs from its default, which exposes a setting that was not applied.
    // Thumbnail and image twins differ from one another too, such as border sizes 4 and 7, so a
    // copy shows which side it came from. The opacities given as other values are exact in binary.
    static const std::vector<SettingCase> cases = {
        {"controlStyle", "LXControlStyleKey", QVariant(qint32(0)), QVariant(qint32(1)), "Control Style"},
        {"backgroundOverlayColour", "LXBackgroundOverlayColourKey", colour("#cccccc"), colour("#102030"),
         "Background Overlay Color"},
        {"backgroundOverlayOpacity", "LXBackgroundOverlayOpacityKey", QVariant(1.0f), QVariant(0.5f),
         "Background Overlay Opacity"},
        {"thumbAndImageSettingsLinked", "LXThumbAndImageSettingsLinkedKey", QVariant(false), QVariant(true),
         "Link Settings"},
        {"thumbStackShown", "LXThumbStackShownKey", QVariant(true), QVariant(false), "Show Thumbnail Stack"},
        {"thumbBorderColour", "LXThumbBorderColourKey", colour("#ffffff"), colour("#010203"), "Thumbnail Border Color"},
        {"thumbBorderSize", "LXThumbBorderSizeKey", integer(1), integer(4), "Thumbnail Border Size"},
        {"thumbShadowColour", "LXThumbShadowColourKey", colour("#bebebe"), colour("#040506"), "Thumbnail Shadow Color"},
        {"thumbShadowAngle", "LXThumbShadowAngleKey", integer(180), integer(45), "Thumbnail Shadow Angle"},
        {"thumbShadowOffset", "LXThumbShadowOffsetKey", integer(1), integer(6), "Thumbnail Shadow Offset"},
        {"thumbShadowBlur", "LXThumbShadowBlurKey", integer(3), integer(9), "Thumbnail Shadow Blur"},
        {"imageBorderColour", "LXImageBorderColourKey", colour("#ffffff"), colour("#070809"), "Image Border Color"},
        {"imageBorderSize", "LXImageBorderSizeKey", integer(1), integer(7), "Image Border Size"},
        {"imageShadowColour", "LXImageShadowColourKey", colour("#bebebe"), colour("#0a0b0c"), "Image Shadow Color"},
        {"imageShadowAngle", "LXImageShadowAngleKey", integer(180), integer(90), "Image Shadow Angle"},
        {"imageShadowOffset", "LXImageShadowOffsetKey", integer(1), integer(2), "Image Shadow Offset"},
        {"imageShadowBlur", "LXImageShadowBlurKey", integer(3), integer(12), "Image Shadow Blur"},
        {"captions", "LXCaptionsKey", QVariant(true), QVariant(false), "Captions"},
        {"captionsAutohide", "LXCaptionsAutohideKey", QVariant(true), QVariant(false), "Captions Autohide"},
        {"titleBackgroundColour", "LXTitleBackgroundColourKey", colour("#ff5200"), colour("#0d0e0f"),
         "Title Background Color"},
        {"titleBackgroundOpacity", "LXTitleBackgroundOpacityKey", QVariant(0.5f), QVariant(0.25f),
         "Title Background Opacity"},
        {"titleFont", "LXTitleFontKey", font("Helvetica Neue"), font("Georgia"), "Title Font"},
        {"titleColour", "LXTitleColourKey", colour("#ffffff"), colour("#101112"), "Title Color"},
        {"titleSize", "LXTitleSizeKey", integer(26), integer(31), "Title Size"},
        {"captionBackgroundColour", "LXCaptionBackgroundColourKey", colour("#000000"), colour("#131415"),
         "Caption Background Color"},
        {"captionBackgroundOpacity", "LXCaptionBackgroundOpacityKey", QVariant(0.6f), QVariant(0.75f),
         "Caption Background Opacity"},
        {"captionFont", "LXCaptionFontKey", font("Helvetica Neue"), font("Verdana"), "Caption Font"},
        {"captionColour", "LXCaptionColourKey", colour("#ffffff"), colour("#161718"), "Caption Color"},
        {"captionSize", "LXCaptionSizeKey", integer(16), integer(12), "Caption Size"},
    };
    return cases;
}

// The eleven settings of the title and caption that only matter while captions are shown.
bool isTextStyle(const SettingCase &c)
{
    // The prefix "caption" also matches the switch "captions" itself, which is not one of the
    // eleven. A caller has to handle that row before asking here.
    const QString property = QLatin1String(c.property);
    return property == QLatin1String("captionsAutohide") || property.startsWith(QLatin1String("title"))
           || property.startsWith(QLatin1String("caption"));
}

// Colours compare by their hex text: a colour read back from an archive is the same colour,
// whatever QColor's internal form.
QString text(const QVariant &value)
{
    // The text includes alpha, so #cccccc becomes #ffcccccc and a colour that lost its opacity on
    // the way does not compare equal.
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>().name(QColor::HexArgb);
    // The type name after the slash keeps a changed type from passing as an equal number. A
    // property name the document does not know gives an invalid variant, whose text is just a
    // slash, so a misspelt name fails the comparison.
    return value.toString() + QLatin1Char('/') + QLatin1String(value.metaType().name());
}

// Uses a non-fatal check so that a loop over the settings reports all mismatches in one run. The
// context says which phase of the test the failure belongs to, since the same property is often
// checked more than once.
void expectSetting(const QObject &document, const char *property, const QVariant &expected, const char *context)
{
    EXPECT_EQ(text(document.property(property)).toStdString(), text(expected).toStdString())
        << property << " (" << context << ")";
}

// The link goes on last, so each side keeps its own value.
void setEverySettingToItsOtherValue(QObject &document)
{
    // The fatal checks in this helper leave only the helper, and the calling test goes on. They
    // catch a property that is not declared, for which QObject::setProperty returns false.
    // Captions are off afterwards, because false is that row's other value.
    for (const SettingCase &c : settingCases()) {
        // With the link already on, giving imageBorderSize its 7 would also overwrite the 4 that
        // thumbBorderSize had just received.
        if (QLatin1String(c.property) != QLatin1String("thumbAndImageSettingsLinked")) {
            ASSERT_TRUE(document.setProperty(c.property, c.otherValue)) << c.property;
        }
    }
    ASSERT_TRUE(document.setProperty("thumbAndImageSettingsLinked", true));
}

// Makes archive bytes holding a version and whatever the callback encodes, so a test can leave
// keys out or store numbers no panel offers. An invalid version variant leaves the version key out
// as well.
QByteArray archive(const QVariant &version, const std::function<void(VTKeyedArchiver &)> &more = {})
{
    VTKeyedArchiver archiver;
    if (version.isValid())
        archiver.encodeInt32(version.toInt(), QStringLiteral("LXDocumentVersionKey"));
    // Calling an empty std::function throws, so the default argument has to be tested for. The
    // callback runs before finishEncoding, which closes the archive.
    if (more)
        more(archiver);
    return archiver.finishEncoding();
}

TEST(LumenfixPrincipal, AnswersTheThemesConstantsAndIsTheDefaultTheme)
{
    VTPlugInInterface *principal = lumenfixPrincipal();
    // The support header returns null when the manager has no such plug-in. The test stops here
    // because the lines below dereference the pointer, and the message names the folder that was
    // searched.
    ASSERT_NE(principal, nullptr) << "the Lumenfix bundle did not load from " << VISTREL_PLUGINS_DIR;
    EXPECT_EQ(principal->plugInName(), QStringLiteral("Lumenfix"));
    EXPECT_EQ(principal->plugInDescription(), QStringLiteral("A lightbox style sliding gallery. Uses jQuery."));
    EXPECT_EQ(principal->plugInInterfaceVersion(), 1);
    EXPECT_EQ(principal->priority(), 1);
    EXPECT_EQ(principal->thumbnailSize(), QSizeF(200, 200));
    EXPECT_EQ(principal->thumbnailDisplaySize(), QSizeF(250, 250));
    EXPECT_EQ(principal->minimumThumbnailExportSize(), QSizeF(0, 0));
    EXPECT_FALSE(principal->thumbnailExportSizeDiffers());
    EXPECT_EQ(principal->imageSize(), QSizeF(1024, 1024));
    EXPECT_FALSE(principal->supportsHyperlinks());
    EXPECT_FALSE(principal->plugInIcon().isNull());

    // New documents take the theme of the lowest priority.
    EXPECT_EQ(ThemeTest::plugInManager(QStringLiteral(VISTREL_PLUGINS_DIR)).themeIdentifierAtIndex(0), VTThemeIdentifierLumenfix);

    // These are the starting values other tests build on: the copy test sets the thumbnail scaling
    // to 1 and expects the copy back at this 0.
    const auto document = newLumenfixDocument();
    EXPECT_EQ(document->themeId(), VTThemeIdentifierLumenfix);
    EXPECT_FALSE(document->thumbAndImagePropertiesLinked());
    EXPECT_EQ(document->thumbnailScaling(), 0);
    EXPECT_EQ(document->imageScaling(), 0);
}

// Writes a document, looks for the keys in the raw bytes, then reads the bytes into a second
// document. Both captions states are needed because the title and caption style has to be written
// in either case.
TEST(LumenfixSettings, ArchiveReadsBackEverySettingWithCaptionsOnAndOff)
{
    for (const bool captions : {true, false}) {
        SCOPED_TRACE(captions);
        const auto written = newLumenfixDocument();
        ASSERT_TRUE(written);
        setEverySettingToItsOtherValue(*written);
        // The helper left captions off, so this write is what makes the first pass run with
        // captions on. It comes before data(), which takes the archive from the current state.
        written->setProperty("captions", captions);
        const QByteArray data = written->data();

        // The archive holds the version, the revision and all twenty-nine settings, whatever
        // the captions say: the title and caption style survive turning captions off.
        VTKeyedUnarchiver unarchiver(data);
        // Version 1 is also what the hand-made archives below carry, and version 2 is refused
        // there. Raising the number means going through those cases too.
        EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("LXDocumentVersionKey")), 1);
        EXPECT_EQ(unarchiver.decodeInt32(QStringLiteral("LXDocumentRevisionKey")), 1);
        for (const SettingCase &c : settingCases())
            EXPECT_TRUE(unarchiver.containsValueForKey(QLatin1String(c.archiveKey))) << c.archiveKey;

        // The reader starts from the defaults, so a match with an other value must have come from
        // the archive. Captions on is the exception, being the default as well; the pass with
        // captions off covers that key.
        const auto read = newLumenfixDocument();
        ASSERT_TRUE(read->readFromData(data));
        for (const SettingCase &c : settingCases()) {
            // Captions follow the loop and not the table, as they were set apart from the other
            // values above.
            const QVariant expected = QLatin1String(c.property) == QLatin1String("captions") ? QVariant(captions)
                                                                                              : c.otherValue;
            expectSetting(*read, c.property, expected, "read back");
        }
    }
}

TEST(LumenfixSettings, MissingKeys)
{
    // An archive of this version holding only the captions switch and the title size, as a file
    // written with captions off by earlier versions lacks the title and caption style.
    const struct {
        const char *name;
        bool captions;
        // Whether the archive also holds the title size, stored as 40. That is neither the default
        // 26 nor the 31 already in the document, so the result shows where the value came from.
        bool titleSize;
    } archives[] = {{"captions off, no text style", false, false}, {"captions on, one text setting", true, true}};
    for (const auto &a : archives) {
        SCOPED_TRACE(a.name);
        const auto document = newLumenfixDocument();
        // Filling the document first makes the outcomes distinguishable: a title size that is kept
        // stays 31, while one reset to its default would be 26.
        setEverySettingToItsOtherValue(*document);
        // The lambda captures the case by reference, which holds because archive() runs it before
        // returning. The revision key is left out too, and the archive must still be accepted.
        ASSERT_TRUE(document->readFromData(archive(1, [&](VTKeyedArchiver &archiver) {
            archiver.encodeBool(a.captions, QStringLiteral("LXCaptionsKey"));
            if (a.titleSize)
                archiver.encodeInteger(40, QStringLiteral("LXTitleSizeKey"));
        })));
        for (const SettingCase &c : settingCases()) {
            // A variant made from a metatype alone holds that type's empty value. So
            // thumbBorderSize is expected as 0, neither its default 1 nor the earlier 4, and
            // thumbStackShown as false although its default is true.
            QVariant expected;
            // Captions and the title size are picked out first because isTextStyle() matches both,
            // and would expect the old value instead of the archived one.
            if (QLatin1String(c.property) == QLatin1String("captions"))
                expected = a.captions;
            else if (a.titleSize && QLatin1String(c.property) == QLatin1String("titleSize"))
                expected = integer(40);
            // The text style keeps what the document had; everything else reads as nothing.
            else if (isTextStyle(c))
                expected = c.otherValue;
            else
                expected = QVariant(c.defaultValue.metaType());
            expectSetting(*document, c.property, expected, "missing key");
        }
    }
}

// Each case stores a value out of the ordinary and names one setting to look at. The document
// holds the other values beforehand, which tells a refused or ignored value from one brought into
// range.
TEST(LumenfixSettings, ArchivesItCannotUseChangeNothingReadAsAbsentOrComeIntoRange)
{
    const struct {
        const char *name;
        QByteArray data;
        std::optional<bool> read; // none: refused or read as absent, either is sound
        const char *property;
        QVariant expected;
    } cases[] = {
        {"version 2", archive(2, [](VTKeyedArchiver &a) { a.encodeInteger(9, QStringLiteral("LXTitleSizeKey")); }),
         false, "titleSize", integer(31)},
        {"an opacity above one", archive(1, [](VTKeyedArchiver &a) {
             // Three results can be told apart here: 1.0 means limited to the top of the range,
             // 0.5 means the old value was kept, and 0.0 is what an absent key would give.
             a.encodeFloat(7.5f, QStringLiteral("LXBackgroundOverlayOpacityKey"));
         }),
         true, "backgroundOverlayOpacity", QVariant(1.0f)},
        {"a font name that ends the style element", archive(1, [](VTKeyedArchiver &a) {
             // The archive as a whole is accepted but the name is not, so the caption font stays
             // at the Verdana set beforehand, just as with a missing key.
             a.encodeObject(QVariant(QStringLiteral("Arial</style><script>alert(1)</script>")),
                            QStringLiteral("LXCaptionFontKey"));
         }),
         true, "captionFont", font("Verdana")},
        {"a control style of neither kind", archive(1, [](VTKeyedArchiver &a) {
             // A style that is neither 0 nor 1 ends as 0, not as the 1 the document held.
             a.encodeInt32(7, QStringLiteral("LXControlStyleKey"));
         }),
         true, "controlStyle", QVariant(qint32(0))},
        {"a negative border", archive(1, [](VTKeyedArchiver &a) {
             // Minus 20 comes up to 0, the lower end, in place of the 7 held before.
             a.encodeInteger(-20, QStringLiteral("LXImageBorderSizeKey"));
         }),
         true, "imageBorderSize", integer(0)},
        // Numbers past the panel's range read as its nearest end, as in the other themes.
        {"a border wider than the panel offers", archive(1, [](VTKeyedArchiver &a) {
             a.encodeInteger(60, QStringLiteral("LXImageBorderSizeKey"));
         }),
         true, "imageBorderSize", integer(50)},
        {"a shadow angle past a full turn", archive(1, [](VTKeyedArchiver &a) {
             // The angle is limited, not wrapped: 400 gives 359, where taking off a full turn
             // would give 40.
             a.encodeInteger(400, QStringLiteral("LXThumbShadowAngleKey"));
         }),
         true, "thumbShadowAngle", integer(359)},
        {"a caption size below the smallest", archive(1, [](VTKeyedArchiver &a) {
             a.encodeBool(true, QStringLiteral("LXCaptionsKey"));
             // A size of 2 comes up to 6. Had the key been ignored, the 12 already in the document
             // would remain.
             a.encodeInteger(2, QStringLiteral("LXCaptionSizeKey"));
         }),
         true, "captionSize", integer(6)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = newLumenfixDocument();
        // This is where the kept values come from: the version 2 archive offers a title size of 9,
        // and the document has to stay at 31.
        setEverySettingToItsOtherValue(*document);
        const bool read = document->readFromData(c.data);
        if (c.read) {
            EXPECT_EQ(read, *c.read);
        }
        expectSetting(*document, c.property, c.expected, c.name);
        // A refused file leaves every setting as it was.
        if (!read)
            expectSetting(*document, "captionFont", font("Verdana"), c.name);
    }
}

TEST(LumenfixSettings, NoUnlistedFontReachesTheStyleSheet)
{
    const auto document = newLumenfixDocument();
    ASSERT_TRUE(document->readFromData(archive(1, [](VTKeyedArchiver &a) {
        a.encodeBool(true, QStringLiteral("LXCaptionsKey"));
        // Uses the title font, as the caption font has its case above. Here the check goes on to
        // the generated style sheet, not just the property.
        a.encodeObject(QVariant(QStringLiteral("x</style><script>alert(1)</script>")), QStringLiteral("LXTitleFontKey"));
    })));
    QString css;
    // The method is called by name through the meta-object, so a rename is noticed only when this
    // runs, by the false return. The document lives in the calling thread, so the call is direct
    // and css is filled on return.
    ASSERT_TRUE(QMetaObject::invokeMethod(document.get(), "makeStylesCSS", Q_RETURN_ARG(QString, css)));
    EXPECT_FALSE(css.contains(QStringLiteral("</style>")));
    // Looking for a word from inside the script also catches a name that came through with just
    // its angle brackets changed.
    EXPECT_FALSE(css.contains(QStringLiteral("alert")));
}

TEST(LumenfixSettings, LinkedStylesMoveTogetherAndUndoInOneStep)
{
    const struct {
        const char *changed;
        const char *twin;
        QVariant value;
        // The twin is written after the changed setting, so its action name is the last one
        // registered and becomes the name of the whole group.
        const char *lastActionName;
    } cases[] = {
        {"thumbShadowBlur", "imageShadowBlur", integer(5), "Image Shadow Blur"},
        {"imageBorderColour", "thumbBorderColour", colour("#123456"), "Thumbnail Border Color"},
        {"thumbBorderSize", "imageBorderSize", integer(3), "Image Border Size"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.changed);
        AttachedLumenfix attached;
        VTUndoManager &undo = attached.gallery.undo;
        attached.theme->setProperty("thumbAndImageSettingsLinked", true);
        // Turning the link on made an undo step of its own. Without this, canUndo() would still be
        // true after the single undo below.
        undo.removeAllActions();

        // The explicit group holds both registrations, the changed setting's and its twin's, so
        // one undo takes back both.
        undo.beginUndoGrouping();
        attached.theme->setProperty(c.changed, c.value);
        undo.endUndoGrouping();
        expectSetting(*attached.theme, c.twin, c.value, "linked");
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.lastActionName));

        undo.undo();
        EXPECT_FALSE(undo.canUndo());
        for (const char *property : {c.changed, c.twin}) {
            // Names are compared by their characters, as equal literals may have different
            // addresses. The row found is dereferenced, so a name used in the cases must be in the
            // table.
            const auto row = std::find_if(settingCases().begin(), settingCases().end(),
                                          [&](const SettingCase &s) { return qstrcmp(s.property, property) == 0; });
            expectSetting(*attached.theme, property, row->defaultValue, "undone");
        }
    }
}

TEST(LumenfixSettings, AnEqualStyleValueRegistersNothingAndTouchesNoPage)
{
    const struct {
        const char *property;
        // Each value equals the property's default, which is what a freshly attached document
        // holds.
        QVariant value;
    } cases[] = {
        {"thumbBorderSize", integer(1)},
        {"imageShadowAngle", integer(180)},
        {"thumbBorderColour", colour("#ffffff")},
    };
    for (const auto &c : cases) {
        // A new document and page for each case keeps one case's scripts out of the next. The undo
        // stack is not cleared, so the check also needs building the page to register nothing.
        AttachedLumenfix attached;
        attached.theme->setProperty(c.property, c.value);
        EXPECT_FALSE(attached.gallery.undo.canUndo()) << c.property;
        EXPECT_TRUE(attached.page.scripts.isEmpty()) << c.property << attached.page.all().toStdString();
    }
    // Other settings still register an equal value, as every other setter does.
    AttachedLumenfix attached;
    // The title size has no twin on the other side. Setting it to the 26 it already has still
    // makes an undo step, which the linked styles must not do.
    attached.theme->setProperty("titleSize", integer(26));
    EXPECT_TRUE(attached.gallery.undo.canUndo());
}

TEST(LumenfixSettings, LinkCheckboxesCopyOneSideToTheOther)
{
    for (const bool thumbSide : {true, false}) {
        const auto document = newLumenfixDocument();
        // Setting the link property does not copy anything by itself, so the two sides still
        // differ when the checkbox slot is called.
        setEverySettingToItsOtherValue(*document);
        ASSERT_TRUE(QMetaObject::invokeMethod(document.get(),
                                              thumbSide ? "thumbLinkCheckboxClicked" : "imageLinkCheckboxClicked"));
        // These six endings, put after thumb and image, are the pairs that the link covers.
        for (const char *style : {"BorderColour", "BorderSize", "ShadowColour", "ShadowAngle", "ShadowOffset",
                                  "ShadowBlur"}) {
            const QByteArray thumb = QByteArray("thumb") + style;
            const QByteArray image = QByteArray("image") + style;
            // A section's checkbox takes over the other side's style: with the thumbnails' box
            // both blurs become 12, with the images' box both become 9. The pointer refers into
            // the byte arrays above, so they have to outlive it.
            const char *source = thumbSide ? image.constData() : thumb.constData();
            const auto row = std::find_if(settingCases().begin(), settingCases().end(),
                                          [&](const SettingCase &s) { return qstrcmp(s.property, source) == 0; });
            expectSetting(*document, thumb.constData(), row->otherValue, "copied");
            expectSetting(*document, image.constData(), row->otherValue, "copied");
        }
    }
}

TEST(LumenfixSettings, CopyCarriesTheSettingsButNotTheLink)
{
    AttachedLumenfix attached;
    setEverySettingToItsOtherValue(*attached.theme);
    // Linked sides that differ stay apart in the copy.
    attached.theme->setProperty("thumbAndImageSettingsLinked", false);
    // Changed while the link is off, so the thumbnails keep their blur of 9. The copy must then
    // show 9 and 20, which a link in force while the copy is filled could even out.
    attached.theme->setProperty("imageShadowBlur", integer(20));
    attached.theme->setProperty("thumbAndImageSettingsLinked", true);
    attached.theme->setThumbnailScaling(1);
    // Clears the steps made by the setup, so the last check shows that copying registers no undo
    // step on the original's gallery.
    attached.gallery.undo.removeAllActions();

    const std::shared_ptr<VTPlugInDocument> copy = attached.theme->copy();
    for (const SettingCase &c : settingCases()) {
        if (QLatin1String(c.property) == QLatin1String("thumbAndImageSettingsLinked"))
            expectSetting(*copy, c.property, QVariant(false), "copy");
        else if (QLatin1String(c.property) == QLatin1String("imageShadowBlur"))
            expectSetting(*copy, c.property, integer(20), "copy");
        else
            expectSetting(*copy, c.property, c.otherValue, "copy");
    }
    // The original's scaling was set to 1, but it is not carried over: the copy starts at the 0 of
    // a new document.
    EXPECT_EQ(copy->thumbnailScaling(), 0);
    EXPECT_FALSE(attached.gallery.undo.canUndo());
}

TEST(LumenfixSettings, FourPanelsAndTheCaptionsCheckboxTakesOneClickOneStep)
{
    AttachedLumenfix attached;
    // The order matters beyond the display, because the checkbox calls below name a section by its
    // position: 3 is Titles & Captions.
    const QList<std::shared_ptr<VTPlugInSettingsSection>> sections = attached.theme->createViews();
    ASSERT_EQ(sections.size(), 4);
    const QStringList titles{QStringLiteral("General Settings"), QStringLiteral("Thumbnails"), QStringLiteral("Images"),
                             QStringLiteral("Titles & Captions")};
    for (qsizetype i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i]->title(), titles[i]);
        EXPECT_EQ(sections[i]->wantsSectionCheckbox(), i == 3);
    }

    QCheckBox box;
    attached.theme->checkboxCreated(&box, 3);
    EXPECT_TRUE(box.isChecked());
    // Offers the same box for a section without a checkbox. It must keep following the captions,
    // as the undo below shows.
    attached.theme->checkboxCreated(&box, 1);

    VTUndoManager &undo = attached.gallery.undo;
    undo.beginUndoGrouping();
    // Sets the box and then reports the state by hand, the two things a click brings about, inside
    // one undo group.
    box.setChecked(false);
    attached.theme->checkboxChangedState(false, 3);
    undo.endUndoGrouping();
    EXPECT_FALSE(attached.theme->property("captions").toBool());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Captions"));
    undo.undo();
    EXPECT_TRUE(attached.theme->property("captions").toBool());
    // Undo has to bring back the box as well as the property, or the panel would show the opposite
    // of the setting.
    EXPECT_TRUE(box.isChecked());
    EXPECT_FALSE(undo.canUndo());

    // Section 2 has no checkbox, so a state reported for it must leave the captions alone.
    attached.theme->checkboxChangedState(false, 2);
    EXPECT_TRUE(attached.theme->property("captions").toBool());

    // Linking in the Thumbnails section gives the thumbnails the images' style, in one step.
    attached.theme->setProperty("imageShadowBlur", integer(11));
    undo.removeAllActions();
    // The checkbox is found by its object name, which equals the property name. Renaming the
    // widget makes this lookup return null.
    auto *link = qobject_cast<QWidget *>(sections[1]->contentView())
                     ->findChild<QAbstractButton *>(QStringLiteral("thumbAndImageSettingsLinked"));
    ASSERT_TRUE(link);
    link->click();
    EXPECT_TRUE(attached.theme->property("thumbAndImageSettingsLinked").toBool());
    // The thumbnails' blur goes from its default 3 to the images' 11, and the undo below has to
    // return it to 3 together with the link.
    EXPECT_EQ(attached.theme->property("thumbShadowBlur").toLongLong(), 11);
    undo.undo();
    EXPECT_FALSE(attached.theme->property("thumbAndImageSettingsLinked").toBool());
    EXPECT_EQ(attached.theme->property("thumbShadowBlur").toLongLong(), 3);
    // Undoing while linked copies nothing: the images keep their own style.
    EXPECT_EQ(attached.theme->property("imageShadowBlur").toLongLong(), 11);
    EXPECT_FALSE(undo.canUndo());

    // The Images section has the box too, showing the same setting: linking there gives the
    // images the thumbnails' style, in one step.
    auto *imageLink = qobject_cast<QWidget *>(sections[2]->contentView())
                          ->findChild<QAbstractButton *>(QStringLiteral("thumbAndImageSettingsLinked"));
    ASSERT_TRUE(imageLink);
    // The undo above left the link off, so the 7 stays with the thumbnails and the images' border
    // remains 1 until the click.
    attached.theme->setProperty("thumbBorderSize", integer(7));
    undo.removeAllActions();
    imageLink->click();
    EXPECT_TRUE(link->isChecked());
    EXPECT_EQ(attached.theme->property("imageBorderSize").toLongLong(), 7);
    // The whole style is copied, not just the border changed last: the images' blur goes from 11
    // to the thumbnails' 3, and undo has to bring 11 back.
    EXPECT_EQ(attached.theme->property("imageShadowBlur").toLongLong(), 3);
    undo.undo();
    EXPECT_FALSE(imageLink->isChecked());
    EXPECT_EQ(attached.theme->property("imageBorderSize").toLongLong(), 1);
    EXPECT_EQ(attached.theme->property("imageShadowBlur").toLongLong(), 11);
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
