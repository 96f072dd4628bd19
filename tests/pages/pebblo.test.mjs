// What only Pebblo does, on a small gallery exported with the real export job (what every theme
// does is checked in every-theme.test.mjs). The web site is opened in Chromium from file:// and
// used as a visitor would: the thumbnails open the overlay, which moves with the arrow keys,
// keeps Tab inside and shows the description's lines as text; only web, mail and relative links
// are followed; with the large images off the thumbnails are the links.

import assert from 'node:assert/strict';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, referencedFiles } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import pebblo from './themes/pebblo.mjs';

const DESCRIPTION_LINES = ['A first line with <i>markup</i> & more', 'and a second line'];
const IMAGES = [
  { title: HOSTILE_TITLE, description: '' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n') },
  { title: 'Third', description: '', link: 'https://example.com/third' },
];
const OPEN = '.pebblo-overlay:not(.pebblo-hidden) .pebblo-image';

let gallery;
const exports = {};

before(async () => {
  gallery = await ExportedGallery.create(pebblo.identifier, IMAGES, [0, 1, 2]);
  for (const target of [0, 1, 2]) exports[target] = gallery.folder(target);
});

after(async () => {
  await gallery?.remove();
});

describe('Pebblo exported as a web site', () => {
  let browser;
  let page;
  before(async () => {
    browser = await GalleryBrowser.launch();
    page = await browser.open(gallery.indexPage());
  });
  after(async () => { await browser?.close(); });

  test('writes the page and every file it names, jQuery included', async () => {
    const index = await readFile(path.join(exports[0], 'index.html'), 'utf8');
    const files = referencedFiles(index);
    assert.ok(files.some((file) => file.endsWith('jquery-3.7.1.min.js')), files.join(', '));
    assert.equal((await readdir(path.join(exports[0], 'image'))).length, 6, 'three thumbnails and three large images');
  });

  test('shows the thumbnails and moves through the overlay with the arrow keys', async () => {
    await page.waitFor('ul.vt-pebblo_thumbs li img');
    await page.expectImagesLoaded();
    await page.screenshot('pebblo-export-page');
    await page.clickAndWait('ul.vt-pebblo_thumbs li:nth-child(1) a', OPEN);
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, '.pebblo-title');
    await page.screenshot('pebblo-export-overlay');
    await page.pressAndWait('ArrowRight', '.pebblo-title:text-is("Second")');
    const text = await page.page.$eval('.pebblo-caption', (element) => element.innerText);
    assert.equal(text, DESCRIPTION_LINES.join('\n'));
    await page.pressAndWait('ArrowRight', '.pebblo-title:text-is("Third")');
    await page.pressAndWait('ArrowLeft', '.pebblo-title:text-is("Second")');
    assert.equal(await page.page.evaluate(() => window.pbIndex), 1);
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
    assert.equal(await page.page.evaluate(() => window.pbIndex), undefined);
    await page.expectClean();
  });

  test('moving on or closing before a large image arrives gives its load up cleanly', async () => {
    // A page of its own: the large images must not be in its cache yet. They are held back, as
    // on a slow disk, until the overlay has moved on from the first and closed on the second: it
    // drops both loads, and Chromium aborts them.
    const slow = await browser.open(gallery.indexPage());
    try {
      const large = await slow.page.$$eval('ul.vt-pebblo_thumbs li a', (links) => links.map((link) => link.href));
      const held = (url) => large.includes(url.href);
      const aborted = large.slice(0, 2).map((url) => slow.page.waitForEvent('requestfailed', (request) => request.url() === url));
      await slow.page.route(held, () => {});
      await slow.page.click('ul.vt-pebblo_thumbs li:nth-child(1) a');
      await slow.waitFor('.pebblo-overlay:not(.pebblo-hidden) .pebblo-title');
      await slow.pressAndWait('ArrowRight', '.pebblo-title:text-is("Second")');
      await slow.page.keyboard.press('Escape');
      await slow.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
      await Promise.all(aborted);
      await slow.page.unroute(held);
      // Nothing is left behind: the next image opens and loads.
      await slow.clickAndWait('ul.vt-pebblo_thumbs li:nth-child(3) a', OPEN);
      await slow.expectImagesLoaded();
      await slow.settled();
      assert.deepEqual(slow.abandonedImageLoads.map(({ url }) => url).sort(), large.slice(0, 2).sort());
      await slow.expectClean();
    } finally {
      await slow.page.close();
    }
  });

  test('shows the title and caption readable against what lies behind them in the default colours', async () => {
    await page.clickAndWait('ul.vt-pebblo_thumbs li:nth-child(2) a', OPEN);
    await page.expectImagesLoaded();
    // axe leaves text over an image undecided, so the contrast is worked out here: the text's
    // colour against the first background behind it that is not transparent.
    const contrasts = await page.page.$$eval('.pebblo-title, .pebblo-caption', (elements) => elements.map((element) => {
      const rgba = (value) => { const [r, g, b, a = 1] = value.match(/[\d.]+/g).map(Number); return { r, g, b, a }; };
      const overWhite = ({ r, g, b, a }) => [r, g, b].map((c) => a * c + (1 - a) * 255);
      const luminance = (channels) => channels.map((c) => c / 255)
        .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
        .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
      let behind = element.parentElement;
      while (behind.parentElement && rgba(getComputedStyle(behind).backgroundColor).a === 0) behind = behind.parentElement;
      const [text, background] = [getComputedStyle(element).color, getComputedStyle(behind).backgroundColor]
        .map((value) => luminance(overWhite(rgba(value))));
      return `${element.className} ${((Math.max(text, background) + 0.05) / (Math.min(text, background) + 0.05)).toFixed(1)}`;
    }));
    assert.ok(contrasts.length > 0, 'no title or caption is shown');
    for (const line of contrasts) assert.ok(Number(line.split(' ')[1]) >= 3, `too little contrast: ${contrasts.join(', ')}`);
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
  });

  test('moves by swiping and fits the image into a smaller window', async () => {
    await page.clickAndWait('ul.vt-pebblo_thumbs li:nth-child(2) a', OPEN);
    // A short swipe is no move.
    for (const [distance, title] of [[-100, 'Third'], [-100, 'Third'], [30, 'Third'], [100, 'Second']]) {
      await page.swipe('.pebblo-overlay', distance);
      await page.waitFor(`.pebblo-title:text-is("${title}")`);
    }
    const size = await page.imageSizeInWindow(OPEN, 300, 250);
    assert.ok(size.width <= 300 - 80 && size.height <= 250 - 120, JSON.stringify(size));
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
    await page.expectClean();
  });

  test('keeps Tab inside the open overlay', async () => {
    await page.page.focus('ul.vt-pebblo_thumbs li:nth-child(2) a');
    await page.pressAndWait('Enter', OPEN);
    for (const key of ['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']) {
      await page.page.keyboard.press(key);
      assert.ok(await page.page.evaluate(() => document.querySelector('.pebblo-overlay').contains(document.activeElement)),
        `${key} moved the focus out of the overlay`);
    }
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
    await page.expectClean();
  });

  test('follows web, mail and relative links only', async () => {
    const cases = [
      { url: 'https://example.com/photo', followed: true },
      { url: 'mailto:someone@example.com', followed: true },
      { url: 'other/page.html', followed: true },
      { url: 'javascript:window.__linkRan = 1; void 0', followed: false },
      { url: ' JaVaScRiPt:window.__linkRan = 2; void 0', followed: false },
      { url: 'data:text/html,<script>parent.__linkRan = 4</script>', followed: false },
    ];
    for (const { url, followed } of cases) {
      // The third image's link is replaced; following records the link instead of leaving.
      await page.page.evaluate((link) => {
        const list = document.querySelector('ul.vt-pebblo_thumbs');
        list.querySelector('li:nth-child(3) img').setAttribute('data-url', link);
        const gallery = window[list.parentElement.id + 'Pebblo'];
        gallery.followed = [];
        gallery.openLink = (target) => gallery.followed.push(target);
        gallery.rebuild();
      }, url);
      await page.clickAndWait('ul.vt-pebblo_thumbs li:nth-child(3) a', OPEN);
      await page.page.click('.pebblo-image', { force: true });
      await page.nextFrames();
      const seen = await page.page.evaluate(() => {
        const list = document.querySelector('ul.vt-pebblo_thumbs');
        return window[list.parentElement.id + 'Pebblo'].followed;
      });
      assert.deepEqual(seen, followed ? [url] : [], JSON.stringify(url));
      assert.equal(await page.page.evaluate(() => window.__linkRan), undefined, `${JSON.stringify(url)} ran as script`);
      await page.page.keyboard.press('Escape');
      await page.page.waitForSelector('.pebblo-overlay', { state: 'hidden' });
    }
    await page.expectClean();
  });
});

