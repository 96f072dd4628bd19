#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class VTPlugInManager;
class VTThemeSelectorSectionView;

// The rows of the theme selector, one per installed theme in the plug-in manager's order. The
// highlighted row follows `themeId`, which the window binds to the document's theme; a click on
// another row asks the handler to change the theme.
class VTThemeSelectorViewDocumentView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString themeId READ themeId WRITE setThemeId NOTIFY themeIdChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)

public:
    using Handler = std::function<void(const QString &themeId)>;

    VTThemeSelectorViewDocumentView(const QRect &frame, const VTPlugInManager &plugInManager,
                                    Handler userChangedThemeHandler, QWidget *parent = nullptr);

    const QList<VTThemeSelectorSectionView *> &sections() const { return m_sections; }
    QString themeId() const { return m_themeId; }
    // Ignored while read-only; a null identifier counts as "".
    void setThemeId(const QString &themeId);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

signals:
    void themeIdChanged();
    void readOnlyChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addThemeSections(const VTPlugInManager &plugInManager);
    void userSelectedTheme(const QString &themeId);

    QList<VTThemeSelectorSectionView *> m_sections;
    QString m_themeId{QLatin1String("")};
    bool m_readOnly = false;
    Handler m_userChangedThemeHandler;
};
