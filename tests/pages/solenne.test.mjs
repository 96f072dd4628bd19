// What only Solenne does, on a small gallery exported with the real export job (what every theme
// does is checked in every-theme.test.mjs). The web site is opened in Chromium from file:// and
// used as a visitor would: the slideshow moves with its buttons and the arrow keys and, with
// autoplay, by itself at the interval set, never faster; only web, mail and relative links are
// links. The two packages hold every file their markup names.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, referencedFiles } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import solenne from './themes/solenne.mjs';

const HOSTILE_DESCRIPTION = ['Markup <b>stays</b> text, "quotes" and </script> too', 'a second\u2028line'];
const IMAGES = [
  { title: HOSTILE_TITLE, description: HOSTILE_DESCRIPTION.join('\n'), link: 'https://example.com/first' },
  { title: 'Second', description: '', link: 'javascript:window.__linkRan = 1; void 0' },
  { title: 'Third', description: 'Only a description', link: 'mailto:someone@example.com' },
];
const ACTIVE = '.solenne-slideshow .step.active';

function slide(n) {
  return `.solenne-slideshow .step:nth-child(${n}).active`;
}

let gallery;
let autoplay;
const exports = {};

before(async () => {
  gallery = await ExportedGallery.create(solenne.identifier, IMAGES, [0, 1, 2]);
  for (const target of [0, 1, 2]) exports[target] = gallery.folder(target);
  autoplay = await ExportedGallery.create(solenne.identifier, IMAGES, [0],
    { settings: { imageSlideshow: 'true', imageSlideshowDuration: '0.5' } });
});

after(async () => {
  await gallery?.remove();
  await autoplay?.remove();
});

