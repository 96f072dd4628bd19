// Tessal for the checks every exported theme passes (lib/shared-gallery-checks.mjs). The initial
// thumbnail opens the grid; a grid thumbnail opens its image in the lightbox.

export default {
  name: 'Tessal',
  identifier: 'app.vistrel.theme.tessal',
  bundle: 'Tessal.vtplugin',
  // What a visitor opens, in order, to see image `index` large: `opener` is activated, `view`
  // is the view it opens and `ready` shows once that view is complete.
  largeViewPath: (index) => [
    { opener: 'a.thumb', view: '.tessal-grid', ready: '.tessal-grid:not(.hidden) .tessal-grid-thumb' },
    {
      opener: `.tessal-grid-thumb:nth-child(${index + 1})`,
      view: '.tessal-lightbox',
      ready: '.tessal-lightbox:not(.hidden) .tessal-image-frame:not(.tessal-loading) img',
    },
  ],
  largeViewTitle: '.tessal-caption-title',
  largeViewDescription: '.tessal-caption-text',
  // What a visitor clicks, or focuses and presses Enter on, to follow the image's link.
  largeViewLink: '.tessal-image-frame img',
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.tessal-header-title', '.tessal-header-button', '.tessal-thumb-title', '.tessal-caption'],
};
