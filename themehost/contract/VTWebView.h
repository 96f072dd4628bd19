#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

// The live preview page as the host and the themes see it. Everything is asynchronous: scripts
// run in the page later, and a result comes back through the callback, never as a return value.
// The application implements this with a browser engine; tests use a recording fake.
class VTWebView
{
public:
    virtual ~VTWebView() = default;

    // Runs `js` in the page and forgets about it.
    virtual void evaluateScript(const QString &js) = 0;
    // Runs `js` in the page and hands the value of its last expression to `callback` (an invalid
    // QVariant for undefined).
    virtual void evaluateScript(const QString &js, std::function<void(const QVariant &)> callback) = 0;
    virtual void loadHTML(const QString &html, const QUrl &baseUrl) = 0;
    virtual void reload() = 0;
};
