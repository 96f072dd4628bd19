#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class VTPlugInSettingsSection;
class VTThemeDocument;

// One section of a theme's settings panel as the theme describes it.
struct VTThemeSectionDescription
{
    QString panelName;   // the panel's name (also the view's object name)
    int panelIndex;      // rows of the settings table with this panel index go in it
    QString titleKey;    // looked up in the theme bundle's default string table
    QString title;       // English title
    bool wantsSectionCheckbox;
};

// Owns one settings panel of a theme: a form with one control per setting of the panel, each
// bound both ways to the theme document's property of that name. The panel is built from the
// theme's settings table, so a setting's label, range and control follow from its row.
class VTThemeViewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *view READ view CONSTANT)
    Q_PROPERTY(QObject *document READ document CONSTANT)

public:
    VTThemeViewController(const QString &panelName, int panelIndex, VTThemeDocument *document);
    ~VTThemeViewController() override;

    QObject *view() const;
    QObject *document() const;

    // The sections of a theme, in order: a controller per section, titled from the bundle's
    // strings.
    static QList<std::shared_ptr<VTPlugInSettingsSection>> createSections(
        VTThemeDocument *document, const QList<VTThemeSectionDescription> &sections);

private:
    QWidget *makeView(int panelIndex);

    QPointer<VTThemeDocument> m_document;
    QPointer<QWidget> m_view;
};
