// Solenne for the checks every exported theme passes (lib/shared-gallery-checks.mjs). Every image
// is a slide of the slideshow the page shows at once: the Next button moves to the image.

const SLIDE = '.solenne-slideshow .step';

export default {
  name: 'Solenne',
  identifier: 'app.vistrel.theme.solenne',
  bundle: 'Solenne.vtplugin',
  // The slideshow opens no view of its own: image `index` is `index` presses of Next away, each
  // moving within the page.
  largeViewPath: (index) => Array.from({ length: index }, (unused, step) => ({
    opener: '.solenne-slideshow .solenne-next',
    view: '.solenne-slideshow',
    ready: `${SLIDE}:nth-child(${step + 2}).active`,
    movesWithin: true,
  })),
  largeViewTitle: `${SLIDE}.active h3`,
  largeViewDescription: `${SLIDE}.active p`,
  // The image of the shown slide, inside its link when it has one.
  largeViewLink: `${SLIDE}.active .solenne-image img`,
  // Text whose colour, and whose background's colour, are settings of the theme.
  userColours: ['.solenne-content h3', '.solenne-content p'],
  // Settings the random samples of the preview-and-export check leave at their defaults, and why.
  fidelityHeldSettings: {
    imageSlideshow: 'the slides move on by themselves: each page could be read on another slide',
  },
  // Settings besides the defaults the preview-and-export check compares: borders and colours.
  fidelitySettings: [
    {
      name: 'borders and colours',
      settings: {
        containerBackgroundColour: '#223344', containerBorderSize: 6, containerBorderColour: '#ff8800',
        imageBorderSize: 10, imageBorderColour: '#334455', titleFontColour: '#ffee00', descriptionFontColour: '#ccffcc',
      },
    },
  ],
};
