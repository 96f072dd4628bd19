// What every installed theme must do alike, checked through the contract the host uses: the
// principal and VTPlugInDocument, the settings as Q_PROPERTYs, the settings archive, undo, the
// widgets of the settings sections and the real export. Each theme's expectations come from its
// case table (tests/themes/cases/).

#include "ThemeConformanceCase.h"
#include "ThemeConformanceExport.h"
#include "ThemeConformanceSupport.h"

#include "platform/VTKeyedArchiver.h"
#include "platform/VTKeyedUnarchiver.h"
#include "support/TestSupport.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themes/common/VTArchivedColour.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMetaProperty>
#include <QSizeF>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using Setting = ThemeSettingCase;

// Values compare by their text and type: a colour by its hex text whatever QColor's internal
// form, anything else as text plus type name, so a float that became a double is a difference.
QString text(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QColor>())
        return value.value<QColor>().name(QColor::HexArgb);
    if (value.metaType() == QMetaType::fromType<QSizeF>())
        return QStringLiteral("%1 x %2/QSizeF").arg(value.toSizeF().width()).arg(value.toSizeF().height());
    return value.toString() + QLatin1Char('/') + QLatin1String(value.metaType().name());
}

std::string textOf(const QVariant &value)
{
    return text(value).toStdString();
}

QVariant zeroOf(const QVariant &like)
{
    if (like.metaType() == QMetaType::fromType<QColor>())
        return QVariant::fromValue(QColor());
    if (like.metaType() == QMetaType::fromType<QSizeF>())
        return QVariant(QSizeF(0, 0));
    return QVariant(like.metaType(), nullptr);
}

QVariant converted(QVariant value, QMetaType type)
{
    return value.convert(type) ? value : QVariant();
}

std::shared_ptr<VTPlugInDocument> newDocument(const ThemeConformanceCase &theme)
{
    VTPlugInInterface *principal = ThemeTest::principal(theme.identifier, theme.plugInsFolder);
    return principal ? principal->createPlugInDocument() : nullptr;
}

void setEverySetting(QObject &document, const ThemeConformanceCase &theme)
{
    for (const Setting &setting : theme.settings)
        ASSERT_TRUE(document.setProperty(setting.property, setting.otherValue)) << setting.property;
}

// What the theme writes with every setting at its other value.
QByteArray archiveOfOtherValues(const ThemeConformanceCase &theme)
{
    const auto written = newDocument(theme);
    if (!written) {
        ADD_FAILURE() << theme.name << " did not load";
        return {};
    }
    setEverySetting(*written, theme);
    return written->data();
}

// Every setting against `expected(setting)`.
void expectSettings(const QObject &document, const ThemeConformanceCase &theme,
                    const std::function<QVariant(const Setting &)> &expected, const char *context)
{
    for (const Setting &setting : theme.settings)
        EXPECT_EQ(textOf(document.property(setting.property)), textOf(expected(setting)))
            << setting.property << " (" << context << ")";
}

QVariant otherValue(const Setting &setting)
{
    return setting.otherValue;
}

// What a setting holds after reading an archive without its key, when it held its other value.
QVariant afterMissingKey(const Setting &setting)
{
    return setting.absentValue.isValid() ? setting.absentValue : setting.otherValue;
}

// A value in the form the settings archive stores values of its type.
void encode(VTKeyedArchiver &archiver, const QVariant &value, const QString &key, std::vector<VTCodingPtr> &keepAlive)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool: archiver.encodeBool(value.toBool(), key); break;
    case QMetaType::Int: archiver.encodeInt32(value.toInt(), key); break;
    case QMetaType::LongLong: archiver.encodeInteger(value.toLongLong(), key); break;
    case QMetaType::Float: archiver.encodeFloat(value.toFloat(), key); break;
    case QMetaType::Double: archiver.encodeDouble(value.toDouble(), key); break;
    case QMetaType::QString: archiver.encodeObject(value, key); break;
    case QMetaType::QSizeF: archiver.encodeSize(value.toSizeF(), key); break;
    default:
        if (value.metaType() == QMetaType::fromType<QColor>()) {
            keepAlive.push_back(std::make_shared<VTArchivedColour>(value.value<QColor>()));
            archiver.encodeObject(keepAlive.back(), key);
        } else {
            ADD_FAILURE() << "no archive form for a " << value.metaType().name();
        }
    }
}

