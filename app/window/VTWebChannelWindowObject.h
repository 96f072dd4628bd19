#pragma once

#include "themehost/contract/VTScriptWindowObject.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWebChannel;
class QWebEnginePage;

// The preview page's window object over a web channel. A channel connects only after the page's
// scripts have started, so every published name is defined as the page is created: calls made
// before the channel is ready are queued and replayed, in order, once it is.
//
// Per page load: beginPage(), the theme's setValue() calls, endPage(); the definitions go into
// the next page created.
class VTWebChannelWindowObject : public QObject, public VTScriptWindowObject
{
    Q_OBJECT

public:
    explicit VTWebChannelWindowObject(QWebEnginePage *page, QObject *parent = nullptr);
    ~VTWebChannelWindowObject() override;

    void beginPage();
    void setValue(QObject *object, const QString &key) override;
    void endPage();

    // The names published for the current page.
    QStringList names() const { return m_objects.keys(); }

private:
    QString definitionScript() const;

    QPointer<QWebEnginePage> m_page;
    QWebChannel *m_channel;
    QHash<QString, QPointer<QObject>> m_objects;
};
