#pragma once

#include "app/panels/VTSettingsHeaderView.h"
#include "app/panels/VTSettingsPropertyView.h"
#include "app/panels/VTSettingsViewDocumentView.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class VTSettingsHeaderView;
class VTSettingsPropertyView;
class VTSettingsViewDocumentView;

// One section of the settings stack: its header above its panel. It opens to the panel's height
// plus the header and closes to the header alone, animated; its header checkbox switches its
// controls on and off.
class VTSettingsContainerView : public QWidget
{
    Q_OBJECT

public:
    explicit VTSettingsContainerView(const QRect &frame, QWidget *parent = nullptr);

    // How long opening and closing takes, in milliseconds (tests set 0).
    static int animationDuration();
    static void setAnimationDuration(int milliseconds);

    VTSettingsHeaderView *headerView() const { return m_headerView; }
    void setHeaderView(VTSettingsHeaderView *headerView);
    VTSettingsPropertyView *propertyView() const { return m_propertyView; }
    void setPropertyView(VTSettingsPropertyView *propertyView) { m_propertyView = propertyView; }
    VTSettingsViewDocumentView *settingsDocumentView() const { return m_settingsDocumentView; }
    void setSettingsDocumentView(VTSettingsViewDocumentView *view) { m_settingsDocumentView = view; }

    bool isOpen() const { return m_open; }
    int openedHeight() const { return m_openedHeight; }
    void setOpenedHeight(int height) { m_openedHeight = height; }
    int closedHeight() const { return m_closedHeight; }
    void setClosedHeight(int height) { m_closedHeight = height; }
    // The height the stack gives this section now (moves during the animation).
    int heightConstant() const { return m_heightConstant; }
    void setHeightConstant(int height);
    bool checkboxChangedState() const { return m_checkboxChangedState; }
    double viewWidthReduction() const { return m_viewWidthReduction; }
    void setViewWidthReduction(double reduction);
    // Whether its settings view is on screen and may be toggled.
    bool visible() const;

    // Gives the panel the height it needs at the section's present width, and the section that
    // height when it shows whole.
    void fitPanelHeight();

    void showHideProperties();
    void setSectionOpen(bool open);
    // The checkbox's action, for a click of the user: switches the controls and tells the theme.
    void enableDisableProperties(QObject *sender);
    void setCheckboxChangedState(bool state);
    // Enables or disables every control of the panel and greys its labels; `report` tells the
    // theme (only for the user's clicks).
    void enableDisablePropertiesWithBOOL(bool enabled, bool report = true);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Header and panel run the full width.
    void fitWidths();
    void showPanelWhileOpen();

    QPointer<VTSettingsHeaderView> m_headerView;
    QPointer<VTSettingsPropertyView> m_propertyView;
    QPointer<VTSettingsViewDocumentView> m_settingsDocumentView;
    QVariantAnimation *m_animation = nullptr;
    bool m_open = true;
    int m_openedHeight = 0;
    int m_closedHeight = 0;
    int m_heightConstant = 0;
    bool m_checkboxChangedState = true;
    double m_viewWidthReduction = 0;
};
