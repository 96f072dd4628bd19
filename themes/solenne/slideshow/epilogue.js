	}

	function launch(id, options) {
		var element = document.getElementById(id);
		if (element) {
			window.jQuery(element).jmslideshow(options);
		}
	}

	// An exported page loads jQuery before this file arrives; a page that is slower gets a few
	// seconds, then the slideshow is left unstarted rather than waiting for ever.
	var attempts = 0;
	function start() {
		if (!window.jQuery) {
			if (++attempts < 250) {
				window.setTimeout(start, 20);
			}
			return;
		}
		install(window.jQuery);
		// The exported page's loader queues its calls until this file is ready.
		var queued = (window.vt_solenne && window.vt_solenne.a) || [];
		window.vt_solenne = launch;
		for (var i = 0; i < queued.length; i++) {
			launch.apply(window, queued[i]);
		}
	}
	start();
})(window, document);
