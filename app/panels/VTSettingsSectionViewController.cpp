/*
 * Builds the document settings panel and ties its controls to the document's data. makeView()
 * creates the whole form once, at construction, and then binds it if there is a document with
 * data. Check boxes, pop-up and slider write back through two-way bindings, the last two with
 * converters between model and control values. The HTML id goes another way: the formatter filters
 * typing, and commitHtmlOutputId() stores the text when editing ends. While the scale slider is
 * dragged, this object, as its delegate, holds back the preview.
 */
#include "app/panels/VTSettingsSectionViewController.h"

#include "app/document/VTAppDocument.h"
#include "app/panels/VTHtmlOutputIdFormatter.h"
#include "browser/VTSliderCell.h"
#include "model/VTDocumentData.h"
#include "platform/VTBinding.h"
#include "platform/VTLocalizedString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {
// The optimise-for options in menu order, with their titles.
struct OptimiseOption {
    // The number is kept as the menu item's data and is what the model stores; the position in the
    // menu is never stored. The key and the title go to the localised lookup.
    qint32 option;
    const char *key;
    const char *title;
};
const OptimiseOption OptimiseOptions[] = {
    {101, "documentSettings.optimiseStandard", "Screens (1024 pixels)"},
    {102, "documentSettings.optimiseSmall", "Small screens (480 pixels)"},
    {103, "documentSettings.optimiseLarge", "Large screens (2048 pixels)"},
    {104, "documentSettings.optimiseOriginal", "Original size"},
    {105, "documentSettings.optimiseOriginalHighDensity", "Original size, sharp on high-density screens"},
};
// Qt's sliders hold whole numbers, so a step is a hundredth of the scale.
constexpr int ScaleSliderSteps = 100; // slider value per 1.0 of scale
} // namespace

QString VTSettingsSectionViewController::defaultHtmlOutputId()
{
    return QStringLiteral("vistid");
}

VTSettingsSectionViewController::VTSettingsSectionViewController(VTAppDocument *document, QObject *parent)
    : QObject(parent), m_document(document)
{
    setObjectName(QStringLiteral("DocumentSettingsPanel"));
    // Needs m_document, which the initialiser list has set by now.
    m_view = makeView();
}

VTSettingsSectionViewController::~VTSettingsSectionViewController()
{
    // makeView() gives the widget no parent, so it is deleted here. If a parent that adopted it
    // has already destroyed it, the pointer is null and the delete does nothing.
    delete m_view.data();
}

QObject *VTSettingsSectionViewController::view() const
{
    return m_view.data();
}