QVariant decodeLike(VTKeyedUnarchiver &unarchiver, const QVariant &like, const QString &key)
{
    switch (like.metaType().id()) {
    case QMetaType::Bool: return unarchiver.decodeBool(key);
    case QMetaType::Int: return unarchiver.decodeInt32(key);
    case QMetaType::LongLong: return unarchiver.decodeInteger(key);
    case QMetaType::Float: return unarchiver.decodeFloat(key);
    case QMetaType::Double: return unarchiver.decodeDouble(key);
    case QMetaType::QString: return unarchiver.decodeObjectOfClass(key, QStringLiteral("NSString"));
    case QMetaType::QSizeF: return unarchiver.decodeSize(key);
    default: return QVariant::fromValue(VTArchivedColour::decodeColour(unarchiver, key));
    }
}

// A settings archive as a theme writes one: the version, then whatever `more` adds.
QByteArray archive(const ThemeConformanceCase &theme, std::optional<qint32> version,
                   const std::function<void(VTKeyedArchiver &, std::vector<VTCodingPtr> &)> &more = {})
{
    VTKeyedArchiver archiver;
    std::vector<VTCodingPtr> keepAlive;
    if (version)
        archiver.encodeInt32(*version, theme.archiveVersionKey);
    if (more)
        more(archiver, keepAlive);
    return archiver.finishEncoding();
}

// The properties the theme document declares beyond the contract's own.
std::set<QString> declaredSettings(const QObject &document)
{
    std::set<QString> names;
    const QMetaObject *meta = document.metaObject();
    for (int i = VTPlugInDocument::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        if (meta->property(i).isWritable())
            names.insert(QLatin1String(meta->property(i).name()));
    }
    return names;
}

TEST_P(ThemeConformance, LoadsAndDeclaresTheSettingsOfItsTable)
{
    const ThemeConformanceCase &theme = GetParam();
    VTPlugInInterface *principal = ThemeTest::principal(theme.identifier, theme.plugInsFolder);
    ASSERT_NE(principal, nullptr) << theme.name << " did not load from " << theme.plugInsFolder.toStdString();
    EXPECT_EQ(principal->plugInInterfaceVersion(), 1);
    EXPECT_FALSE(principal->plugInName().isEmpty());
    const auto document = principal->createPlugInDocument();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->themeId(), theme.identifier);

    for (const Setting &setting : theme.settings) {
        const int index = document->metaObject()->indexOfProperty(setting.property);
        ASSERT_GE(index, 0) << setting.property;
        const QMetaProperty property = document->metaObject()->property(index);
        EXPECT_TRUE(property.isWritable()) << setting.property;
        // Bindings and the live page follow a setting through its change signal.
        EXPECT_TRUE(property.hasNotifySignal()) << setting.property;
        EXPECT_EQ(property.metaType(), setting.defaultValue.metaType()) << setting.property;
        EXPECT_EQ(setting.otherValue.metaType(), setting.defaultValue.metaType()) << setting.property;
        EXPECT_NE(textOf(setting.otherValue), textOf(setting.defaultValue)) << setting.property;
    }
    std::set<QString> listed;
    for (const Setting &setting : theme.settings)
        listed.insert(QLatin1String(setting.property));
    EXPECT_EQ(declaredSettings(*document), listed) << "the case table lists every setting the theme declares";
}

TEST_P(ThemeConformance, NewDocumentsHaveTheDefaults)
{
    const ThemeConformanceCase &theme = GetParam();
    const auto document = newDocument(theme);
    ASSERT_TRUE(document);
    expectSettings(*document, theme, [](const Setting &s) { return s.defaultValue; }, "default");
}

