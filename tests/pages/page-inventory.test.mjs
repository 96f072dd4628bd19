// The page script the preview-and-export check reads both pages with (lib/page-inventory.js),
// against a fixture page of pictures it must see cut, stretched, hidden or whole. If it stops
// seeing a cut picture, the check passes themes that cut them.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, test } from 'node:test';
import { GalleryBrowser, fixturePath } from './lib/gallery-browser.mjs';

const INVENTORY = (await readFile(new URL('./lib/page-inventory.js', import.meta.url), 'utf8')).trim();

let browser;
let inventory;
before(async () => {
  browser = await GalleryBrowser.launch();
  const page = await browser.open(fixturePath('inventory.html'));
  await page.expectImagesLoaded();
  await page.page.waitForFunction(`(${INVENTORY})('settled') === 'true'`, null, { polling: 100 });
  inventory = JSON.parse(await page.page.evaluate(`(${INVENTORY})('inventory')`));
  await page.expectClean();
});
after(async () => {
  await browser?.close();
});

function rounded(rect) {
  return rect.slice(2).map((side) => Math.round(side));
}

test('pictures: where each is drawn whole and what of it shows', () => {
  const pictures = inventory.pictures.map((picture) => ({
    key: picture.key, drawn: rounded(picture.drawn), shown: rounded(picture.shown), natural: picture.natural,
  }));
  assert.deepEqual(pictures, [
    // A portrait picture filling a landscape box loses its top and bottom.
    { key: 'img.shot', drawn: [64, 85], shown: [64, 32], natural: [12, 16] },
    { key: 'img.shot', drawn: [43, 32], shown: [43, 32], natural: [16, 12] },
    // Stretched to the box: whole, at another aspect.
    { key: 'img.shot', drawn: [64, 64], shown: [64, 64], natural: [16, 12] },
    // Cut by a clipping ancestor.
    { key: 'img.shot', drawn: [48, 36], shown: [20, 20], natural: [16, 12] },
    { key: 'div', drawn: [60, 80], shown: [60, 30], natural: [12, 16] },
    // The placeholder under it is not seen.
    { key: 'img.picture', drawn: [32, 24], shown: [32, 24], natural: [16, 12] },
    // Framed on a stage scaled to half: the frame is drawn half as wide too, the picture whole.
    { key: 'img.framed', drawn: [32, 24], shown: [32, 24], natural: [16, 12] },
  ]);
});

test('elements: the gallery without its staging page, naming, hidden or covered elements', () => {
  const keys = inventory.elements.map((element) => element.key);
  assert.deepEqual(keys, ['div.gallery', 'img.shot', 'img.shot', 'img.shot', 'div.window', 'img.shot', 'div',
    'p.loose', 'div.box', 'p.boxed', 'div.stack', 'img.picture', 'div.badge', 'div.scaled', 'img.framed']);
  assert.deepEqual(inventory.viewport, { width: 1024, height: 768 });
});

test('text: its colour and the background it stands on inside the gallery', () => {
  const texts = inventory.elements.filter((element) => element.colour)
    .map(({ key, colour, background }) => ({ key, colour, background }));
  assert.deepEqual(texts, [
    { key: 'p.loose', colour: 'rgb(0, 0, 0)', background: 'page' },
    { key: 'p.boxed', colour: 'rgb(255, 255, 255)', background: 'rgb(18, 52, 86)' },
  ]);
});

test('paint: what an element draws of its own, each side of its border apart', () => {
  const painted = inventory.elements.filter((element) => Object.keys(element.paint).length)
    .map(({ key, paint }) => ({ key, paint }));
  assert.deepEqual(painted, [
    { key: 'div.box', paint: { background: 'rgb(18, 52, 86)' } },
    {
      key: 'div.badge',
      paint: { border: '2px rgb(255, 0, 0), 2px rgb(255, 0, 0), 2px rgb(255, 0, 0), none', shadow: 'rgb(0, 0, 0) 1px 1px 2px 0px' },
    },
    { key: 'div.scaled', paint: { background: 'rgb(221, 221, 221)' } },
    { key: 'img.framed', paint: { border: '8px rgb(0, 0, 0), 8px rgb(0, 0, 0), 8px rgb(0, 0, 0), 8px rgb(0, 0, 0)' } },
  ]);
});

test('cells: where what is seen sits in the nearest element seen itself, wrappers passed over', () => {
  const placed = inventory.elements.map(({ key, seen, at }) => ({ key, seen, at }));
  const of = (key) => placed.filter((element) => element.key === key);
  // Text in a painted box sits at its corner; on the gallery itself it has no cell of its own.
  assert.deepEqual(of('p.boxed'), [{ key: 'p.boxed', seen: true, at: [0, 0] }]);
  assert.deepEqual(of('p.loose'), [{ key: 'p.loose', seen: true, at: null }]);
  // A wrapper that draws nothing is not seen and is no cell.
  assert.deepEqual(of('div.window'), [{ key: 'div.window', seen: false, at: null }]);
  // On the scaled stage, the picture sits where the stage's padding puts it, scaled.
  assert.deepEqual(of('img.framed'), [{ key: 'img.framed', seen: true, at: [3, 2] }]);
});
