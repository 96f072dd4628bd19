// PhotoSwipe for the checks every exported theme passes (lib/shared-gallery-checks.mjs). A grid
// thumbnail opens its image in the full-screen overlay.

export default {
  name: 'PhotoSwipe',
  identifier: 'app.vistrel.theme.photoswipe',
  bundle: 'PhotoSwipe.vtplugin',
  // What a visitor opens to see image `index` large: the overlay, complete once its image (not
  // the hidden placeholder) shows. An overlay that never closes is open from the first view on.
  largeViewPath: (index, settings = {}) => (String(settings.galleryClosing) === '1' ? [] : [
    {
      opener: `.vt_photoswipe li:nth-child(${index + 1}) figure > a`,
      view: '.pswp',
      ready: '.pswp--open img.pswp__img:not(.pswp__img--placeholder)',
    },
  ]),
  largeViewTitle: '.pswp__caption:not(.pswp__caption--fake) .vtps-title',
  largeViewDescription: '.pswp__caption:not(.pswp__caption--fake) .pswp__caption__center',
  // The theme shows no links: the one control on the image view leads nowhere either.
  largeViewLink: '.pswp--open .pswp__button--zoom',
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.pswp__counter', '.pswp__caption__center', '.vtps-title', '.pswp__share-tooltip a'],
  // Settings besides the defaults the preview-and-export check compares: the other icon colour
  // (its control images) and colours.
  fidelitySettings: [
    {
      name: 'dark icons and colours',
      settings: {
        iconColor: 1, backgroundColor: '#223344', counterTextColor: '#00ccff', titleTextColor: '#ffee00',
        captionTextColor: '#ccffcc',
      },
    },
    // The title is sized relative to the caption: at 6 points it is 4.5, which browsers show at 6.
    { name: 'a caption of 6 points', settings: { captionTextFontSize: 6 } },
    // Without any button the overlay takes its minimal look, also when they are switched off live.
    {
      name: 'no buttons',
      settings: { enableCounter: false, enableZoom: false, enableFullscreen: false, enableShare: false, enableClose: false },
    },
  ],
};