TEST_P(ThemeConformance, ArchiveReadsBackEverySetting)
{
    const ThemeConformanceCase &theme = GetParam();
    const QByteArray data = archiveOfOtherValues(theme);
    const auto read = newDocument(theme);
    ASSERT_TRUE(read->readFromData(data));
    expectSettings(*read, theme, otherValue, "read back");
    EXPECT_EQ(read->data(), data);

    // No stored settings (a document that held none) keeps the defaults.
    const auto empty = newDocument(theme);
    EXPECT_TRUE(empty->readFromData(QByteArray()));
    expectSettings(*empty, theme, [](const Setting &s) { return s.defaultValue; }, "no data");
}

TEST_P(ThemeConformance, EachSettingIsArchivedUnderItsKey)
{
    const ThemeConformanceCase &theme = GetParam();
    const QByteArray data = archiveOfOtherValues(theme);
    VTArchivedColour::registerClass();
    VTKeyedUnarchiver unarchiver(data);
    EXPECT_EQ(unarchiver.decodeInt32(theme.archiveVersionKey), theme.archiveVersion);
    for (const Setting &setting : theme.settings) {
        EXPECT_TRUE(unarchiver.containsValueForKey(setting.archiveKey)) << setting.property;
        EXPECT_EQ(textOf(decodeLike(unarchiver, setting.otherValue, setting.archiveKey)), textOf(setting.otherValue))
            << setting.property;
    }
    EXPECT_FALSE(unarchiver.hasFailed()) << unarchiver.error().localizedDescription().toStdString();

    // A file written elsewhere that holds just this one key gives the setting its value.
    for (const Setting &setting : theme.settings) {
        const QByteArray one = archive(theme, theme.archiveVersion, [&](VTKeyedArchiver &archiver, auto &keepAlive) {
            encode(archiver, setting.otherValue, setting.archiveKey, keepAlive);
        });
        const auto read = newDocument(theme);
        ASSERT_TRUE(read->readFromData(one)) << setting.property;
        EXPECT_EQ(textOf(read->property(setting.property)), textOf(setting.otherValue)) << setting.property;
    }
}

TEST_P(ThemeConformance, MissingKeysReadAsTheirAbsentValues)
{
    const ThemeConformanceCase &theme = GetParam();
    const struct {
        const char *name;
        std::optional<qint32> version;
    } cases[] = {{"the current version", theme.archiveVersion}, {"no version key: version 0", std::nullopt}};
    for (const auto &c : cases) {
        const auto document = newDocument(theme);
        ASSERT_TRUE(document);
        setEverySetting(*document, theme);
        EXPECT_TRUE(document->readFromData(archive(theme, c.version))) << c.name;
        expectSettings(*document, theme, afterMissingKey, c.name);
    }
}

// What a setting holds after reading an archive that stores the type's zero for it: a theme may
// bring numbers into the range its panel offers (a font size of 0 reads as the smallest size).
std::string storedZeroReadsAs(const ThemeConformanceCase &theme, const Setting &setting)
{
    const QVariant zero = zeroOf(setting.defaultValue);
    const int type = zero.metaType().id();
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Float && type != QMetaType::Double)
        return std::string();
    const auto document = newDocument(theme);
    setEverySetting(*document, theme);
    document->readFromData(archive(theme, theme.archiveVersion, [&](VTKeyedArchiver &archiver, auto &keepAlive) {
        encode(archiver, zero, setting.archiveKey, keepAlive);
    }));
    return textOf(document->property(setting.property));
}