describe('Pebblo exported with the large images off', () => {
  // Links of every kind, as in the overlay check: here the thumbnail itself is the link.
  const LINKED = [
    { title: 'Web', description: '', link: 'https://example.com/web' },
    { title: 'Script', description: '', link: 'javascript:window.__linkRan = 1; void 0' },
    { title: 'Relative', description: '', link: 'other/page.html' },
  ];
  for (const openLinks of [false, true]) {
    test(`thumbnails link out${openLinks ? ' in a new window' : ''} and no overlay opens`, async () => {
      const linked = await ExportedGallery.create(pebblo.identifier, LINKED, [0],
        { openLinks, settings: { showImages: false } });
      const browser = await GalleryBrowser.launch();
      try {
        const page = await browser.open(linked.indexPage());
        await page.waitFor('ul.vt-pebblo_thumbs li img');
        await page.expectImagesLoaded();
        const anchors = await page.page.$$eval('ul.vt-pebblo_thumbs li a',
          (links) => links.map((link) => ({ href: link.getAttribute('href'), target: link.getAttribute('target') })));
        const target = openLinks ? '_blank' : null;
        assert.deepEqual(anchors, [
          { href: 'https://example.com/web', target },
          { href: null, target: null },
          { href: 'other/page.html', target },
        ]);
        await page.page.click('ul.vt-pebblo_thumbs li:nth-child(2) img');
        await page.nextFrames();
        assert.equal(await page.page.evaluate(() => window.__linkRan), undefined, 'the script link ran');
        assert.equal(await page.page.$$eval('.pebblo-overlay:not(.pebblo-hidden)', (open) => open.length), 0);
        if (openLinks) await page.screenshot('pebblo-export-large-images-off');
        await page.expectClean();
      } finally {
        await browser.close();
        await linked.remove();
      }
    });
  }
});

describe('Pebblo exported as packages', () => {
  // That the markup names only files the package holds is checked for every theme.
  for (const target of [1, 2]) {
    test(`target ${target}: one resource folder holding the images, the script, the styles and jQuery`, async () => {
      const resources = await readdir(path.join(exports[target], 'Resources'));
      assert.equal(resources.filter((name) => name.endsWith('.jpg')).length, 6);
      for (const suffix of ['pebblo.js', 'pebblo-styles.css', 'jquery-3.7.1.min.js']) {
        assert.ok(resources.some((name) => name.endsWith(suffix)), `${suffix} in ${resources.join(', ')}`);
      }
    });
  }
});
