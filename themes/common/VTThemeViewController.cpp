/*
 * Builds a theme's settings panels from the document's settings table. createSections() makes one
 * controller for each section description, and the constructor has makeView() walk the table,
 * choose a control for each row of its panel and bind it to the document property the row names.
 * The helpers for choices and numbers also fill in the binding's transforms, so they must run
 * before the bind call takes the options. After that, values pass between widget and document
 * through the binding.
 */
#include "themes/common/VTThemeViewController.h"

#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themes/common/VTChoicePopUp.h"
#include "themes/common/VTColourWell.h"
#include "themes/common/VTNumberField.h"
#include "themes/common/VTThemeDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QWidget>

#include <cmath>

namespace {

QString localized(const VTThemeDocument *document, const QString &key, const QString &english)
{
    const std::shared_ptr<VTBundle> bundle = document->plugInBundle();
    // Without a bundle the English text is used as it stands, so a panel can still be built.
    return bundle ? bundle->localizedStringForKey(key, english) : english;
}

QWidget *fontPopUp(const VTThemeDocument *document, int index)
{
    auto *popUp = new QComboBox;
    for (const VTHTMLFont::Ptr &font : VTHTMLFontManager::sharedFontManager().fonts())
        popUp->addItem(font->name());
    // A font the list does not hold (a document from another machine) stays selectable, so the
    // panel shows what the document uses instead of silently changing it.
    const QString current = document->settingValue(index).toString();
    // The match is exact and case-sensitive, so a name differing only in case gets its own entry.
    if (!current.isEmpty() && popUp->findText(current) < 0)
        popUp->addItem(current);
    return popUp;
}

// Integer rows hold qint64 or qint32; the widgets take int or double.
QVariant fromWidget(VTThemeSetting::Type type, qint64 value)
{
    // The cast keeps only 32 bits, so an Int32 row needs values that fit.
    return type == VTThemeSetting::Type::Int32 ? QVariant(qint32(value)) : QVariant(value);
}

QWidget *choicePopUp(const VTThemeDocument *document, const VTThemeSetting &row, VTBinding::Options &options)
{
    auto *popUp = new VTChoicePopUp;
    for (const VTThemeSetting::Choice &choice : row.choices)
        popUp->addChoice(localized(document, choice.titleKey, choice.title), choice.value);
    // Copied so that the lambda does not hold a reference to the row, which it may outlive.
    const VTThemeSetting::Type type = row.type;
    options.transform = [](const QVariant &v) { return QVariant(v.toLongLong()); };
    options.reverseTransform = [type](const QVariant &v) { return fromWidget(type, v.toLongLong()); };
    return popUp;
}

// Integer and Float rows: typed numbers are read through the formatter and taken when editing
// ends; `arrows` adds the step arrows (a step of 1, or 0.05 for fractions).
QWidget *numberField(const VTThemeSetting &row, VTBinding::Options &options, bool arrows)
{
    const bool fractions = row.type == VTThemeSetting::Type::Float;
    VTSpecialNumberFormatter formatter;
    formatter.setAllowsFloats(fractions);
    // Two digits are enough to show each 0.05 step exactly; integer rows show none.
    formatter.setMaximumFractionDigits(fractions ? 2 : 0);
    formatter.setMinimum(row.minimum);
    formatter.setMaximum(row.maximum);
    const VTThemeSetting::Type type = row.type;
    options.transform = [](const QVariant &v) { return QVariant(v.toDouble()); };
    options.reverseTransform = [type](const QVariant &v) {
        // llround takes halves away from zero: 2.5 is stored as 3, and -2.5 as -3.
        return type == VTThemeSetting::Type::Float ? QVariant(float(v.toDouble()))
                                                    : fromWidget(type, qint64(std::llround(v.toDouble())));
    };
    auto *field = new VTNumberField(formatter);
    field->setFloatPrecision(fractions);
    field->setSingleStep(fractions ? 0.05 : 1);
    if (!arrows)
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return field;
}

// The control a row gets by its type when it names none.
QWidget *typedControl(const VTThemeDocument *document, const VTThemeSetting &row, int index, VTBinding::Options &options,
                      QString &boundProperty)
{
    // Stays null for a Size row, which tells makeView() to leave the row out.
    QWidget *control = nullptr;
    switch (row.type) {
    case VTThemeSetting::Type::Colour:
        control = new VTColourWell;
        boundProperty = QStringLiteral("colour");
        break;
    case VTThemeSetting::Type::Font:
        control = fontPopUp(document, index);
        // A combo box that is not editable ignores a currentText it has no entry for, which is why
        // fontPopUp() adds the document's font first.
        boundProperty = QStringLiteral("currentText");
        break;
    case VTThemeSetting::Type::Float:
    case VTThemeSetting::Type::Integer:
    case VTThemeSetting::Type::Int32:
        control = numberField(row, options, true);
        boundProperty = QStringLiteral("value");
        break;
    case VTThemeSetting::Type::Bool:
        control = new QCheckBox;
        boundProperty = QStringLiteral("checked");
        break;
    case VTThemeSetting::Type::Size:
        // No control fits every size: the theme adds its own to the panel.
        break;
    }
    return control;
}

} // namespace

