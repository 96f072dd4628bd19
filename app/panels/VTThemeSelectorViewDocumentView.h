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
//
// By keys it is a list: one stop in the window's Tab order, on the row that last had the focus (or
// the highlighted one); Up and Down, Home and End move the focus between the rows, and Return or
// Space on a row picks its theme as a click does.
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
    // The row of the highlighted theme; null when no row is highlighted.
    VTThemeSelectorSectionView *selectedSection() const;
    // Gives the highlighted row the focus, as a keyboard shortcut does.
    void focusSelectedSection();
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
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addThemeSections(const VTPlugInManager &plugInManager);
    void userSelectedTheme(const QString &themeId);
    // The one row Tab stops at.
    void setTabStop(VTThemeSelectorSectionView *row);
    void focusSection(VTThemeSelectorSectionView *row);

    QList<VTThemeSelectorSectionView *> m_sections;
    QString m_themeId{QLatin1String("")};
    bool m_readOnly = false;
    Handler m_userChangedThemeHandler;
};
