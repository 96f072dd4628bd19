// What differs between two inventories of one view (lib/page-inventory.js), the live preview's and
// the exported site's, as lines a reader can act on. Pure functions: the check that reads both
// pages (preview-matches-export.mjs) says where each line was found.

import path from 'node:path';

export const TOLERANCE = 2;

// Pictures a theme's own design shows cut, by theme name: a test on the picture (its key,
// "tag.class.class", and URL), with the reason beside it.
const CROPPED_BY_DESIGN = {
  Tessal: [{
    // The grid is a grid of equal tiles, each the size of the first thumbnail (the template's
    // size rule); a thumbnail of another shape fills its tile and loses what overflows it.
    matches: (picture) => picture.key === 'img.tessal-grid-thumb-image',
  }],
  Marquel: [{
    // The reel of thumbnails scrolls sideways: in a window too narrow for all of them, the last
    // one in sight is cut at the reel's edge.
    matches: (picture) => picture.key === 'img' && /_thumb\.jpe?g$/i.test(new URL(picture.url).pathname),
  }],
};

function size(rect) {
  return `${rect[2]} x ${rect[3]}`;
}

function near(a, b) {
  return Math.abs(a - b) <= TOLERANCE;
}

function nearPoint(a, b) {
  return (a === null) === (b === null) && (a === null || (near(a[0], b[0]) && near(a[1], b[1])));
}

function pointText(point) {
  return point ? `${point[0]}, ${point[1]}` : 'no cell';
}

function byKey(items) {
  const groups = new Map();
  for (const item of items) {
    if (!groups.has(item.key)) groups.set(item.key, []);
    groups.get(item.key).push(item);
  }
  return groups;
}

function paintText(paint) {
  const parts = Object.entries(paint ?? {}).map(([what, value]) => `${what} ${value}`);
  return parts.length ? parts.join('; ') : 'nothing';
}

// The elements one side shows more often than the other, as "key (preview n, export m)", text
// drawn in other colours, elements painted otherwise, and elements a visitor sees of another
// size or placed elsewhere in their cells (pairs of one key are taken in page order).
export function elementDifferences(preview, exported) {
  const inPreview = byKey(preview.elements);
  const inExport = byKey(exported.elements);
  const differences = [];
  for (const key of new Set([...inPreview.keys(), ...inExport.keys()])) {
    const a = inPreview.get(key) ?? [];
    const b = inExport.get(key) ?? [];
    if (a.length !== b.length) differences.push(`${key} (preview ${a.length}, export ${b.length})`);
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      if (a[i].colour !== b[i].colour || a[i].background !== b[i].background) {
        differences.push(`${key} #${i + 1}: preview text ${a[i].colour} on ${a[i].background}, `
          + `export text ${b[i].colour} on ${b[i].background}`);
      }
      if (paintText(a[i].paint) !== paintText(b[i].paint)) {
        differences.push(`${key} #${i + 1}: preview paints ${paintText(a[i].paint)}, export ${paintText(b[i].paint)}`);
      }
      const placed = a[i].at === null || b[i].at === null || nearPoint(a[i].at, b[i].at);
      if ((a[i].seen || b[i].seen) && (!near(a[i].rect[2], b[i].rect[2]) || !near(a[i].rect[3], b[i].rect[3]) || !placed)) {
        differences.push(`${key} #${i + 1}: preview ${size(a[i].rect)} at ${pointText(a[i].at)} in its cell, `
          + `export ${size(b[i].rect)} at ${pointText(b[i].at)}`);
      }
    }
  }
  return differences.sort();
}

// The file a theme's own picture (not a photo: the preview serves those under names of its own)
// comes from, by name; null for a photo.
function themePictureName(picture) {
  const name = path.basename(new URL(picture.url).pathname);
  return /\.(jpe?g|vistrel)$/i.test(name) ? null : decodeURIComponent(name);
}

// Whether the preview and the export show the same file: an export writes a theme's files with
// every "_" taken out of their names (and the gallery's prefix in front of those not shared).
function sameThemePicture(inPreview, inExport) {
  const a = themePictureName(inPreview);
  const b = themePictureName(inExport);
  return a === null || b === null ? a === b : b.endsWith(a.replace(/_/g, ''));
}

