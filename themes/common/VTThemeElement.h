#pragma once

#include "themehost/html/VTHTMLTag.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One element of a gallery's markup, described once and written two ways: as a markup tag for
// the page and the export, and as a node for the preview's DOM builder (vtThemePreview.build
// in "vt-theme-preview.js"). A theme builds its entries as elements, so the page it loads and
// the page it rebuilds live cannot differ.
struct VTThemeElement
{
    using Attributes = QList<QPair<QString, QString>>;

    VTHTMLTagType type = VTHTMLTagTypeDiv;
    Attributes attributes = {};
    QList<VTThemeElement> children = {};
    // Content written before the children, in the markup tag only: `text` escaped, `markup`
    // (ready-made, already escaped HTML such as VTThemeText::descriptionHTML) as it stands.
    QString text = {};
    QString markup = {};

    // The tag with its attributes in order, and its children.
    VTHTMLTag::Ptr tag() const;
    // {"tag": name, "attributes": [[name, value], ...], "children": [...]}.
    QJsonObject node() const;
    // The node as script text, the same as VTJavaScript::literal(node()) but without building
    // the node: a live page's list of thousands of entries is written on every change.
    void appendNodeLiteral(QString &out) const;

    // Appends the attribute only when `value` is not empty (exports leave empty texts out).
    static void addIfNotEmpty(Attributes &attributes, const QString &name, const QString &value);
};
