/*
 * Edits the live page by writing JavaScript calls and handing them to the web view. Each static
 * script builder turns its arguments into one call on the vtPage helper, and the instance method
 * of matching name sends that text off for evaluation. The helper script has to be in the page
 * before such a call can work. The object itself keeps only a reference to the web view, which
 * must outlive it.
 */
#include "themehost/html/VTDOMDocument.h"

#include "themehost/html/VTJavaScript.h"
#include "themehost/contract/VTWebView.h"

#include <QFile>

namespace {

QString matchName(VTStyleRuleMatch match)
{
    // There is no default case, so a compiler can warn when a new enumerator is not handled here.
    // A value outside the enumeration must not get this far: Q_UNREACHABLE makes it undefined
    // behaviour.
    switch (match) {
    case VTStyleRuleMatch::ContainingString: return QStringLiteral("containingString");
    case VTStyleRuleMatch::WithSelector: return QStringLiteral("withSelector");
    case VTStyleRuleMatch::ContainingSelector: return QStringLiteral("containingSelector");
    }
    Q_UNREACHABLE();
}

} // namespace

QString VTDOMDocument::pageHelperScript()
{
    // The file is read once, on the first call; later calls return the stored text.
    static const QString script = [] {
        QFile file(QStringLiteral(":/vistrel/vt-page-helper.js"));
        const bool opened = file.open(QIODevice::ReadOnly);
        Q_ASSERT_X(opened, "VTDOMDocument", "the page helper script is built into the library");
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

QString VTDOMDocument::setStyleRulePropertiesScript(VTStyleRuleMatch match, const QString &text,
                                                    const QList<VTCSSProperty> &properties)
{
    // Properties travel as an array of pairs, such as [["color","red"],["width","10px"]], not as
    // an object: an object would lose their order and keep only one value for a repeated name.
    QJsonArray pairs;
    for (const VTCSSProperty &property : properties)
        pairs.append(QJsonArray{property.name(), property.value()});
    return VTJavaScript::call(QStringLiteral("vtPage.setStyleRuleProperties"),
                              {matchName(match), VTJavaScript::stringValue(text), pairs});
}

QString VTDOMDocument::styleRuleTextScript(VTStyleRuleMatch match, const QString &text)
{
    return VTJavaScript::call(QStringLiteral("vtPage.styleRuleText"), {matchName(match), VTJavaScript::stringValue(text)});
}

QString VTDOMDocument::removeElementWithIdScript(const QString &identifier)
{
    return VTJavaScript::call(QStringLiteral("vtPage.removeElementWithId"), {VTJavaScript::stringValue(identifier)});
}

QString VTDOMDocument::appendLinkElementScript(const QString &href, const QString &rel, const QString &type,
                                               const QString &identifier)
{
    return VTJavaScript::call(QStringLiteral("vtPage.appendLinkElement"),
                              {VTJavaScript::stringValue(href), VTJavaScript::stringValue(rel),
                               VTJavaScript::stringValue(type), VTJavaScript::stringValue(identifier)});
}

void VTDOMDocument::setStyleRuleProperties(VTStyleRuleMatch match, const QString &text,
                                           const QList<VTCSSProperty> &properties)
{
    // No callback is passed, so the caller does not learn whether a rule matched.
    m_webView.evaluateScript(setStyleRulePropertiesScript(match, text, properties));
}

void VTDOMDocument::styleRuleText(VTStyleRuleMatch match, const QString &text,
                                  std::function<void(const QString &)> callback)
{
    // The lambda owns the callback and does not capture this, so the answer may arrive after this
    // object is gone. The callback must not be empty, since calling an empty std::function throws.
    m_webView.evaluateScript(styleRuleTextScript(match, text), [callback = std::move(callback)](const QVariant &result) {
        // Only a real string counts as rule text. Without the type check, toString() would turn a
        // boolean or number into text that looks like an answer.
        callback(result.typeId() == QMetaType::QString ? result.toString() : QString());
    });
}

void VTDOMDocument::removeElementWithId(const QString &identifier)
{
    m_webView.evaluateScript(removeElementWithIdScript(identifier));
}

void VTDOMDocument::appendLinkElement(const QString &href, const QString &rel, const QString &type,
                                      const QString &identifier)
{
    m_webView.evaluateScript(appendLinkElementScript(href, rel, type, identifier));
}

// Fixes rel and type for a CSS link; with the default null identifier the element gets no id.
void VTDOMDocument::appendCSSStylesheetLinkElement(const QString &href, const QString &identifier)
{
    appendLinkElement(href, QStringLiteral("stylesheet"), QStringLiteral("text/css"), identifier);
}
