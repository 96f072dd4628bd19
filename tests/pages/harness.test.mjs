// The harness itself, against two fixture pages: one sound gallery and one with the faults the
// theme checks must catch. If the harness stops seeing a fault, every theme check passes blind.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { GalleryBrowser, HOSTILE_TITLE, fixturePath } from './lib/gallery-browser.mjs';
import { htmlErrors } from './lib/markup-validator.mjs';

let browser;
before(async () => { browser = await GalleryBrowser.launch(); });
after(async () => { await browser?.close(); });

describe('a sound gallery', () => {
  let page;
  before(async () => { page = await browser.open(fixturePath('gallery.html')); });

  test('loads every image without errors and shows the hostile title as text', async () => {
    await page.expectImagesLoaded();
    await page.expectTextAppears(HOSTILE_TITLE, '#title');
    await page.expectClean();
  });

  test('waits for what a click and a key reveal, and screenshots the result', async () => {
    await page.clickAndWait('#open', '#viewer');
    await page.pressAndWait('ArrowRight', '#second');
    const file = await page.screenshot('harness-self-test');
    const png = await readFile(file);
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.equal(png.readUInt32BE(16), 1024, 'screenshot width');
    await page.expectClean();
  });

  test('axe finds nothing serious on it', async () => {
    await page.expectAccessible();
  });

  test('times out on a selector that never shows, within the bound given', async () => {
    const started = Date.now();
    await assert.rejects(page.waitFor('#never-there', { timeout: 300 }), /Timeout/);
    assert.ok(Date.now() - started < 5000);
  });
});

describe('a faulty gallery', () => {
  let page;
  let broken;
  before(async () => {
    page = await browser.open(fixturePath('broken.html'));
    broken = await page.waitForImages();
  });

  test('reports the image that did not decode and the injected one', () => {
    assert.deepEqual(broken.sort(), ['images/not-an-image.png', 'x']);
  });

  test('reports the console error, the failed request and the dialog', async () => {
    assert.ok(page.consoleErrors.includes('deliberate fixture error'), page.consoleErrors.join('\n'));
    assert.ok(page.failedRequests.some((request) => request.url.endsWith('/x')),
      JSON.stringify(page.failedRequests));
    assert.deepEqual(page.offsiteRequests, ['https://example.invalid/offsite.css']);
    assert.deepEqual(page.dialogs, ['alert: 1']);
    await assert.rejects(page.expectClean(), /problems on file:/);
  });

  test('does not count a title parsed as markup as text', async () => {
    assert.equal(await page.textAppears(HOSTILE_TITLE, '#title'), false);
    assert.equal(await page.textAppears('deliberate fixture error'), false, 'script source is not text');
    await assert.rejects(page.expectTextAppears(HOSTILE_TITLE, '#title'));
  });
});

test('the HTML validator reports the faulty page\'s errors and nothing on the sound one', async () => {
  const errors = await htmlErrors([fixturePath('gallery.html'), fixturePath('broken.html')]);
  assert.ok(errors.length > 0);
  assert.deepEqual(errors.filter((error) => !error.startsWith(fixturePath('broken.html'))), []);
  assert.ok(errors.some((error) => /“img” is missing .*“src”/.test(error)), errors.join('\n'));
  assert.ok(errors.some((error) => /Stray end tag “script”/.test(error)), errors.join('\n'));
});

describe('image loads the page gives up', () => {
  // Loads of addresses ending in ?held-... wait until the page gives them up or is stopped.
  let page;
  before(async () => {
    page = await browser.open(fixturePath('given-up-loads.html'));
    await page.page.route((url) => url.search.startsWith('?held-'), () => {});
  });
  after(async () => { await page?.page.close(); });

  const named = (suffix) => (request) => request.url().endsWith(suffix);
  const requested = (suffix) => page.page.waitForRequest(named(suffix));
  const aborted = (suffix) => page.page.waitForEvent('requestfailed', named(suffix));
  const short = (url) => url.slice(url.indexOf('images/'));

  test('counts an abort the page caused by changing an image\'s source as given up, every other as failed', async () => {
    // Two images share the load of held-c: giving one of them up aborts nothing.
    let waits = [requested('held-a'), requested('held-b'), requested('held-c')];
    await page.page.evaluate(() => startLoads());
    await Promise.all(waits);
    waits = [aborted('held-a'), aborted('held-b')];
    await page.page.evaluate(() => giveUp());
    await Promise.all(waits);
    // held-a again: its one note of a load given up was taken by the first abort.
    waits = [requested('held-a')];
    await page.page.evaluate(() => askAgain());
    await Promise.all(waits);
    waits = [aborted('held-a'), aborted('held-c')];
    await page.page.evaluate(() => window.stop());
    await Promise.all(waits);
    await page.settled();

    assert.deepEqual(page.abandonedImageLoads.map(({ url }) => short(url)).sort(),
      ['images/blue.png?held-b', 'images/red.png?held-a']);
    assert.deepEqual(page.failedRequests.map(({ url, error }) => `${short(url)} ${error}`).sort(),
      ['images/red.png?held-a net::ERR_ABORTED', 'images/red.png?held-c net::ERR_ABORTED']);
    await assert.rejects(page.expectClean(), /problems on file:/);
  });
});

describe('accessibility problems on the faulty gallery', () => {
  let page;
  before(async () => { page = await browser.open(fixturePath('broken.html')); });

  // The title pasted in as markup brought an image without alt text.
  const always = ['aria-dialog-name: #nameless', 'color-contrast: #theme-colours', 'image-alt: img[src="x"]'];
  const cases = [
    { userColours: [], expected: [...always, 'color-contrast: .user-colour'] },
    { userColours: ['.user-colour'], expected: always },
  ];
  for (const { userColours, expected } of cases) {
    test(`reported with user colours ${JSON.stringify(userColours)}`, async () => {
      const problems = await page.accessibilityProblems({ userColours });
      assert.deepEqual(problems.map((problem) => problem.replace(/ \(.*$/, '')).sort(), expected.sort());
    });
  }
});
