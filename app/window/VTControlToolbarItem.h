#pragma once

#include <QWidget>

#include <functional>

// A toolbar item holding a control (the panel buttons, the export button) with its tag and the
// title its menu form shows. validate() enables it by its validator's answer; without one it
// stays as it is.
class VTControlToolbarItem : public QWidget
{
    Q_OBJECT

public:
    VTControlToolbarItem(QWidget *control, int tag, const QString &label, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    int tag() const { return m_tag; }
    QString label() const { return m_label; }
    void setValidator(std::function<bool()> validator) { m_validator = std::move(validator); }
    void validate();

private:
    QWidget *m_control;
    int m_tag;
    QString m_label;
    std::function<bool()> m_validator;
};
