	// Preview only, shared by every theme: builds gallery markup from the nodes the theme sends.
	// Every value arrives JSON-encoded and is set as an attribute, never parsed as markup.
	window.vtThemePreview = (function () {
		// Every image the engine is loading holds shared-memory buffers of the host process until
		// it has arrived, so a page that asked for all of a gallery's tens of thousands of
		// thumbnails at once ran the host out of file descriptors. Images out of sight (or not
		// shown at all) wait; the engine's own lazy loading leaves this scheme's images alone.
		var nearView = window.IntersectionObserver ? new IntersectionObserver(function (entries) {
			entries.forEach(function (entry) {
				if (!entry.isIntersecting) {
					return;
				}
				var image = entry.target;
				nearView.unobserve(image);
				var source = image.getAttribute('data-vt-src');
				if (source !== null) {
					image.removeAttribute('data-vt-src');
					image.setAttribute('src', source);
				}
			});
		}, { rootMargin: '100%' }) : null;

		function setImageSource(image, source) {
			if (!nearView) {
				image.setAttribute('src', source);
				return;
			}
			image.setAttribute('data-vt-src', source);
			nearView.observe(image);
		}

		function setAttribute(element, name, value) {
			if (name === 'src' && element instanceof HTMLImageElement) {
				setImageSource(element, value);
			} else {
				element.setAttribute(name, value);
			}
		}

		var preview = {
			// An element from {tag, attributes: [[name, value], ...], children: [...]}.
			build: function (node) {
				var element = document.createElement(node.tag);
				node.attributes.forEach(function (pair) { setAttribute(element, pair[0], pair[1]); });
				(node.children || []).forEach(function (child) { element.appendChild(preview.build(child)); });
				return element;
			},

			// Removes all element children of the element with the given id and builds the given
			// nodes in their place; false when there is no such element.
			replaceChildren: function (containerId, nodes) {
				var container = document.getElementById(containerId);
				if (!container) {
					return false;
				}
				while (container.firstElementChild) {
					container.removeChild(container.firstElementChild);
				}
				nodes.forEach(function (node) { container.appendChild(preview.build(node)); });
				return true;
			},

			// Sets the given attributes of the element with the given id and removes those of
			// `managed` it is not given, so an emptied text leaves no stale attribute behind.
			setAttributes: function (id, pairs, managed) {
				var element = document.getElementById(id);
				if (!element) {
					return false;
				}
				var given = pairs.map(function (pair) { return pair[0]; });
				managed.forEach(function (name) {
					if (given.indexOf(name) < 0) {
						element.removeAttribute(name);
					}
				});
				pairs.forEach(function (pair) { setAttribute(element, pair[0], pair[1]); });
				return true;
			},

			// Gives the image its source once it comes within a screen of the view (at once when
			// it is there already); until then the source waits in data-vt-src.
			setImageSource: setImageSource,

			// The image's source, also while it waits.
			imageSource: function (image) {
				return image.getAttribute('data-vt-src') || image.getAttribute('src');
			}
		};
		return preview;
	})();
