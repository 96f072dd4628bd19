// What a visitor sees of a gallery page right now, read the same way in the live preview (Qt
// WebEngine) and in the exported site (Chromium), so the two can be compared.
//
// The file is one function expression; evaluate `(<this file>)('settled')`,
// `(<this file>)('inventory')` or `(<this file>)('reveal', selector)`. Each answers a JSON string:
//   'settled'    true once every image has arrived, web fonts are in, no CSS animation,
//                transition or jQuery animation is running, and the page has not changed for
//                half a second (the application edits the preview page after it has loaded).
//   'inventory'  { viewport, bodyMargin, elements, pictures }: every element shown in the viewport as
//                { key, rect, seen, at, paint }, with { colour, background } when it holds text of
//                its own (the background being the first one behind it, 'page' when only the
//                page's is); `seen` whether a visitor sees the element itself (it holds text,
//                paints or is a picture); `at` where such an element sits in its cell, the nearest
//                ancestor seen itself or a fixed layer: [x, y] from the cell's corner (from the
//                viewport's for a fixed element; null without a cell below the gallery, whose own
//                place the preview stages apart, and for what is not seen); `paint` is what the
//                element draws of its own: { background, border, shadow }, each only when it
//                shows. And every picture shown
//                there (an <img>, or an element's background image) as { key, url, box, drawn,
//                shown, natural, fit, inBox }. `box` is the picture's content box, `drawn` where
//                the whole picture is drawn (object-fit or background-size applied), `shown` the
//                part of `drawn` left after the box and every clipping ancestor cut it (the
//                viewport does not: the page scrolls), `inBox` [x, y] of `drawn` from the box's
//                corner. Rectangles are [x, y, width, height] in CSS pixels of the viewport,
//                rounded to tenths.
//   'reveal'     scrolls the first element matching `selector` into sight as a visitor scrolls to
//                what they click, as little as it takes, and answers its centre [x, y] in the
//                viewport, in whole pixels; null when there is none or it has no size.
(function (mode, selector) {
	'use strict';

	var viewport = { width: window.innerWidth, height: window.innerHeight };
	// The gallery's container, under the HTML id a new document has. The preview stages it in a
	// page of its own; the elements around it are that page's, not the gallery's.
	var gallery = document.getElementById('vistid');
	var SKIPPED = { SCRIPT: 1, STYLE: 1, LINK: 1, META: 1, HEAD: 1, TITLE: 1, BR: 1, NOSCRIPT: 1, TEMPLATE: 1, HTML: 1, BODY: 1 };

	function round(value) {
		return Math.round(value * 10) / 10;
	}

	function rectArray(rect) {
		return [round(rect.x), round(rect.y), round(rect.width), round(rect.height)];
	}

	function intersect(a, b) {
		var x = Math.max(a.x, b.x);
		var y = Math.max(a.y, b.y);
		var right = Math.min(a.x + a.width, b.x + b.width);
		var bottom = Math.min(a.y + a.height, b.y + b.height);
		return { x: x, y: y, width: Math.max(0, right - x), height: Math.max(0, bottom - y) };
	}

	function isEmpty(rect) {
		return rect.width < 0.5 || rect.height < 0.5;
	}

	// The page's own naming is left out of an element's key: the preview's markers
	// (__name__, which only the live edits look for) and classes a script derives from another
	// element's id (a slide show marking the slide shown), since the preview names its elements
	// apart from the export's.
	var ids = {};
	Array.prototype.forEach.call(document.querySelectorAll('[id]'), function (element) { ids[element.id] = true; });
	function isNaming(name) {
		if (/^__.*__$/.test(name)) return true;
		for (var at = name.indexOf('-'); at >= 0; at = name.indexOf('-', at + 1)) {
			if (ids[name.slice(at + 1)]) return true;
		}
		return false;
	}

	function key(element) {
		var classes = Array.prototype.slice.call(element.classList).filter(function (name) {
			return !isNaming(name);
		}).sort();
		return element.tagName.toLowerCase() + (classes.length ? '.' + classes.join('.') : '');
	}

	// Hidden by its own style or an ancestor's: visibility, opacity, or display none above it.
	function isHidden(element) {
		var style = getComputedStyle(element);
		if (style.visibility !== 'visible') return true;
		for (var node = element; node && node.nodeType === 1; node = node.parentElement) {
			var own = node === element ? style : getComputedStyle(node);
			if (own.display === 'none' || parseFloat(own.opacity) === 0) return true;
		}
		return false;
	}

	var EVERYWHERE = { x: -1e6, y: -1e6, width: 2e6, height: 2e6 };
	var VIEWPORT = { x: 0, y: 0, width: viewport.width, height: viewport.height };

	// What the element's clipping ancestors (overflow other than visible) let through. A fixed
	// element is clipped by none.
	function clipOf(element) {
		var clip = EVERYWHERE;
		if (getComputedStyle(element).position === 'fixed') return clip;
		for (var node = element.parentElement; node && node !== document.body && node !== document.documentElement;
			node = node.parentElement) {
			var style = getComputedStyle(node);
			if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
				clip = intersect(clip, node.getBoundingClientRect());
			}
			if (style.position === 'fixed') break;
		}
		return clip;
	}

	// How much a transform (a slide show scaling its stage) scales the element on screen: its
	// borders and padding, given unscaled by its style, are drawn that much wider.
	function scaleOf(element, rect) {
		return {
			x: element.offsetWidth ? rect.width / element.offsetWidth : 1,
			y: element.offsetHeight ? rect.height / element.offsetHeight : 1,
		};
	}

	// The rectangle inside the element's border (and padding, with `padding`), as drawn.
	function innerBox(element, rect, padding) {
		var style = getComputedStyle(element);
		var scale = scaleOf(element, rect);
		var side = function (name) {
			return parseFloat(style['border' + name + 'Width']) + (padding ? parseFloat(style['padding' + name]) : 0);
		};
		var left = side('Left') * scale.x;
		var top = side('Top') * scale.y;
		var right = side('Right') * scale.x;
		var bottom = side('Bottom') * scale.y;
		return { x: rect.x + left, y: rect.y + top, width: rect.width - left - right, height: rect.height - top - bottom };
	}

	function contentBox(element, rect) {
		return innerBox(element, rect, true);
	}

	// One axis of object-position or background-position: "50%", "10px", "left"...
	function offset(value, free) {
		if (value === 'left' || value === 'top') return 0;
		if (value === 'right' || value === 'bottom') return free;
		if (value === 'center') return free / 2;
		if (/%$/.test(value)) return free * parseFloat(value) / 100;
		return parseFloat(value) || 0;
	}

	function place(box, width, height, position) {
		var parts = (position || '50% 50%').split(/\s+/);
		return {
			x: box.x + offset(parts[0], box.width - width),
			y: box.y + offset(parts[1] || '50%', box.height - height),
			width: width,
			height: height,
		};
	}

	// Where an <img> draws its whole picture inside its content box.
	function drawnImage(box, natural, fit, position) {
		var fitScale = Math.min(box.width / natural.width, box.height / natural.height);
		var fillScale = Math.max(box.width / natural.width, box.height / natural.height);
		switch (fit) {
		case 'contain':
			return place(box, natural.width * fitScale, natural.height * fitScale, position);
		case 'cover':
			return place(box, natural.width * fillScale, natural.height * fillScale, position);
		case 'none':
			return place(box, natural.width, natural.height, position);
		case 'scale-down':
			var scale = Math.min(1, fitScale);
			return place(box, natural.width * scale, natural.height * scale, position);
		default:
			return { x: box.x, y: box.y, width: box.width, height: box.height };
		}
	}

	// Where a background image is drawn in its element's padding box.
	function drawnBackground(area, natural, size, position) {
		var width = natural.width;
		var height = natural.height;
		if (size === 'cover' || size === 'contain') {
			var scales = [area.width / natural.width, area.height / natural.height];
			var scale = size === 'cover' ? Math.max(scales[0], scales[1]) : Math.min(scales[0], scales[1]);
			width = natural.width * scale;
			height = natural.height * scale;
		} else if (size && size !== 'auto' && size !== 'auto auto') {
			var parts = size.split(/\s+/);
			var length = function (value, whole) {
				if (value === 'auto' || value === undefined) return null;
				return /%$/.test(value) ? whole * parseFloat(value) / 100 : parseFloat(value);
			};
			var w = length(parts[0], area.width);
			var h = length(parts[1], area.height);
			if (w !== null && h === null) h = w * natural.height / natural.width;
			if (h !== null && w === null) w = h * natural.width / natural.height;
			width = w === null ? width : w;
			height = h === null ? height : h;
		}
		return place(area, width, height, position);
	}

	// Kept on the page between calls: each call evaluates this file afresh.
	var backgroundSizes = window.__vtInventoryProbes = window.__vtInventoryProbes || {};

	// The natural size of a background image, from a probe image of the same URL; null until it
	// has loaded (the `settled` mode waits for that).
	function backgroundNatural(url) {
		var probe = backgroundSizes[url];
		if (!probe) {
			probe = new Image();
			probe.src = url;
			backgroundSizes[url] = probe;
		}
		return probe.complete && probe.naturalWidth ? { width: probe.naturalWidth, height: probe.naturalHeight } : null;
	}

	function backgroundURL(style) {
		var match = /url\(\s*["']?([^"')]+)["']?\s*\)/.exec(style.backgroundImage);
		return match ? match[1] : null;
	}

	// A picture wholly under a later picture of the same parent (a placeholder left under the
	// picture it stood in for) is not seen.
	function isCovered(element, rect) {
		if (element.tagName !== 'IMG') return false;
		for (var next = element.nextElementSibling; next; next = next.nextElementSibling) {
			if (next.tagName !== 'IMG' || !next.naturalWidth || isHidden(next)) continue;
			var over = next.getBoundingClientRect();
			if (over.x <= rect.x + 0.5 && over.y <= rect.y + 0.5 && over.right >= rect.right - 0.5
				&& over.bottom >= rect.bottom - 0.5) return true;
		}
		return false;
	}

	function isTransparent(colour) {
		return colour === 'transparent' || /^rgba\(.*,\s*0\)$/.test(colour);
	}

	// The colour text of the element is drawn on: its own background or the nearest one behind it
	// inside the gallery; 'page' when it stands on the page around the gallery.
	function backgroundBehind(element) {
		for (var node = element; node && node.nodeType === 1; node = node.parentElement) {
			if (gallery && node !== gallery && node.contains(gallery)) break;
			var colour = getComputedStyle(node).backgroundColor;
			if (!isTransparent(colour)) return colour;
		}
		return 'page';
	}

	// The element's own background colour, border (width and colour per side) and shadow, each
	// left out when it draws nothing.
	function paintOf(element) {
		var style = getComputedStyle(element);
		var paint = {};
		if (!isTransparent(style.backgroundColor)) paint.background = style.backgroundColor;
		var border = ['Top', 'Right', 'Bottom', 'Left'].map(function (side) {
			var width = parseFloat(style['border' + side + 'Width']);
			var colour = style['border' + side + 'Color'];
			return width > 0 && style['border' + side + 'Style'] !== 'none' && !isTransparent(colour)
				? width + 'px ' + colour : 'none';
		});
		if (border.some(function (side) { return side !== 'none'; })) paint.border = border.join(', ');
		if (style.boxShadow && style.boxShadow !== 'none') paint.shadow = style.boxShadow;
		return paint;
	}

	// The element's cell: the nearest ancestor that is seen itself (it paints something) or a
	// fixed layer; null when there is none below the gallery or the body, whose place the preview
	// and the export stage apart. Wrappers that draw nothing are passed over: where they sit shows
	// only through what they hold.
	function cellOf(element) {
		for (var node = element.parentElement; node; node = node.parentElement) {
			if (node === gallery || node === document.body || node === document.documentElement) return null;
			if (getComputedStyle(node).position === 'fixed' || Object.keys(paintOf(node)).length) return node;
		}
		return null;
	}

	// Where an element sits in its cell, [x, y] from the cell's corner; from the viewport's for a
	// fixed element; null without a cell.
	function placeInCell(element, rect) {
		if (getComputedStyle(element).position === 'fixed') return [round(rect.x), round(rect.y)];
		var cell = cellOf(element);
		if (!cell) return null;
		var corner = cell.getBoundingClientRect();
		return [round(rect.x - corner.x), round(rect.y - corner.y)];
	}

	function hasOwnText(element) {
		for (var child = element.firstChild; child; child = child.nextSibling) {
			if (child.nodeType === 3 && child.nodeValue.trim()) return true;
		}
		return false;
	}

	function shownElements() {
		var shown = [];
		var all = document.body ? document.body.getElementsByTagName('*') : [];
		for (var i = 0; i < all.length; i++) {
			var element = all[i];
			if (SKIPPED[element.tagName] || element.closest('svg') && element.tagName.toLowerCase() !== 'svg') continue;
			if (gallery && element !== gallery && element.contains(gallery)) continue;
			var rect = element.getBoundingClientRect();
			if (isEmpty(rect) || isHidden(element) || isCovered(element, rect)) continue;
			var clip = clipOf(element);
			if (isEmpty(intersect(intersect(rect, clip), VIEWPORT))) continue;
			shown.push({ element: element, rect: rect, clip: clip });
		}
		return shown;
	}

	function picture(entry) {
		var element = entry.element;
		var style = getComputedStyle(element);
		var box;
		var natural;
		var drawn;
		var url;
		var fit;
		if (element.tagName === 'IMG') {
			if (!element.naturalWidth) return null;
			url = element.currentSrc || element.src;
			natural = { width: element.naturalWidth, height: element.naturalHeight };
			box = contentBox(element, entry.rect);
			fit = style.objectFit;
			drawn = drawnImage(box, natural, fit, style.objectPosition);
		} else {
			url = backgroundURL(style);
			if (!url) return null;
			natural = backgroundNatural(url);
			if (!natural) return null;
			box = innerBox(element, entry.rect, false);
			fit = 'background-size: ' + style.backgroundSize;
			drawn = drawnBackground(box, natural, style.backgroundSize.split(',')[0].trim(),
				style.backgroundPositionX.split(',')[0].trim() + ' ' + style.backgroundPositionY.split(',')[0].trim());
		}
		var shown = intersect(intersect(drawn, box), entry.clip);
		if (isEmpty(intersect(shown, VIEWPORT))) return null;
		return {
			key: key(element),
			url: url,
			box: rectArray(box),
			drawn: rectArray(drawn),
			shown: rectArray(shown),
			natural: [natural.width, natural.height],
			fit: fit,
			inBox: [round(drawn.x - box.x), round(drawn.y - box.y)],
		};
	}

	function inventory() {
		var shown = shownElements();
		var pictures = [];
		var pictured = new Set();
		shown.forEach(function (entry) {
			var found = picture(entry);
			if (found) {
				pictures.push(found);
				pictured.add(entry.element);
			}
		});
		return {
			viewport: viewport,
			bodyMargin: document.body ? getComputedStyle(document.body).margin : '',
			elements: shown.map(function (entry) {
				var paint = paintOf(entry.element);
				var seen = Object.keys(paint).length > 0 || hasOwnText(entry.element) || pictured.has(entry.element);
				var element = {
					key: key(entry.element), rect: rectArray(entry.rect), seen: seen,
					at: seen ? placeInCell(entry.element, entry.rect) : null, paint: paint,
				};
				if (hasOwnText(entry.element)) {
					element.colour = getComputedStyle(entry.element).color;
					element.background = backgroundBehind(entry.element);
				}
				return element;
			}),
			pictures: pictures,
		};
	}

	// When the page last changed, watched from the first call on.
	function quietFor() {
		if (!window.__vtInventoryLastChange) {
			window.__vtInventoryLastChange = performance.now();
			new MutationObserver(function () {
				window.__vtInventoryLastChange = performance.now();
			}).observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
		}
		return performance.now() - window.__vtInventoryLastChange;
	}

	function settled() {
		if (quietFor() < 500 || document.readyState !== 'complete') return false;
		if (document.fonts && document.fonts.status !== 'loaded') return false;
		for (var i = 0; i < document.images.length; i++) {
			if (!document.images[i].complete) return false;
			// A preview image near the view is about to be asked for.
			if (document.images[i].hasAttribute('data-vt-src')) {
				var box = document.images[i].getBoundingClientRect();
				if ((box.width || box.height) && box.bottom > 0 && box.top < window.innerHeight
					&& box.right > 0 && box.left < window.innerWidth) return false;
			}
		}
		if (document.getAnimations && document.getAnimations().some(function (animation) {
			return animation.playState === 'running' && (animation.effect && animation.effect.getTiming().iterations !== Infinity);
		})) return false;
		if (window.jQuery && window.jQuery.timers && window.jQuery.timers.length) return false;
		// Background pictures: ask for their sizes now, so the inventory finds them loaded.
		var pending = false;
		shownElements().forEach(function (entry) {
			var url = entry.element.tagName === 'IMG' ? null : backgroundURL(getComputedStyle(entry.element));
			if (url && !backgroundNatural(url)) pending = true;
		});
		return !pending;
	}

	// How far to scroll so that the span from `start` to `end` lies within `room`, in whole
	// pixels; nothing when it is in already or cannot be.
	function wholeStep(start, end, room) {
		if (end - start > room) return 0;
		if (start < 0) return Math.floor(start);
		if (end > room) return Math.ceil(end - room);
		return 0;
	}

	// Engines round a scroll that would end between two pixels differently: the preview's drops
	// the fraction and leaves the element cut by it, Chromium goes on to the next pixel. On a page
	// laid out in fractions the two would then show the page a pixel apart, and what lies at the
	// window's edge in one only. Whatever scrollIntoView leaves cut is scrolled on by whole
	// pixels, so both end where the whole element is in sight.
	function reveal() {
		var element = document.querySelector(selector);
		if (!element) return null;
		var rect = element.getBoundingClientRect();
		if (!rect.width || !rect.height) return null;
		element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
		rect = element.getBoundingClientRect();
		var root = document.compatMode === 'CSS1Compat' ? document.documentElement : document.body;
		window.scrollBy(wholeStep(rect.left, rect.right, root.clientWidth), wholeStep(rect.top, rect.bottom, root.clientHeight));
		rect = element.getBoundingClientRect();
		return [Math.round(rect.x + rect.width / 2), Math.round(rect.y + rect.height / 2)];
	}

	if (mode === 'reveal') return JSON.stringify(reveal());
	return JSON.stringify(mode === 'settled' ? settled() : inventory());
})
