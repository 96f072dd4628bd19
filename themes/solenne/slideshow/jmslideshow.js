	/*
	 * jmslideshow: the Solenne slideshow on top of jmpress. The slides (".step" children of the
	 * element) stay inside the element: no full-page mode, no address changes, no zoom. Left and
	 * Right move while the focus is inside or on nothing (from the first view on); Tab is left to
	 * the browser. Named previous and next
	 * buttons show the arrow images of the style sheet. The shown slide's data-color value is a
	 * class of the element while it is shown. With autoplay, the next slide follows every
	 * interval milliseconds, the first after the last; any move starts the wait again. While
	 * the focus is inside a slide the slideshow moves only when asked, and a move takes the
	 * focus along to the shown slide's link (or to the button that moved on), since the slide
	 * left behind fades out of sight.
	 *
	 *   $(element).jmslideshow({ autoplay: true, interval: 5000 });
	 */
	(function ($) {
		'use strict';

		var Left = 37;
		var Right = 39;
		// The plane the slides are laid out for; jmpress scales it to the element.
		var ViewWidth = 1200;
		var ViewHeight = 760;
		// Never faster than this, whatever a page asks for.
		var ShortestInterval = 100;

		function Slideshow($element, options) {
			var self = this;
			this.$element = $element;
			this.autoplay = !!options.autoplay;
			this.interval = Math.max(Number(options.interval) || 0, ShortestInterval);
			this.timer = null;
			this.colour = '';

			var $slides = $element.children('.step');
			this.count = $slides.length;
			if (this.count === 0) {
				return;
			}
			$slides.on('enterStep', function () {
				self.showColour($(this).attr('data-color') || '');
				self.keepFocusShown();
				self.wait();
			});
			$element.jmpress({
				fullscreen: false,
				hash: { use: false, update: false, bindChange: false },
				keyboard: { use: false },
				viewPort: { width: ViewWidth, height: ViewHeight, zoomBindMove: false, zoomBindWheel: false }
			});
			// The other slides are hidden at once rather than faded out: until now they all lay on
			// top of the first one, which the visitor would see dissolve into it.
			$element.addClass('solenne-ready solenne-settling');
			void $element[0].offsetWidth;
			$element.removeClass('solenne-settling');
			if (this.count < 2) {
				return;
			}
			this.addButtons();
			// A visitor reading a slide, or about to follow its link, keeps it until the focus
			// leaves the slides; the wait starts afresh then. The slide fading out stays
			// focusable until it has gone: a focus that lands there goes to the shown one.
			$element.on('focusin', function () {
				if (self.focusedSlide().length) {
					window.clearTimeout(self.timer);
					self.keepFocusShown();
				}
			});
			$element.on('focusout', function (event) {
				if ($(event.target).closest('.step', this).length) {
					self.wait();
				}
			});
			// The slideshow takes Left and Right from its first view: while the focus is inside
			// it, and while it is nowhere (on the page itself, as after loading), so a visitor need
			// not click into it first. Keys meant for another control of the page stay its own.
			var element = $element[0];
			$(document).on('keydown.jmslideshow', function onKey(event) {
				// A slideshow taken off the page (the preview builds its gallery anew) lets go.
				if (!document.documentElement.contains(element)) {
					$(document).off('keydown.jmslideshow', onKey);
					return;
				}
				var target = event.target;
				var free = !target || target === document.body || target === document.documentElement;
				if ((event.which !== Left && event.which !== Right) || event.altKey || event.ctrlKey || event.metaKey
						|| !(free || target === element || $.contains(element, target))) {
					return;
				}
				self.move(event.which === Left ? 'prev' : 'next');
				event.preventDefault();
			});
			this.wait();
		}

		Slideshow.prototype.showColour = function (colour) {
			if (this.colour) {
				this.$element.removeClass(this.colour);
			}
			this.colour = colour;
			if (colour) {
				this.$element.addClass(colour);
			}
		};

		Slideshow.prototype.addButtons = function () {
			var self = this;
			var $previous = $('<button type="button" class="solenne-previous"></button>').attr('aria-label', 'Previous slide');
			var $next = $('<button type="button" class="solenne-next"></button>').attr('aria-label', 'Next slide');
			$previous.on('click', function () { self.move('prev'); });
			$next.on('click', function () { self.move('next'); });
			$('<div class="solenne-controls"></div>').append($previous, $next).appendTo(this.$element);
		};

		Slideshow.prototype.move = function (direction) {
			this.direction = direction;
			this.$element.jmpress(direction);
			this.wait();
		};

		// The slide holding the focus, if the focus is inside one.
		Slideshow.prototype.focusedSlide = function () {
			var element = this.$element[0];
			var focused = document.activeElement;
			if (!focused || !$.contains(element, focused)) {
				return $();
			}
			return $(focused).closest('.step', element);
		};

		// A focus inside a slide that is no longer shown moves to the shown slide's link, or,
		// when that slide has none, to the button of the last move (Next when there was none).
		Slideshow.prototype.keepFocusShown = function () {
			var $slide = this.focusedSlide();
			if (!$slide.length || $slide.hasClass('active')) {
				return;
			}
			var $link = this.$element.find('.step.active a[href]').first();
			if (!$link.length) {
				$link = this.$element.find(this.direction === 'prev' ? '.solenne-previous' : '.solenne-next');
			}
			if ($link.length) {
				$link[0].focus();
			}
		};

		// Starts the wait for the next slide again (autoplay only, two slides or more, and not
		// while the focus is inside a slide).
		Slideshow.prototype.wait = function () {
			var self = this;
			window.clearTimeout(this.timer);
			if (!this.autoplay || this.count < 2 || this.focusedSlide().length) {
				return;
			}
			this.timer = window.setTimeout(function () { self.move('next'); }, this.interval);
		};

		$.fn.jmslideshow = function (options) {
			return this.each(function () {
				var $element = $(this);
				if (!$element.data('jmslideshow')) {
					$element.data('jmslideshow', new Slideshow($element, options || {}));
				}
			});
		};
	})(jQuery);
