// Marquel for the checks every exported theme passes (lib/shared-gallery-checks.mjs). The
// slideshow is always open: a thumbnail of the reel shows its image in it, so the step opens no
// view of its own and Escape has nothing to close.

export default {
  name: 'Marquel',
  identifier: 'app.vistrel.theme.marquel',
  bundle: 'Marquel.vtplugin',
  // Without the reel there is no thumbnail to pick: the slideshow's own buttons move it.
  largeViewPath: (index, settings = {}) => (String(settings.showThumbs) === 'false' ? [] : [
    {
      opener: `ul.vt-marquel_thumbs > li:nth-child(${index + 1}) > a`,
      view: '.vt-marquel_slideshow',
      ready: `ul.vt-marquel_thumbs > li.vt-marquel_current:nth-child(${index + 1})`,
      movesWithin: true,
    },
  ]),
  largeViewTitle: '.vt-marquel_title',
  largeViewDescription: '.vt-marquel_caption',
  largeViewLink: '.vt-marquel_image img',
  userColours: ['.vt-marquel_ui', '.vt-marquel_info', '.vt-marquel_title', '.vt-marquel_caption', '.vt-marquel_button'],
  // Settings besides the defaults the preview-and-export check compares: borders and colours, and
  // texts large enough to reach the window's edge.
  fidelitySettings: [
    {
      name: 'borders and colours',
      settings: {
        thumbBorderSize: 5, thumbBorderColor: '#ff8800', imageBorderSize: 14, imageBorderColor: '#334455',
        slideshowBackgroundColor: '#223344', UITextColor: '#ffee00', titleColor: '#00ccff', captionColor: '#ccffcc',
      },
    },
    {
      // At 600 x 450 the reel's first cell ends half a pixel past a whole one, so scrolling it
      // into sight ends between pixels, and the title's lower edge lies within that pixel of the
      // window's top.
      name: 'large texts in a padded bar',
      settings: { imageBorderSize: 19, UIPadding: 50, titleFontSize: 33, captionFontSize: 72 },
    },
  ],
};
