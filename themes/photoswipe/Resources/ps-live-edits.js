	// Preview only: the edits the theme document makes to the live page. Every value arrives
	// JSON-encoded and is set as an attribute, a property or text, never parsed as markup;
	// an index or element the page lacks is skipped.
	window.vtPhotoSwipePreview = {
		gallery: function () {
			return window.vt_photoswipe || {};
		},

		// Builds a new grid from {tag, attributes, children} nodes, one li per image, with each
		// image's description lines, and puts it in place of the old one in a single step.
		rebuild: function (galleryId, nodes, descriptions) {
			var original = document.getElementById(galleryId);
			if (!original || !window.vtThemePreview) {
				return false;
			}
			var clone = original.cloneNode(true);
			var inner = clone.querySelector('.vtps-inner');
			if (!inner) {
				return false;
			}
			while (inner.firstElementChild) {
				inner.removeChild(inner.firstElementChild);
			}
			var list = inner.appendChild(document.createElement('ul'));
			nodes.forEach(function (node, index) {
				var item = list.appendChild(window.vtThemePreview.build(node));
				var lines = descriptions[index];
				if (lines) {
					var caption = item.querySelector('figure').appendChild(document.createElement('figcaption'));
					window.vtPhotoSwipePreview.setLines(caption, lines);
				}
			});
			window.buildVTGridLayout(clone);
			original.parentNode.replaceChild(clone, original);
			var gallery = window.vtPhotoSwipePreview.gallery();
			if (gallery.isOpen && gallery.isOpen()) {
				gallery.updateItems(clone);
			}
			window.initVTPhotoSwipeFromDOM('#' + CSS.escape(galleryId));
			return true;
		},

		setLines: function (element, lines) {
			element.textContent = lines.join('\n');
		},

		// Changed images: {index, src, size: [w, h], title, description: [lines] or null,
		// thumbSrc, thumbSize: [w, h]}. The overlay item and the grid cell are patched alike.
		patchImages: function (patches) {
			var gallery = window.vtPhotoSwipePreview.gallery();
			patches.forEach(function (patch) {
				var lines = patch.description || [];
				var item = gallery.items && gallery.items[patch.index];
				if (item) {
					item.src = patch.src;
					item.w = patch.size[0];
					item.h = patch.size[1];
					item.title = patch.title;
					item.description = lines.join('\n');
					item.linkURL = '';
				}
				var image = document.getElementById('ps_oc_theme_thumb_' + patch.index);
				if (!image) {
					return;
				}
				var anchor = image.parentNode;
				var figure = anchor.parentNode;
				image.setAttribute('title', patch.title);
				image.setAttribute('alt', patch.alt);
				image.setAttribute('data-size', patch.thumbSize[0] + 'x' + patch.thumbSize[1]);
				window.vtThemePreview.setImageSource(image, patch.thumbSrc);
				anchor.setAttribute('href', patch.src);
				anchor.setAttribute('data-size', patch.size[0] + 'x' + patch.size[1]);
				var caption = figure.querySelector('figcaption');
				if (patch.description && !caption) {
					caption = figure.appendChild(document.createElement('figcaption'));
				}
				if (caption) {
					window.vtPhotoSwipePreview.setLines(caption, lines);
				}
			});
			if (gallery.invalidateCurrItems) {
				gallery.invalidateCurrItems();
				gallery.ui.update();
				gallery.updateSize(true);
			}
		},

		// Keeps the controls in sight for four seconds after a change, with the share menu and
		// its hover state when those are being edited.
		wake: function (share, hover) {
			var gallery = window.vtPhotoSwipePreview.gallery();
			if (!gallery.ui) {
				return;
			}
			var tooltip = function () { return document.querySelector('.pswp__share-tooltip'); };
			clearTimeout(window.vtps_idleTimeout);
			gallery.ui.setIdle(false);
			if (share) {
				gallery.ui.showShareModal();
			}
			if (hover && tooltip()) {
				tooltip().classList.add('hover');
				var modal = document.querySelector('.pswp__share-modal');
				var link = document.querySelector('.pswp__share-tooltip a');
				if (modal) {
					modal.classList.add('pswp__share-modal--fade-in');
				}
				if (link) {
					link.classList.add('hover');
				}
			}
			window.vtps_idleTimeout = setTimeout(function () {
				gallery.ui.setIdle(true);
				gallery.ui.hideShareModal();
				if (tooltip()) {
					tooltip().classList.remove('hover');
				}
				Array.prototype.forEach.call(document.querySelectorAll('.pswp__share-tooltip a.hover'), function (link) {
					link.classList.remove('hover');
				});
			}, 4000);
		},

		// The caption bar's height follows its fonts.
		refreshLayout: function () {
			var gallery = window.vtPhotoSwipePreview.gallery();
			if (gallery.ui) {
				gallery.updateSize(true);
				gallery.ui.update();
			}
		},

		options: function (galleryId) {
			return window[galleryId + 'Options'] || {};
		},

		// Sets an option on the gallery and on the page's options object, so that a reopened
		// overlay keeps it too.
		setOptions: function (galleryId, values) {
			var gallery = window.vtPhotoSwipePreview.gallery();
			var options = window.vtPhotoSwipePreview.options(galleryId);
			Object.keys(values).forEach(function (name) {
				options[name] = values[name];
				if (gallery.options && gallery.options !== options) {
					gallery.options[name] = values[name];
				}
			});
		},

		// An open overlay shows its buttons and caption by the options it has now. The interface
		// is not set up again: a second set-up while open would bind every control twice.
		applyToOverlay: function () {
			var gallery = window.vtPhotoSwipePreview.gallery();
			if (!gallery.isOpen || !gallery.isOpen()) {
				return;
			}
			var elements = { counterEl: '.pswp__counter', zoomEl: '.pswp__button--zoom', fullscreenEl: '.pswp__button--fs',
				shareEl: '.pswp__button--share', closeEl: '.pswp__button--close', captionEl: '.pswp__caption' };
			Object.keys(elements).forEach(function (option) {
				Array.prototype.forEach.call(document.querySelectorAll(elements[option]), function (element) {
					element.classList.toggle('pswp__element--disabled', !gallery.options[option]);
				});
			});
			// The overlay is marked as able to go full screen as one opened now would be: only
			// while its button is on.
			if (gallery.template) {
				gallery.template.classList.toggle('pswp--supports-fs',
					!!gallery.options.fullscreenEl && !!(gallery.ui.getFullscreenAPI && gallery.ui.getFullscreenAPI()));
			}
			gallery.updateSize(true);
			gallery.ui.update();
		},

		// `mainClass`: the overlay's look for the buttons it has now (empty for the usual one).
		setButton: function (galleryId, name, value, mainClass) {
			var values = { mainClass: mainClass || undefined };
			values[name] = value;
			var gallery = window.vtPhotoSwipePreview.gallery();
			var before = gallery.options && gallery.options.mainClass;
			window.vtPhotoSwipePreview.setOptions(galleryId, values);
			if (gallery.template && gallery.isOpen && gallery.isOpen()) {
				if (before) {
					gallery.template.classList.remove(before);
				}
				if (mainClass) {
					gallery.template.classList.add(mainClass);
				}
			}
			window.vtPhotoSwipePreview.applyToOverlay();
		},

		setCaptions: function (galleryId, showTitles, showDescriptions) {
			var shown = showTitles || showDescriptions;
			var options = window.vtPhotoSwipePreview.options(galleryId);
			window.vtPhotoSwipePreview.setOptions(galleryId, {
				showTitles: showTitles,
				showDescriptions: showDescriptions,
				captionEl: shown,
				barsSize: shown ? { top: 44, bottom: 'auto' } : { top: 0, bottom: 0 },
				addCaptionHTMLFn: shown ? function (item, captionElement) {
					return window.vtPhotoSwipeCaption(item, captionElement, options);
				} : false
			});
			window.vtPhotoSwipePreview.applyToOverlay();
		},

		// Closing 1: the overlay cannot be closed, and the grid behind it is hidden; any other
		// value restores the gestures and the grid. The close button follows its own setting.
		setClosing: function (galleryId, closable, closeButton) {
			var element = document.getElementById(galleryId);
			window.vtPhotoSwipePreview.setOptions(galleryId, {
				pinchToClose: closable,
				closeOnScroll: false,
				closeOnVerticalDrag: closable,
				tapToClose: closable,
				clickToCloseNonZoomable: closable,
				escKey: closable,
				closeEl: closable && closeButton,
				closeElClasses: closable ? ['item', 'caption', 'zoom-wrap', 'ui', 'top-bar'] : [],
				closable: closable
			});
			var gallery = window.vtPhotoSwipePreview.gallery();
			var open = gallery.isOpen && gallery.isOpen();
			if (element) {
				element.style.display = closable ? '' : 'none';
			}
			if (open) {
				window.vtPhotoSwipePreview.applyToOverlay();
			} else if (!closable) {
				window.initVTPhotoSwipeFromDOM('#' + CSS.escape(galleryId), window.vtPhotoSwipePreview.options(galleryId));
			}
		}
	};
