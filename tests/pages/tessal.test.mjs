// What only Tessal does, on a small gallery exported with the real export job to each target
// (what every theme does is checked in every-theme.test.mjs). The web site is opened in Chromium
// from file:// and used as a visitor would: the grid shows every title, the lightbox moves with
// the arrow keys and keeps Tab inside, a long caption stays inside the image, only web, mail and
// relative links are followed, and without large images the keyboard still opens the grid. The two packages are checked for their layout and for every file
// their markup names.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, referencedFiles } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import tessal from './themes/tessal.mjs';

const DESCRIPTION_LINES = ['A first line with <i>markup</i> & more', 'and a second line'];
const IMAGES = [
  { title: HOSTILE_TITLE, description: '' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n') },
  { title: 'Third', description: '' },
];

let gallery;
const exports = {};

before(async () => {
  gallery = await ExportedGallery.create(tessal.identifier, IMAGES, [0, 1, 2]);
  for (const target of [0, 1, 2]) exports[target] = gallery.folder(target);
});

after(async () => {
  await gallery?.remove();
});

describe('Tessal exported as a web site', () => {
  let browser;
  let page;
  before(async () => {
    browser = await GalleryBrowser.launch();
    page = await browser.open(gallery.indexPage());
  });
  after(async () => { await browser?.close(); });

  test('writes the page, its scripts, styles and images', async () => {
    const entries = await readdir(exports[0]);
    for (const name of ['index.html', 'VistrelExport.html', 'css', 'js', 'image']) {
      assert.ok(entries.includes(name), `${name} in ${entries.join(', ')}`);
    }
    assert.equal((await readdir(path.join(exports[0], 'image'))).length, 6, 'three thumbnails and three large images');
  });

  test('shows the initial thumbnail', async () => {
    await page.waitFor('a.thumb img.tessal-thumb-initial');
    await page.expectImagesLoaded();
    await page.screenshot('tessal-export-page');
    await page.expectClean();
  });

  test('draws the initial thumbnail whole, at the first thumbnail\'s own size', async () => {
    const shown = await page.page.evaluate(() => {
      const image = document.querySelector('img.tessal-thumb-initial');
      const box = getComputedStyle(image);
      return { width: parseFloat(box.width), height: parseFloat(box.height),
        naturalWidth: image.naturalWidth, naturalHeight: image.naturalHeight };
    });
    assert.ok(shown.naturalWidth > 0 && shown.naturalWidth !== shown.naturalHeight,
      `the fixture's first thumbnail is not square: ${JSON.stringify(shown)}`);
    assert.ok(Math.abs(shown.width / shown.height - shown.naturalWidth / shown.naturalHeight) * shown.height < 2,
      `box ${shown.width} x ${shown.height}, picture ${shown.naturalWidth} x ${shown.naturalHeight}`);
  });

  test('opens the grid by click and shows every title as text', async () => {
    await page.clickAndWait('a.thumb', '.tessal-grid:not(.hidden) .tessal-grid-thumb');
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, '.tessal-header-title');
    await page.expectTextAppears(HOSTILE_TITLE, '.tessal-grid-thumbs');
    await page.expectTextAppears('Third', '.tessal-grid-thumbs');
    await page.screenshot('tessal-export-grid');
    await page.expectClean();
  });

  test('moves through the lightbox with the arrow keys and shows the two-line description', async () => {
    await page.clickAndWait('.tessal-grid-thumb', '.tessal-lightbox:not(.hidden) .tessal-image-frame:not(.tessal-loading) img');
    await page.expectImagesLoaded();
    await page.screenshot('tessal-export-lightbox');
    await page.pressAndWait('ArrowRight', '.tessal-caption-title:text-is("Second")');
    await page.waitFor('.tessal-image-frame:not(.tessal-loading) img');
    const text = await page.page.$eval('.tessal-caption-text', (element) => element.innerText);
    assert.equal(text, DESCRIPTION_LINES.join('\n'));
    await page.expectTextAppears(DESCRIPTION_LINES[0], '.tessal-caption-text');
    await page.screenshot('tessal-export-lightbox-description');
    await page.pressAndWait('ArrowRight', '.tessal-caption-title:text-is("Third")');
    await page.pressAndWait('ArrowLeft', '.tessal-caption-title:text-is("Second")');
    await page.expectImagesLoaded();
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-lightbox', { state: 'hidden' });
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-grid', { state: 'hidden' });
    await page.expectClean();
  });

  test('moves by swiping and fits the image into a smaller window', async () => {
    await page.clickAndWait('a.thumb', '.tessal-grid:not(.hidden) .tessal-grid-thumb');
    await page.clickAndWait('.tessal-grid-thumb:nth-child(2)', '.tessal-caption-title:text-is("Second")');
    // A short swipe is no move.
    for (const [distance, title] of [[-100, 'Third'], [-100, 'Third'], [30, 'Third'], [100, 'Second']]) {
      await page.swipe('.tessal-lightbox', distance);
      await page.waitFor(`.tessal-caption-title:text-is("${title}")`);
    }
    const image = '.tessal-lightbox:not(.hidden) .tessal-image-frame:not(.tessal-loading) img';
    await page.waitFor(image);
    const size = await page.imageSizeInWindow(image, 300, 250);
    assert.ok(size.width <= 300 - 110 && size.height <= 250 - 60, JSON.stringify(size));
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-lightbox', { state: 'hidden' });
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-grid', { state: 'hidden' });
    await page.expectClean();
  });

  test('keeps Tab inside the open grid and lightbox', async () => {
    const focusInside = (selector) => page.page.evaluate(
      (scope) => document.querySelector(scope).contains(document.activeElement), selector);
    const presses = ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab'];

    await page.page.focus('a.thumb');
    await page.pressAndWait('Enter', '.tessal-grid:not(.hidden) .tessal-grid-thumb');
    for (const [n, key] of presses.entries()) {
      await page.page.keyboard.press(key);
      assert.ok(await focusInside('.tessal-grid'), `press ${n} (${key}) moved the focus out of the grid`);
    }
    await page.page.focus('.tessal-grid-thumb:nth-child(3)');
    await page.pressAndWait('Enter', '.tessal-caption-title:text-is("Third")');
    for (const [n, key] of presses.entries()) {
      await page.page.keyboard.press(key);
      assert.ok(await focusInside('.tessal-lightbox'), `press ${n} (${key}) moved the focus out of the lightbox`);
    }

    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-lightbox', { state: 'hidden' });
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-grid', { state: 'hidden' });
    await page.expectClean();
  });

  test('Enter on Next or Previous can be pressed again and again', async () => {
    await page.page.focus('a.thumb');
    await page.pressAndWait('Enter', '.tessal-grid:not(.hidden) .tessal-grid-thumb');
    await page.page.focus('.tessal-grid-thumb:nth-child(1)');
    await page.pressAndWait('Enter', '.tessal-lightbox:not(.hidden) .tessal-image-frame:not(.tessal-loading) img');
    await page.page.focus('.tessal-lightbox-next');
    await page.pressAndWait('Enter', '.tessal-caption-title:text-is("Second")');
    await page.pressAndWait('Enter', '.tessal-caption-title:text-is("Third")');
    // Next is now disabled: the focus moves to Close rather than being lost.
    assert.ok(await page.page.evaluate(() => document.activeElement.matches('.tessal-lightbox-controls .tessal-icon-close')));
    await page.page.focus('.tessal-lightbox-previous');
    await page.pressAndWait('Enter', '.tessal-caption-title:text-is("Second")');
    await page.pressAndWait('Enter', '.tessal-caption-title:not(:text-is("Second"))');
    assert.ok(await page.page.isVisible('.tessal-lightbox'), 'the lightbox closed');
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-lightbox', { state: 'hidden' });
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.tessal-grid', { state: 'hidden' });
    await page.expectClean();
  });

  test('keeps a very long title and description inside the lightbox image', async () => {
    await page.page.evaluate(() => {
      const gallery = document.querySelector('.tessal-thumb-container').parentElement;
      const anchor = gallery.querySelector('a.thumb');
      anchor.setAttribute('title', 'W'.repeat(400));
      anchor.setAttribute('data-content', Array(200).fill('a long description line').join('<br/>'));
      const tessal = window[gallery.id + 'Tessal'];
      tessal.closeLightbox();
      tessal.rebuild();
      tessal.show(0);
    });
    await page.waitFor('.tessal-image-frame:not(.tessal-loading) img');
    const overflow = await page.page.evaluate(() => {
      const frame = document.querySelector('.tessal-image-frame').getBoundingClientRect();
      const out = [];
      for (const selector of ['.tessal-caption', '.tessal-caption-title']) {
        const box = document.querySelector(selector).getBoundingClientRect();
        if (box.left < frame.left - 1 || box.right > frame.right + 1 || box.top < frame.top - 1 || box.bottom > frame.bottom + 1) {
          out.push(`${selector} ${JSON.stringify(box)} outside ${JSON.stringify(frame)}`);
        }
      }
      const title = document.querySelector('.tessal-caption-title');
      if (title.scrollWidth > title.clientWidth + 1) out.push(`title ${title.scrollWidth} wide in ${title.clientWidth}`);
      return out;
    });
    assert.deepEqual(overflow, []);
    await page.screenshot('tessal-export-long-caption');
    await page.expectClean();
  });

  test('follows web, mail and relative links only: a script link never runs', async () => {
    const cases = [
      { url: 'https://example.com/photo', followed: true },
      { url: 'http://example.com/', followed: true },
      { url: 'mailto:someone@example.com', followed: true },
      { url: 'other/page.html', followed: true },
      { url: 'javascript:window.__linkRan = 1; void 0', followed: false },
      { url: ' JaVaScRiPt:window.__linkRan = 2; void 0', followed: false },
      { url: 'java\tscript:window.__linkRan = 3; void 0', followed: false },
      { url: 'data:text/html,<script>parent.__linkRan = 4</script>', followed: false },
    ];
    for (const { url, followed } of cases) {
      // The first image carries the link; the lightbox shows it and the image is clicked.
      const cursor = await page.page.evaluate((link) => {
        const gallery = document.querySelector('.tessal-thumb-container').parentElement;
        gallery.querySelector('a.thumb').setAttribute('data-url', link);
        const tessal = window[gallery.id + 'Tessal'];
        tessal.closeLightbox();
        tessal.rebuild();
        tessal.show(0);
        return tessal.image.style.cursor;
      }, url);
      assert.equal(cursor === 'pointer', followed, `${JSON.stringify(url)}: cursor ${JSON.stringify(cursor)}`);
      if (followed) {
        // The keyboard reaches the link too: Tab onto the image, Enter follows it.
        // Following would leave the page the other checks use: the gallery records the link instead.
        await page.page.evaluate(() => {
          const gallery = document.querySelector('.tessal-thumb-container').parentElement;
          const tessal = window[gallery.id + 'Tessal'];
          tessal.followed = [];
          tessal.openLink = (link) => tessal.followed.push(link);
        });
        await page.waitFor('.tessal-image-frame:not(.tessal-loading) img');
        await page.page.focus('.tessal-lightbox-controls .tessal-icon-close');
        let reached = false;
        for (let n = 0; n < 6 && !reached; n++) {
          await page.page.keyboard.press('Tab');
          reached = await page.page.evaluate(() => document.activeElement.matches('.tessal-image-frame img'));
        }
        assert.ok(reached, `${JSON.stringify(url)}: Tab never reached the linked image`);
        await page.page.keyboard.press('Enter');
        assert.deepEqual(await page.page.evaluate(() => {
          const gallery = document.querySelector('.tessal-thumb-container').parentElement;
          const tessal = window[gallery.id + 'Tessal'];
          delete tessal.openLink;
          return tessal.followed;
        }), [url]);
      }
      if (!followed) {
        await page.waitFor('.tessal-image-frame:not(.tessal-loading) img');
        await page.page.click('.tessal-image-frame img', { force: true });
        await page.nextFrames();
        assert.equal(await page.page.evaluate(() => window.__linkRan), undefined, `${JSON.stringify(url)} ran as script`);
      }
    }
    await page.expectClean();
  });
});

