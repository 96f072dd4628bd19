#include "app/panels/VTThemeSelectorViewDocumentView.h"

#include "app/panels/VTThemeSelectorSectionView.h"
#include "themehost/plugins/VTPlugIn.h"
#include "themehost/plugins/VTPlugInManager.h"

VTThemeSelectorViewDocumentView::VTThemeSelectorViewDocumentView(const QRect &frame,
                                                                 const VTPlugInManager &plugInManager,
                                                                 Handler userChangedThemeHandler, QWidget *parent)
    : QWidget(parent), m_userChangedThemeHandler(std::move(userChangedThemeHandler))
{
    setObjectName(QStringLiteral("themeSelectorDocumentView"));
    setGeometry(frame);
    addThemeSections(plugInManager);
}

void VTThemeSelectorViewDocumentView::addThemeSections(const VTPlugInManager &plugInManager)
{
    // Rows alternate the palette's two list backgrounds; the selected one is highlighted.
    const QList<QColor> backgrounds{palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)};
    const QColor selected = palette().color(QPalette::Highlight);
    for (qsizetype i = 0; i < plugInManager.themeCount(); ++i) {
        const std::shared_ptr<VTPlugIn> plugIn = plugInManager.themeAtIndex(i);
        if (!plugIn)
            continue;
        auto section = std::make_shared<const VTThemeSelectorSection>(
            plugIn->icon(), plugIn->name(), plugIn->shortDescription(), plugIn->identifier(), plugIn->priority());
        const QColor background = backgrounds.at(m_sections.size() % backgrounds.size());
        auto *row = new VTThemeSelectorSectionView(
            section, background, selected, QRect(0, int(m_sections.size()) * VTThemeSelectorSectionView::RowHeight,
                                                 width(), VTThemeSelectorSectionView::RowHeight),
            [this](const VTThemeSelectorSection &chosen) { userSelectedTheme(chosen.themeId()); }, this);
        m_sections.append(row);
    }
    resize(width(), int(m_sections.size()) * VTThemeSelectorSectionView::RowHeight);
    if (!m_sections.isEmpty())
        setThemeId(m_sections.first()->section().themeId());
}

void VTThemeSelectorViewDocumentView::userSelectedTheme(const QString &themeId)
{
    // A read-only gallery keeps its theme.
    if (m_readOnly || !m_userChangedThemeHandler)
        return;
    m_userChangedThemeHandler(themeId);
}

void VTThemeSelectorViewDocumentView::setThemeId(const QString &themeId)
{
    if (m_readOnly)
        return;
    const QString newId = themeId.isNull() ? QStringLiteral("") : themeId;
    const bool changed = newId != m_themeId;
    m_themeId = newId;
    if (!changed)
        return;
    for (VTThemeSelectorSectionView *row : std::as_const(m_sections))
        row->setSelected(row->section().themeId() == newId);
    emit themeIdChanged();
}

void VTThemeSelectorViewDocumentView::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    emit readOnlyChanged();
}

void VTThemeSelectorViewDocumentView::resizeEvent(QResizeEvent *)
{
    for (VTThemeSelectorSectionView *row : std::as_const(m_sections))
        row->resize(width(), VTThemeSelectorSectionView::RowHeight);
}
