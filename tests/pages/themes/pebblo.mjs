// Pebblo for the checks every exported theme passes (lib/shared-gallery-checks.mjs). A thumbnail
// of the grid opens its image in the overlay.

export default {
  name: 'Pebblo',
  identifier: 'app.vistrel.theme.pebblo',
  bundle: 'Pebblo.vtplugin',
  // What a visitor opens, in order, to see image `index` large: `opener` is activated, `view`
  // is the view it opens and `ready` shows once that view is complete. Without large images a
  // thumbnail is a plain link, and there is no view to open.
  largeViewPath: (index, settings = {}) => (String(settings.showImages) === 'false' ? [] : [
    {
      opener: `ul.vt-pebblo_thumbs > li:nth-child(${index + 1}) > a`,
      view: '.pebblo-overlay',
      ready: '.pebblo-overlay:not(.pebblo-hidden) .pebblo-image',
    },
  ]),
  largeViewTitle: '.pebblo-title',
  largeViewDescription: '.pebblo-caption',
  // What a visitor clicks, or focuses and presses Enter on, to follow the image's link.
  largeViewLink: '.pebblo-overlay .pebblo-image',
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.pebblo-ui', '.pebblo-info', '.pebblo-title', '.pebblo-caption'],
  // Settings besides the defaults the preview-and-export check compares: borders and colours.
  fidelitySettings: [
    {
      name: 'borders and colours',
      settings: {
        thumbBorderSize: 6, thumbBorderColor: '#ff8800', imageBorderSize: 24, imageBorderColor: '#334455',
        overlayBackgroundColor: '#223344', UITextColor: '#ffee00', titleColor: '#00ccff', captionColor: '#ccffcc',
      },
    },
    // Text set smaller than browsers show it (6 pixels), stored and changed live.
    { name: 'captions of 1 point', settings: { captionFontSize: 1 } },
  ],
};
