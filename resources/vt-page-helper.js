// Injected into every preview page before the page's own scripts run. The host edits the live
// page only through these functions; every argument arrives JSON-encoded, so nothing the user
// typed is ever read as code.
(function () {
  'use strict';
  if (window.vtPage) {
    return;
  }

  var STYLE_RULE = 1;
  var MEDIA_RULE = 4;

  // Style rules of a rule list in order; the rules inside a media rule take its place.
  function styleRulesOfList(list, out) {
    for (var i = 0; i < list.length; i++) {
      var rule = list[i];
      if (rule.type === STYLE_RULE) {
        out.push(rule);
      } else if (rule.type === MEDIA_RULE) {
        styleRulesOfList(rule.cssRules, out);
      }
    }
    return out;
  }

  function styleRulesOfSheet(sheet) {
    var list;
    try {
      list = sheet.cssRules;
    } catch (e) {
      // A sheet from another origin (a web-font service) cannot be read; it holds none of ours.
      return [];
    }
    return list ? styleRulesOfList(list, []) : [];
  }

  function allStyleRules() {
    var out = [];
    var sheets = document.styleSheets;
    for (var i = 0; i < sheets.length; i++) {
      out = out.concat(styleRulesOfSheet(sheets[i]));
    }
    return out;
  }

  var matchers = {
    containingString: function (rule, text) { return rule.cssText.indexOf(text) !== -1; },
    withSelector: function (rule, text) { return rule.selectorText === text; },
    containingSelector: function (rule, text) { return rule.selectorText.indexOf(text) !== -1; }
  };

  function findStyleRule(match, text) {
    var matches = matchers[match];
    if (!matches) {
      throw new Error('vtPage: unknown rule match ' + match);
    }
    var rules = allStyleRules();
    for (var i = 0; i < rules.length; i++) {
      if (matches(rules[i], text)) {
        return rules[i];
      }
    }
    return null;
  }

  function head() {
    return document.getElementsByTagName('head')[0] || null;
  }

  window.vtPage = {
    styleSheetWithTitle: function (title) {
      var sheets = document.styleSheets;
      for (var i = 0; i < sheets.length; i++) {
        if (sheets[i].title === title) {
          return sheets[i];
        }
      }
      return null;
    },
    allStyleRules: allStyleRules,
    findStyleRule: findStyleRule,

    // The full text of the first matching rule, or null.
    styleRuleText: function (match, text) {
      var rule = findStyleRule(match, text);
      return rule ? rule.cssText : null;
    },

    // Sets [name, value] pairs in order on the first matching rule; false when there is none.
    setStyleRuleProperties: function (match, text, properties) {
      var rule = findStyleRule(match, text);
      if (!rule) {
        return false;
      }
      for (var i = 0; i < properties.length; i++) {
        rule.style.setProperty(properties[i][0], properties[i][1], '');
      }
      return true;
    },

    head: head,

    removeElementWithId: function (id) {
      var element = document.getElementById(id);
      if (!element || !element.parentNode) {
        return false;
      }
      element.parentNode.removeChild(element);
      return true;
    },

    // An unattached link element; a null argument leaves its attribute unset.
    createLinkElement: function (href, rel, type) {
      var link = document.createElement('link');
      if (href !== null) { link.setAttribute('href', href); }
      if (rel !== null) { link.setAttribute('rel', rel); }
      if (type !== null) { link.setAttribute('type', type); }
      return link;
    },

    appendLinkElement: function (href, rel, type, id) {
      var target = head();
      if (!target) {
        return false;
      }
      var link = window.vtPage.createLinkElement(href, rel, type);
      if (id !== null) { link.setAttribute('id', id); }
      target.appendChild(link);
      return true;
    }
  };
})();
