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

	var RETINA = __pb_retina__;
	var SWIPE_DISTANCE = 50;
	var MARGIN = 40;

	function make(tag, className, parent) {
		var element = document.createElement(tag);
		if (className) {
			element.className = className;
		}
		if (parent) {
			parent.appendChild(element);
		}
		return element;
	}

	function button(className, label, parent) {
		var result = make('button', 'pebblo-button ' + className, parent);
		result.type = 'button';
		result.setAttribute('aria-label', label);
		result.title = label;
		return result;
	}

	function flag(value, fallback) {
		return value === undefined || value === null ? fallback : !!value;
	}

	// Only web, mail and relative links are followed: anything else a user typed as a link
	// ("javascript:" and "data:" above all) would run in the visitor's page. The URL parser
	// strips the same spaces and control characters a browser strips before reading the scheme.
	function followableLink(url) {
		if (!url) {
			return '';
		}
		var resolved;
		try {
			resolved = new URL(url, document.baseURI);
		} catch (error) {
			return '';
		}
		if (/^(https?|mailto):$/.test(resolved.protocol)) {
			return url;
		}
		var hasScheme = /^[a-z][a-z0-9+.-]*:/i.test(url.replace(/[\u0000-\u0020]/g, ''));
		return hasScheme ? '' : url;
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
			url: followableLink(attribute('data-url'))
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
		this.imageBorderWidth = 0;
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
		this.text = make('div', 'pebblo-text', this.container);
		this.title = make('div', 'pebblo-title', this.text);
		this.caption = make('div', 'pebblo-caption', this.text);
		this.ui = make('div', 'pebblo-ui', this.overlay);
		this.previous = button('pebblo-previous', 'Previous', this.ui);
		this.info = make('span', 'pebblo-info', this.ui);
		this.next = button('pebblo-next', 'Next', this.ui);
		this.close = button('pebblo-close', 'Close', this.ui);

		this.previous.addEventListener('click', function () { self.show(self.index - 1); });
		this.next.addEventListener('click', function () { self.show(self.index + 1); });
		this.close.addEventListener('click', function () { self.hide(); });
		this.image.addEventListener('load', function () { self.resize(); });
		this.image.addEventListener('click', function () {
			var entry = self.entries[self.index];
			if (entry && entry.url) {
				self.openLink(entry.url);
			}
		});
		this.image.addEventListener('keydown', function (event) {
			var entry = self.entries[self.index];
			if (event.key === 'Enter' && entry && entry.url) {
				event.preventDefault();
				self.openLink(entry.url);
			}
		});
		this.overlay.addEventListener('click', function (event) {
			if (event.target === self.overlay) {
				self.hide();
			}
		});
		var startX = null;
		this.overlay.addEventListener('touchstart', function (event) {
			startX = event.touches.length === 1 ? event.touches[0].clientX : null;
		}, { passive: true });
		this.overlay.addEventListener('touchend', function (event) {
			if (startX === null || !event.changedTouches.length) {
				return;
			}
			var distance = event.changedTouches[0].clientX - startX;
			startX = null;
			if (distance > SWIPE_DISTANCE) {
				self.show(self.index - 1);
			} else if (distance < -SWIPE_DISTANCE) {
				self.show(self.index + 1);
			}
		});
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
			if (self.index < 0) {
				return;
			}
			if (event.key === 'Tab') {
				self.keepFocusIn(event);
				return;
			}
			if (event.key === 'ArrowLeft') {
				self.show(self.index - 1);
			} else if (event.key === 'ArrowRight') {
				self.show(self.index + 1);
			} else if (event.key === 'Escape') {
				self.hide();
			} else {
				return;
			}
			event.preventDefault();
		});
		window.addEventListener('resize', function () { self.resize(); });
	};

	// Tab and Shift-Tab cycle through the overlay's controls: the page behind it is covered.
	Pebblo.prototype.keepFocusIn = function (event) {
		var controls = Array.prototype.filter.call(this.overlay.querySelectorAll('button, [tabindex="0"]'), function (control) {
			return !control.disabled && control.getClientRects().length > 0;
		});
		var at = controls.indexOf(document.activeElement);
		var wraps = event.shiftKey ? at <= 0 : (at === -1 || at === controls.length - 1);
		if (!wraps) {
			return;
		}
		event.preventDefault();
		if (controls.length) {
			controls[event.shiftKey ? controls.length - 1 : 0].focus();
		}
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
		if (this.index < 0 || !this.image.naturalWidth) {
			return;
		}
		var scale = RETINA ? 2 : 1;
		var width = this.image.naturalWidth / scale;
		var height = this.image.naturalHeight / scale;
		var border = 2 * this.imageBorderWidth;
		var maxWidth = Math.max(window.innerWidth - 2 * MARGIN - border, 50);
		var maxHeight = Math.max(window.innerHeight - 3 * MARGIN - border, 50);
		var fit = Math.min(1, maxWidth / width, maxHeight / height);
		this.image.style.width = Math.round(width * fit) + 'px';
		this.image.style.height = Math.round(height * fit) + 'px';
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
		this.image.style.cursor = entry.url ? 'pointer' : '';
		if (entry.url) {
			this.image.tabIndex = 0;
			this.image.setAttribute('role', 'link');
		} else {
			this.image.removeAttribute('tabindex');
			this.image.removeAttribute('role');
		}
		// Texts are set as text: a title or description holding markup shows that markup.
		this.title.textContent = entry.title;
		this.caption.textContent = entry.caption;
		this.text.style.display = (!entry.title && !entry.caption) ? 'none' : '';
		this.info.textContent = (index + 1) + ' / ' + this.entries.length;
		this.previous.disabled = index === 0;
		this.next.disabled = index === this.entries.length - 1;
		var focused = document.activeElement;
		if (opening || !this.overlay.contains(focused) || focused.disabled) {
			this.close.focus();
		}
	};

	Pebblo.prototype.hide = function () {
		if (this.index < 0) {
			return;
		}
		this.index = -1;
		window.pbIndex = undefined;
		this.overlay.classList.add('pebblo-hidden');
		this.image.removeAttribute('src');
		if (this.returnFocus && this.returnFocus.focus && document.contains(this.returnFocus)) {
			this.returnFocus.focus();
		}
	};

	Pebblo.prototype.openLink = function (url) {
		if (this.openLinksInNewWindow) {
			window.open(url, '_blank', 'noopener');
		} else {
			window.location.href = url;
		}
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
