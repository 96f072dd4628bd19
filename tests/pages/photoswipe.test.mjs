// What only PhotoSwipe does, on a small gallery exported with the real export job (what every
// theme does is checked in every-theme.test.mjs; the page scripts on their own in
// photoswipe-scripts.test.mjs). The web site is opened in Chromium from file://: the overlay moves
// with the arrow keys and shows the description's lines as text; with icon colour 1 the overlay's
// buttons are drawn from the black skin, which the export holds; an overlay that never closes
// hides the grid under it from sight and from the Tab order.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, referencedFiles } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import photoswipe from './themes/photoswipe.mjs';

const DESCRIPTION_LINES = ['A first line with <i>markup</i> & more', 'and a second line'];
const IMAGES = [
  { title: HOSTILE_TITLE, description: '' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n') },
  { title: 'Third', description: '' },
];
const TITLE = photoswipe.largeViewTitle;
const OPEN = '.pswp--open img.pswp__img:not(.pswp__img--placeholder)';

let gallery;
const exports = {};

before(async () => {
  gallery = await ExportedGallery.create(photoswipe.identifier, IMAGES, [0]);
  exports[0] = gallery.folder(0);
});

after(async () => {
  await gallery?.remove();
});

describe('PhotoSwipe exported as a web site', () => {
  let browser;
  let page;
  before(async () => {
    browser = await GalleryBrowser.launch();
    page = await browser.open(gallery.indexPage());
  });
  after(async () => { await browser?.close(); });

  test('writes the page and every file it names, the viewer and its skin included', async () => {
    const index = await readFile(path.join(exports[0], 'index.html'), 'utf8');
    const files = referencedFiles(index);
    for (const suffix of ['photoswipe.js', 'photoswipe-ui-default.js', 'photoswipe-styles.css', 'default-skin.css']) {
      assert.ok(files.some((file) => file.endsWith(suffix)), `${suffix} in ${files.join(', ')}`);
    }
    const css = await readFile(path.join(exports[0], files.find((file) => file.endsWith('default-skin.css'))), 'utf8');
    let named = 0;
    for (const match of css.matchAll(/url\(["']?([^"')]+)["']?\)/g)) {
      if (match[1].startsWith('data:')) continue;
      named += 1;
      assert.ok(existsSync(path.join(exports[0], 'css', match[1])), `${match[1]} named by the skin is missing`);
    }
    assert.ok(named > 0, 'the skin names none of its pictures');
    assert.ok(!css.includes('__PS_'), 'a special selector reached the exported style sheet');
    assert.equal((await readdir(path.join(exports[0], 'image'))).length, 6, 'three thumbnails and three large images');
  });

  test('moves through the overlay with the arrow keys and shows description lines as text', async () => {
    await page.waitFor('.vt_photoswipe li img');
    await page.expectImagesLoaded();
    await page.screenshot('photoswipe-export-page');
    await page.clickAndWait('.vt_photoswipe li:nth-child(1) figure > a', OPEN);
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, TITLE);
    await page.screenshot('photoswipe-export-overlay');
    await page.pressAndWait('ArrowRight', `${TITLE}:text-is("Second")`);
    const text = await page.page.$eval(photoswipe.largeViewDescription, (element) => element.innerText);
    assert.ok(text.includes(DESCRIPTION_LINES.join('\n')), text);
    await page.pressAndWait('ArrowRight', `${TITLE}:text-is("Third")`);
    await page.pressAndWait('ArrowLeft', `${TITLE}:text-is("Second")`);
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pswp--open', { state: 'detached' });
    await page.expectClean();
  });
});

describe('PhotoSwipe exported with black icons', () => {
  let black;
  let browser;
  before(async () => {
    black = await ExportedGallery.create(photoswipe.identifier, IMAGES, [0], { settings: { iconColor: 1 } });
    browser = await GalleryBrowser.launch();
  });
  after(async () => {
    await browser?.close();
    await black?.remove();
  });

  test('draws the buttons from the black skin', async () => {
    const folder = black.folder(0);
    const theme = await readdir(path.join(folder, 'theme'));
    assert.ok(theme.includes('default-skin-black.png') && theme.includes('default-skin-black.svg'), theme.join(', '));
    assert.ok(!theme.includes('default-skin.png'), 'the white skin is exported as well');
    const page = await browser.open(black.indexPage());
    await page.expectImagesLoaded();
    await page.clickAndWait('.vt_photoswipe li:nth-child(1) figure > a', OPEN);
    const image = await page.page.$eval('.pswp__button--close', (button) => getComputedStyle(button).backgroundImage);
    assert.match(image, /default-skin-black\.(png|svg)/);
    await page.screenshot('photoswipe-export-black-skin');
    await page.expectClean();
  });
});

describe('PhotoSwipe exported with an overlay that never closes', () => {
  let fixed;
  let browser;
  before(async () => {
    fixed = await ExportedGallery.create(photoswipe.identifier, IMAGES, [0], { settings: { galleryClosing: 1 } });
    browser = await GalleryBrowser.launch();
  });
  after(async () => {
    await browser?.close();
    await fixed?.remove();
  });

  test('opens at once over a grid that is neither seen nor reached by Tab', async () => {
    const page = await browser.open(fixed.indexPage());
    await page.waitFor(OPEN);
    await page.expectImagesLoaded();
    assert.equal(await page.page.$eval('.vt_photoswipe', (grid) => getComputedStyle(grid).display), 'none');
    await page.screenshot('photoswipe-export-never-closes');
    // Every stop of the Tab order, twice round, is a control of the overlay a visitor sees;
    // Escape leaves the overlay open on the image it showed.
    const stops = [];
    for (let press = 0; press < 24; press++) {
      await page.page.keyboard.press('Tab');
      stops.push(await page.page.evaluate(() => {
        const focused = document.activeElement;
        return {
          name: focused.className || focused.tagName,
          inGrid: !!focused.closest('.vt_photoswipe'),
          seen: focused === document.body || focused.checkVisibility({ opacityProperty: true, visibilityProperty: true }),
        };
      }));
    }
    assert.deepEqual(stops.filter((stop) => stop.inGrid || !stop.seen), [], 'stops out of sight or in the hidden grid');
    await page.page.keyboard.press('Escape');
    await page.nextFrames();
    assert.ok(await page.page.isVisible(OPEN), 'Escape closed an overlay that never closes');
    await page.expectClean();
  });
});
