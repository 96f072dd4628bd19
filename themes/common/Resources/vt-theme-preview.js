	// Preview only, shared by every theme: builds gallery markup from the nodes the theme sends.
	// Every value arrives JSON-encoded and is set as an attribute, never parsed as markup.
	window.vtThemePreview = {
		// An element from {tag, attributes: [[name, value], ...], children: [...]}.
		build: function (node) {
			var element = document.createElement(node.tag);
			node.attributes.forEach(function (pair) { element.setAttribute(pair[0], pair[1]); });
			(node.children || []).forEach(function (child) { element.appendChild(window.vtThemePreview.build(child)); });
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
			nodes.forEach(function (node) { container.appendChild(window.vtThemePreview.build(node)); });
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
			pairs.forEach(function (pair) { element.setAttribute(pair[0], pair[1]); });
			return true;
		}
	};
