/* Pebblo: a responsive thumbnail grid whose thumbnails open their large images in an overlay.
 *
 * The gallery element holds "ul.vt-pebblo_thumbs", one "li > a > img" per image: the anchor's
 * href is the large image, the img carries the thumbnail (src), the title, the description as
 * plain text (alt, the title when there is no description) and the image's link (data-url).
 * A thumbnail opens the overlay by click or Enter; the arrow keys move, Escape closes and the
 * focus stays inside the overlay while it is open. Written in plain JavaScript; with jQuery on
 * the page it is also the jQuery method "vtPebblo" under the alias $vt.
 */
(function (window, document) {
	'use strict';

	/*__VT_LIGHTBOX__*/

	var RETINA = __pb_retina__;
	var MARGIN = 40;
	var make = vtLightbox.make;

	function button(className, label, parent) {
		return vtLightbox.button('pebblo-button ' + className, label, parent);
	}

	function flag(value, fallback) {
		return value === undefined || value === null ? fallback : !!value;
	}

	function readEntry(anchor) {
		var image = anchor.getElementsByTagName('img')[0];
		var attribute = function (name) {
			return (image && image.getAttribute(name)) || '';
		};
		var title = attribute('title');
		var text = attribute('alt');
		return {
			anchor: anchor,
			image: anchor.getAttribute('href') || '',
			title: title,
			// alt names the image; it is the title itself when there is no description.
			caption: text === title ? '' : text,
			url: vtLightbox.followableLink(attribute('data-url'))
		};
	}

	function Pebblo(element, options) {
		if (!(this instanceof Pebblo)) {
			return new Pebblo(element, options);
		}
		options = options || {};
		this.element = element;
		this.showCaptions = flag(options.showCaptions, true);
		this.showControls = flag(options.showControls, true);
		this.showInfo = flag(options.showInfo, true);
		this.openLinksInNewWindow = flag(options.openLinksInNewWindow, false);
		this.imageBorderWidth = Math.max(Number(options.imageBorderWidth) || 0, 0);
		this.entries = [];
		this.index = -1;
		this.returnFocus = null;
		this.makeOverlay();
		this.listen();
		this.rebuild();
	}

	Pebblo.prototype.makeOverlay = function () {
		var self = this;
		// Inside the gallery element, so the gallery's style rules reach it; fixed, it covers
		// the window.
		this.overlay = make('div', 'pebblo-overlay pebblo-hidden', this.element);
		this.overlay.setAttribute('role', 'dialog');
		this.overlay.setAttribute('aria-modal', 'true');
		this.overlay.setAttribute('aria-label', 'Image');
		this.container = make('div', 'pebblo-image-container', this.overlay);
		this.image = make('img', 'pebblo-image', this.container);
		this.image.alt = '';
		// Under the frame, on the overlay: the frame takes the image border's colour, white by
		// default like the title and caption, which are meant to stand on the dark overlay.
		this.text = make('div', 'pebblo-text', this.overlay);
		this.title = make('div', 'pebblo-title', this.text);
		this.caption = make('div', 'pebblo-caption', this.text);
		this.ui = make('div', 'pebblo-ui', this.overlay);
		this.previous = button('pebblo-previous', 'Previous', this.ui);
		this.info = make('span', 'pebblo-info', this.ui);
		this.next = button('pebblo-next', 'Next', this.ui);
		this.close = button('pebblo-close', 'Close', this.ui);

		this.image.addEventListener('load', function () { self.resize(); });
		vtLightbox.listen(this, this.overlay, function () { self.hide(); });
	};

	Pebblo.prototype.listen = function () {
		var self = this;
		// One listener on the gallery element serves rewritten lists too. Enter on a focused
		// thumbnail link arrives here as a click.
		this.element.addEventListener('click', function (event) {
			var anchor = event.target.closest ? event.target.closest('a') : null;
			if (!anchor || !self.element.contains(anchor)) {
				return;
			}
			var index = self.anchors().indexOf(anchor);
			if (index < 0) {
				return;
			}
			event.preventDefault();
			self.show(index);
		});
		document.addEventListener('keydown', function (event) {
			if (self.index >= 0) {
				vtLightbox.keydown(event, self, self.overlay, function () { self.hide(); });
			}
		});
		window.addEventListener('resize', function () { self.resize(); });
	};

	Pebblo.prototype.anchors = function () {
		var list = this.element.querySelector('ul.vt-pebblo_thumbs');
		if (!list) {
			return [];
		}
		return Array.prototype.filter.call(list.getElementsByTagName('a'), function (anchor) {
			return anchor.parentNode && anchor.parentNode.parentNode === list;
		});
	};

	Pebblo.prototype.applyOptions = function () {
		this.overlay.classList.toggle('pebblo-no-captions', !this.showCaptions);
		this.overlay.classList.toggle('pebblo-no-controls', !this.showControls);
		this.overlay.classList.toggle('pebblo-no-info', !this.showInfo);
	};

	Pebblo.prototype.resize = function () {
		if (this.index >= 0) {
			vtLightbox.fit(this.image, RETINA, 2 * this.imageBorderWidth, 2 * MARGIN, 3 * MARGIN);
			this.text.style.width = this.container.offsetWidth + 'px';
		}
	};

	Pebblo.prototype.show = function (index) {
		if (index < 0 || index >= this.entries.length) {
			return;
		}
		var opening = this.index < 0;
		if (opening) {
			this.returnFocus = document.activeElement;
		}
		var entry = this.entries[index];
		this.index = index;
		window.pbIndex = index;
		this.overlay.classList.remove('pebblo-hidden');
		this.image.style.width = '';
		this.image.style.height = '';
		this.image.src = entry.image;
		this.image.alt = entry.caption || entry.title;
		// Texts are set as text: a title or description holding markup shows that markup.
		this.title.textContent = entry.title;
		this.caption.textContent = entry.caption;
		this.text.style.display = (!entry.title && !entry.caption) ? 'none' : '';
		this.info.textContent = (index + 1) + ' / ' + this.entries.length;
		vtLightbox.shown(this, this.overlay, opening);
	};

	Pebblo.prototype.hide = function () {
		if (this.index < 0) {
			return;
		}
		this.index = -1;
		window.pbIndex = undefined;
		this.overlay.classList.add('pebblo-hidden');
		this.image.removeAttribute('src');
		vtLightbox.returnFocus(this.returnFocus);
	};

	Pebblo.prototype.openLink = function (url) {
		vtLightbox.openLink(url, this.openLinksInNewWindow);
	};

	// The calls the live preview makes.
	Pebblo.prototype.rebuild = function () {
		this.entries = this.anchors().map(readEntry);
		this.applyOptions();
		if (this.index >= this.entries.length) {
			this.hide();
		} else if (this.index >= 0) {
			this.show(this.index);
		}
	};

	Pebblo.prototype.thumbPropertyChanged = function () {
		this.entries = this.anchors().map(readEntry);
		if (this.index >= 0 && this.index < this.entries.length) {
			this.show(this.index);
		}
	};

	Pebblo.prototype.imagePropertyChanged = function () {
		this.thumbPropertyChanged();
	};

	// Cell and thumbnail sizes live in the style sheet; the calls are answered so that the
	// host may always send them.
	Pebblo.prototype.thumbSizeCSSChanged = function () {};
	Pebblo.prototype.thumbBorderCSSChanged = function () {};

	Pebblo.prototype.imageBorderCSSChanged = function (width) {
		this.imageBorderWidth = Math.max(Number(width) || 0, 0);
		this.resize();
	};

	Pebblo.prototype.updateOpenLinksInNewWindow = function (value) {
		this.openLinksInNewWindow = !!value;
	};

	/*__PB_JS_PLACEHOLDER__*/

	window.Pebblo = Pebblo;

	var jQuery = window.jQuery;
	if (jQuery && jQuery.fn) {
		window.$vt = jQuery;
		jQuery.fn.vtPebblo = function (options) {
			return this.length ? new Pebblo(this[0], options) : null;
		};
	}

	// The exported page's loader queues its calls until this script has arrived.
	var queued = (window.vt_pebblo && window.vt_pebblo.a) || [];
	window.vt_pebblo = function (id, options) {
		var element = document.getElementById(id);
		if (element) {
			window[id + 'Pebblo'] = new Pebblo(element, options);
		}
	};
	for (var q = 0; q < queued.length; q++) {
		window.vt_pebblo.apply(window, queued[q]);
	}
})(window, document);
