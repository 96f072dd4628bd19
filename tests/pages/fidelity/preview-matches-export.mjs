// The live preview is the page: for every theme, the gallery a user tunes in the application's
// preview (Qt WebEngine, the real document and preview scheme, read by vistrel-preview-snapshot)
// and the web site exported from it (Chromium from file://) show the same thing at the same
// window size, in the first view and in each view a visitor opens on the way to the first large
// image: the same elements painted alike (text colours, backgrounds, borders, shadows), each of
// the same size and at the same place in its cell, the same theme pictures, each picture drawn at
// the same size and place (within 2 pixels), and every exported photo whole at its own aspect,
// except where a theme's design crops it. Where a theme names the frame of its large view, that
// frame lies inside the window and clear of the view's controls, in both. Neither page may report
// a script error on the way.
//
// Each theme is compared with its default settings, with each set of its `fidelitySettings`
// (tests/pages/themes/) and with random samples of settings drawn from its own settings table
// (lib/random-settings.mjs): every setting anywhere in its range. Each set is compared twice,
// stored in the gallery the preview opens and changed live in the preview of a default gallery
// (the theme's live edits of the page), each against the site exported with it, and at two window
// sizes. A theme's `largeViewPath(index, settings)` says which views the settings offer, and its
// `pointerRest` how long the pointer rests after each click before a view is read (a view that
// changes a while after the pointer stops is read as it then stays).
//
// Run by CTest as page_fidelity_<theme>, one test per theme, with SAMPLES random samples. By hand:
//   node --test tests/pages/fidelity/preview-matches-export.mjs                 (every theme)
//   VISTREL_FIDELITY_THEME=tessal node --test tests/pages/fidelity/...         (one theme, or "recipe")
//   VISTREL_FIDELITY_SAMPLES=50 VISTREL_FIDELITY_SEED=1000 ...                 (samples 1000 to 1049)
// A failing sample prints its seed; VISTREL_FIDELITY_SEED=<seed> VISTREL_FIDELITY_SAMPLES=1 replays
// it. Side-by-side screenshots (preview left, export right) of each view that differs go to
// <build>/page-checks/fidelity-*.png.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ExportedGallery, WEB_SITE, runProgramInBackground } from '../lib/exported-gallery.mjs';
import { GalleryBrowser, buildDir } from '../lib/gallery-browser.mjs';
import { randomSettings, settingsTable } from '../lib/random-settings.mjs';
import { cutPhotos, elementDifferences, framingProblems, pictureDifferences } from './view-differences.mjs';

const VIEWPORTS = [{ width: 1024, height: 768 }, { width: 600, height: 450 }];
const INVENTORY_SCRIPT = fileURLToPath(new URL('../lib/page-inventory.js', import.meta.url));
const INVENTORY = (await readFile(INVENTORY_SCRIPT, 'utf8')).trim();

// Random samples per theme: what CI runs unless told otherwise.
const SAMPLES = Number(process.env.VISTREL_FIDELITY_SAMPLES ?? 6);
const FIRST_SEED = Number(process.env.VISTREL_FIDELITY_SEED ?? 1);
assert.ok(Number.isInteger(SAMPLES) && SAMPLES >= 0 && Number.isInteger(FIRST_SEED),
  'VISTREL_FIDELITY_SAMPLES and VISTREL_FIDELITY_SEED are whole numbers');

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

