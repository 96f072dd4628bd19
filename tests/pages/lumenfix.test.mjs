// What only Lumenfix does, on a small gallery exported with the real export job (what every
// theme does is checked in every-theme.test.mjs). The web site is opened in Chromium from
// file:// with no network: jQuery comes from the export, not from a script host; the thumbnail
// shows its stack; the slides move with the arrow keys, by swiping and by the bullets, and show
// descriptions line by line and titles holding line separators as text.

import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import lumenfix from './themes/lumenfix.mjs';

const DESCRIPTION_LINES = ['A first line with <i>markup</i> & "quotes"', 'and </script> on a second line'];
const SEPARATED_TITLE = 'Line\u2028separated \u2029 title';
const IMAGES = [
  { title: HOSTILE_TITLE, description: '' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n') },
  { title: SEPARATED_TITLE, description: HOSTILE_TITLE },
];

describe('Lumenfix exported as a web site', () => {
  let gallery;
  let browser;
  let page;
  const title = (text) => `.lumenfix-title:text-is(${JSON.stringify(text)})`;
  before(async () => {
    gallery = await ExportedGallery.create(lumenfix.identifier, IMAGES);
    browser = await GalleryBrowser.launch();
    page = await browser.open(gallery.indexPage());
  });
  after(async () => {
    await browser?.close();
    await gallery?.remove();
  });

  test('writes jQuery beside the gallery and loads it from there', async () => {
    const index = await readFile(gallery.indexPage(), 'utf8');
    assert.ok(index.includes('js/jquery-3.7.1.min.js'), 'the page does not load the written jQuery');
    assert.ok(!index.includes('ajax.googleapis.com'), 'the gallery needs a script host');
    assert.ok((await readdir(path.join(gallery.folder(), 'js'))).includes('jquery-3.7.1.min.js'));
    const images = await readdir(path.join(gallery.folder(), 'image'));
    assert.equal(images.length, 4, `one thumbnail and three large images: ${images.join(', ')}`);
  });

  test('starts offline with the thumbnail drawn as a stack', async () => {
    await page.waitFor('ul.lumenfix.group a.thumb .lumenfix-stack');
    await page.expectImagesLoaded();
    assert.equal(await page.page.evaluate(() => typeof window.jQuery), 'function');
    await page.screenshot('lumenfix-export-page');
    await page.expectClean();
  });

  test('moves with the arrow keys and shows descriptions line by line, as text', async () => {
    await page.clickAndWait('a.thumb', '.lumenfix-overlay:not([hidden]) .lumenfix-image');
    await page.pressAndWait('ArrowRight', title('Second'));
    const text = await page.page.$eval('.lumenfix-caption', (element) => element.innerText);
    assert.equal(text, DESCRIPTION_LINES.join('\n'));
    await page.pressAndWait('ArrowRight', '.lumenfix-title');
    await page.expectTextAppears(SEPARATED_TITLE, '.lumenfix-title');
    await page.expectTextAppears(HOSTILE_TITLE, '.lumenfix-caption');
    await page.expectImagesLoaded();
    await page.screenshot('lumenfix-export-hostile-caption');
    await page.pressAndWait('ArrowLeft', title('Second'));
    assert.equal(await page.page.evaluate(() => window.lxIndex), 1);
    await page.expectClean();
  });

  test('moves by swiping and by the bullets', async () => {
    const swipe = (from, to) => page.page.evaluate(([x0, x1]) => {
      const overlay = document.querySelector('.lumenfix-overlay');
      const touch = (x) => new Touch({ identifier: 1, target: overlay, clientX: x, clientY: 300 });
      overlay.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(x0)], changedTouches: [touch(x0)], bubbles: true }));
      overlay.dispatchEvent(new TouchEvent('touchend', { touches: [], changedTouches: [touch(x1)], bubbles: true }));
    }, [from, to]);
    await swipe(600, 400);
    await page.waitFor('.lumenfix-bullets li:nth-child(3) button.lumenfix-active');
    await page.expectTextAppears(SEPARATED_TITLE, '.lumenfix-title');
    await swipe(400, 600);
    await page.waitFor(title('Second'));
    await page.clickAndWait('.lumenfix-bullets li:first-child button', '.lumenfix-bullets li:first-child button.lumenfix-active');
    await page.expectTextAppears(HOSTILE_TITLE, '.lumenfix-title');
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.lumenfix-overlay', { state: 'hidden' });
    assert.equal(await page.page.evaluate(() => window.lxIndex), undefined);
    await page.expectClean();
  });
});