QWidget *VTSettingsSectionViewController::makeView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("DocumentSettingsPanel"));
    auto *form = new QFormLayout(view);
    // Null without a document; the form is then still built in full, but left unbound.
    const std::shared_ptr<VTDocumentData> data = m_document ? m_document->documentData() : nullptr;

    m_htmlOutputId = new QLineEdit(view);
    m_htmlOutputId->setObjectName(QStringLiteral("htmlOutputIdField"));
    // textShouldEndEditing() recognises the field by this tag.
    m_htmlOutputId->setProperty("tag", HtmlOutputIdTag);
    // Owned by the field, so it lives as long as the validator is needed.
    auto *formatter = new VTHtmlOutputIdFormatter(m_htmlOutputId);
    m_htmlOutputId->setValidator(formatter);
    form->addRow(new QLabel(VTLocalizedString(QStringLiteral("documentSettings.htmlOutputId"), QStringLiteral("HTML ID:")),
                            view),
                 m_htmlOutputId);
    m_htmlOutputIdError = new QLabel(view);
    m_htmlOutputIdError->setObjectName(QStringLiteral("htmlOutputIdError"));
    m_htmlOutputIdError->setWordWrap(true);
    m_htmlOutputIdError->hide();
    form->addRow(m_htmlOutputIdError);
    // The formatter signals an empty message once the text is accepted again, which hides the
    // label.
    connect(formatter, &VTHtmlOutputIdFormatter::errorChanged, this, [this](const QString &message) {
        m_htmlOutputIdError->setText(message);
        m_htmlOutputIdError->setVisible(!message.isEmpty());
    });
    // With a validator set, a line edit emits this only for Acceptable text. The formatter accepts
    // an empty string, so a cleared field gets here too and can be given the default id.
    connect(m_htmlOutputId, &QLineEdit::editingFinished, this, &VTSettingsSectionViewController::commitHtmlOutputId);

    // Adds one row per box; the object name is given in code and does not depend on the translated
    // title.
    const auto checkbox = [&](const char *name, const QString &title) {
        auto *box = new QCheckBox(title, view);
        box->setObjectName(QString::fromLatin1(name));
        form->addRow(box);
        return box;
    };
    QCheckBox *openLinks = checkbox("openLinksInNewWindow",
                                    VTLocalizedString(QStringLiteral("documentSettings.openLinksInNewWindow"),
                                                      QStringLiteral("Open links in a new window")));
    QCheckBox *passthrough = checkbox("imagePassthrough",
                                      VTLocalizedString(QStringLiteral("documentSettings.imagePassthrough"),
                                                        QStringLiteral("Use original image files where possible")));
    QCheckBox *geolocation = checkbox("removeGeolocation",
                                      VTLocalizedString(QStringLiteral("documentSettings.removeGeolocation"),
                                                        QStringLiteral("Remove location information")));

    auto *optimise = new QComboBox(view);
    optimise->setObjectName(QStringLiteral("imageOptimiseForOption"));
    for (const OptimiseOption &option : OptimiseOptions)
        optimise->addItem(VTLocalizedString(QString::fromLatin1(option.key), QString::fromLatin1(option.title)),
                          option.option);
    // The longest choice is wider than the settings column; its list shows every choice whole.
    optimise->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Fixes the width hint at about 22 characters, whatever the translated titles measure.
    optimise->setMinimumContentsLength(22);
    form->addRow(new QLabel(VTLocalizedString(QStringLiteral("documentSettings.optimiseFor"),
                                              QStringLiteral("Optimise images for:")),
                            view),
                 optimise);

    // A drag is one change, as the browser's sliders are: one undo step, and the preview, whose
    // every thumbnail the scale touches, catches up once when the knob is let go.
    auto *scale = new VTSliderCell(view);
    scale->setObjectName(QStringLiteral("thumbOutputScale"));
    // Takes focus by click and Tab but not by the wheel, so that scrolling past the slider does
    // not select it.
    scale->setFocusPolicy(Qt::StrongFocus);
    // 50 to 200 steps, a scale of 0.5 to 2.0.
    scale->setRange(ScaleSliderSteps / 2, ScaleSliderSteps * 2);
    scale->setUndoManagerProvider([this] { return m_document ? m_document->undoManager() : nullptr; });
    scale->setShouldSendStartStopNotifications(true);
    // Brings the start and end of a drag to sliderStartedTracking() and sliderStoppedTracking()
    // below.
    scale->setStartStopDelegate(this);
    form->addRow(new QLabel(VTLocalizedString(QStringLiteral("documentSettings.thumbOutputScale"),
                                              QStringLiteral("Thumbnail scale:")),
                            view),
                 scale);

    if (!data)
        return view;
    const VTBindingOptions twoWay{VTBindingOptions::TwoWay, {}, {}};
    // Not given the twoWay options: the typed text is stored by commitHtmlOutputId() when editing
    // ends.
    VTBinding::bind(m_htmlOutputId, QStringLiteral("text"), data.get(), QStringLiteral("htmlOutputId"));
    VTBinding::bind(openLinks, QStringLiteral("checked"), data.get(), QStringLiteral("openLinksInNewWindow"), twoWay);
    VTBinding::bind(openLinks, QStringLiteral("enabled"), data.get(), QStringLiteral("themeSupportsHyperlinks"));
    VTBinding::bind(passthrough, QStringLiteral("checked"), data.get(), QStringLiteral("imagePassthrough"), twoWay);
    // This one is bound to the document itself, not its data. Data only comes from a document, so
    // m_document is not null here.
    VTBinding::bind(passthrough, QStringLiteral("enabled"), m_document, QStringLiteral("themeSupportsImagePassthroughs"));
    VTBinding::bind(geolocation, QStringLiteral("checked"), data.get(), QStringLiteral("removeGeolocation"), twoWay);
    // Converts between option number and menu position: 103 in the model selects index 2, and
    // choosing index 2 stores 103. An option missing from the menu gives index -1, which shows no
    // choice.
    VTBinding::bind(optimise, QStringLiteral("currentIndex"), data.get(), QStringLiteral("imageOptimiseForOption"),
                    {VTBindingOptions::TwoWay,
                     [optimise](const QVariant &option) { return QVariant(optimise->findData(option.toInt())); },
                     [optimise](const QVariant &index) { return QVariant(qint32(optimise->itemData(index.toInt()).toInt())); }});
    // Scales by 100 each way: 1.25 shows as 125, and 125 is stored as 1.25. Rounding matters
    // because a float 0.7 lies slightly below 0.7, and cutting off the fraction would give 69
    // instead of 70.
    VTBinding::bind(scale, QStringLiteral("value"), data.get(), QStringLiteral("thumbOutputScale"),
                    {VTBindingOptions::TwoWay,
                     [](const QVariant &value) { return QVariant(int(std::lround(value.toDouble() * ScaleSliderSteps))); },
                     [](const QVariant &value) { return QVariant::fromValue(float(value.toInt()) / ScaleSliderSteps); }});
    return view;
}

// Must be paired with sliderStoppedTracking(), which alone turns the preview updates back on here.
void VTSettingsSectionViewController::sliderStartedTracking(VTSliderCell *)
{
    if (m_document)
        m_document->setPreviewUpdatesEnabled(false);
}

void VTSettingsSectionViewController::sliderStoppedTracking(VTSliderCell *)
{
    if (m_document)
        m_document->setPreviewUpdatesEnabled(true);
}

// Never holds the user in the field: an empty id is replaced by "vistid" and the answer is true in
// each case. Controls with another tag are left as they are.
bool VTSettingsSectionViewController::textShouldEndEditing(QLineEdit *control)
{
    if (control && control->property("tag").toInt() == HtmlOutputIdTag && control->text().isEmpty())
        control->setText(defaultHtmlOutputId());
    return true;
}

void VTSettingsSectionViewController::commitHtmlOutputId()
{
    // Has to come before the comparison, so that the default id is what gets stored, not the empty
    // text.
    textShouldEndEditing(m_htmlOutputId);
    const std::shared_ptr<VTDocumentData> data = m_document ? m_document->documentData() : nullptr;
    // Pressing Return and then leaving the field both end editing; the comparison keeps the second
    // from setting the same id again.
    if (data && data->htmlOutputId() != m_htmlOutputId->text())
        data->setHtmlOutputId(m_htmlOutputId->text());
}
