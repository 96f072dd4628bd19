/*
 * jquery.jmslideshow.js: the Solenne theme's slideshow in one self-contained file. It holds
 * jmpress 0.4.5 (https://github.com/jmpressjs/jmpress.js, MIT or GPL licence, as published on
 * npm) followed by the theme's own slideshow plug-in. Both install themselves once jQuery is on
 * the page; window.vt_solenne(id, options) then starts the slideshow of the element with that id.
 */
(function (window, document) {
	function install(jQuery) {
