#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// A model object as the gallery model writes them: setters have no equality test, so every call
// counts (and would register an undo step) and announces a change. A zoom of 0 is stored as 1.0.
class CountingModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int imageCount READ imageCount NOTIFY imageCountChanged)
    Q_PROPERTY(QString unannounced READ unannounced WRITE setUnannounced)

public:
    int titleSets = 0;
    int zoomSets = 0;

    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        ++titleSets;
        m_title = title;
        emit titleChanged();
    }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom)
    {
        ++zoomSets;
        m_zoom = zoom == 0 ? 1.0 : zoom;
        emit zoomChanged();
    }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        m_value = value;
        emit valueChanged();
    }
    int imageCount() const { return 0; }
    QString unannounced() const { return m_unannounced; }
    void setUnannounced(const QString &text) { m_unannounced = text; }

signals:
    void titleChanged();
    void zoomChanged();
    void valueChanged();
    void imageCountChanged();

private:
    QString m_title;
    double m_zoom = 1.0;
    QVariant m_value;
    QString m_unannounced;
};

// A view as Qt's widgets behave: a setter announces only a real change; every call counts.
class CountingView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel)

public:
    int textSets = 0;
    int zoomSets = 0;

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        ++textSets;
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged(m_text);
    }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom)
    {
        ++zoomSets;
        if (zoom == m_zoom)
            return;
        m_zoom = zoom;
        emit zoomChanged(m_zoom);
    }
    QString label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }

signals:
    void textChanged(const QString &text);
    void zoomChanged(double zoom);

private:
    QString m_text;
    double m_zoom = 1.0;
    QString m_label;
};
