#pragma once

#include <QPointer>
#include <QWidget>

// The panel part of a settings section: the theme's panel view, its only child, above a line
// along the section's lower edge.
class VTSettingsPropertyView : public QWidget
{
    Q_OBJECT

public:
    VTSettingsPropertyView(QWidget *view, const QRect &frame, QWidget *parent = nullptr);

    QWidget *view() const { return m_view; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_view;
};
