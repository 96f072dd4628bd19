// The live preview is the page: for every theme, the gallery a user tunes in the application's
// preview (Qt WebEngine, the real document and preview scheme, read by vistrel-preview-snapshot)
// and the web site exported from it (Chromium from file://) show the same thing at the same
// viewport size, in the first view and in each view a visitor opens on the way to the first large
// image: the same elements painted alike (text colours, backgrounds, borders, shadows), the same
// theme pictures, each picture drawn at the same size (within 2 pixels), and every exported photo
// whole at its own aspect, except where a theme's design crops it (CROPPED_BY_DESIGN). Where a
// theme names the frame of its large view, that frame lies inside the window and clear of the
// view's controls, in both. Neither page may report a script error on the way.
//
// Each theme is compared with its default settings and with each set of its `fidelitySettings`
// (tests/pages/themes/): once stored in the gallery the preview opens, and once changed live in
// the preview of a default gallery (the theme's live edits of the page), each against the site
// exported with those settings.
//
// Side-by-side screenshots (preview left, export right) go to <build>/page-checks/fidelity-*.png.
// Run by CTest as page_fidelity_<theme>, one test per theme; by hand, every theme:
//   node --test tests/pages/fidelity/preview-matches-export.mjs
// or one, by its file name in tests/pages/themes/ (or "recipe"):
//   VISTREL_FIDELITY_THEME=tessal node --test tests/pages/fidelity/preview-matches-export.mjs

import assert from 'node:assert/strict';
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ExportedGallery, WEB_SITE, runProgram } from '../lib/exported-gallery.mjs';
import { GalleryBrowser, buildDir } from '../lib/gallery-browser.mjs';

const VIEWPORT = { width: 1024, height: 768 };
const TOLERANCE = 2;
const INVENTORY_SCRIPT = fileURLToPath(new URL('../lib/page-inventory.js', import.meta.url));
const INVENTORY = (await readFile(INVENTORY_SCRIPT, 'utf8')).trim();

// The fixture gallery's photos are, in turn, 640 x 480, 480 x 640 and 800 x 450: landscape,
// portrait and wide.
const IMAGES = ['Harbour', 'Lighthouse', 'Dunes', 'Pier'].map((title) => ({ title, description: `${title} at dusk` }));

// The recipe theme the tests build (tests/fixtures/RecipeTheme) lives in a plug-ins folder of its
// own. Its large image is the picture file its thumbnail links to, which the browser shows by
// itself (and the preview, which follows no links, not at all): there is no view of the theme's
// to open.
const RECIPE = {
  name: 'Recipe',
  identifier: 'app.vistrel.theme.recipe-fixture',
  plugins: process.env.VISTREL_RECIPE_THEME_DIR || path.join(buildDir(), 'test-plugins', 'recipe'),
  largeViewPath: () => [],
};

// Pictures a theme's own design shows cut, by theme name: a test on the picture (its key,
// "tag.class.class", and URL), with the reason beside it.
const CROPPED_BY_DESIGN = {
  Tessal: [{
    // The grid is a grid of equal tiles, each the size of the first thumbnail (the template's
    // size rule); a thumbnail of another shape fills its tile and loses what overflows it.
    matches: (picture) => picture.key === 'img.tessal-grid-thumb-image',
  }],
};

const themesFolder = new URL('../themes/', import.meta.url);
const THEMES = [];
for (const name of (await readdir(themesFolder)).filter((file) => file.endsWith('.mjs')).sort()) {
  THEMES.push((await import(new URL(name, themesFolder))).default);
}
THEMES.push(RECIPE);

// The one theme asked for; a name that matches none fails rather than checking nothing.
const ONLY = process.env.VISTREL_FIDELITY_THEME;
const CHECKED = ONLY ? THEMES.filter((theme) => theme.name.toLowerCase() === ONLY.toLowerCase()) : THEMES;
assert.ok(CHECKED.length, `VISTREL_FIDELITY_THEME=${ONLY} names no theme of ${THEMES.map((theme) => theme.name).join(', ')}`);

