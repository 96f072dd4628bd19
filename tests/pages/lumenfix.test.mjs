// A small Lumenfix gallery exported with the real export job to each target. The web site is
// opened in Chromium from file:// with no network: every image loads (jQuery comes from the
// export, not from a script host), the slides open by click and by Enter, move with the arrow
// keys, close with Escape, and show hostile titles and descriptions as text. The two packages
// are checked for every file their markup names.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { GalleryBrowser, HOSTILE_TITLE, buildDir } from './lib/gallery-browser.mjs';

const LUMENFIX = 'app.vistrel.theme.lumenfix';
const DESCRIPTION_LINES = ['A first line with <i>markup</i> & "quotes"', 'and </script> on a second line'];
const SEPARATED_TITLE = 'Line\u2028separated \u2029 title';
const IMAGES = [
  { title: HOSTILE_TITLE, description: '' },
  { title: 'Second', description: DESCRIPTION_LINES.join('\n') },
  { title: SEPARATED_TITLE, description: HOSTILE_TITLE },
];

function runProgram(name, args) {
  const program = path.join(buildDir(), 'bin', name);
  assert.ok(existsSync(program), `${program} is missing: build the project first`);
  return execFileSync(program, args, {
    encoding: 'utf8',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

// Every relative file a piece of markup loads: src and href attributes and the string literals
// of the loader scripts, without links to other sites.
function referencedFiles(markup) {
  const found = new Set();
  for (const match of markup.matchAll(/(?:src|href)=\\?"([^"\\]+)\\?"|"((?:css|js|image|theme|Resources)\/[^"]+)"/g)) {
    const reference = match[1] ?? match[2];
    if (!/^[a-z]+:/.test(reference) && !reference.startsWith('#')) found.add(reference);
  }
  return [...found];
}

let root;
const exports = {};

before(async () => {
  root = await mkdtemp(path.join(tmpdir(), 'vistrel-lumenfix-'));
  const galleryDir = path.join(root, 'gallery');
  const args = [galleryDir, LUMENFIX];
  for (const image of IMAGES) args.push(image.title, image.description);
  const document = runProgram('vistrel-fixture-gallery', args).trim();
  for (const target of [0, 1, 2]) {
    exports[target] = path.join(root, `export-${target}`);
    runProgram('vistrel-bench-export',
      ['--document', document, '--theme', LUMENFIX, '--target', String(target), '--out', exports[target]]);
  }
});

after(async () => {
  if (root) await rm(root, { recursive: true, force: true });
});

describe('Lumenfix exported as a web site', () => {
  let browser;
  let page;
  const title = (text) => `.lumenfix-title:text-is(${JSON.stringify(text)})`;
  before(async () => {
    browser = await GalleryBrowser.launch();
    // Only the export's own files may load: anything from the network is refused.
    await browser.context.route(/^(?!file:)/, (route) => route.abort());
    page = await browser.open(path.join(exports[0], 'index.html'));
  });
  after(async () => { await browser?.close(); });

  test('writes the page, jQuery, its script, styles and images', async () => {
    const index = await readFile(path.join(exports[0], 'index.html'), 'utf8');
    const files = referencedFiles(index);
    for (const file of files) {
      assert.ok(existsSync(path.join(exports[0], file)), `${file} named by index.html is missing`);
    }
    assert.ok(files.some((file) => /jquery-3\.7\.1\.min\.js$/.test(file)), files.join(', '));
    assert.ok(!index.includes('ajax.googleapis.com'), 'the gallery needs a script host');
    const images = await readdir(path.join(exports[0], 'image'));
    assert.equal(images.length, 4, `one thumbnail and three large images: ${images.join(', ')}`);
  });

  test('starts offline: the thumbnail with its stack loads and nothing fails', async () => {
    await page.waitFor('ul.lumenfix.group a.thumb img');
    await page.expectImagesLoaded();
    assert.equal(await page.page.evaluate(() => typeof window.jQuery), 'function');
    await page.screenshot('lumenfix-export-page');
    page.expectClean();
  });

  test('opens by click and shows the hostile title as text', async () => {
    await page.clickAndWait('a.thumb', '.lumenfix-overlay:not([hidden]) .lumenfix-image');
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, '.lumenfix-title');
    await page.screenshot('lumenfix-export-slide');
    page.expectClean();
  });

  test('moves with the arrow keys and shows descriptions line by line, as text', async () => {
    await page.pressAndWait('ArrowRight', title('Second'));
    const text = await page.page.$eval('.lumenfix-caption', (element) => element.innerText);
    assert.equal(text, DESCRIPTION_LINES.join('\n'));
    await page.pressAndWait('ArrowRight', '.lumenfix-title');
    await page.expectTextAppears(SEPARATED_TITLE, '.lumenfix-title');
    await page.expectTextAppears(HOSTILE_TITLE, '.lumenfix-caption');
    await page.expectImagesLoaded();
    await page.screenshot('lumenfix-export-hostile-caption');
    await page.pressAndWait('ArrowLeft', title('Second'));
    page.expectClean();
  });

  test('moves by swiping and by the bullets', async () => {
    const swipe = (from, to) => page.page.evaluate(([x0, x1]) => {
      const overlay = document.querySelector('.lumenfix-overlay');
      const touch = (x) => new Touch({ identifier: 1, target: overlay, clientX: x, clientY: 300 });
      overlay.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(x0)], changedTouches: [touch(x0)], bubbles: true }));
      overlay.dispatchEvent(new TouchEvent('touchend', { touches: [], changedTouches: [touch(x1)], bubbles: true }));
    }, [from, to]);
    await swipe(600, 400);
    await page.waitFor('.lumenfix-title');
    await page.expectTextAppears(SEPARATED_TITLE, '.lumenfix-title');
    await swipe(400, 600);
    await page.waitFor(title('Second'));
    await page.clickAndWait('.lumenfix-bullets li:first-child button', '.lumenfix-bullets button.lumenfix-active');
    await page.expectTextAppears(HOSTILE_TITLE, '.lumenfix-title');
    page.expectClean();
  });

  test('closes with Escape, then opens again by keyboard alone', async () => {
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.lumenfix-overlay', { state: 'hidden' });
    assert.ok(await page.page.evaluate(() => document.activeElement.matches('a.thumb')), 'the focus did not return to the thumbnail');
    assert.equal(await page.page.evaluate(() => window.lxIndex), undefined);

    await page.page.focus('a.thumb');
    await page.pressAndWait('Enter', '.lumenfix-overlay:not([hidden]) .lumenfix-image');
    assert.equal(await page.page.evaluate(() => window.lxIndex), 0);
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.lumenfix-overlay', { state: 'hidden' });
    page.expectClean();
  });

  test('a script URL put in a slide link never runs', async () => {
    await page.page.evaluate(() => {
      document.querySelectorAll('ul.lumenfix a')[1].setAttribute('href', 'javascript:window.__linkRan = 1; void 0');
    });
    await page.clickAndWait('a.thumb', '.lumenfix-overlay:not([hidden])');
    await page.page.keyboard.press('ArrowRight');
    await page.nextFrames();
    await page.page.click('.lumenfix-image', { force: true });
    await page.nextFrames();
    assert.equal(await page.page.evaluate(() => window.__linkRan), undefined);
    await page.page.keyboard.press('Escape');
  });
});

describe('Lumenfix exported as packages', () => {
  for (const target of [1, 2]) {
    test(`target ${target}: one resource folder holding everything the markup names`, async () => {
      const entries = await readdir(exports[target]);
      assert.ok(entries.includes('Resources'), entries.join(', '));
      const resources = await readdir(path.join(exports[target], 'Resources'));
      for (const name of ['loader.css', 'controls-light.png', 'controls-light@2x.png', 'jquery-3.7.1.min.js']) {
        assert.ok(resources.includes(name), `${name} in ${resources.join(', ')}`);
      }
      assert.ok(resources.some((name) => name.endsWith('lumenfix.js')), resources.join(', '));
      assert.ok(resources.some((name) => name.endsWith('lumenfix-styles.css')), resources.join(', '));

      let text = '';
      for (const name of entries.filter((entry) => entry !== 'Resources')) {
        text += await readFile(path.join(exports[target], name), 'utf8');
      }
      for (const file of referencedFiles(text)) {
        assert.ok(file.startsWith('Resources/'), `${file} lies outside the resource folder`);
        assert.ok(existsSync(path.join(exports[target], file)), `${file} is missing`);
      }
      assert.ok(!text.includes('<img src="x"'), 'the hostile title became markup');
    });
  }
});
