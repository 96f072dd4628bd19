	// Preview only: a link opened from the overlay goes to a new window, so the preview page
	// itself never navigates away from the gallery being edited.
	Pebblo.prototype.openLink = function (url) {
		window.open(url, '_blank', 'noopener');
	};
