/* Marquel: a responsive slideshow. The gallery element holds the slideshow (its image container
 * shows one large image) and a reel of thumbnails, "li > a > img" each: the anchor's href is the
 * large image, the img carries the thumbnail, its title, its alt (the description's lines, else
 * the title, else "Image n") and the image's link (data-url). A thumbnail shows its image by
 * click or Enter; Left and Right move; the previous and next buttons, the "n / N" info, the
 * title and the caption sit in the UI bar under the image. Texts are set as text only.
 * Plain JavaScript; with jQuery on the page it is also the jQuery method "vtMarquel" ($vt).
 */
(function (window, document) {
	'use strict';

	var RETINA = __mq_retina__;
	var SVG = 'http://www.w3.org/2000/svg';
	// The largest share of the window's height the large image takes.
	var TALLEST = 0.65;

	function child(parent, tag, className) {
		var node = document.createElement(tag);
		node.className = className;
		parent.appendChild(node);
		return node;
	}

	// A named button drawing a chevron: the icon is an inline SVG in the text colour.
	function chevronButton(parent, className, name, points) {
		var button = child(parent, 'button', 'vt-marquel_button ' + className);
		button.type = 'button';
		button.setAttribute('aria-label', name);
		button.title = name;
		var icon = document.createElementNS(SVG, 'svg');
		icon.setAttribute('viewBox', '0 0 16 16');
		icon.setAttribute('aria-hidden', 'true');
		icon.setAttribute('focusable', 'false');
		var line = document.createElementNS(SVG, 'polyline');
		line.setAttribute('points', points);
		icon.appendChild(line);
		button.appendChild(icon);
		return button;
	}

	// The page writes only web, mail and relative links; one from elsewhere is not followed.
	function safeLink(url) {
		var compact = (url || '').replace(/[\u0000-\u0020]/g, '');
		var scheme = /^([a-z][a-z0-9+.\-]*):/i.exec(compact);
		return (!scheme || /^(https?|mailto)$/i.test(scheme[1])) ? (url || '') : '';
	}

	function option(value, fallback) {
		return value === undefined || value === null ? fallback : !!value;
	}

	function Marquel(root, options) {
		if (!(this instanceof Marquel)) {
			return new Marquel(root, options);
		}
		this.root = root;
		this.options = {
			showCaptions: true,
			showControls: true,
			showInfo: true,
			showThumbs: true,
			openLinksInNewWindow: false
		};
		// The image is sized with its border, which the page needs before any live edit.
		this.imageBorder = Math.max(Number(options && options.imageBorderWidth) || 0, 0);
		this.entries = [];
		this.index = Math.max(parseInt(window.mqIndex, 10) || 0, 0);
		this.find();
		this.makeBar();
		this.listen();
		this.editSettings(options || {});
		this.rebuild();
	}

	Marquel.prototype.find = function () {
		var pick = function (root, name) { return root.querySelector('.' + name); };
		this.slideshow = pick(this.root, 'vt-marquel_slideshow');
		this.main = pick(this.root, 'vt-marquel_main');
		this.box = pick(this.root, 'vt-marquel_image');
		this.reel = pick(this.root, 'vt-marquel_slidereel');
		this.inner = pick(this.root, 'vt-marquel_inner');
		this.list = pick(this.root, 'vt-marquel_thumbs');
	};

	Marquel.prototype.makeBar = function () {
		this.bar = child(this.main, 'div', 'vt-marquel_ui');
		var controls = child(this.bar, 'div', 'vt-marquel_controls');
		this.previousButton = chevronButton(controls, 'vt-marquel_previous', 'Previous image', '10,3 5,8 10,13');
		this.info = child(controls, 'span', 'vt-marquel_info');
		this.info.setAttribute('aria-live', 'polite');
		this.nextButton = chevronButton(controls, 'vt-marquel_next', 'Next image', '6,3 11,8 6,13');
		var texts = child(this.bar, 'div', 'vt-marquel_text');
		this.titleText = child(texts, 'div', 'vt-marquel_title');
		this.captionText = child(texts, 'div', 'vt-marquel_caption');
	};

	Marquel.prototype.listen = function () {
		var self = this;
		this.previousButton.addEventListener('click', function () { self.show(self.index - 1); });
		this.nextButton.addEventListener('click', function () { self.show(self.index + 1); });
		// One listener serves rewritten reels too; Enter on a focused link arrives as a click.
		this.list.addEventListener('click', function (event) {
			var anchor = event.target.closest ? event.target.closest('a') : null;
			var at = self.anchors().indexOf(anchor);
			if (at >= 0) {
				event.preventDefault();
				self.show(at);
			}
		});
		document.addEventListener('keydown', function (event) {
			var target = event.target;
			if (event.altKey || event.ctrlKey || event.metaKey || (target && (target.isContentEditable ||
					/^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName)))) {
				return;
			}
			var step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
			if (step && self.entries.length) {
				event.preventDefault();
				self.show(self.index + step);
			}
		});
		window.addEventListener('resize', function () {
			self.fit();
			self.follow();
		});
	};

	Marquel.prototype.anchors = function () {
		var list = this.list;
		return Array.prototype.filter.call(list.querySelectorAll('li > a'), function (anchor) {
			return anchor.parentNode.parentNode === list;
		});
	};

	// What one image shows, from its img: the caption is the alt unless the alt only names it.
	function textsOf(image, index) {
		var title = image.getAttribute('title') || '';
		var alt = image.getAttribute('alt') || '';
		var named = alt === title || (!title && alt === 'Image ' + (index + 1));
		return { title: title, caption: named ? '' : alt };
	}

	Marquel.prototype.read = function () {
		this.entries = this.anchors().map(function (anchor, index) {
			var image = anchor.querySelector('img') || document.createElement('img');
			var texts = textsOf(image, index);
			return {
				anchor: anchor,
				source: anchor.getAttribute('href') || '',
				title: texts.title,
				caption: texts.caption,
				alt: image.getAttribute('alt') || ('Image ' + (index + 1)),
				link: safeLink(image.getAttribute('data-url'))
			};
		});
	};

	Marquel.prototype.largeImage = function (entry) {
		var image = document.createElement('img');
		image.src = entry.source;
		image.alt = entry.alt;
		if (entry.title) {
			image.title = entry.title;
		}
		if (!entry.link) {
			return image;
		}
		var link = document.createElement('a');
		link.className = 'vt-marquel_image-link';
		link.href = entry.link;
		if (this.options.openLinksInNewWindow) {
			link.target = '_blank';
		}
		link.appendChild(image);
		return link;
	};

	Marquel.prototype.shownImage = function () {
		return this.box.querySelector('img');
	};

	Marquel.prototype.show = function (index) {
		if (!this.entries.length) {
			return;
		}
		index = Math.min(Math.max(index, 0), this.entries.length - 1);
		var entry = this.entries[index];
		this.index = index;
		window.mqIndex = index;
		while (this.box.firstChild) {
			this.box.removeChild(this.box.firstChild);
		}
		this.box.appendChild(this.largeImage(entry));
		this.watchImage();
		this.describe();
		this.follow();
	};

	Marquel.prototype.watchImage = function () {
		var self = this;
		var image = this.shownImage();
		if (image) {
			image.addEventListener('load', function () { self.fit(); });
			this.fit();
		}
	};

	// The title, caption, position and the buttons' state for the shown image.
	Marquel.prototype.describe = function () {
		var image = this.shownImage();
		var texts = image ? textsOf(image, this.index) : { title: '', caption: '' };
		var count = this.entries.length;
		this.titleText.textContent = texts.title;
		this.captionText.textContent = texts.caption;
		this.info.textContent = count ? (this.index + 1) + ' / ' + count : '';
		this.previousButton.disabled = this.index <= 0;
		this.nextButton.disabled = this.index >= count - 1;
		var shown = this.index;
		this.anchors().forEach(function (anchor, at) {
			anchor.parentNode.classList.toggle('vt-marquel_current', at === shown);
			if (at === shown) {
				anchor.setAttribute('aria-current', 'true');
			} else {
				anchor.removeAttribute('aria-current');
			}
		});
	};

	// The image at its own size (half its pixels for a double-size export), never wider than
	// the slideshow (the style sheet's max-width) nor so tall that the controls and the reel
	// leave the window.
	Marquel.prototype.fit = function () {
		var image = this.shownImage();
		if (!image || !image.naturalWidth) {
			return;
		}
		var scale = RETINA ? 2 : 1;
		var width = image.naturalWidth / scale;
		var height = image.naturalHeight / scale;
		var room = Math.max(window.innerHeight * TALLEST, 120);
		if (height > room) {
			width = width * room / height;
		}
		image.style.width = Math.round(width) + 2 * this.imageBorder + 'px';
	};

	// The reel scrolls so that the shown thumbnail is in view.
	Marquel.prototype.follow = function () {
		var entry = this.entries[this.index];
		if (!entry || !this.inner || !this.options.showThumbs) {
			return;
		}
		var item = entry.anchor.parentNode;
		var left = item.offsetLeft - (this.inner.clientWidth - item.offsetWidth) / 2;
		this.inner.scrollLeft = Math.max(left, 0);
	};

	// The calls the host makes in the live preview.
	Marquel.prototype.rebuild = function () {
		this.read();
		if (!this.entries.length) {
			this.index = 0;
			window.mqIndex = 0;
			this.describe();
			return;
		}
		this.show(this.index);
	};

	Marquel.prototype.thumbPropertyChanged = function () {
		this.read();
		this.describe();
		this.follow();
	};

	Marquel.prototype.imagePropertyChanged = function () {
		this.watchImage();
		this.describe();
	};

	Marquel.prototype.thumbSizeCSSChanged = function (size) {
		if (this.slideshow) {
			this.slideshow.style.minHeight = Math.floor(Math.max(Number(size) || 0, 0) * 1.5) + 'px';
		}
		this.follow();
	};

	Marquel.prototype.thumbBorderCSSChanged = function () {
		this.follow();
	};

	Marquel.prototype.imageBorderCSSChanged = function (width) {
		this.imageBorder = Math.max(Number(width) || 0, 0);
		this.fit();
	};

	Marquel.prototype.editSettings = function (settings) {
		var names = ['showCaptions', 'showControls', 'showInfo', 'showThumbs', 'openLinksInNewWindow'];
		for (var n = 0; n < names.length; n++) {
			this.options[names[n]] = option(settings[names[n]], this.options[names[n]]);
		}
	};

	Marquel.prototype.adjustGallery = function () {
		var classes = this.root.classList;
		classes.toggle('vt-marquel_no-thumbs', !this.options.showThumbs);
		classes.toggle('vt-marquel_no-captions', !this.options.showCaptions);
		classes.toggle('vt-marquel_no-controls', !this.options.showControls);
		classes.toggle('vt-marquel_no-info', !this.options.showInfo);
		this.follow();
	};

	Marquel.prototype.updateOpenLinksInNewWindow = function (value) {
		this.options.openLinksInNewWindow = !!value;
	};

	/*__MQ_JS_PLACEHOLDER__*/

	function start(id, options) {
		var root = document.getElementById(id);
		if (!root || !root.querySelector('.vt-marquel_thumbs')) {
			return null;
		}
		var gallery = new Marquel(root, options);
		gallery.adjustGallery();
		window[id + 'Marquel'] = gallery;
		return gallery;
	}

	window.Marquel = Marquel;

	// jQuery arrives before this script on every page that loads it; the method is added as soon
	// as it is there.
	function addJQueryMethod() {
		var jQuery = window.jQuery;
		if (!jQuery || !jQuery.fn || jQuery.fn.vtMarquel) {
			return !!(jQuery && jQuery.fn);
		}
		window.$vt = jQuery;
		jQuery.fn.vtMarquel = function (options) {
			return this.length ? start(this[0].id, options) : null;
		};
		return true;
	}

	// The exported page's loader queues its calls until this script has run; scripts loaded
	// asynchronously run in any order, so each call also waits for jQuery, a little while.
	var queued = (window.vt_marquel && window.vt_marquel.a) || [];
	window.vt_marquel = function (id, options) {
		var tries = 0;
		(function attempt() {
			if (addJQueryMethod() || ++tries > 50) {
				start(id, options);
			} else {
				window.setTimeout(attempt, 20);
			}
		})();
	};
	addJQueryMethod();
	for (var q = 0; q < queued.length; q++) {
		window.vt_marquel.apply(window, queued[q]);
	}
})(window, document);
