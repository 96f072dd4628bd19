// What every theme's exported web site must do for a visitor, whatever it looks like. A theme
// takes part with one small file in tests/pages/themes/ that names its selectors and the views a
// visitor opens on the way to the large view of an image:
//
//   export default {
//     name, identifier, bundle,          // as the theme's Info.plist and build folder name them
//     largeViewPath: (index, settings?) => [{ opener, view, ready, movesWithin? }, ...],
//     largeViewTitle, largeViewDescription, largeViewLink,
//     userColours: [selectors whose text or background colour is a theme setting],
//   };
//
// A step with movesWithin set opens no view of its own: it moves inside the view of the step
// before (a slide picked in an open slide show), so Escape closes that view, not this step.
//
// The site is exported once from a fixture gallery with hostile titles, a description holding
// markup and links that must never run as script; each check then opens a fresh page. The two
// import packages are exported from the same gallery and must hold every file their markup names.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { ExportedGallery, WEB_SITE, filesBelow, referencedFiles } from './exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './gallery-browser.mjs';
import { htmlErrors } from './markup-validator.mjs';

const DESCRIPTION_LINES = ['A first line with <i>markup</i> & more', 'and a second line'];
// Each link, followed, would set window.__linkRan: spellings that still read as script after the
// export has percent-encoded what the user typed (a leading space or a tab would not).
const IMAGES = [
  { title: HOSTILE_TITLE, description: '', link: 'javascript:window.__linkRan = 1; void 0' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n'), link: 'JaVaScRiPt:window.__linkRan = 2; void 0' },
  { title: 'Third', description: '', link: 'javascript://example.com/%0Awindow.__linkRan = 3; void 0' },
];

// The import packages for the two web-design applications, and the files of each that hold markup.
const PACKAGES = [1, 2];
const PACKAGE_MARKUP = ['head', 'body', 'markup.html'];

export function describeSharedGalleryChecks(theme) {
  describe(`${theme.name} exported as a web site: what every theme does`, () => {
    let gallery;
    let browser;
    before(async () => {
      gallery = await ExportedGallery.create(theme.identifier, IMAGES, [WEB_SITE]);
      browser = await GalleryBrowser.launch();
    });
    after(async () => {
      await browser?.close();
      await gallery?.remove();
    });

    // Runs check on a freshly opened index page, then requires the page to have stayed clean.
    async function onFreshPage(check) {
      const page = await browser.open(gallery.indexPage());
      try {
        await check(page);
        await page.expectClean();
      } finally {
        await page.page.close();
      }
    }

    async function activate(page, selector, how) {
      if (how === 'click') {
        await page.page.click(selector);
      } else {
        await page.page.focus(selector);
        await page.page.keyboard.press('Enter');
      }
    }

    // Opens every view on the way to image index shown large; returns the steps taken.
    async function openLargeView(page, index, how = 'click', eachView = async () => {}) {
      const steps = theme.largeViewPath(index);
      for (const step of steps) {
        await activate(page, step.opener, how);
        await page.waitFor(step.ready);
        await eachView(step);
      }
      return steps;
    }

    // Escape closes the views one by one, newest first, each giving the focus back to its opener.
    async function closeWithEscape(page, steps) {
      for (const step of [...steps].reverse().filter((each) => !each.movesWithin)) {
        await page.page.keyboard.press('Escape');
        await page.page.waitForSelector(step.view, { state: 'hidden' });
        const focusBack = await page.page.evaluate(
          (opener) => document.activeElement === document.querySelector(opener), step.opener);
        assert.ok(focusBack, `closing ${step.view} did not give the focus back to ${step.opener}`);
      }
    }

    test('every exported page is valid HTML', async () => {
      const pages = await filesBelow(gallery.folder(), ['.html', '.htm']);
      assert.ok(pages.some((file) => file.endsWith('index.html')), pages.join(', '));
      assert.deepEqual(await htmlErrors(pages), []);
    });

    test('writes every file index.html names', async () => {
      const folder = gallery.folder();
      const files = referencedFiles(await readFile(path.join(folder, 'index.html'), 'utf8'));
      assert.ok(files.some((file) => file.endsWith('.js')), files.join(', '));
      for (const file of files) assert.ok(existsSync(path.join(folder, file)), `${file} named by index.html is missing`);
    });

    test('writes no empty folder and no file that nothing names', async () => {
      const folder = gallery.folder();
      const entries = await readdir(folder, { recursive: true, withFileTypes: true });
      const at = (entry) => path.join(entry.parentPath ?? entry.path, entry.name);
      for (const entry of entries.filter((each) => each.isDirectory())) {
        assert.ok((await readdir(at(entry))).length > 0, `${path.relative(folder, at(entry))}/ is empty`);
      }
      const texts = await Promise.all((await filesBelow(folder, ['.html', '.css', '.js'])).map((file) => readFile(file, 'utf8')));
      for (const file of entries.filter((each) => each.isFile() && !each.name.endsWith('.html')).map(at)) {
        const name = path.basename(file);
        assert.ok(texts.some((text) => text.includes(name)), `${path.relative(folder, file)} is named by no page, style sheet or script`);
      }
    });

    test('loads every image with no request leaving the machine', async () => {
      await onFreshPage(async (page) => {
        await page.expectImagesLoaded();
        await openLargeView(page, 0);
        await page.expectImagesLoaded();
      });
    });

    for (const how of ['click', 'keyboard']) {
      test(`opens the large view by ${how}; Escape closes it and gives the focus back`, async () => {
        await onFreshPage(async (page) => {
          const steps = await openLargeView(page, IMAGES.length - 1, how);
          await page.expectImagesLoaded();
          await closeWithEscape(page, steps);
        });
      });
    }

    test('shows hostile titles and descriptions holding markup as text', async () => {
      await onFreshPage(async (page) => {
        const steps = await openLargeView(page, 0);
        await page.expectTextAppears(HOSTILE_TITLE, theme.largeViewTitle);
        await closeWithEscape(page, steps);
        await openLargeView(page, 1);
        await page.expectTextAppears(DESCRIPTION_LINES[0], theme.largeViewDescription);
        await page.expectTextAppears(DESCRIPTION_LINES[1], theme.largeViewDescription);
      });
    });

    test('never follows a javascript: link, by click or by keyboard', async () => {
      // A fresh page per image: the way to an image starts from the page as it opens (a slide
      // show has no view that Escape would close to get back there).
      for (const [index, { link }] of IMAGES.entries()) {
        await onFreshPage(async (page) => {
          const address = page.page.url();
          const windows = browser.context.pages().length;
          const steps = await openLargeView(page, index);
          await page.page.click(theme.largeViewLink, { force: true });
          await page.page.focus(theme.largeViewLink);
          // An element the keyboard cannot reach cannot be followed from the keyboard either.
          if (await page.page.evaluate((selector) => document.activeElement === document.querySelector(selector),
            theme.largeViewLink)) {
            await page.page.keyboard.press('Enter');
          }
          await page.nextFrames();
          assert.equal(await page.page.evaluate(() => window.__linkRan), undefined, `${JSON.stringify(link)} ran`);
          assert.equal(page.page.url(), address, `${JSON.stringify(link)} left the page`);
          assert.equal(browser.context.pages().length, windows, `${JSON.stringify(link)} opened a window`);
          await closeWithEscape(page, steps);
        });
      }
    });

    test('axe finds no serious or critical problem on the page or in any view', async () => {
      await onFreshPage(async (page) => {
        const options = { userColours: theme.userColours };
        await page.expectImagesLoaded();
        await page.expectAccessible(options);
        await openLargeView(page, 1, 'click', () => page.expectAccessible(options));
      });
    });
  });

  describe(`${theme.name} exported as packages: what every theme does`, () => {
    let gallery;
    before(async () => {
      gallery = await ExportedGallery.create(theme.identifier, IMAGES, PACKAGES);
    });
    after(async () => { await gallery?.remove(); });

    for (const target of PACKAGES) {
      test(`target ${target} holds every file its markup names`, async () => {
        const folder = gallery.folder(target);
        let markup = '';
        for (const name of PACKAGE_MARKUP) {
          if (existsSync(path.join(folder, name))) markup += await readFile(path.join(folder, name), 'utf8');
        }
        const files = referencedFiles(markup);
        assert.ok(files.filter((file) => file.endsWith('.jpg')).length >= IMAGES.length, files.join(', '));
        for (const file of files) {
          assert.ok(file.startsWith('Resources/'), `${file} lies outside the resource folder`);
          assert.ok(existsSync(path.join(folder, file)), `${file} is missing`);
        }
        assert.ok(!markup.includes('<img src="x"'), 'the hostile title became markup');
      });
    }
  });
}
