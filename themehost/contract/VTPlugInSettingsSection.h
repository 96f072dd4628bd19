#pragma once

#include <QString>

#include <memory>

class QObject;

// One section of a theme's settings panel, as the theme answers createViews(): a title for the
// header, the view controller whose view is the section's content, and whether the header has a
// checkbox. Immutable.
//
// The host library knows no widgets, so the view controller is a plain QObject made by the theme
// (which links the widget library itself). It owns its view, a widget that it publishes as its
// "view" property (ViewPropertyName); the application shows that widget and gives it back before
// it drops the section.
class VTPlugInSettingsSection
{
public:
    static constexpr const char *ViewPropertyName = "view";

    VTPlugInSettingsSection(QString title, std::shared_ptr<QObject> view, bool wantsSectionCheckbox);

    const QString &title() const { return m_title; }
    // The view controller.
    const std::shared_ptr<QObject> &view() const { return m_view; }
    bool wantsSectionCheckbox() const { return m_wantsSectionCheckbox; }

    // The view controller's view (a widget), or null when it publishes none.
    QObject *contentView() const;

private:
    const QString m_title;
    const std::shared_ptr<QObject> m_view;
    const bool m_wantsSectionCheckbox;
};
