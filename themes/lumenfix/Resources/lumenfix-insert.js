// Preview only: the host's edits of the gallery list. Every value arrives JSON-encoded
// and is set as an attribute, never parsed as markup.
window.lumenfixPreview = {
	// Adds the stack in front of the thumbnail, or removes it, and gives the list the
	// matching class; a stack that is there already is not added again.
	setStack: function (show) {
		var link = document.getElementById('lx_oc_theme_image_0');
		var list = document.getElementById('__lx_thumb_list__');
		var stack = document.getElementById('__lx_thumb_stack__');
		if (show && link && !stack) {
			stack = document.createElement('div');
			stack.className = 'lumenfix-stack';
			stack.id = '__lx_thumb_stack__';
			link.insertBefore(stack, link.firstElementChild);
		} else if (!show && stack && stack.parentNode) {
			stack.parentNode.removeChild(stack);
		}
		if (list) {
			list.className = show ? 'lumenfix group' : 'lumenfix';
		}
	},

	// The list's entries built anew from the nodes, with the list's class.
	rebuildList: function (nodes, listClass) {
		if (window.vtThemePreview.replaceChildren('__lx_thumb_list__', nodes)) {
			document.getElementById('__lx_thumb_list__').className = listClass;
		}
	},

	// Sets [name, value] attributes of the element with the id; false when there is none.
	setAttributes: function (id, attributes) {
		var element = document.getElementById(id);
		if (!element) {
			return false;
		}
		attributes.forEach(function (pair) { element.setAttribute(pair[0], pair[1]); });
		return true;
	}
};
