#pragma once

#include "themehost/html/VTCSSProperty.h"

#include <QList>
#include <QString>

#include <functional>

class VTWebView;

// How a style rule of the live page is picked: the first rule, over all style sheets in order
// and with the rules inside media rules in their place, whose full text contains the string,
// whose selector equals it, or whose selector contains it.
enum class VTStyleRuleMatch { ContainingString, WithSelector, ContainingSelector };

// Edits of the live preview page's document. Each one becomes a call of the page helper script
// (pageHelperScript(), injected into every preview page) with every value JSON-encoded, sent
// through the web view. Nothing is read back synchronously: where an answer is wanted it comes
// through a callback.
class VTDOMDocument
{
public:
    explicit VTDOMDocument(VTWebView &webView) : m_webView(webView) {}

    // The helper script's source.
    static QString pageHelperScript();

    // The scripts themselves; each is one expression whose value is the helper's answer.
    static QString setStyleRulePropertiesScript(VTStyleRuleMatch match, const QString &text,
                                                const QList<VTCSSProperty> &properties);
    static QString styleRuleTextScript(VTStyleRuleMatch match, const QString &text);
    static QString removeElementWithIdScript(const QString &identifier);
    // A null href, rel, type or identifier leaves that attribute unset.
    static QString appendLinkElementScript(const QString &href, const QString &rel, const QString &type,
                                           const QString &identifier);

    // Sets the properties, in order, on the first matching rule; nothing when none matches.
    void setStyleRuleProperties(VTStyleRuleMatch match, const QString &text, const QList<VTCSSProperty> &properties);
    // Answers the matching rule's full text, or a null string when none matches.
    void styleRuleText(VTStyleRuleMatch match, const QString &text, std::function<void(const QString &)> callback);
    // Removes the element with that id from its parent; nothing when there is none.
    void removeElementWithId(const QString &identifier);
    // Appends a new link element to the page's head.
    void appendLinkElement(const QString &href, const QString &rel, const QString &type,
                           const QString &identifier = QString());
    void appendCSSStylesheetLinkElement(const QString &href, const QString &identifier = QString());

private:
    VTWebView &m_webView;
};