// The sets of settings a theme is compared with: its defaults, its fixed sets and its random
// samples, each { name, label (for file names), settings, seed? }.
function settingSets(theme) {
  const sets = [{ name: 'default settings', settings: {} }, ...(theme.fidelitySettings ?? [])]
    .map((set) => ({ ...set, label: set.name.replace(/[^a-z0-9]+/gi, '-').toLowerCase() }));
  const table = settingsTable(theme);
  for (let seed = FIRST_SEED; seed < FIRST_SEED + SAMPLES; seed++) {
    const settings = randomSettings(table, seed, { held: theme.fidelityHeldSettings ?? {} });
    sets.push({ name: `random sample, seed ${seed}`, label: `seed-${seed}`, settings, seed });
  }
  return sets;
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

function viewportText(viewport) {
  return `${viewport.width}x${viewport.height}`;
}

// The views one preview run shows: the set, how it reached the page, the window size, and where
// the run writes (see vistrel-preview-snapshot).
function previewRuns(set, stored, plain, steps, rest, root) {
  const runs = [];
  for (const viewport of VIEWPORTS) {
    const ways = [{ how: '', document: stored.document, live: {} }];
    if (Object.keys(set.settings).length) {
      ways[0].how = 'stored in the gallery';
      ways.push({ how: 'changed live', document: plain.document, live: set.settings });
    }
    for (const way of ways) {
      runs.push({
        set, viewport, how: way.how,
        out: path.join(root, 'preview', `${set.label}-${viewportText(viewport)}${way.how ? `-${way.how.replace(/ /g, '-')}` : ''}`),
        job: {
          document: way.document, viewport: viewportText(viewport),
          set: Object.entries(way.live).map(([name, value]) => [name, String(value)]),
          steps: steps.map((step) => [step.opener, step.ready]), rest,
        },
      });
    }
  }
  return runs.map((run) => ({ ...run, job: { ...run.job, out: run.out } }));
}

async function waitForFile(file, running) {
  while (!existsSync(file)) {
    if (await Promise.race([running.then(() => true, () => true), sleep(200).then(() => false)]) && !existsSync(file)) {
      throw new Error(`the preview ended without writing ${file}`);
    }
  }
}

describe('the live preview and the exported site show the same gallery', () => {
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
  async function sideBySide(caption, name, viewport, previewPicture, exportPicture) {
    const folder = path.join(buildDir(), 'page-checks');
    await mkdir(folder, { recursive: true });
    const sheet = path.join(path.dirname(previewPicture), `side-by-side-${name}.html`);
    const figure = (text, file) => `<figure><figcaption>${text}</figcaption><img src="${pathToFileURL(file).href}"></figure>`;
    await writeFile(sheet, `<!DOCTYPE html><html><head><style>body { margin: 0; display: flex; gap: 16px; background: #777;
      font: 16px sans-serif; color: #fff; } figure { margin: 0; } figcaption { padding: 4px; } img { display: block; }</style>
      </head><body>${figure(`${caption}: preview`, previewPicture)}${figure(`${caption}: export`, exportPicture)}</body></html>`);
    const page = await browser.context.newPage();
    try {
      await page.setViewportSize({ width: viewport.width * 2 + 16, height: viewport.height + 28 });
      await page.goto(pathToFileURL(sheet).href, { waitUntil: 'load' });
      await page.screenshot({ path: path.join(folder, `fidelity-${name}.png`), fullPage: true });
    } finally {
      await page.close();
    }
  }

  // Opens the exported site as the preview showed it (see bodyMarginScript) at `viewport` and
  // reads each view the steps open, up to the first whose opener is not shown:
  // { views: [{ inventory, screenshot }], stoppedAt, problems } (problems: what the page reported).
  async function readExportedViews(gallery, steps, rest, viewport, bodyMargin, folder) {
    await mkdir(folder, { recursive: true });
    const page = await browser.open(gallery.indexPage(), { initScript: bodyMarginScript(bodyMargin), viewport });
    try {
      const views = [];
      let stoppedAt = -1;
      for (let view = 0; view <= steps.length; view++) {
        if (view > 0) {
          const opener = page.page.locator(steps[view - 1].opener).first();
          if (!await opener.isVisible()) {
            stoppedAt = view - 1;
            break;
          }
          // Scrolled into sight as the preview scrolls it (as little as it takes) before the click.
          await page.page.evaluate(`(${INVENTORY})('reveal', ${JSON.stringify(steps[view - 1].opener)})`);
          await page.clickAndWait(steps[view - 1].opener, steps[view - 1].ready);
          await page.page.waitForTimeout(rest);
        }
        await settle(page);
        const screenshot = path.join(folder, `view-${view}.png`);
        await page.page.screenshot({ path: screenshot });
        views.push({ inventory: JSON.parse(await page.page.evaluate(`(${INVENTORY})('inventory')`)), screenshot });
      }
      let problems = [];
      await page.expectClean().catch((error) => { problems = [error.message]; });
      return { views, stoppedAt, problems };
    } finally {
      await page.page.close();
    }
  }

  for (const theme of CHECKED) {
    describe(theme.name, () => {
      const sets = settingSets(theme);
      // Per set: { stored gallery, runs: [{ run, preview result }], exported: { viewport text: views } }.
      const checked = new Map();
      let plain;
      let root;

      before(async () => {
        // Double-size images, as the application exports them by default and the preview shows them.
        const options = { plugins: theme.plugins, retina: true };
        plain = await ExportedGallery.create(theme.identifier, IMAGES, [], options);
        root = plain.root;
        const runs = [];
        for (const set of sets) {
          const stored = await ExportedGallery.create(theme.identifier, IMAGES, [], { ...options, settings: set.settings });
          const steps = theme.largeViewPath(0, set.settings);
          const setRuns = previewRuns(set, stored, plain, steps, theme.pointerRest ?? 0, root);
          checked.set(set, { stored, steps, runs: setRuns, exported: {} });
          runs.push(...setRuns);
        }
        // The preview shows every run in one process while the exports are made and read.
        const jobs = path.join(root, 'preview-runs.json');
        await writeFile(jobs, JSON.stringify(runs.map((run) => run.job)));
        const previewing = runProgramInBackground('vistrel-preview-snapshot', [
          '--runs', jobs, '--inventory', INVENTORY_SCRIPT, ...(theme.plugins ? ['--plugins', theme.plugins] : []),
        ]);
        previewing.catch(() => {});
        for (const entry of checked.values()) entry.stored.export(WEB_SITE);
        // The preview's staging page says which body margin the exported page takes.
        await waitForFile(path.join(runs[0].out, 'result.json'), previewing);
        const { bodyMargin } = JSON.parse(await readFile(path.join(runs[0].out, 'view-0.json'), 'utf8'));
        for (const set of sets) {
          const entry = checked.get(set);
          for (const viewport of VIEWPORTS) {
            const folder = path.join(root, 'export', `${set.label}-${viewportText(viewport)}`);
            entry.exported[viewportText(viewport)] = await readExportedViews(entry.stored, entry.steps, theme.pointerRest ?? 0,
              viewport, bodyMargin, folder)
              .catch((error) => ({ views: [], stoppedAt: -1, problems: [`cannot be read: ${error.message}`] }));
          }
        }
        await previewing;
      });

      after(async () => {
        for (const entry of checked.values()) await entry.stored.remove();
        await plain?.remove();
      });

      for (const set of sets) {
        const replay = set.seed === undefined ? ''
          : ` (replay: VISTREL_FIDELITY_THEME=${theme.name.toLowerCase()} VISTREL_FIDELITY_SEED=${set.seed} `
            + `VISTREL_FIDELITY_SAMPLES=1; settings ${JSON.stringify(set.settings)})`;
        test(`${theme.name}, ${set.name}`, async () => {
          const entry = checked.get(set);
          const problems = [];
          for (const run of entry.runs) {
            const size = viewportText(run.viewport);
            const exported = entry.exported[size];
            const where = (view) => `${size}, ${run.how ? `${run.how}, ` : ''}`
              + (view === 0 ? 'first view' : `after opening ${entry.steps[view - 1].opener}`);
            const result = JSON.parse(await readFile(path.join(run.out, 'result.json'), 'utf8'));
            problems.push(...result.scriptErrors.map((error) => `${where(0)}: the preview reported ${error}`));
            if (result.failure) {
              problems.push(`${where(Math.max(result.views - 1, 0))}: the preview failed: ${result.failure}`);
              continue;
            }
            if (!run.how || run.how === 'stored in the gallery') {
              problems.push(...exported.problems.map((problem) => `${size}: the exported page: ${problem}`));
            }
            if (result.stoppedAt !== exported.stoppedAt) {
              problems.push(`${size}, ${run.how || 'as stored'}: the preview offers the views up to step ${result.stoppedAt}, `
                + `the export up to step ${exported.stoppedAt} (-1: all of them)`);
            }
            for (let view = 0; view < Math.min(result.views, exported.views.length); view++) {
              const previewView = JSON.parse(await readFile(path.join(run.out, `view-${view}.json`), 'utf8'));
              const exportView = exported.views[view].inventory;
              const found = [];
              if (JSON.stringify([previewView.viewport, previewView.bodyMargin])
                !== JSON.stringify([exportView.viewport, exportView.bodyMargin])) {
                found.push('the viewports or the body margins differ');
              }
              found.push(...elementDifferences(previewView, exportView).map((d) => `element ${d}`));
              found.push(...pictureDifferences(previewView, exportView).map((d) => `picture ${d}`));
              found.push(...framingProblems(theme, previewView).map((d) => `in the preview, ${d}`));
              if (!run.how || run.how === 'stored in the gallery') {
                found.push(...cutPhotos(theme, exportView).map((d) => `exported photo ${d}`));
                found.push(...framingProblems(theme, exportView).map((d) => `in the export, ${d}`));
              }
              if (found.length) {
                const name = `${theme.name.toLowerCase()}-${set.label}-${size}${run.how ? `-${run.how.replace(/ /g, '-')}` : ''}-view-${view}`;
                await sideBySide(`${theme.name}, ${set.name}, ${size} ${run.how}`.trim(), name, run.viewport,
                  path.join(run.out, `view-${view}.png`), exported.views[view].screenshot);
                problems.push(...found.map((d) => `${where(view)}: ${d}`));
              }
            }
          }
          assert.deepEqual(problems, [], `${theme.name}, ${set.name}: the preview and the export differ${replay}`);
        });
      }
    });
  }
});