describe('Tessal exported without large images', () => {
  let plain;
  let browser;
  before(async () => {
    plain = await ExportedGallery.create(tessal.identifier, IMAGES, [0], { settings: { showImages: false } });
    browser = await GalleryBrowser.launch();
  });
  after(async () => {
    await browser?.close();
    await plain?.remove();
  });

  // The initial thumbnail is written without an address: the keyboard still reaches it and
  // opens the grid, as a click does.
  test('opens the grid from the keyboard', async () => {
    const page = await browser.open(plain.indexPage());
    await page.waitFor('a.thumb img.tessal-thumb-initial');
    await page.page.keyboard.press('Tab');
    assert.ok(await page.page.evaluate(() => document.activeElement.matches('a.thumb')), 'Tab passes the initial thumbnail by');
    await page.pressAndWait('Enter', '.tessal-grid:not(.hidden) .tessal-grid-thumb');
    await page.expectClean();
  });
});

describe('Tessal exported as packages', () => {
  const cases = [
    { target: 1, files: ['head', 'body', 'minimumActionVersion', 'version', 'htmlOutputId'], markup: ['head', 'body'] },
    { target: 2, files: ['markup.html', 'version', 'outputId', 'description', 'info'], markup: ['markup.html'] },
  ];
  for (const { target, files, markup } of cases) {
    test(`target ${target}: one resource folder holding everything the markup names`, async () => {
      const entries = await readdir(exports[target]);
      assert.deepEqual(entries.sort(), [...files, 'Resources'].sort());
      const resources = await readdir(path.join(exports[target], 'Resources'));
      assert.equal(resources.filter((name) => name.endsWith('.jpg')).length, 6);
      assert.ok(resources.includes('loader.css'), resources.join(', '));
      assert.ok(resources.some((name) => name.endsWith('tessal.js')), resources.join(', '));
      assert.ok(resources.some((name) => name.endsWith('tessal-styles.css')), resources.join(', '));

      let text = '';
      for (const name of markup) text += await readFile(path.join(exports[target], name), 'utf8');
      const referenced = referencedFiles(text);
      assert.ok(referenced.length >= 8, referenced.join(', '));
      for (const file of referenced) {
        assert.ok(file.startsWith('Resources/'), `${file} lies outside the resource folder`);
        assert.ok(existsSync(path.join(exports[target], file)), `${file} is missing`);
      }
      // User text arrives escaped: the hostile title never appears as markup.
      assert.ok(!text.includes('<img src="x"'), 'the hostile title became markup');
      // A Kestrix page links the style sheets in its head; the other loads them from the body.
      assert.equal(/<link [^>]*rel="stylesheet"/.test(text), target === 2);
    });
  }
});
