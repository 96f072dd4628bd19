/* Tessal: a lightbox style thumbnail gallery, in plain JavaScript.
 *
 * The gallery element holds one anchor per image: the first ("a.thumb", inside
 * ".tessal-thumb-container", showing the initial thumbnail) and the others hidden ("a.hidden").
 * Each anchor carries the large image (href), the thumbnail (data-thumb), the title, the
 * description as an HTML fragment whose only markup is line breaks (data-content) and the
 * link (data-url). Clicking the initial thumbnail opens the thumbnail grid; a thumbnail opens
 * the lightbox, which moves with the arrow keys and by swiping and closes with Escape.
 */
(function (window, document) {
	'use strict';

	/*__VT_LIGHTBOX__*/

	var RETINA = __ts_retina__;
	var make = vtLightbox.make;

	function button(className, label, parent) {
		return vtLightbox.button('tessal-header-button ' + className, label, parent);
	}

	function flag(value, fallback) {
		return value === undefined ? fallback : !!value;
	}

	function readEntry(anchor) {
		return {
			anchor: anchor,
			image: anchor.getAttribute('href') || '',
			thumb: anchor.getAttribute('data-thumb') || '',
			title: anchor.getAttribute('title') || '',
			content: anchor.getAttribute('data-content') || '',
			url: vtLightbox.followableLink(anchor.getAttribute('data-url')),
			width: parseFloat(anchor.getAttribute('data-width')) || 0,
			height: parseFloat(anchor.getAttribute('data-height')) || 0
		};
	}

	function Tessal(element, options) {
		if (!(this instanceof Tessal)) {
			return new Tessal(element, options);
		}
		options = options || {};
		this.element = element;
		this.showThumbs = flag(options.showThumbs, true);
		this.showImages = flag(options.showImages, true);
		this.openLinksInNewWindow = flag(options.openLinksInNewWindow, false);
		this.thumbTitles = flag(options.thumbTitles, true);
		this.captions = flag(options.captions, true);
		// The large image is fitted to the window together with its border, which the page
		// needs from its first view on, not only once the border is edited live.
		this.imageBorderWidth = Math.max(Number(options.imageBorderWidth) || 0, 0);
		this.entries = [];
		this.index = -1;
		this.gridOpen = false;
		this.returnFocus = null;
		this.lightboxOpener = null;
		this.makeGrid();
		this.makeLightbox();
		this.listen();
		this.rebuild();
	}

	Tessal.prototype.makeGrid = function () {
		var self = this;
		this.grid = make('div', 'tessal-grid hidden', document.body);
		this.grid.setAttribute('role', 'dialog');
		this.grid.setAttribute('aria-modal', 'true');
		this.grid.setAttribute('aria-label', 'Thumbnails');
		var header = make('div', 'tessal-header', this.grid);
		this.headerTitle = make('span', 'tessal-header-title', header);
		this.gridClose = button('tessal-icon-close', 'Close', header);
		this.gridClose.addEventListener('click', function () { self.closeGrid(); });
		this.gridThumbs = make('div', 'tessal-grid-thumbs', this.grid);
	};

	Tessal.prototype.makeLightbox = function () {
		var self = this;
		this.lightbox = make('div', 'tessal-lightbox hidden', document.body);
		this.lightbox.setAttribute('role', 'dialog');
		this.lightbox.setAttribute('aria-modal', 'true');
		this.lightbox.setAttribute('aria-label', 'Image');
		var stage = make('div', 'tessal-lightbox-stage', this.lightbox);
		this.frame = make('div', 'tessal-image-frame', stage);
		this.image = make('img', '', this.frame);
		this.image.alt = '';
		this.loader = make('div', 'tessal-loader hidden', this.frame);
		this.caption = make('div', 'tessal-caption', this.frame);
		this.captionTitle = make('div', 'tessal-caption-title', this.caption);
		this.captionText = make('div', 'tessal-caption-text', this.caption);
		this.captionButton = make('button', 'tessal-caption-button', this.caption);
		this.captionButton.type = 'button';
		this.captionButton.textContent = 'i';
		this.captionButton.setAttribute('aria-label', 'Caption');
		this.previous = button('tessal-icon-previous tessal-lightbox-previous', 'Previous', this.lightbox);
		this.next = button('tessal-icon-next tessal-lightbox-next', 'Next', this.lightbox);
		var controls = make('div', 'tessal-lightbox-controls', this.lightbox);
		this.close = button('tessal-icon-close', 'Close', controls);

		vtLightbox.listen(this, this.lightbox, function () { self.closeLightbox(); });
		this.captionButton.addEventListener('click', function () {
			self.caption.classList.toggle('collapsed');
		});
		this.image.addEventListener('load', function () {
			self.loader.classList.add('hidden');
			self.resize();
			self.frame.classList.remove('tessal-loading');
		});
		this.image.addEventListener('error', function () {
			self.loader.classList.add('hidden');
			self.frame.classList.remove('tessal-loading');
		});
	};

	Tessal.prototype.listen = function () {
		var self = this;
		// Clicks on the gallery's own anchors (the initial thumbnail) open the gallery; the
		// listener sits on the gallery element so that rebuilt markup needs no new listeners.
		this.element.addEventListener('click', function (event) {
			var anchor = event.target.closest ? event.target.closest('a') : null;
			if (!anchor || !self.element.contains(anchor)) {
				return;
			}
			event.preventDefault();
			self.open();
		});
		document.addEventListener('keydown', function (event) {
			if (self.index >= 0) {
				vtLightbox.keydown(event, self, self.lightbox, function () { self.closeLightbox(); });
			} else if (self.gridOpen && event.key === 'Tab') {
				vtLightbox.keepFocusIn(self.grid, event);
			} else if (self.gridOpen && event.key === 'Escape') {
				self.closeGrid();
				event.preventDefault();
			}
		});
		window.addEventListener('resize', function () { self.resize(); });
	};

	Tessal.prototype.anchors = function () {
		var result = [];
		var all = this.element.getElementsByTagName('a');
		for (var i = 0; i < all.length; i++) {
			if (all[i].classList.contains('thumb') || all[i].classList.contains('hidden')) {
				result.push(all[i]);
			}
		}
		return result;
	};

	// Reads the entries from the gallery's markup again and rebuilds the thumbnail grid.
	Tessal.prototype.rebuild = function () {
		this.entries = this.anchors().map(readEntry);
		this.headerTitle.textContent = this.entries.length ? this.entries[0].title : '';
		this.gridThumbs.textContent = '';
		for (var i = 0; i < this.entries.length; i++) {
			this.gridThumbs.appendChild(this.makeGridThumb(i));
		}
		this.applyOptions();
		if (this.index >= this.entries.length) {
			this.closeLightbox();
		}
		// A gallery left without images has nothing to show in the grid.
		if (!this.entries.length && this.gridOpen) {
			this.closeGrid();
		}
	};

	Tessal.prototype.makeGridThumb = function (index) {
		var self = this;
		var entry = this.entries[index];
		var thumb = make('a', 'tessal-grid-thumb');
		thumb.href = '#';
		var image = make('img', 'tessal-grid-thumb-image', thumb);
		// A gallery's grid holds every thumbnail; those out of sight are not loaded until they
		// come near it.
		if (window.vtThemePreview) {
			window.vtThemePreview.setImageSource(image, entry.thumb);
		} else if (entry.thumb) {
			// An export without thumbnails writes none for the grid, which it never opens: an
			// empty address would only fail to load.
			image.src = entry.thumb;
		}
		image.alt = entry.title;
		var title = make('span', 'tessal-thumb-title', thumb);
		title.textContent = entry.title;
		thumb.classList.toggle('thumb-title', entry.title !== '');
		thumb.addEventListener('click', function (event) {
			event.preventDefault();
			if (self.showImages) {
				self.show(index);
			} else if (self.entries[index].url) {
				self.openLink(self.entries[index].url);
			}
		});
		return thumb;
	};

	Tessal.prototype.applyOptions = function () {
		this.grid.classList.toggle('tessal-titles', this.thumbTitles);
		this.lightbox.classList.toggle('tessal-no-captions', !this.captions);
		// The initial thumbnail opens the gallery; written without an address (an export without
		// large images), it gets one, so that Tab reaches it and Enter opens the grid as a click.
		var opener = this.element.querySelector('a.thumb');
		if (opener && !opener.hasAttribute('href') && (this.showThumbs || this.showImages)) {
			opener.setAttribute('href', '#');
		}
	};

	Tessal.prototype.resize = function () {
		if (this.index >= 0) {
			vtLightbox.fit(this.image, RETINA, 2 * this.imageBorderWidth, 110, 60);
		}
	};

	Tessal.prototype.open = function () {
		if (!this.entries.length) {
			return;
		}
		this.returnFocus = document.activeElement;
		if (this.showThumbs) {
			this.gridOpen = true;
			this.grid.classList.remove('hidden');
			this.gridClose.focus();
		} else if (this.showImages) {
			this.show(0);
		} else if (this.entries[0].url) {
			this.openLink(this.entries[0].url);
		}
	};

	Tessal.prototype.closeGrid = function () {
		this.gridOpen = false;
		this.grid.classList.add('hidden');
		vtLightbox.returnFocus(this.returnFocus);
	};

	Tessal.prototype.show = function (index) {
		if (index < 0 || index >= this.entries.length || !this.showImages) {
			return;
		}
		var opening = this.index < 0;
		if (opening) {
			this.lightboxOpener = document.activeElement;
			if (!this.gridOpen) {
				this.returnFocus = document.activeElement;
			}
		}
		var entry = this.entries[index];
		this.index = index;
		this.lightbox.classList.remove('hidden');
		this.loader.classList.remove('hidden');
		// Until it has loaded and been sized, a partly loaded image would show at its pixel
		// size (twice its size for double-size output), often past the window's edges.
		this.frame.classList.add('tessal-loading');
		this.image.style.width = '';
		this.image.style.height = '';
		this.image.src = entry.image;
		this.image.alt = entry.title;
		this.captionTitle.textContent = entry.title;
		// The description arrives with every line escaped and joined by line breaks, so it
		// holds no markup but those breaks.
		this.captionText.innerHTML = entry.content;
		this.caption.style.display = (!entry.title && !entry.content) ? 'none' : '';
		vtLightbox.shown(this, this.lightbox, opening);
	};

	Tessal.prototype.closeLightbox = function () {
		this.index = -1;
		this.lightbox.classList.add('hidden');
		this.image.removeAttribute('src');
		// The focus goes back to the grid thumbnail that opened the lightbox, unless the grid was
		// rebuilt meanwhile.
		if (this.gridOpen) {
			var opener = this.lightboxOpener;
			(opener && this.gridThumbs.contains(opener) ? opener : this.gridClose).focus();
		} else {
			vtLightbox.returnFocus(this.returnFocus);
		}
	};

	Tessal.prototype.openLink = function (url) {
		vtLightbox.openLink(url, this.openLinksInNewWindow);
	};

	// Changes the live preview reports.
	Tessal.prototype.thumbPropertyChanged = function (firstIndex) {
		var previous = this.index;
		this.entries = this.anchors().map(readEntry);
		for (var i = Math.max(firstIndex, 0); i < this.entries.length && i < this.gridThumbs.children.length; i++) {
			this.gridThumbs.replaceChild(this.makeGridThumb(i), this.gridThumbs.children[i]);
		}
		this.headerTitle.textContent = this.entries.length ? this.entries[0].title : '';
		this.index = previous;
	};

	Tessal.prototype.imagePropertyChanged = function (firstIndex) {
		this.entries = this.anchors().map(readEntry);
		if (this.index >= firstIndex && this.index < this.entries.length) {
			this.show(this.index);
		}
	};

	Tessal.prototype.setShowThumbs = function (value) {
		this.showThumbs = !!value;
		if (!this.showThumbs && this.gridOpen) {
			this.closeGrid();
		}
		this.applyOptions();
	};

	Tessal.prototype.setShowImages = function (value) {
		this.showImages = !!value;
		if (!this.showImages && this.index >= 0) {
			this.closeLightbox();
		}
		this.applyOptions();
	};

	Tessal.prototype.setThumbTitlesEnabled = function (value) {
		this.thumbTitles = !!value;
		this.applyOptions();
	};

	Tessal.prototype.setImageDescriptionsEnabled = function (value) {
		this.captions = !!value;
		this.applyOptions();
	};

	// The thumbnail border is the style sheet's padding alone, so nothing here depends on its
	// width; the call is still answered, since the host sends it with every border change.
	Tessal.prototype.updateThumbBorderWidth = function () {};

	Tessal.prototype.updateImageBorderWidth = function (width) {
		this.imageBorderWidth = Math.max(Number(width) || 0, 0);
		this.resize();
	};

	Tessal.prototype.updateOpenLinksInNewWindow = function (value) {
		this.openLinksInNewWindow = !!value;
	};

	/*__TS_JS_PLACEHOLDER__*/

	window.Tessal = Tessal;

	// The exported page's loader queues its calls until this script has arrived.
	var queued = (window.vt_tessal && window.vt_tessal.a) || [];
	window.vt_tessal = function (id, options) {
		var element = document.getElementById(id);
		if (element) {
			window[id + 'Tessal'] = new Tessal(element, options);
		}
	};
	for (var q = 0; q < queued.length; q++) {
		window.vt_tessal.apply(window, queued[q]);
	}
})(window, document);
