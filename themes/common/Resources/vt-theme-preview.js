	// Preview only, shared by every theme: builds gallery markup from the nodes the theme sends.
	// Every value arrives JSON-encoded and is set as an attribute, never parsed as markup.
	window.vtThemePreview = (function () {
		// Images wait until they come near the view (window.vtPage, the host's page helper).
		function setImageSource(image, source) {
			if (window.vtPage && window.vtPage.setImageSource) {
				window.vtPage.setImageSource(image, source);
			} else {
				image.setAttribute('src', source);
			}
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
			setImageSource: setImageSource
		};
		return preview;
	})();
