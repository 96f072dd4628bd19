#include "themes/common/VTThemeViewController.h"

#include "platform/VTBinding.h"
#include "platform/VTBundle.h"
#include "themehost/html/VTHTMLFontManager.h"
#include "themehost/contract/VTPlugInSettingsSection.h"
#include "themes/common/VTColourWell.h"
#include "themes/common/VTThemeDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QWidget>

namespace {

QString localized(const VTThemeDocument *document, const QString &key, const QString &english)
{
    const std::shared_ptr<VTBundle> bundle = document->plugInBundle();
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
    if (!current.isEmpty() && popUp->findText(current) < 0)
        popUp->addItem(current);
    return popUp;
}

} // namespace

VTThemeViewController::VTThemeViewController(const QString &panelName, int panelIndex, VTThemeDocument *document)
    : m_document(document)
{
    setObjectName(panelName);
    m_view = makeView(panelIndex);
    m_view->setObjectName(panelName);
}

VTThemeViewController::~VTThemeViewController()
{
    delete m_view.data();
}

QObject *VTThemeViewController::view() const
{
    return m_view.data();
}

QObject *VTThemeViewController::document() const
{
    return m_document.data();
}

QWidget *VTThemeViewController::makeView(int panelIndex)
{
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    const std::vector<VTThemeSetting> &table = m_document->settingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const VTThemeSetting &row = table[i];
        if (row.panel != panelIndex)
            continue;
        QWidget *control = nullptr;
        QString boundProperty;
        VTBinding::Options options;
        options.direction = VTBinding::Options::TwoWay;
        switch (row.type) {
        case VTThemeSetting::Type::Colour:
            control = new VTColourWell;
            boundProperty = QStringLiteral("colour");
            break;
        case VTThemeSetting::Type::Font:
            control = fontPopUp(m_document, int(i));
            boundProperty = QStringLiteral("currentText");
            break;
        case VTThemeSetting::Type::Float: {
            auto *box = new QDoubleSpinBox;
            box->setRange(row.minimum, row.maximum);
            box->setSingleStep(0.05);
            control = box;
            boundProperty = QStringLiteral("value");
            options.transform = [](const QVariant &v) { return QVariant(double(v.toFloat())); };
            options.reverseTransform = [](const QVariant &v) { return QVariant(float(v.toDouble())); };
            break;
        }
        case VTThemeSetting::Type::Integer: {
            auto *box = new QSpinBox;
            box->setRange(int(row.minimum), int(row.maximum));
            control = box;
            boundProperty = QStringLiteral("value");
            options.transform = [](const QVariant &v) { return QVariant(int(v.toLongLong())); };
            options.reverseTransform = [](const QVariant &v) { return QVariant(qint64(v.toInt())); };
            break;
        }
        case VTThemeSetting::Type::Bool:
            control = new QCheckBox;
            boundProperty = QStringLiteral("checked");
            break;
        }
        control->setObjectName(QLatin1String(row.property));
        form->addRow(localized(m_document, row.actionNameKey, row.actionName), control);
        VTBinding::bind(control, boundProperty, m_document, QLatin1String(row.property), options);
    }
    return view;
}

QList<std::shared_ptr<VTPlugInSettingsSection>> VTThemeViewController::createSections(
    VTThemeDocument *document, const QList<VTThemeSectionDescription> &sections)
{
    QList<std::shared_ptr<VTPlugInSettingsSection>> result;
    for (const VTThemeSectionDescription &section : sections) {
        auto controller = std::make_shared<VTThemeViewController>(section.panelName, section.panelIndex, document);
        result.append(std::make_shared<VTPlugInSettingsSection>(localized(document, section.titleKey, section.title),
                                                                controller, section.wantsSectionCheckbox));
    }
    return result;
}