VTThemeViewController::VTThemeViewController(const QString &panelName, int panelIndex, VTThemeDocument *document)
    : m_document(document)
{
    setObjectName(panelName);
    // Reads the settings table through m_document at once, so the document must not be null here.
    m_view = makeView(panelIndex);
    m_view->setObjectName(panelName);
}

VTThemeViewController::~VTThemeViewController()
{
    // The pointer clears itself if a parent widget has already deleted the view, so the view is
    // never deleted twice.
    delete m_view.data();
}

QObject *VTThemeViewController::view() const
{
    return m_view.data();
}

QObject *VTThemeViewController::document() const
{
    // The document is not owned; this gives null once it has been destroyed.
    return m_document.data();
}

QWidget *VTThemeViewController::makeView(int panelIndex)
{
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    const std::vector<VTThemeSetting> &table = m_document->settingsTable();
    // The index counts through the whole table, not the panel's rows, because fontPopUp() passes
    // it to settingValue().
    for (size_t i = 0; i < table.size(); ++i) {
        const VTThemeSetting &row = table[i];
        if (row.panel != panelIndex)
            continue;
        QString boundProperty;
        VTBinding::Options options;
        options.direction = VTBinding::Options::TwoWay;
        QWidget *control = nullptr;
        // A control named by the row wins over the one its type would give.
        if (row.control == VTThemeSetting::Control::Choice) {
            control = choicePopUp(m_document, row, options);
            boundProperty = QStringLiteral("value");
        } else if (row.control == VTThemeSetting::Control::NumberField) {
            control = numberField(row, options, false);
            boundProperty = QStringLiteral("value");
        } else {
            control = typedControl(m_document, row, int(i), options, boundProperty);
        }
        if (!control)
            continue;
        // LXDocument::createViews() finds the link checkbox by this object name.
        control->setObjectName(QLatin1String(row.property));
        // Adding the row makes the view the control's parent, so the control is deleted with it.
        form->addRow(localized(m_document, row.actionNameKey, row.actionName), control);
        VTBinding::bind(control, boundProperty, m_document, QLatin1String(row.property), options);
    }
    return view;
}

QList<std::shared_ptr<VTPlugInSettingsSection>> VTThemeViewController::createSections(
    VTThemeDocument *document, const QList<VTThemeSectionDescription> &sections)
{
    QList<std::shared_ptr<VTPlugInSettingsSection>> result;
    // The order must be kept: LXDocument::createViews() indexes the result by panel number.
    for (const VTThemeSectionDescription &section : sections) {
        auto controller = std::make_shared<VTThemeViewController>(section.panelName, section.panelIndex, document);
        result.append(std::make_shared<VTPlugInSettingsSection>(localized(document, section.titleKey, section.title),
                                                                controller, section.wantsSectionCheckbox));
    }
    return result;
}
