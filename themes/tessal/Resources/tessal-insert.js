	// Preview only: the edits the theme makes to the gallery markup while the preview is live.
	// Every value arrives JSON-encoded and is set as an attribute or text, never parsed as markup.
	window.tessalPreview = {
		// Replaces the gallery's entries by the given nodes (built by the shared preview helper).
		rebuild: function (galleryId, nodes) {
			return window.vtThemePreview.replaceChildren(galleryId, nodes);
		},

		// Sets attributes of an element; a null value removes the attribute. With keepGroup the
		// first anchor keeps its "tessal-group" class, which follows the number of images.
		updateAnchor: function (id, attributes, keepGroup) {
			var element = document.getElementById(id);
			if (!element) {
				return false;
			}
			var grouped = keepGroup && element.classList.contains('tessal-group');
			attributes.forEach(function (pair) {
				var value = pair[1];
				if (pair[0] === 'class' && grouped) {
					value = value.replace(/^thumb\b/, 'thumb tessal-group');
				}
				if (value === null) {
					element.removeAttribute(pair[0]);
				} else if (pair[0] === 'src' && element instanceof HTMLImageElement) {
					window.vtThemePreview.setImageSource(element, value);
				} else {
					element.setAttribute(pair[0], value);
				}
			});
			return true;
		},

		// Shows or hides the stack behind the initial thumbnail. The anchor keeps its title class,
		// and there is never more than one stack.
		setStack: function (anchorId, shown) {
			var anchor = document.getElementById(anchorId);
			if (!anchor) {
				return false;
			}
			var old = document.getElementById('__ts_thumb_stack__');
			if (old && old.parentNode) {
				old.parentNode.removeChild(old);
			}
			var titled = anchor.classList.contains('thumb-title');
			if (shown) {
				var stack = document.createElement('div');
				stack.className = 'tessal-stack';
				stack.id = '__ts_thumb_stack__';
				anchor.insertBefore(stack, anchor.firstElementChild);
			}
			anchor.className = (shown ? 'thumb tessal-group' : 'thumb') + (titled ? ' thumb-title' : '');
			return true;
		}
	};
