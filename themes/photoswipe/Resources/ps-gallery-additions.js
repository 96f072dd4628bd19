	// The theme's additions, inside the library's closure, where `PhotoSwipe` is still the
	// library's own constructor. Filled in for the preview and the export alike.
	(function () {
		var LibraryPhotoSwipe = PhotoSwipe;

		// Every gallery also answers whether it is open, and takes the items of a rebuilt grid.
		PhotoSwipe = function (template, UiClass, items, options) {
			LibraryPhotoSwipe.call(this, template, UiClass, items, options);
			var self = this;
			var open = false;
			var libraryInit = self.init;
			self.init = function () {
				open = true;
				return libraryInit.apply(self, arguments);
			};
			self.listen('close', function () { open = false; });
			self.isOpen = function () { return open; };
			self.updateItems = function (galleryElement) {
				var fresh = vtItemsFromGallery(galleryElement);
				self.items.length = 0;
				Array.prototype.push.apply(self.items, fresh);
				if (!fresh.length) {
					self.close();
					return;
				}
				if (self.getCurrentIndex() >= fresh.length) {
					self.goTo(fresh.length - 1);
				}
				self.invalidateCurrItems();
				self.updateSize(true);
				self.ui.update();
			};
		};

		// "1920x1080" as [1920, 1080]; anything else as 0 x 0, which the library shows as it can.
		function vtSize(text) {
			var parts = String(text || '').split('x');
			var width = parseInt(parts[0], 10);
			var height = parseInt(parts[1], 10);
			return [width > 0 ? width : 0, height > 0 ? height : 0];
		}

		// A figcaption's lines: one a line of its text, the markup's indentation trimmed.
		function vtLines(element) {
			if (!element) {
				return '';
			}
			var lines = element.textContent.split('\n').map(function (line) { return line.trim(); });
			while (lines.length && !lines[0]) {
				lines.shift();
			}
			while (lines.length && !lines[lines.length - 1]) {
				lines.pop();
			}
			return lines.join('\n');
		}

		// The overlay's items, read from the grid: the link is the large image, the img the
		// thumbnail and the title, the figcaption the description.
		function vtItemsFromGallery(galleryElement) {
			var items = [];
			if (!galleryElement) {
				return items;
			}
			Array.prototype.forEach.call(galleryElement.querySelectorAll('figure'), function (figure) {
				var anchor = figure.querySelector('a');
				var image = anchor && anchor.querySelector('img');
				if (!anchor || !image) {
					return;
				}
				var size = vtSize(anchor.getAttribute('data-size'));
				items.push({
					src: anchor.getAttribute('href'),
					w: size[0],
					h: size[1],
					msrc: window.vtPage ? window.vtPage.imageSource(image) : image.getAttribute('src'),
					title: image.getAttribute('title') || '',
					description: vtLines(figure.querySelector('figcaption')),
					linkURL: '',
					el: figure
				});
			});
			return items;
		}

		// The caption: the title in a span, a line break, then the description line by line, all
		// as text. The shown parts are read from the options at every call, so switching them
		// takes effect at once.
		window.vtPhotoSwipeCaption = function (item, captionElement, options) {
			var target = captionElement.children[0];
			var title = item.title && item.title !== ' ' ? item.title : '';
			var showTitle = !!(options.showTitles && title);
			var showDescription = !!(options.showDescriptions && item.description);
			while (target.firstChild) {
				target.removeChild(target.firstChild);
			}
			if (!item.title && !item.description) {
				return false;
			}
			if (showTitle) {
				var span = document.createElement('span');
				span.className = 'vtps-title';
				span.textContent = title;
				target.appendChild(span);
			}
			if (showDescription) {
				if (showTitle) {
					target.appendChild(document.createElement('br'));
				}
				String(item.description).split('\n').forEach(function (line, index) {
					if (index > 0) {
						target.appendChild(document.createElement('br'));
					}
					target.appendChild(document.createTextNode(line));
				});
			}
			return true;
		};

		// Row height of the grid from the column width and the trim ratio of the thumbnails, so
		// that a portrait cell, spanning two rows, has the shape of its twice-as-high image.
		function vtLayOutGrid(galleryElement) {
			var list = galleryElement.querySelector('.vtps-inner > ul');
			if (!list || !list.isConnected) {
				return;
			}
			var ratio = 0;
			Array.prototype.some.call(list.querySelectorAll('li'), function (item) {
				var image = item.querySelector('img');
				var size = vtSize(image && image.getAttribute('data-size'));
				if (!size[0] || !size[1]) {
					return false;
				}
				ratio = item.classList.contains('vtps_portrait') ? size[1] / 2 / size[0] : size[1] / size[0];
				return !item.classList.contains('vtps_portrait');
			});
			var columnWidth = parseFloat(getComputedStyle(list).gridTemplateColumns);
			// Not rounded: a row a fraction of a pixel off the thumbnails' shape makes every
			// thumbnail of a wide ratio lose a strip of its sides to the cell.
			if (ratio > 0 && columnWidth > 0) {
				list.style.gridAutoRows = (columnWidth * ratio) + 'px';
			}
		}

		window.buildVTGridLayout = function (galleryElement) {
			if (!galleryElement) {
				return;
			}
			vtLayOutGrid(galleryElement);
			// A rebuilt grid is laid out before it joins the page: lay it out again once it has.
			requestAnimationFrame(function () { vtLayOutGrid(galleryElement); });
			if (!window.vtPhotoSwipeResizeBound) {
				window.vtPhotoSwipeResizeBound = true;
				window.addEventListener('resize', function () {
					Array.prototype.forEach.call(document.querySelectorAll('.vt_photoswipe'), vtLayOutGrid);
				});
			}
		};

		// The overlay's markup, made once per page.
		function vtOverlayElement() {
			var existing = document.querySelector('.pswp');
			if (existing) {
				return existing;
			}
			function element(tag, className, attributes, children) {
				var made = document.createElement(tag);
				made.className = className;
				Object.keys(attributes || {}).forEach(function (name) { made.setAttribute(name, attributes[name]); });
				(children || []).forEach(function (child) { made.appendChild(child); });
				return made;
			}
			function button(kind, label) {
				return element('button', 'pswp__button pswp__button--' + kind, { type: 'button', title: label, 'aria-label': label });
			}
			var overlay = element('div', 'pswp', { tabindex: '-1', role: 'dialog', 'aria-hidden': 'true', 'aria-label': 'Image viewer' }, [
				element('div', 'pswp__bg'),
				element('div', 'pswp__scroll-wrap', {}, [
					element('div', 'pswp__container', {}, [
						element('div', 'pswp__item'), element('div', 'pswp__item'), element('div', 'pswp__item')
					]),
					element('div', 'pswp__ui pswp__ui--hidden', {}, [
						element('div', 'pswp__top-bar', {}, [
							element('div', 'pswp__counter'),
							button('close', 'Close (Esc)'),
							button('share', 'Share'),
							button('fs', 'Toggle fullscreen'),
							button('zoom', 'Zoom in/out'),
							element('div', 'pswp__preloader', {}, [
								element('div', 'pswp__preloader__icn', {}, [
									element('div', 'pswp__preloader__cut', {}, [element('div', 'pswp__preloader__donut')])
								])
							])
						]),
						element('div', 'pswp__share-modal pswp__share-modal--hidden pswp__single-tap', {}, [
							element('div', 'pswp__share-tooltip')
						]),
						button('arrow--left', 'Previous (arrow left)'),
						button('arrow--right', 'Next (arrow right)'),
						element('div', 'pswp__caption', {}, [element('div', 'pswp__caption__center')])
					])
				])
			]);
			document.body.appendChild(overlay);
			return overlay;
		}

		// What the preview's scripts find as `vt_photoswipe` while no overlay is open: every call
		// they make is answered and does nothing.
		function vtClosedGallery(options, galleryElement) {
			var nothing = function () {};
			return {
				options: options,
				items: vtItemsFromGallery(galleryElement),
				isOpen: function () { return false; },
				updateItems: nothing,
				updateSize: nothing,
				invalidateCurrItems: nothing,
				ui: { init: nothing, update: nothing, setIdle: nothing, showShareModal: nothing, hideShareModal: nothing }
			};
		}

		// The export's loader defines `vt_photoswipe` as a function that queues its calls; the
		// preview's launch script makes it an object. Only the preview points it at the gallery.
		function vtIsPreview() {
			return typeof window.vt_photoswipe !== 'function';
		}

		function vtOpen(galleryElement, index, opener) {
			var options = galleryElement.vtpsOptions || {};
			var items = vtItemsFromGallery(galleryElement);
			if (!items.length || !window.PhotoSwipeUI_Default) {
				return;
			}
			var settings = {};
			Object.keys(options).forEach(function (name) { settings[name] = options[name]; });
			settings.index = Math.max(0, Math.min(index, items.length - 1));
			settings.galleryUID = 1;
			settings.history = false;
			settings.getThumbBoundsFn = function (itemIndex) {
				var image = items[itemIndex] && items[itemIndex].el.querySelector('img');
				if (!image) {
					return undefined;
				}
				var rect = image.getBoundingClientRect();
				var scrollTop = window.pageYOffset || document.documentElement.scrollTop;
				return { x: rect.left, y: rect.top + scrollTop, w: rect.width };
			};
			var overlay = vtOverlayElement();
			var gallery = new PhotoSwipe(overlay, window.PhotoSwipeUI_Default, items, settings);
			// The library's images carry no text: the large image is named as its thumbnail is,
			// the low-resolution placeholder under it is decoration.
			var naming = new MutationObserver(function () {
				Array.prototype.forEach.call(overlay.querySelectorAll('img.pswp__img:not([alt])'), function (image) {
					if (image.classList.contains('pswp__img--placeholder')) {
						image.setAttribute('alt', '');
						return;
					}
					var source = image.getAttribute('src');
					var item = gallery.items.filter(function (candidate) { return candidate.src === source; })[0];
					var thumbnail = item && item.el && item.el.querySelector('img');
					image.setAttribute('alt', (thumbnail && thumbnail.getAttribute('alt')) || '');
				});
			});
			naming.observe(overlay, { childList: true, subtree: true });
			if (vtIsPreview()) {
				window.vt_photoswipe = gallery;
			}
			// Tab and Shift-Tab cycle through the overlay's controls while it is open: the grid behind
			// it is covered, and a focus that left the overlay would land on thumbnails the visitor
			// cannot see, where Enter would open another image.
			var keepFocusIn = function (event) {
				if (event.key !== 'Tab') {
					return;
				}
				var controls = Array.prototype.filter.call(overlay.querySelectorAll('a[href], button'), function (control) {
					return !control.disabled && !control.closest('[inert]') && control.getClientRects().length > 0 &&
						window.getComputedStyle(control).visibility !== 'hidden';
				});
				var at = controls.indexOf(document.activeElement);
				var wraps = event.shiftKey ? at <= 0 : (at === -1 || at === controls.length - 1);
				if (!wraps) {
					return;
				}
				event.preventDefault();
				(controls.length ? controls[event.shiftKey ? controls.length - 1 : 0] : overlay).focus();
			};
			document.addEventListener('keydown', keepFocusIn);
			// The controls are there all along, only faded out: while the overlay opens, while it
			// closes and while the library hides them, neither Tab nor a click reaches them, and
			// a focus that was on one of them goes to the overlay itself.
			var bar = overlay.querySelector('.pswp__ui');
			var shown = false;
			var updateReach = function () {
				var reachable = shown && !bar.classList.contains('pswp__ui--hidden');
				if (bar.inert === !reachable) {
					return;
				}
				bar.inert = !reachable;
				if (!reachable && bar.contains(document.activeElement)) {
					overlay.focus();
				}
			};
			var hiding = new MutationObserver(updateReach);
			hiding.observe(bar, { attributes: true, attributeFilter: ['class'] });
			gallery.listen('initialZoomInEnd', function () { shown = true; updateReach(); });
			gallery.listen('close', function () { shown = false; updateReach(); });
			updateReach();
			gallery.listen('destroy', function () {
				document.removeEventListener('keydown', keepFocusIn);
				naming.disconnect();
				hiding.disconnect();
				if (vtIsPreview() && window.vt_photoswipe === gallery) {
					window.vt_photoswipe = vtClosedGallery(options, document.getElementById(galleryElement.id));
				}
				overlay.setAttribute('aria-hidden', 'true');
				if (opener && opener.isConnected) {
					opener.focus();
				}
			});
			gallery.init();
			overlay.setAttribute('aria-hidden', 'false');
			overlay.focus();
		}

		// Opens the overlay on the thumbnail clicked (or activated by Enter) in the gallery; a
		// gallery that cannot be closed opens at once, its grid hidden under it: neither seen nor
		// reached by Tab, so no key opens another image behind the overlay.
		window.initVTPhotoSwipeFromDOM = function (selector, options) {
			var galleryElement = document.querySelector(selector);
			if (!galleryElement) {
				return;
			}
			galleryElement.vtpsOptions = options || window[galleryElement.id + 'Options'] || galleryElement.vtpsOptions || {};
			if (galleryElement.vtpsOptions.closable === false) {
				galleryElement.style.display = 'none';
			}
			if (!galleryElement.vtpsClickBound) {
				galleryElement.vtpsClickBound = true;
				galleryElement.addEventListener('click', function (event) {
					var anchor = event.target.closest && event.target.closest('figure > a');
					if (!anchor || !galleryElement.contains(anchor)) {
						return;
					}
					event.preventDefault();
					var figures = Array.prototype.slice.call(galleryElement.querySelectorAll('figure'));
					vtOpen(galleryElement, figures.indexOf(anchor.parentNode), anchor);
				});
			}
			var current = window.vt_photoswipe;
			var open = current && current.isOpen && current.isOpen();
			if (vtIsPreview() && !open) {
				window.vt_photoswipe = vtClosedGallery(galleryElement.vtpsOptions, galleryElement);
			}
			if (galleryElement.vtpsOptions.closable === false && !open) {
				vtOpen(galleryElement, 0, null);
			}
		};

		// The export's loader queued its calls until both library files were here; they may
		// arrive in either order, so the queue is drained once the UI has arrived too.
		var vtDrained = false;
		function vtDrain() {
			if (vtDrained) {
				return;
			}
			var queued = (typeof window.vt_photoswipe === 'function' && window.vt_photoswipe.a) || [];
			if (typeof window.vt_photoswipe !== 'function') {
				return;
			}
			var launch = function (id, options) {
				var galleryElement = document.getElementById(id);
				if (!galleryElement) {
					return;
				}
				window.buildVTGridLayout(galleryElement);
				window.initVTPhotoSwipeFromDOM('#' + CSS.escape(id), options);
			};
			vtDrained = true;
			var loader = window.vt_photoswipe;
			window.vt_photoswipe = function () { launch.apply(window, arguments); };
			Object.keys(loader).forEach(function (key) {
				if (key !== 'a') {
					window.vt_photoswipe[key] = loader[key];
				}
			});
			for (var q = 0; q < queued.length; q++) {
				launch.apply(window, queued[q]);
			}
		}
		function vtDrainWhenReady() {
			if (window.PhotoSwipeUI_Default) {
				vtDrain();
				return;
			}
			// The loader keeps each script element it made under its address: whichever arrives
			// last finds the interface there, whatever the files are called.
			var loader = window.vt_photoswipe;
			if (typeof loader !== 'function') {
				return;
			}
			Object.keys(loader).forEach(function (key) {
				var script = loader[key];
				if (script && script.tagName === 'SCRIPT') {
					script.addEventListener('load', function () {
						if (window.PhotoSwipeUI_Default) {
							setTimeout(vtDrain, 0);
						}
					});
				}
			});
		}
		if (document.readyState === 'loading') {
			document.addEventListener('DOMContentLoaded', vtDrainWhenReady);
		} else {
			vtDrainWhenReady();
		}
		// The library's own assignment to window happens after this closure returns.
		window.vtPhotoSwipeItemsFromGallery = vtItemsFromGallery;
	})();