describe('Solenne exported as a web site', () => {
  let browser;
  before(async () => { browser = await GalleryBrowser.launch(); });
  after(async () => { await browser?.close(); });

  test('writes the page and every file it names, jQuery and the arrows included', async () => {
    const index = await readFile(path.join(exports[0], 'index.html'), 'utf8');
    const files = referencedFiles(index);
    for (const name of ['jquery-3.7.1.min.js', 'jquery.jmslideshow.js', 'solenne-styles.css']) {
      assert.ok(files.some((file) => file.endsWith(name)), `${name} in ${files.join(', ')}`);
    }
    for (const arrow of ['arrowleft.png', 'arrowright.png']) {
      assert.ok(existsSync(path.join(exports[0], 'theme', arrow)), arrow);
    }
    assert.ok(!index.includes('"javascript:'), 'a script link was written');
  });

  test('opens on the first slide alone, without the others fading out over it', async () => {
    const page = await browser.open(gallery.indexPage());
    await page.page.waitForFunction(() => document.querySelector('.solenne-ready'), null, { polling: 'raf' });
    const showing = await page.page.$$eval('.solenne-slideshow .step:not(.active)', (steps) => steps
      .filter((step) => getComputedStyle(step).opacity !== '0' || step.getAnimations().length > 0)
      .map((step) => step.id || step.className));
    assert.deepEqual(showing, []);
    await page.expectClean();
  });

  test('moves between the slides by its buttons and the arrow keys', async () => {
    const page = await browser.open(gallery.indexPage());
    await page.waitFor(slide(1));
    await page.expectImagesLoaded();
    // The arrow keys work from the first view, before any click into the slideshow.
    await page.pressAndWait('ArrowRight', slide(2));
    await page.pressAndWait('ArrowLeft', slide(1));
    // The arrows are images the export wrote.
    const arrows = await page.page.$$eval('.solenne-controls button', (buttons) => buttons.map((button) => [
      button.getAttribute('aria-label'), getComputedStyle(button).backgroundImage]));
    assert.equal(arrows.length, 2);
    for (const [label, image] of arrows) {
      assert.ok(label, 'a button without a name');
      assert.match(image, /theme\/arrow(left|right)\.png/);
    }
    await page.expectTextAppears(HOSTILE_TITLE, `${ACTIVE} h3`);
    await page.expectTextAppears(HOSTILE_DESCRIPTION[0], `${ACTIVE} p`);
    await page.screenshot('solenne-export-page');
    await page.clickAndWait('.solenne-next', slide(2));
    await page.clickAndWait('.solenne-next', slide(3));
    await page.clickAndWait('.solenne-next', slide(1));
    await page.clickAndWait('.solenne-previous', slide(3));
    await page.page.focus('.solenne-next');
    await page.pressAndWait('ArrowRight', slide(1));
    await page.pressAndWait('ArrowRight', slide(2));
    await page.pressAndWait('ArrowLeft', slide(1));
    // Tab is the browser's: it leaves the buttons for the shown slide's link.
    await page.page.keyboard.press('Tab');
    assert.ok(await page.page.evaluate(() => document.activeElement !== document.querySelector('.solenne-next')));
    assert.ok(await page.page.evaluate(() => !/#/.test(window.location.href)), 'the address changed');
    assert.equal(await page.page.evaluate(() => window.__linkRan), undefined);
    await page.expectClean();
    await page.page.close();
  });

  test('keeps its arrows off the text and the picture of the slide shown', async () => {
    const page = await browser.open(gallery.indexPage());
    await page.waitFor(slide(1));
    await page.expectImagesLoaded();
    const covered = await page.page.evaluate((active) => {
      const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      const parts = Array.from(document.querySelectorAll(`${active} h3, ${active} p, ${active} img`));
      const found = [];
      for (const button of document.querySelectorAll('.solenne-controls button')) {
        for (const part of parts) {
          if (meet(button.getBoundingClientRect(), part.getBoundingClientRect())) {
            found.push(`${button.className} over ${part.tagName.toLowerCase()}`);
          }
        }
      }
      return found;
    }, ACTIVE);
    assert.deepEqual(covered, []);
    await page.expectClean();
    await page.page.close();
  });

  test('links only to web, mail and relative addresses', async () => {
    const page = await browser.open(gallery.indexPage());
    await page.waitFor(slide(1));
    const links = await page.page.$$eval('.solenne-slideshow .step', (slides) => slides.map((each) => {
      const link = each.querySelector('.solenne-image > a');
      return link ? link.getAttribute('href') : null;
    }));
    assert.deepEqual(links, ['https://example.com/first', null, 'mailto:someone@example.com']);
    // A linked image is named by its text.
    assert.equal(await page.page.$eval('.solenne-slideshow .step:nth-child(1) img', (image) => image.alt), HOSTILE_TITLE);
    await page.expectClean();
    await page.page.close();
  });

  test('with autoplay every 0.5 s, moves on about every 500 ms and never faster', async () => {
    const page = await browser.open(autoplay.indexPage());
    await page.waitFor(slide(1));
    // Each change of the shown slide, timed as it happens (not at the next frame).
    const times = await page.page.evaluate(() => new Promise((resolve) => {
      const seen = [];
      const show = document.querySelector('.solenne-slideshow');
      let last = show.querySelector('.step.active');
      const observer = new MutationObserver(() => {
        const now = show.querySelector('.step.active');
        if (now === last) return;
        last = now;
        seen.push(performance.now());
        if (seen.length === 4) {
          observer.disconnect();
          resolve(seen);
        }
      });
      observer.observe(show, { subtree: true, attributes: true, attributeFilter: ['class'] });
    }));
    const gaps = times.slice(1).map((time, i) => time - times[i]);
    for (const gap of gaps) {
      assert.ok(gap >= 450, `moved after ${gap} ms`);
      assert.ok(gap < 1500, `waited ${gap} ms`);
    }
    await page.expectClean();
    await page.page.close();
  });
});

describe('Solenne exported as packages', () => {
  for (const target of [1, 2]) {
    test(`target ${target}: one resource folder holding the images, scripts, styles and arrows`, async () => {
      const resources = await readdir(path.join(exports[target], 'Resources'));
      assert.equal(resources.filter((name) => name.endsWith('.jpg')).length, 3);
      for (const suffix of ['jquery.jmslideshow.js', 'solenne-styles.css', 'jquery-3.7.1.min.js', 'arrowleft.png',
        'arrowright.png']) {
        assert.ok(resources.some((name) => name.endsWith(suffix)), `${suffix} in ${resources.join(', ')}`);
      }
    });
  }
});
