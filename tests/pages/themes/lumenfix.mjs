// Lumenfix for the checks every exported theme passes (lib/shared-gallery-checks.mjs). The
// thumbnail opens the slides over an overlay, starting with the first image; Next moves on.

export default {
  name: 'Lumenfix',
  identifier: 'app.vistrel.theme.lumenfix',
  bundle: 'Lumenfix.vtplugin',
  // What a visitor opens to see image `index` large: the thumbnail opens the slides, then a
  // bullet picks the slide.
  largeViewPath: (index) => [
    { opener: 'a.thumb', view: '.lumenfix-overlay', ready: '.lumenfix-overlay:not([hidden]) .lumenfix-image' },
    ...(index > 0
      ? [{
        opener: `.lumenfix-bullets li:nth-child(${index + 1}) button`,
        view: '.lumenfix-overlay',
        ready: `.lumenfix-bullets li:nth-child(${index + 1}) button.lumenfix-active`,
        movesWithin: true,
      }]
      : []),
  ],
  largeViewTitle: '.lumenfix-title',
  largeViewDescription: '.lumenfix-caption',
  // The theme has no image links: the large image is what a visitor would click.
  largeViewLink: '.lumenfix-image',
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.lumenfix-title', '.lumenfix-caption'],
  // The captions fade 2.5 s after the pointer rests (unless captionsAutohide is off): the
  // preview-and-export check reads each view once the pointer has rested longer, as they stay.
  pointerRest: 3000,
  // Settings besides the defaults the preview-and-export check compares: the dark controls (their
  // images and the bullets' colours), borders and colours.
  fidelitySettings: [
    {
      name: 'dark controls, borders and colours',
      settings: {
        controlStyle: 1, thumbBorderSize: 5, thumbBorderColour: '#ff8800', imageBorderSize: 12,
        imageBorderColour: '#334455', backgroundOverlayColour: '#223344', titleColour: '#ffee00',
        captionBackgroundColour: '#550022',
      },
    },
  ],
};