// Nothing a file holds may make a setting hold something its type cannot show: an archive that
// cannot be read is refused whole and changes nothing; a value of the wrong kind, NaN or an
// infinity reads as if its key were missing, or as the type's zero (which is what every scalar
// read of a keyed archive gives for a value of the wrong kind), brought into range where the
// theme does that.
TEST_P(ThemeConformance, HostileArchivesAreRefusedOrReadAsAbsent)
{
    const ThemeConformanceCase &theme = GetParam();
    const QByteArray valid = archiveOfOtherValues(theme);

    struct Hostile {
        std::string name;
        QByteArray data;
        bool mustBeRefused;
        const Setting *damaged = nullptr; // the one setting whose value is damaged
    };
    std::vector<Hostile> hostile = {
        {"a newer version", archive(theme, theme.archiveVersion + 1), true},
        {"bytes that are no archive", QByteArray("not a keyed archive"), true},
        {"an archive cut in half", valid.left(valid.size() / 2), true},
        {"an archive missing its last byte", valid.chopped(1), true},
        {"a property list header only", QByteArray("bplist00"), true},
    };
    for (const Setting &setting : theme.settings) {
        const QString key = setting.archiveKey;
        // A string where anything else is expected, a number where a string is expected.
        const QVariant wrong = setting.defaultValue.metaType() == QMetaType::fromType<QString>() ? QVariant(7.5)
                                                                                                 : QVariant(QStringLiteral("12"));
        hostile.push_back({std::string(setting.property) + " of the wrong type",
                           archive(theme, theme.archiveVersion,
                                   [&](VTKeyedArchiver &archiver, auto &) { archiver.encodeObject(wrong, key); }),
                           false, &setting});
        if (setting.defaultValue.metaType() == QMetaType::fromType<float>()
            || setting.defaultValue.metaType() == QMetaType::fromType<double>()) {
            for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
                hostile.push_back({std::string(setting.property) + " " + std::to_string(odd),
                                   archive(theme, theme.archiveVersion,
                                           [&](VTKeyedArchiver &archiver, auto &) { archiver.encodeDouble(odd, key); }),
                                   false, &setting});
            }
        }
        if (setting.defaultValue.metaType() == QMetaType::fromType<QSizeF>()) {
            for (const QSizeF odd : {QSizeF(std::numeric_limits<double>::quiet_NaN(), 4), QSizeF(0, 0)}) {
                hostile.push_back({std::string(setting.property) + " " + textOf(QVariant(odd)),
                                   archive(theme, theme.archiveVersion,
                                           [&](VTKeyedArchiver &archiver, auto &) { archiver.encodeSize(odd, key); }),
                                   false, &setting});
            }
        }
    }

    for (const Hostile &h : hostile) {
        SCOPED_TRACE(h.name);
        const auto document = newDocument(theme);
        setEverySetting(*document, theme);
        const bool read = document->readFromData(h.data);
        if (h.mustBeRefused) {
            EXPECT_FALSE(read);
        }
        if (!read) {
            expectSettings(*document, theme, otherValue, "refused");
            continue;
        }
        for (const Setting &setting : theme.settings) {
            const std::string value = textOf(document->property(setting.property));
            if (&setting == h.damaged
                && (value == textOf(zeroOf(setting.defaultValue)) || value == storedZeroReadsAs(theme, setting)))
                continue;
            EXPECT_EQ(value, textOf(afterMissingKey(setting))) << setting.property;
        }
    }
}

TEST_P(ThemeConformance, EachChangeIsOneNamedStepThatUndoAndRedoRestore)
{
    const ThemeConformanceCase &theme = GetParam();
    ThemeTest::AttachedTheme attached(theme.identifier, theme.plugInsFolder);
    ASSERT_TRUE(attached.theme);
    VTUndoManager &undo = attached.gallery.undo;
    for (const Setting &setting : theme.settings) {
        SCOPED_TRACE(setting.property);
        undo.removeAllActions();
        undo.beginUndoGrouping();
        attached.theme->setProperty(setting.property, setting.otherValue);
        undo.endUndoGrouping();
        EXPECT_EQ(undo.undoActionName(), setting.actionName);

        undo.undo();
        EXPECT_EQ(textOf(attached.theme->property(setting.property)), textOf(setting.defaultValue));
        EXPECT_FALSE(undo.canUndo()) << "more than one step";
        EXPECT_EQ(undo.redoActionName(), setting.actionName);
        undo.redo();
        EXPECT_EQ(textOf(attached.theme->property(setting.property)), textOf(setting.otherValue));
        EXPECT_EQ(undo.undoActionName(), setting.actionName);
    }
}

