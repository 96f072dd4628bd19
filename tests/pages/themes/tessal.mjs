// Tessal for the checks every exported theme passes (lib/shared-gallery-checks.mjs). The initial
// thumbnail opens the grid; a grid thumbnail opens its image in the lightbox.

export default {
  name: 'Tessal',
  identifier: 'app.vistrel.theme.tessal',
  bundle: 'Tessal.vtplugin',
  // What a visitor opens, in order, to see image `index` large: `opener` is activated, `view`
  // is the view it opens and `ready` shows once that view is complete. Without thumbnails the
  // initial thumbnail opens the lightbox itself; without large images there is none to open.
  largeViewPath: (index, settings = {}) => {
    const grid = String(settings.showThumbs) !== 'false';
    const lightbox = {
      view: '.tessal-lightbox',
      ready: '.tessal-lightbox:not(.hidden) .tessal-image-frame:not(.tessal-loading) img',
    };
    if (String(settings.showImages) === 'false') {
      return grid ? [{ opener: 'a.thumb', view: '.tessal-grid', ready: '.tessal-grid:not(.hidden) .tessal-grid-thumb' }] : [];
    }
    if (!grid) return [{ opener: 'a.thumb', ...lightbox }];
    return [
      { opener: 'a.thumb', view: '.tessal-grid', ready: '.tessal-grid:not(.hidden) .tessal-grid-thumb' },
      { opener: `.tessal-grid-thumb:nth-child(${index + 1})`, ...lightbox },
    ];
  },
  largeViewTitle: '.tessal-caption-title',
  largeViewDescription: '.tessal-caption-text',
  // What a visitor clicks, or focuses and presses Enter on, to follow the image's link.
  largeViewLink: '.tessal-image-frame img',
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.tessal-header-title', '.tessal-header-button', '.tessal-thumb-title', '.tessal-caption'],
  // The lightbox's frame (the image with its border) and the controls beside it.
  largeViewFrame: { frame: 'tessal-image-frame', clear: ['tessal-lightbox-previous', 'tessal-lightbox-next'] },
  // Settings besides the defaults the preview-and-export check compares: borders, which the
  // lightbox fits into the window, and colours.
  fidelitySettings: [
    {
      name: 'a border of 8 and other colours',
      settings: {
        imageBorderSize: 8, imageBackgroundColour: '#203040', thumbBorderSize: 6, thumbBorderColour: '#ff8800',
        thumbBorderRadius: 10, gridBackgroundColour: '#102030', headerFontColour: '#aa2200',
        initialThumbBorderColour: '#00aa55', imageDescriptionBackgroundColour: '#335577',
        imageDescriptionFontColour: '#ffffee',
      },
    },
    { name: 'a border of 40', settings: { imageBorderSize: 40 } },
    // The grid's titles lose their margins from a thumbnail border of 7 on, and take 1em under a
    // round corner with a small font: each cell as tall, each title as far in, as in the preview.
    { name: 'a thumbnail border of 8', settings: { thumbBorderSize: 8 } },
    {
      name: 'a thumbnail border of 10, round, with a small title',
      settings: { thumbBorderSize: 10, thumbBorderRadius: 20, thumbTitleFontSize: 16 },
    },
  ],
};
