/* Lumenfix: a lightbox style sliding gallery, written for jQuery 3.
 *
 * The gallery element holds a list of links, one per image: the first shows the thumbnail
 * (optionally with a stack image behind it), the others are hidden. Each link carries the
 * large image (href), the title (title) and the description as an HTML fragment whose only
 * markup is line breaks (data-content). A link opens its slide by click or Enter; the slides
 * move with the arrow keys, the Previous and Next buttons, the bullets and by swiping, and
 * Escape closes them. Titles and descriptions always reach the page as text.
 *
 * The index of the slide shown is kept in window.lxIndex (undefined while none is shown), and
 * window.showSlide(index) shows a slide, so that the host page can follow the gallery.
 */
(function ($, window, document) {
	'use strict';

	if (!$ || !$.fn) {
		return;
	}

	/*__VT_LIGHTBOX__*/

	// Large images are written at double size for high-resolution screens when this is 1.
	var RETINA = __lx_retina__;
	var SWIPE_DISTANCE = 50;
	var AUTOHIDE_DELAY = 2500;
	var BULLET_REFRESH_DELAY = 100;

	// The description fragment is parsed inert and only its text and line breaks are kept, so
	// no markup a description may hold can reach the page.
	function appendDescription(target, html) {
		var template = document.createElement('template');
		template.innerHTML = html;
		var walker = document.createTreeWalker(template.content, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
		while (walker.nextNode()) {
			var node = walker.currentNode;
			if (node.nodeType === Node.TEXT_NODE) {
				target.appendChild(document.createTextNode(node.nodeValue));
			} else if (node.nodeName === 'BR') {
				target.appendChild(document.createElement('br'));
			}
		}
	}

	function readEntry(anchor) {
		return {
			image: anchor.getAttribute('href') || '',
			title: anchor.getAttribute('title') || '',
			content: anchor.getAttribute('data-content') || ''
		};
	}

	function controlButton(className, label) {
		return $('<button type="button"></button>')
			.addClass('lumenfix-control ' + className)
			.attr({ 'aria-label': label, title: label });
	}

	function lumenfix(element, options) {
		var $$this = $(element);
		var settings = $.extend({ captions: 1, hideCaptions: 1 }, options);
		var $group = $$this.find('a');
		var group = $group.length > 1;
		var $bulletNav, $bulletUl, $bullets;
		var $overlay, $slide, $frame, $image, $loader, $texts, $title, $caption;
		var $previous, $next, $close;
		var hideTimer = null;
		var bulletTimer = null;
		var touchX = null;

		function groupOnClickHandler(event) {
			event.preventDefault();
			window.showSlide($group.index(this));
		}
		$group.on('click', groupOnClickHandler);

		function isOpen() {
			return window.lxIndex !== undefined;
		}

		function makeOverlay() {
			$overlay = $('<div class="lumenfix-overlay" role="dialog" aria-modal="true" aria-label="Gallery"></div>')
				.prop('hidden', true);
			var $stage = $('<div class="lumenfix-stage"></div>').appendTo($overlay);
			$slide = $('<div class="lumenfix-slide"></div>').appendTo($stage);
			$frame = $('<div class="lumenfix-frame"></div>').appendTo($slide);
			$image = $('<img class="lumenfix-image" alt="">').appendTo($frame);
			$loader = $('<div class="lumenfix-loader"></div>').appendTo($frame);
			$texts = $('<div class="lumenfix-texts"></div>').appendTo($frame);
			$title = $('<div class="lumenfix-title"></div>').appendTo($texts);
			$caption = $('<div class="lumenfix-caption"></div>').appendTo($texts);
			$previous = controlButton('lumenfix-previous', 'Previous').appendTo($overlay);
			$next = controlButton('lumenfix-next', 'Next').appendTo($overlay);
			$close = controlButton('lumenfix-close', 'Close').appendTo($overlay);
			// Inside the gallery element, so that the gallery's own style rules reach it; it has
			// buttons only, so the gallery's links stay the only links.
			$$this.append($overlay);

			$previous.on('click', function () { move(-1); });
			$next.on('click', function () { move(1); });
			$close.on('click', close);
			$image.on('load', function () {
				$loader.addClass('lumenfix-hidden');
				layout();
			});
			$image.on('error', function () {
				$loader.addClass('lumenfix-hidden');
			});
			$overlay.on('click', function (event) {
				if (event.target === $overlay[0] || $(event.target).hasClass('lumenfix-stage')) {
					close();
				}
			});
			$overlay.on('mousemove focusin', reveal);
			$overlay.on('touchstart', function (event) {
				var touches = event.originalEvent.touches;
				touchX = touches.length === 1 ? touches[0].clientX : null;
			});
			$overlay.on('touchend', function (event) {
				var touches = event.originalEvent.changedTouches;
				if (touchX === null || touches.length !== 1) {
					return;
				}
				var distance = touches[0].clientX - touchX;
				touchX = null;
				if (Math.abs(distance) >= SWIPE_DISTANCE) {
					move(distance < 0 ? 1 : -1);
				}
			});
		}

		function makeBulletNav() {
			$bulletNav = $('<nav class="lumenfix-bullets" aria-label="Slides"></nav>');
			$bulletUl = $('<ul></ul>').appendTo($bulletNav);
			$group.each(function (index) {
				var $button = $('<button type="button"></button>').attr('aria-label', 'Slide ' + (index + 1));
				$button.on('click', function () { window.showSlide(index); });
				$('<li></li>').append($button).appendTo($bulletUl);
			});
			$bullets = $bulletUl.find('button');
			$overlay.append($bulletNav);
		}

		// The list of links changes under the page while a slide is shown (the host rebuilds it);
		// the bullets follow once the change is complete.
		function refreshBulletsSoon() {
			clearTimeout(bulletTimer);
			bulletTimer = setTimeout(function () {
				if (!isOpen() || !$overlay) {
					return;
				}
				if ($bulletNav && $bullets.length !== $group.length) {
					$bulletNav.remove();
					$bulletNav = $bulletUl = $bullets = undefined;
				}
				group = $group.length > 1;
				if (group && !$bulletNav) {
					makeBulletNav();
					markBullet(window.lxIndex);
				}
			}, BULLET_REFRESH_DELAY);
		}
		if (window.MutationObserver) {
			new MutationObserver(refreshBulletsSoon).observe(element, { childList: true, subtree: true });
		}

		function markBullet(index) {
			if (!$bullets) {
				return;
			}
			$bullets.removeClass('lumenfix-active').removeAttr('aria-current');
			$bullets.eq(index).addClass('lumenfix-active').attr('aria-current', 'true');
		}

		// The texts fade a moment after the pointer rests when captions hide by themselves, and
		// come back when it moves.
		function reveal() {
			if (!$texts) {
				return;
			}
			$texts.removeClass('lumenfix-hidden');
			clearTimeout(hideTimer);
			if (settings.hideCaptions) {
				hideTimer = setTimeout(function () { $texts.addClass('lumenfix-hidden'); }, AUTOHIDE_DELAY);
			}
		}

		function showTexts(entry) {
			var captions = !!settings.captions;
			$title.text(entry.title).toggle(captions && entry.title !== '');
			$caption.empty();
			appendDescription($caption[0], entry.content);
			$caption.toggle(captions && entry.content !== '');
			$texts.toggleClass('lumenfix-autohide', !!settings.hideCaptions);
			reveal();
		}

		// The image fits the window with room for the controls; double-size images are shown at
		// half their pixel size.
		function layout() {
			if (!$image || !isOpen()) {
				return;
			}
			var image = $image[0];
			var scale = RETINA ? 2 : 1;
			var width = image.naturalWidth / scale;
			var height = image.naturalHeight / scale;
			if (!width || !height) {
				return;
			}
			var style = window.getComputedStyle(image);
			var borderX = parseFloat(style.borderLeftWidth) + parseFloat(style.borderRightWidth);
			var borderY = parseFloat(style.borderTopWidth) + parseFloat(style.borderBottomWidth);
			var maxWidth = Math.max(window.innerWidth - 120 - borderX, 40);
			var maxHeight = Math.max(window.innerHeight - 90 - borderY, 40);
			var fit = Math.min(1, maxWidth / width, maxHeight / height);
			$image.css({ width: Math.round(width * fit) + 'px', height: Math.round(height * fit) + 'px' });
		}

		function slideIn(direction) {
			if (!direction) {
				return;
			}
			var from = direction > 0 ? 'lumenfix-from-right' : 'lumenfix-from-left';
			$slide.removeClass('lumenfix-from-right lumenfix-from-left').addClass(from);
			void $slide[0].offsetWidth;
			$slide.removeClass(from);
		}

		function showSlide(index) {
			index = Number(index);
			if (!(index >= 0 && index < $group.length) || Math.floor(index) !== index) {
				return;
			}
			if (!$overlay) {
				makeOverlay();
			}
			var wasOpen = isOpen();
			var direction = wasOpen ? index - window.lxIndex : 0;
			window.lxIndex = index;
			group = $group.length > 1;
			if (group && !$bulletNav) {
				makeBulletNav();
			}
			var entry = readEntry($group[index]);
			if ($image.attr('src') !== entry.image) {
				$loader.removeClass('lumenfix-hidden');
				$image.attr('src', entry.image);
			}
			if ($image[0].complete) {
				$loader.addClass('lumenfix-hidden');
			}
			showTexts(entry);
			$previous.prop('hidden', !group || index === 0);
			$next.prop('hidden', !group || index === $group.length - 1);
			markBullet(index);
			$overlay.prop('hidden', false);
			$('html').addClass('lumenfix-open');
			layout();
			slideIn(direction);
			if (!wasOpen) {
				$close.trigger('focus');
			}
		}

		function move(step) {
			if (!isOpen()) {
				return;
			}
			var index = window.lxIndex + step;
			if (index >= 0 && index < $group.length) {
				window.showSlide(index);
			}
		}

		function close() {
			if (!isOpen()) {
				return;
			}
			window.lxIndex = undefined;
			clearTimeout(hideTimer);
			$overlay.prop('hidden', true);
			$('html').removeClass('lumenfix-open');
			$group.first().trigger('focus');
		}

		$(document).on('keydown', function (event) {
			if (!isOpen()) {
				return;
			}
			// The page behind the overlay is covered: Tab and Shift-Tab cycle through its buttons.
			if (event.key === 'Tab') {
				vtLightbox.keepFocusIn($overlay[0], event);
			} else if (event.key === 'Escape') {
				event.preventDefault();
				close();
			} else if (event.key === 'ArrowLeft') {
				event.preventDefault();
				move(-1);
			} else if (event.key === 'ArrowRight') {
				event.preventDefault();
				move(1);
			}
		});
		// The host sends a resize event to the body when an image's size may have changed.
		$(window).on('resize', layout);

		window.lxIndex = undefined;
		window.showSlide = showSlide;

		/*__LX_JS_PLACEHOLDER_1__*/

		/*__LX_JS_PLACEHOLDER_2__*/
	}

	$.fn.lumenfix = function (options) {
		return this.each(function () {
			if (!$(this).data('lumenfix')) {
				$(this).data('lumenfix', true);
				lumenfix(this, options);
			}
		});
	};

	// The exported page's loader queues its calls until this script has arrived.
	var queued = (window.vt_lumenfix && window.vt_lumenfix.a) || [];
	window.vt_lumenfix = function (id, options) {
		var element = document.getElementById(id);
		if (element) {
			$(element).lumenfix(options);
		}
	};
	for (var q = 0; q < queued.length; q++) {
		window.vt_lumenfix.apply(window, queued[q]);
	}
})(window.jQuery, window, document);