// Pictures of the same key, paired in page order, whose drawn size, box or place in the box
// differs by more than the tolerance, or that are other theme pictures; and keys shown a
// different number of times.
export function pictureDifferences(preview, exported) {
  const differences = [];
  const inPreview = byKey(preview.pictures);
  const inExport = byKey(exported.pictures);
  for (const key of new Set([...inPreview.keys(), ...inExport.keys()])) {
    const a = inPreview.get(key) ?? [];
    const b = inExport.get(key) ?? [];
    if (a.length !== b.length) differences.push(`${key}: ${a.length} pictures in the preview, ${b.length} in the export`);
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      const sameDrawn = near(a[i].drawn[2], b[i].drawn[2]) && near(a[i].drawn[3], b[i].drawn[3]);
      const sameShown = near(a[i].shown[2], b[i].shown[2]) && near(a[i].shown[3], b[i].shown[3]);
      if (!sameDrawn || !sameShown || !nearPoint(a[i].inBox, b[i].inBox)) {
        differences.push(`${key} #${i + 1}: preview drawn ${size(a[i].drawn)} at ${pointText(a[i].inBox)} in its box, `
          + `shown ${size(a[i].shown)} (${a[i].fit}), export drawn ${size(b[i].drawn)} at ${pointText(b[i].inBox)}, `
          + `shown ${size(b[i].shown)} (${b[i].fit})`);
      }
      if (!sameThemePicture(a[i], b[i])) {
        differences.push(`${key} #${i + 1}: preview shows ${themePictureName(a[i]) ?? 'a photo'}, `
          + `export ${themePictureName(b[i]) ?? 'a photo'}`);
      }
    }
  }
  return differences;
}

// Exported photos (the JPEGs the export made; a theme's own pictures are PNG, GIF or SVG, and a
// sprite sheet shows a part by design) drawn at another aspect than their own, or cut by their
// box or a clipping ancestor, unless the theme's design cuts them.
export function cutPhotos(theme, exported) {
  const designed = CROPPED_BY_DESIGN[theme.name] ?? [];
  return exported.pictures
    .filter((picture) => /\.jpe?g$/i.test(new URL(picture.url).pathname))
    .filter((picture) => !designed.some((crop) => crop.matches(picture)))
    .flatMap((picture) => {
      const [naturalWidth, naturalHeight] = picture.natural;
      const [, , width, height] = picture.drawn;
      const problems = [];
      if (!near(height, width * naturalHeight / naturalWidth)) {
        problems.push(`drawn ${size(picture.drawn)} for a ${naturalWidth} x ${naturalHeight} picture`);
      }
      if (!near(picture.shown[2], width) || !near(picture.shown[3], height)) {
        problems.push(`shows ${size(picture.shown)} of ${size(picture.drawn)} (${picture.fit})`);
      }
      const name = path.basename(new URL(picture.url).pathname);
      return problems.map((problem) => `${picture.key} ${name}: ${problem}`);
    });
}

function rectText(rect) {
  return `${rect[2]} x ${rect[3]} at ${rect[0]}, ${rect[1]}`;
}

function overlap(a, b) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// Where the theme names the frame of its large view (`largeViewFrame`: the frame's class and the
// classes of the controls beside it), the frame of the view shown lies inside the window and
// covers none of those controls.
export function framingProblems(theme, inventory) {
  const framing = theme.largeViewFrame;
  if (!framing) return [];
  const withClass = (name) => inventory.elements.filter((element) => element.key.split('.').slice(1).includes(name));
  const problems = [];
  for (const frame of withClass(framing.frame)) {
    const [x, y, width, height] = frame.rect;
    if (x < 0 || y < 0 || x + width > inventory.viewport.width || y + height > inventory.viewport.height) {
      problems.push(`${frame.key} ${rectText(frame.rect)} runs past the ${inventory.viewport.width} x `
        + `${inventory.viewport.height} window`);
    }
    for (const control of framing.clear.flatMap(withClass)) {
      if (overlap(frame.rect, control.rect)) problems.push(`${frame.key} ${rectText(frame.rect)} covers ${control.key}`);
    }
  }
  return problems;
}
