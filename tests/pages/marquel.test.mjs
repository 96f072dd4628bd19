// What only Marquel does, on a small gallery exported with the real export job to all three
// targets (what every theme does is checked in every-theme.test.mjs). The web site is opened in
// Chromium from file:// and used as a visitor would: the reel's thumbnails and the previous and
// next buttons move the slideshow, by click and by keyboard; texts are text; only web, mail and
// relative links are written as links. The packages hold every file their markup names.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, referencedFiles as filesNamedBy } from './lib/exported-gallery.mjs';
import { GalleryBrowser, HOSTILE_TITLE } from './lib/gallery-browser.mjs';
import marquel from './themes/marquel.mjs';

const QUOTED_TITLE = 'He said "</script><script>window.__ran = 1</script>"\u2028next';
const DESCRIPTION_LINES = ['A first line with <i>markup</i> & more', 'and a second line'];
const IMAGES = [
  { title: HOSTILE_TITLE, description: '', link: 'https://example.com/first' },
  { title: QUOTED_TITLE, description: DESCRIPTION_LINES.join('\n'), link: 'mailto:someone@example.com' },
  { title: 'Third', description: '', link: 'other/page.html' },
  { title: 'Fourth', description: '', link: 'javascript:window.__ran = 2; void 0' },
];
// Settings the exported page must show as the preview does.
const SETTINGS = { titleFontSize: 16, imageBorderSize: 3, imageBorderColor: '#336699', UIPadding: 14 };
const SHOWN = (index) => `ul.vt-marquel_thumbs > li.vt-marquel_current:nth-child(${index + 1})`;
const INFO = '.vt-marquel_info';

// The files the markup names; the third image's relative link is a page of the visitor's site.
function referencedFiles(markup) {
  return filesNamedBy(markup).filter((file) => file !== 'other/page.html');
}

let gallery;
const exports = {};

before(async () => {
  gallery = await ExportedGallery.create(marquel.identifier, IMAGES, [0, 1, 2], { settings: SETTINGS });
  for (const target of [0, 1, 2]) exports[target] = gallery.folder(target);
});

after(async () => {
  await gallery?.remove();
});

describe('Marquel exported as a web site', () => {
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
    assert.ok(files.some((file) => file.endsWith('marquel.js')), files.join(', '));
    const styles = (await readdir(path.join(exports[0], 'css'))).find((name) => name.endsWith('marquel-styles.css'));
    const sheet = await readFile(path.join(exports[0], 'css', styles), 'utf8');
    assert.ok(existsSync(path.join(exports[0], 'css', '../theme/clear.gif')), 'the spacer the style sheet names');
    assert.ok(!/__MQ_|__mq_/.test(sheet), 'a marker or special selector was left');
  });

  test('moves by thumbnails, buttons and arrow keys', async () => {
    await page.waitFor(SHOWN(0));
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, '.vt-marquel_title');
    await page.screenshot('marquel-export-page');
    const style = await page.page.evaluate(() => {
      const image = getComputedStyle(document.querySelector('.vt-marquel_image img'));
      return [getComputedStyle(document.querySelector('.vt-marquel_title')).fontSize, image.borderTopWidth,
        image.borderTopColor, getComputedStyle(document.querySelector('.vt-marquel_ui')).paddingTop];
    });
    assert.deepEqual(style, ['16px', '3px', 'rgb(51, 102, 153)', '14px']);
    await page.clickAndWait('.vt-marquel_next', SHOWN(1));
    const title = await page.page.$eval('.vt-marquel_title', (element) => element.textContent);
    assert.equal(title, QUOTED_TITLE);
    const caption = await page.page.$eval('.vt-marquel_caption', (element) => element.innerText);
    assert.equal(caption, DESCRIPTION_LINES.join('\n'));
    await page.pressAndWait('ArrowRight', SHOWN(2));
    assert.equal(await page.page.$eval(INFO, (element) => element.textContent), '3 / 4');
    await page.pressAndWait('ArrowLeft', SHOWN(1));
    await page.clickAndWait('.vt-marquel_previous', SHOWN(0));
    assert.ok(await page.page.$eval('.vt-marquel_previous', (button) => button.disabled));
    await page.page.focus('ul.vt-marquel_thumbs > li:nth-child(4) > a');
    await page.pressAndWait('Enter', SHOWN(3));
    assert.equal(await page.page.evaluate(() => window.mqIndex), 3);
    await page.expectImagesLoaded();
    await page.screenshot('marquel-export-last');
    assert.equal(await page.page.evaluate(() => window.__ran), undefined);
    await page.expectClean();
  });

  test('links web, mail and relative addresses only, and never runs a script link', async () => {
    const seen = await page.page.evaluate(() => {
      window.__followed = [];
      document.addEventListener('click', (event) => {
        const link = event.target.closest && event.target.closest('a.vt-marquel_image-link');
        if (link) {
          window.__followed.push(link.getAttribute('href'));
          event.preventDefault();
        }
      }, true);
      return true;
    });
    assert.ok(seen);
    for (const [index, { link }] of IMAGES.entries()) {
      await page.clickAndWait(`ul.vt-marquel_thumbs > li:nth-child(${index + 1}) > a`, SHOWN(index));
      await page.page.click('.vt-marquel_image img', { force: true });
      await page.nextFrames();
      const followed = await page.page.evaluate(() => window.__followed.splice(0));
      assert.deepEqual(followed, link.startsWith('javascript:') ? [] : [link], link);
    }
    assert.equal(await page.page.evaluate(() => window.__ran), undefined);
    await page.expectClean();
  });
});

describe('Marquel exported with the reel hidden', () => {
  let hidden;
  let browser;
  before(async () => {
    hidden = await ExportedGallery.create(marquel.identifier, IMAGES.slice(0, 2), [0], { settings: { showThumbs: false } });
    browser = await GalleryBrowser.launch();
  });
  after(async () => {
    await browser?.close();
    await hidden?.remove();
  });

  test('shows the slideshow alone, still moved by its buttons and keys', async () => {
    const page = await browser.open(hidden.indexPage());
    await page.waitFor('.vt-marquel_next');
    assert.equal(await page.page.$eval('.vt-marquel_slidereel', (reel) => getComputedStyle(reel).display), 'none');
    await page.page.click('.vt-marquel_next');
    await page.page.waitForFunction(() => window.mqIndex === 1);
    await page.page.keyboard.press('ArrowLeft');
    await page.page.waitForFunction(() => window.mqIndex === 0);
    await page.expectImagesLoaded();
    await page.screenshot('marquel-export-reel-hidden');
    await page.expectClean();
  });
});

describe('Marquel exported as packages', () => {
  // That each holds every file its markup names is checked for every theme.
  for (const target of [1, 2]) {
    test(`target ${target}: the gallery's script, style sheet, jQuery and spacer, and no script link`, async () => {
      const resources = await readdir(path.join(exports[target], 'Resources'));
      assert.equal(resources.filter((name) => name.endsWith('.jpg')).length, 8);
      for (const suffix of ['marquel.js', 'marquel-styles.css', 'jquery-3.7.1.min.js', 'clear.gif']) {
        assert.ok(resources.some((name) => name.endsWith(suffix)), `${suffix} in ${resources.join(', ')}`);
      }
      let text = '';
      for (const name of await readdir(exports[target])) {
        if (['head', 'body', 'markup.html'].includes(name)) text += await readFile(path.join(exports[target], name), 'utf8');
      }
      assert.ok(text.includes('window.vt_marquel('), 'the gallery is started');
      assert.ok(!text.includes('javascript:'), 'a script link was written');
    });
  }
});
