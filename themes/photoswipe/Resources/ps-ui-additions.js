	// The theme's additions, at the end of the interface's constructor: the preview shows the
	// share menu while its colours are edited, and hides it again afterwards.
	ui.showShareModal = function () {
		if (_shareModalHidden && _shareModal) {
			_toggleShareModal();
		}
	};
	ui.hideShareModal = function () {
		if (!_shareModalHidden && _shareModal) {
			_toggleShareModal();
		}
	};
