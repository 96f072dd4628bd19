	// The large-image view of the lightbox themes: spliced into a theme's page script, so the
	// view behaves alike in every such theme and the page gains no global name.
	//
	// `gallery` is the theme's object: `entries` (each with its followable `url`), `index` (the
	// image shown, -1 while the view is closed), `show(index)` and `openLink(url)`, and the view's
	// parts `image`, `previous`, `next` and `close` (buttons). `view` is the dialog element that
	// covers the page; `close` is the function that closes it.
	var vtLightbox = {
		// How far a finger moves across the view to go to the next or previous image.
		SWIPE_DISTANCE: 50,

		make: function (tag, className, parent) {
			var element = document.createElement(tag);
			if (className) {
				element.className = className;
			}
			if (parent) {
				parent.appendChild(element);
			}
			return element;
		},

		button: function (className, label, parent) {
			var result = vtLightbox.make('button', className, parent);
			result.type = 'button';
			result.setAttribute('aria-label', label);
			result.title = label;
			return result;
		},

		// Only web, mail and relative links are followed. Anything else a user typed as a link (a
		// "javascript:" or "data:" URL above all) would run as script in the visitor's page when the
		// image is clicked, so it is dropped. The URL parser strips the same spaces and control
		// characters a browser strips before reading the scheme.
		followableLink: function (url) {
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
		},

		// The view's own controls: Previous, Next and Close, a click on the backdrop, the image's
		// link (by click, and by Enter: an image with a link is a link for the keyboard too) and a
		// swipe to either side.
		listen: function (gallery, view, close) {
			var link = function () {
				var entry = gallery.entries[gallery.index];
				return entry ? entry.url : '';
			};
			gallery.previous.addEventListener('click', function () { gallery.show(gallery.index - 1); });
			gallery.next.addEventListener('click', function () { gallery.show(gallery.index + 1); });
			gallery.close.addEventListener('click', function () { close(); });
			gallery.image.addEventListener('click', function () {
				var url = link();
				if (url) {
					gallery.openLink(url);
				}
			});
			gallery.image.addEventListener('keydown', function (event) {
				var url = link();
				if (event.key === 'Enter' && url) {
					event.preventDefault();
					gallery.openLink(url);
				}
			});
			view.addEventListener('click', function (event) {
				if (event.target === view) {
					close();
				}
			});
			var startX = null;
			view.addEventListener('touchstart', function (event) {
				startX = event.touches.length === 1 ? event.touches[0].clientX : null;
			}, { passive: true });
			view.addEventListener('touchend', function (event) {
				if (startX === null || !event.changedTouches.length) {
					return;
				}
				var distance = event.changedTouches[0].clientX - startX;
				startX = null;
				if (distance > vtLightbox.SWIPE_DISTANCE) {
					gallery.show(gallery.index - 1);
				} else if (distance < -vtLightbox.SWIPE_DISTANCE) {
					gallery.show(gallery.index + 1);
				}
			});
		},

		// A key pressed while the view is open: the arrow keys move, Escape closes and Tab stays
		// inside the view.
		keydown: function (event, gallery, view, close) {
			if (event.key === 'Tab') {
				vtLightbox.keepFocusIn(view, event);
				return;
			}
			if (event.key === 'ArrowLeft') {
				gallery.show(gallery.index - 1);
			} else if (event.key === 'ArrowRight') {
				gallery.show(gallery.index + 1);
			} else if (event.key === 'Escape') {
				close();
			} else {
				return;
			}
			event.preventDefault();
		},

		// Tab and Shift-Tab cycle through the open dialog's controls: the page behind it is covered
		// and must not take the focus.
		keepFocusIn: function (dialog, event) {
			var controls = Array.prototype.filter.call(dialog.querySelectorAll('a[href], button, [tabindex="0"]'), function (control) {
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
		},

		// Sizes the loaded image to fit the window less `spareWidth` and `spareHeight` and its
		// border (`border`, both sides), never above its own size (half its pixels for double-size
		// output).
		fit: function (image, retina, border, spareWidth, spareHeight) {
			if (!image.naturalWidth) {
				return;
			}
			var scale = retina ? 2 : 1;
			var width = image.naturalWidth / scale;
			var height = image.naturalHeight / scale;
			var maxWidth = Math.max(window.innerWidth - spareWidth - border, 50);
			var maxHeight = Math.max(window.innerHeight - spareHeight - border, 50);
			var factor = Math.min(1, maxWidth / width, maxHeight / height);
			image.style.width = Math.round(width * factor) + 'px';
			image.style.height = Math.round(height * factor) + 'px';
		},

		// The view now shows `gallery.index` (`opening`: it was closed). Moving on keeps the focus
		// where it is, so Enter on Previous or Next can be pressed again; only a focus outside the
		// view, or on a button just disabled, goes to Close.
		shown: function (gallery, view, opening) {
			var entry = gallery.entries[gallery.index];
			gallery.image.style.cursor = entry.url ? 'pointer' : '';
			if (entry.url) {
				gallery.image.tabIndex = 0;
				gallery.image.setAttribute('role', 'link');
			} else {
				gallery.image.removeAttribute('tabindex');
				gallery.image.removeAttribute('role');
			}
			gallery.previous.disabled = gallery.index === 0;
			gallery.next.disabled = gallery.index === gallery.entries.length - 1;
			var focused = document.activeElement;
			if (opening || !view.contains(focused) || focused.disabled) {
				gallery.close.focus();
			}
		},

		// Gives the focus back to what opened a view, when it is still on the page.
		returnFocus: function (element) {
			if (element && element.focus && document.contains(element)) {
				element.focus();
			}
		},

		openLink: function (url, inNewWindow) {
			if (inNewWindow) {
				window.open(url, '_blank', 'noopener');
			} else {
				window.location.href = url;
			}
		}
	};
