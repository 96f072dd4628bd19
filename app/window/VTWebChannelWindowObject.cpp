#include "app/window/VTWebChannelWindowObject.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
const QString ScriptName = QStringLiteral("vistrel-window-objects");

QString webChannelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The methods a page may call on an object: its invokable methods and public slots.
QJsonArray callableMethods(const QObject *object)
{
    QJsonArray methods;
    const QMetaObject *meta = object->metaObject();
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if ((method.methodType() == QMetaMethod::Method || method.methodType() == QMetaMethod::Slot)
            && method.access() == QMetaMethod::Public && !methods.contains(QString::fromLatin1(method.name())))
            methods.append(QString::fromLatin1(method.name()));
    }
    return methods;
}
} // namespace

VTWebChannelWindowObject::VTWebChannelWindowObject(QWebEnginePage *page, QObject *parent)
    : QObject(parent), m_page(page), m_channel(new QWebChannel(this))
{
    page->setWebChannel(m_channel);
}

VTWebChannelWindowObject::~VTWebChannelWindowObject()
{
    if (m_page)
        m_page->setWebChannel(nullptr);
}

void VTWebChannelWindowObject::beginPage()
{
    // Each page gets a channel of its own: one that a page has connected to warns about every
    // object registered afterwards, and its old page is going anyway.
    m_objects.clear();
    QWebChannel *previous = m_channel;
    m_channel = new QWebChannel(this);
    if (m_page)
        m_page->setWebChannel(m_channel);
    previous->deleteLater();
}

void VTWebChannelWindowObject::setValue(QObject *object, const QString &key)
{
    if (!object || key.isEmpty())
        return;
    if (const QPointer<QObject> previous = m_objects.value(key))
        m_channel->deregisterObject(previous);
    m_objects.insert(key, object);
    m_channel->registerObject(key, object);
    // The channel only notices an object's end once a page has connected to it. An object gone
    // before then (the theme changed while its page was loading) would be published to the page
    // when it connects: take it off the channel as it goes.
    QWebChannel *channel = m_channel;
    connect(object, &QObject::destroyed, channel, [channel](QObject *gone) { channel->deregisterObject(gone); });
}

void VTWebChannelWindowObject::endPage()
{
    if (!m_page)
        return;
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &old : scripts.find(ScriptName))
        scripts.remove(old);
    if (m_objects.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(webChannelLibrary() + definitionScript());
    scripts.insert(script);
}

QString VTWebChannelWindowObject::definitionScript() const
{
    QJsonObject objects;
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
        if (it.value())
            objects.insert(it.key(), callableMethods(it.value()));
    }
    // Stand-ins that queue calls until the channel's objects arrive, then hand over.
    return QStringLiteral(R"JS(
;(function (objects) {
  var queue = [];
  Object.keys(objects).forEach(function (name) {
    var standIn = {};
    objects[name].forEach(function (method) {
      standIn[method] = function () { queue.push([name, method, Array.prototype.slice.call(arguments)]); };
    });
    window[name] = standIn;
  });
  if (typeof qt === 'undefined' || !qt.webChannelTransport) return;
  new QWebChannel(qt.webChannelTransport, function (channel) {
    Object.keys(objects).forEach(function (name) { window[name] = channel.objects[name]; });
    queue.forEach(function (call) {
      var target = channel.objects[call[0]];
      if (target && typeof target[call[1]] === 'function') target[call[1]].apply(target, call[2]);
    });
    queue = [];
  });
})(%1);
)JS")
        .arg(QString::fromUtf8(QJsonDocument(objects).toJson(QJsonDocument::Compact)));
}