TEST_P(ThemeConformance, CopyCarriesTheSettingsButNoUndo)
{
    const ThemeConformanceCase &theme = GetParam();
    ThemeTest::AttachedTheme attached(theme.identifier, theme.plugInsFolder);
    ASSERT_TRUE(attached.theme);
    setEverySetting(*attached.theme, theme);
    attached.gallery.undo.removeAllActions();

    const std::shared_ptr<VTPlugInDocument> copy = attached.theme->copy();
    ASSERT_TRUE(copy);
    expectSettings(*copy, theme, [](const Setting &s) { return s.copied ? s.otherValue : s.defaultValue; }, "copy");
    if (std::all_of(theme.settings.begin(), theme.settings.end(), [](const Setting &s) { return s.copied; })) {
        EXPECT_EQ(copy->data(), attached.theme->data());
    }
    EXPECT_FALSE(attached.gallery.undo.canUndo());

    // The export changes its copy on its own thread: nothing reaches the original or its history.
    for (const Setting &setting : theme.settings)
        copy->setProperty(setting.property, setting.defaultValue);
    expectSettings(*attached.theme, theme, otherValue, "original after the copy changed");
    EXPECT_FALSE(attached.gallery.undo.canUndo());
}

// The widget of a settings section named after `property`, or null.
// The controls named after a setting, in every section (a setting may be shown in two sections,
// as a link box that governs both).
QList<QWidget *> controlsFor(const QList<std::shared_ptr<VTPlugInSettingsSection>> &sections, const char *property)
{
    QList<QWidget *> found;
    for (const auto &section : sections) {
        if (auto *view = qobject_cast<QWidget *>(section->contentView()))
            found += view->findChildren<QWidget *>(QLatin1String(property));
    }
    return found;
}

// A widget a user edits: it has a user property (value, checked, currentText, colour...) and is
// not a part of another such widget (the line edit inside a spin box).
bool isControl(const QWidget *widget, const QWidget *view)
{
    if (!widget->metaObject()->userProperty().isValid())
        return false;
    for (const QWidget *parent = widget->parentWidget(); parent && parent != view; parent = parent->parentWidget()) {
        if (parent->metaObject()->userProperty().isValid())
            return false;
    }
    return true;
}

