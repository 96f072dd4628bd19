// The live preview is the page: for every theme, the gallery a user tunes in the application's
// preview (Qt WebEngine, the real document and preview scheme, read by vistrel-preview-snapshot)
// and the web site exported from it (Chromium from file://) show the same thing at the same
// viewport size, in the first view and in each view a visitor opens on the way to the first large
// image: the same elements, each picture drawn at the same size (within 2 pixels), and every
// exported photo whole at its own aspect, except where a theme's design crops it (CROPPED_BY_DESIGN).
// Neither page may report a script error on the way.
//
// Side-by-side screenshots (preview left, export right) go to <build>/page-checks/fidelity-*.png.
// Run by CTest as page_fidelity; by hand: node --test tests/pages/fidelity/preview-matches-export.mjs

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

// The elements one side shows more often than the other, as "key (preview n, export m)", and
// text drawn in other colours.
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
    }
  }
  return differences.sort();
}

// Pictures of the same key, paired in page order, whose drawn size or box differs by more than
// the tolerance; and keys shown a different number of times.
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

// The preview's and the export's screenshots of one view, side by side in one picture.
async function sideBySide(theme, view, previewPicture, exportPicture) {
  const folder = path.join(buildDir(), 'page-checks');
  await mkdir(folder, { recursive: true });
  const sheet = path.join(path.dirname(previewPicture), `side-by-side-${view}.html`);
  const figure = (caption, file) => `<figure><figcaption>${caption}</figcaption><img src="${pathToFileURL(file).href}"></figure>`;
  await writeFile(sheet, `<!DOCTYPE html><html><head><style>body { margin: 0; display: flex; gap: 16px; background: #777;
    font: 16px sans-serif; color: #fff; } figure { margin: 0; } figcaption { padding: 4px; } img { display: block; }</style>
    </head><body>${figure(`${theme.name}: preview`, previewPicture)}${figure(`${theme.name}: export`, exportPicture)}</body></html>`);
  const page = await browser.context.newPage();
  try {
    await page.setViewportSize({ width: VIEWPORT.width * 2 + 16, height: VIEWPORT.height + 28 });
    await page.goto(pathToFileURL(sheet).href, { waitUntil: 'load' });
    await page.screenshot({ path: path.join(folder, `fidelity-${theme.name.toLowerCase()}-view-${view}.png`), fullPage: true });
  } finally {
    await page.close();
  }
}

for (const theme of THEMES) {
  test(`${theme.name}: the live preview and the exported site show the same gallery`, async () => {
    // Double-size images, as the application exports them by default and the preview shows them.
    const gallery = await ExportedGallery.create(theme.identifier, IMAGES, [WEB_SITE],
      { plugins: theme.plugins, retina: true });
    try {
      const steps = theme.largeViewPath(0);
      const previewFolder = path.join(gallery.root, 'preview');
      runProgram('vistrel-preview-snapshot', [
        '--document', gallery.document, '--viewport', `${VIEWPORT.width}x${VIEWPORT.height}`,
        '--inventory', INVENTORY_SCRIPT, '--out', previewFolder,
        ...(theme.plugins ? ['--plugins', theme.plugins] : []),
        ...steps.flatMap((step) => ['--step', step.opener, step.ready]),
      ]);

      const { bodyMargin } = await readPreviewView(previewFolder, 0);
      const page = await browser.open(gallery.indexPage(), { initScript: bodyMarginScript(bodyMargin) });
      await page.page.setViewportSize(VIEWPORT);
      const problems = [];
      for (let view = 0; view <= steps.length; view++) {
        if (view > 0) await page.clickAndWait(steps[view - 1].opener, steps[view - 1].ready);
        await settle(page);
        const exported = JSON.parse(await page.page.evaluate(`(${INVENTORY})('inventory')`));
        const preview = await readPreviewView(previewFolder, view);
        const exportPicture = path.join(previewFolder, `export-${view}.png`);
        await page.page.screenshot({ path: exportPicture });
        await sideBySide(theme, view, path.join(previewFolder, `view-${view}.png`), exportPicture);

        const where = view === 0 ? 'first view' : `after opening ${steps[view - 1].opener}`;
        assert.deepEqual([preview.viewport, preview.bodyMargin], [exported.viewport, exported.bodyMargin],
          `${where}: the viewports or the body margins differ`);
        problems.push(...elementDifferences(preview, exported).map((d) => `${where}: element ${d}`));
        problems.push(...pictureDifferences(preview, exported).map((d) => `${where}: picture ${d}`));
        problems.push(...cutPhotos(theme, exported).map((d) => `${where}: exported photo ${d}`));
      }
      await page.expectClean();
      assert.deepEqual(problems, [], `${theme.name}: the preview and the export differ`);
    } finally {
      await gallery.remove();
    }
  });
}
