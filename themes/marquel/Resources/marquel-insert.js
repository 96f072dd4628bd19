	// Preview only: the rewrites whose target the page alone knows. The host sends every
	// candidate whole and JSON-encoded; the shown index is read and kept here.
	window.marquelPreview = {
		part: function (galleryId, className) {
			var root = document.getElementById(galleryId);
			return root ? root.querySelector('.' + className) : null;
		},

		fill: function (container, nodes) {
			while (container.firstChild) {
				container.removeChild(container.firstChild);
			}
			nodes.forEach(function (node) { container.appendChild(window.vtThemePreview.build(node)); });
		},

		// The images were added, removed or moved: the shown index stays within the new list (a
		// removed last image leaves the one before it shown), with that image's own texts.
		regenerate: function (galleryId, images, entries) {
			var shown = Math.min(Math.max(parseInt(window.mqIndex, 10) || 0, 0), Math.max(images.length - 1, 0));
			window.mqIndex = shown;
			var box = this.part(galleryId, 'vt-marquel_image');
			if (box) {
				this.fill(box, images.length ? [images[shown]] : []);
			}
			var list = this.part(galleryId, 'vt-marquel_thumbs');
			if (list) {
				this.fill(list, entries);
			}
		},

		// An image changed: rewritten only when it is the one shown.
		replaceShownImage: function (galleryId, index, node) {
			var box = this.part(galleryId, 'vt-marquel_image');
			if (box && Number(window.mqIndex) === index) {
				this.fill(box, [node]);
			}
		},

		setAttributes: function (galleryId, elementId, pairs, managed) {
			window.vtThemePreview.setAttributes(elementId, pairs, managed);
		},

		setOpenLinksInNewWindow: function (galleryId, value) {
			var root = document.getElementById(galleryId);
			if (!root) {
				return;
			}
			Array.prototype.forEach.call(root.getElementsByClassName('vt-marquel_image-link'), function (link) {
				if (value) {
					link.setAttribute('target', '_blank');
				} else {
					link.removeAttribute('target');
				}
			});
			var gallery = window[galleryId + 'Marquel'];
			if (gallery && gallery.updateOpenLinksInNewWindow) {
				gallery.updateOpenLinksInNewWindow(value);
			}
		}
	};
