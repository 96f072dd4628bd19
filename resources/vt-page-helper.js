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

  // Every image the engine is loading holds shared-memory descriptors of the host process until
  // it has arrived, so a page that asked for all of a gallery's tens of thousands of photos at
  // once ran the host out of them. An image out of sight (or not shown at all) waits with its
  // source in data-vt-src until it comes within a screen of the view (the engine's own lazy
  // loading leaves this scheme's images alone; the host writes the page's images that way), and
  // of those that have come, a few load at a time, the latest first: a theme may stack many in
  // one place.
  var MOST_LOADING = 32;
  var loading = 0;
  var waiting = [];

  function loadNext() {
    while (loading < MOST_LOADING && waiting.length) {
      var image = waiting.pop();
      if (!image.isConnected) {
        // Taken out of the page meanwhile: should it come back, it waits for the view again.
        waitForView(image);
        continue;
      }
      var source = image.getAttribute('data-vt-src');
      if (source === null) {
        continue;
      }
      loading++;
      var done = (function (image) {
        var over = false;
        return function () {
          if (over) {
            return;
          }
          over = true;
          image.removeEventListener('load', done);
          image.removeEventListener('error', done);
          loading--;
          loadNext();
        };
      })(image);
      image.addEventListener('load', done);
      image.addEventListener('error', done);
      // A load the page cut short (its source changed or removed) announces nothing.
      setTimeout(done, 10000);
      image.removeAttribute('data-vt-src');
      image.setAttribute('src', source);
    }
  }

  var nearView = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
    entries.forEach(function (entry) {
      if (entry.isIntersecting) {
        nearView.unobserve(entry.target);
        waiting.push(entry.target);
      }
    });
    loadNext();
  }, { rootMargin: '100%' }) : null;

  function waitForView(image) {
    if (nearView) {
      nearView.observe(image);
    } else {
      waiting.push(image);
      loadNext();
    }
  }

  // Those of the page's own images that are near the view start at once, in the order of the
  // page, so that its load (and the host's edits, sent when it is over) still waits for them,
  // as the themes' start-up scripts, run just after this, expect. (A page without events, such
  // as the script checks' stand-in document, has no such images.)
  if (typeof document.addEventListener === 'function') {
    document.addEventListener('DOMContentLoaded', function () {
      var width = window.innerWidth;
      var height = window.innerHeight;
      var near = [];
      Array.prototype.forEach.call(document.querySelectorAll('img[data-vt-src]'), function (image) {
        var box = image.getBoundingClientRect();
        if ((box.width || box.height) && box.bottom >= -height && box.top <= 2 * height
            && box.right >= -width && box.left <= 2 * width) {
          near.push(image);
        } else {
          waitForView(image);
        }
      });
      waiting = waiting.concat(near.reverse());
      loadNext();
    });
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

    // Gives the image its source once it comes near the view (at once when it is there).
    setImageSource: function (image, source) {
      image.setAttribute('data-vt-src', source);
      waitForView(image);
    },

    // The image's source, also while it waits.
    imageSource: function (image) {
      return image.getAttribute('data-vt-src') || image.getAttribute('src');
    },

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
