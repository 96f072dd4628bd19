#pragma once

#include "app/panels/VTSettingsContainerView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class VTSettingsContainerView;

// One section of the settings stack: the view controller whose view is its panel, the header's
// title and whether the header has a checkbox; its container once the stack is built.
class VTSettingsSection
{
public:
    VTSettingsSection(std::shared_ptr<QObject> viewController, QString title, bool hasSectionCheckbox);

    const std::shared_ptr<QObject> &viewController() const { return m_viewController; }
    const QString &title() const { return m_title; }
    bool hasSectionCheckbox() const { return m_hasSectionCheckbox; }
    VTSettingsContainerView *containerView() const { return m_containerView; }
    void setContainerView(VTSettingsContainerView *containerView) { m_containerView = containerView; }

    // The panel: the view controller's "view" widget, or null.
    class QWidget *view() const;

private:
    std::shared_ptr<QObject> m_viewController;
    QString m_title;
    bool m_hasSectionCheckbox;
    QPointer<VTSettingsContainerView> m_containerView;
};