TEST_P(ThemeConformance, EveryPanelControlEditsItsSettingAndFollowsIt)
{
    const ThemeConformanceCase &theme = GetParam();
    const auto document = newDocument(theme);
    ASSERT_TRUE(document);
    const auto sections = document->createViews();
    std::set<QString> panelSettings;
    for (const Setting &setting : theme.settings) {
        if (setting.hasPanelControl)
            panelSettings.insert(QLatin1String(setting.property));
    }
    for (const auto &section : sections) {
        EXPECT_FALSE(section->title().isEmpty());
        auto *view = qobject_cast<QWidget *>(section->contentView());
        ASSERT_TRUE(view) << section->title().toStdString();
        // No control that edits nothing: each one is named after the setting it is bound to.
        if (theme.settings.empty())
            continue;
        for (const QWidget *widget : view->findChildren<QWidget *>()) {
            if (!isControl(widget, view))
                continue;
            EXPECT_TRUE(panelSettings.count(widget->objectName()))
                << widget->metaObject()->className() << " \"" << widget->objectName().toStdString() << "\" in "
                << section->title().toStdString();
        }
    }

    for (const Setting &setting : theme.settings) {
        SCOPED_TRACE(setting.property);
        const QList<QWidget *> controls = controlsFor(sections, setting.property);
        if (!setting.hasPanelControl) {
            EXPECT_TRUE(controls.isEmpty());
            continue;
        }
        ASSERT_FALSE(controls.isEmpty());
        for (QWidget *control : controls) {
            // The property a user edits: the widget's user property (value, checked, currentText, colour).
            const QMetaProperty edited = control->metaObject()->userProperty();
            ASSERT_TRUE(edited.isValid()) << control->metaObject()->className();
            const QMetaType settingType = setting.defaultValue.metaType();
            auto shown = [&] { return converted(edited.read(control), settingType); };

            EXPECT_EQ(textOf(shown()), textOf(setting.defaultValue));
            // The user changes the control: the setting follows.
            ASSERT_TRUE(edited.write(control, converted(setting.otherValue, edited.metaType())));
            EXPECT_EQ(textOf(document->property(setting.property)), textOf(setting.otherValue));
            // The setting changes (undo, a file read): the control follows.
            document->setProperty(setting.property, setting.defaultValue);
            EXPECT_EQ(textOf(shown()), textOf(setting.defaultValue));
        }
    }
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_P(ThemeConformance, ExportsWriteEveryFileTheirMarkupNamesWithUserTextEscaped)
{
    const ThemeConformanceCase &theme = GetParam();
    const QString title = QStringLiteral("Hostile <img src=x onerror=alert(1)>\"&'");
    const QString description = QStringLiteral("first <i>line</i>\nsecond & \"last\" </script><b>");
    ThemeTest::GalleryDescription gallery{theme.identifier, theme.plugInsFolder};
    gallery.images = {{VTTest::fixturePath(QStringLiteral("pages/images/red.png")), title, description,
                       QStringLiteral("https://example.org/?a=1&b=<2>")},
                      {VTTest::fixturePath(QStringLiteral("pages/images/blue.png")), QString(), QString(), QString()}};

    for (VTExportTarget target : {VTExportTargetWebSite, VTExportTargetBrimlock, VTExportTargetKestrix}) {
        SCOPED_TRACE(int(target));
        gallery.target = target;
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("gallery"));
        QString failure;
        ASSERT_TRUE(ThemeTest::exportGallery(gallery, out, &failure)) << failure.toStdString();

        const QStringList references = ThemeTest::localReferences(out);
        EXPECT_FALSE(references.isEmpty()) << VTTest::fileListing(out).join(u' ').toStdString();
        for (const QString &reference : references)
            EXPECT_TRUE(QFile::exists(out + u'/' + reference)) << reference.toStdString();

        // The texts arrive, but never as markup nor as the end of a script.
        bool titleShown = false;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".jpg")) || path.endsWith(QLatin1String(".png")))
                continue;
            const QString content = readText(path);
            titleShown = titleShown || content.contains(QLatin1String("Hostile"));
            EXPECT_FALSE(content.contains(QLatin1String("<img src=x"))) << path.toStdString();
            EXPECT_FALSE(content.contains(QLatin1String("<i>line"))) << path.toStdString();
            EXPECT_FALSE(content.contains(QLatin1String("</script><b>"))) << path.toStdString();
            EXPECT_FALSE(content.contains(QLatin1String("b=<2>"))) << path.toStdString();
        }
        EXPECT_TRUE(titleShown);
    }
}

// A description whose lines end in CR LF (written on Windows, or brought from there) makes the
// same pages as one whose lines end in LF alone: one line end each, no empty line between.
TEST_P(ThemeConformance, ADescriptionWithWindowsLineEndsExportsAsWithLineFeedsAlone)
{
    const ThemeConformanceCase &theme = GetParam();
    const auto exportedTexts = [&](const QString &description) {
        ThemeTest::GalleryDescription gallery{theme.identifier, theme.plugInsFolder};
        gallery.images = {{VTTest::fixturePath(QStringLiteral("pages/images/red.png")), QStringLiteral("Red"),
                           description, QString()}};
        QTemporaryDir folder;
        const QString out = folder.filePath(QStringLiteral("gallery"));
        QString failure;
        EXPECT_TRUE(ThemeTest::exportGallery(gallery, out, &failure)) << failure.toStdString();
        QMap<QString, QString> texts;
        QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String(".jpg")) && !path.endsWith(QLatin1String(".png")))
                texts.insert(path.mid(out.size()), readText(path));
        }
        return texts;
    };
    const QMap<QString, QString> withLineFeeds = exportedTexts(QStringLiteral("first line\nsecond line\n\nthird"));
    ASSERT_FALSE(withLineFeeds.isEmpty());
    EXPECT_EQ(exportedTexts(QStringLiteral("first line\r\nsecond line\r\n\r\nthird")), withLineFeeds);
}

} // namespace