function size(rect) {
  return `${rect[2]} x ${rect[3]}`;
}

function near(a, b) {
  return Math.abs(a - b) <= TOLERANCE;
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
// drawn in other colours and elements painted otherwise.
function elementDifferences(preview, exported) {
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

// Pictures of the same key, paired in page order, whose drawn size or box differs by more than
// the tolerance, or that are other theme pictures; and keys shown a different number of times.
function pictureDifferences(preview, exported) {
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
      if (!sameDrawn || !sameShown) {
        differences.push(`${key} #${i + 1}: preview drawn ${size(a[i].drawn)} shown ${size(a[i].shown)} (${a[i].fit}), `
          + `export drawn ${size(b[i].drawn)} shown ${size(b[i].shown)} (${b[i].fit})`);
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
function cutPhotos(theme, exported) {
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

async function readPreviewView(folder, view) {
  return JSON.parse(await readFile(path.join(folder, `view-${view}.json`), 'utf8'));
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
function framingProblems(theme, inventory) {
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

// The preview stages the gallery on a page of its own, most themes on a backdrop without a body
// margin; the exported index page leaves its body as browsers style it (an 8-pixel margin), the
// gallery being what the user publishes or places in a page of theirs. The check compares
// galleries, so the exported body takes the preview's margin as soon as it exists: a gallery that
// sizes itself to the window then gets the width it had in the preview.
function bodyMarginScript(margin) {
  return `new MutationObserver(function (records, observer) {
  if (!document.body) return;
  document.body.style.margin = ${JSON.stringify(margin)};
  observer.disconnect();
}).observe(document, { childList: true, subtree: true });`;
}

let browser;
before(async () => {
  // With scroll bars, as the preview has: a page taller than the window is laid out narrower.
  browser = await GalleryBrowser.launch({ scrollbars: true });
});
after(async () => {
  await browser?.close();
});

async function settle(page) {
  await page.page.waitForFunction(`(${INVENTORY})('settled') === 'true'`, null, { polling: 100, timeout: 60_000 });
  await page.nextFrames();
}

// The preview's and the export's screenshots of one view, side by side in one picture,
// <build>/page-checks/fidelity-`name`.png.
async function sideBySide(caption, name, previewPicture, exportPicture) {
  const folder = path.join(buildDir(), 'page-checks');
  await mkdir(folder, { recursive: true });
  const sheet = path.join(path.dirname(previewPicture), `side-by-side-${name}.html`);
  const figure = (text, file) => `<figure><figcaption>${text}</figcaption><img src="${pathToFileURL(file).href}"></figure>`;
  await writeFile(sheet, `<!DOCTYPE html><html><head><style>body { margin: 0; display: flex; gap: 16px; background: #777;
    font: 16px sans-serif; color: #fff; } figure { margin: 0; } figcaption { padding: 4px; } img { display: block; }</style>
    </head><body>${figure(`${caption}: preview`, previewPicture)}${figure(`${caption}: export`, exportPicture)}</body></html>`);
  const page = await browser.context.newPage();
  try {
    await page.setViewportSize({ width: VIEWPORT.width * 2 + 16, height: VIEWPORT.height + 28 });
    await page.goto(pathToFileURL(sheet).href, { waitUntil: 'load' });
    await page.screenshot({ path: path.join(folder, `fidelity-${name}.png`), fullPage: true });
  } finally {
    await page.close();
  }
}

// Opens the exported site as the preview showed it (see bodyMarginScript) and reads each view:
// [{ inventory, screenshot }], with the page kept for its final checks.
async function readExportedViews(gallery, steps, bodyMargin, folder) {
  const page = await browser.open(gallery.indexPage(), { initScript: bodyMarginScript(bodyMargin) });
  await page.page.setViewportSize(VIEWPORT);
  const views = [];
  for (let view = 0; view <= steps.length; view++) {
    if (view > 0) await page.clickAndWait(steps[view - 1].opener, steps[view - 1].ready);
    await settle(page);
    const screenshot = path.join(folder, `export-${view}.png`);
    await page.page.screenshot({ path: screenshot });
    views.push({ inventory: JSON.parse(await page.page.evaluate(`(${INVENTORY})('inventory')`)), screenshot });
  }
  return { page, views };
}

// Shows the gallery document in the application's preview, with `liveSettings` changed once the
// page is up, and records each view into `folder`.
function snapshotPreview(theme, document, steps, folder, liveSettings = {}) {
  runProgram('vistrel-preview-snapshot', [
    '--document', document, '--viewport', `${VIEWPORT.width}x${VIEWPORT.height}`,
    '--inventory', INVENTORY_SCRIPT, '--out', folder,
    ...(theme.plugins ? ['--plugins', theme.plugins] : []),
    ...Object.entries(liveSettings).flatMap(([name, value]) => ['--set', name, String(value)]),
    ...steps.flatMap((step) => ['--step', step.opener, step.ready]),
  ]);
}

for (const theme of CHECKED) {
  const variants = [{ name: 'default settings', settings: {} }, ...(theme.fidelitySettings ?? [])];
  for (const variant of variants) {
    const stored = Object.keys(variant.settings).length > 0;
    test(`${theme.name}, ${variant.name}: the live preview and the exported site show the same gallery`, async () => {
      // Double-size images, as the application exports them by default and the preview shows them.
      const options = { plugins: theme.plugins, retina: true };
      const gallery = await ExportedGallery.create(theme.identifier, IMAGES, [WEB_SITE],
        { ...options, settings: variant.settings });
      // The same gallery with the theme's defaults, whose preview takes the settings live.
      const plain = stored ? await ExportedGallery.create(theme.identifier, IMAGES, [], options) : null;
      let exportPage;
      try {
        const steps = theme.largeViewPath(0);
        const previews = [{ how: stored ? 'stored in the gallery' : '', document: gallery.document, live: {} }];
        if (stored) previews.push({ how: 'changed live', document: plain.document, live: variant.settings });
        const label = `${theme.name.toLowerCase()}-${variant.name.replace(/[^a-z0-9]+/gi, '-').toLowerCase()}`;
        const problems = [];
        let exported;
        for (const [index, preview] of previews.entries()) {
          const folder = path.join(gallery.root, `preview-${index}`);
          snapshotPreview(theme, preview.document, steps, folder, preview.live);
          if (!exported) {
            const { bodyMargin } = await readPreviewView(folder, 0);
            ({ page: exportPage, views: exported } = await readExportedViews(gallery, steps, bodyMargin, gallery.root));
          }
          for (let view = 0; view <= steps.length; view++) {
            const previewView = await readPreviewView(folder, view);
            const exportView = exported[view].inventory;
            const name = `${label}${preview.how ? `-${preview.how.replace(/ /g, '-')}` : ''}-view-${view}`;
            await sideBySide(`${theme.name}, ${variant.name} ${preview.how}`.trim(), name,
              path.join(folder, `view-${view}.png`), exported[view].screenshot);

            const where = `${preview.how ? `${preview.how}, ` : ''}`
              + (view === 0 ? 'first view' : `after opening ${steps[view - 1].opener}`);
            assert.deepEqual([previewView.viewport, previewView.bodyMargin], [exportView.viewport, exportView.bodyMargin],
              `${where}: the viewports or the body margins differ`);
            problems.push(...elementDifferences(previewView, exportView).map((d) => `${where}: element ${d}`));
            problems.push(...pictureDifferences(previewView, exportView).map((d) => `${where}: picture ${d}`));
            problems.push(...framingProblems(theme, previewView).map((d) => `${where}: in the preview, ${d}`));
            if (index === 0) {
              problems.push(...cutPhotos(theme, exportView).map((d) => `${where}: exported photo ${d}`));
              problems.push(...framingProblems(theme, exportView).map((d) => `${where}: in the export, ${d}`));
            }
          }
        }
        await exportPage.expectClean();
        assert.deepEqual(problems, [], `${theme.name}, ${variant.name}: the preview and the export differ`);
      } finally {
        await exportPage?.page.close();
        await gallery.remove();
        await plain?.remove();
      }
    });
  }
}
