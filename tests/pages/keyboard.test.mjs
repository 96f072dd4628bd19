// Every theme's exported page walked with the keyboard alone, under settings that change what it
// shows: the visitor Tabs to each opener on the way to a large image and presses Enter, and in
// the page and in every view opened, each place Tab and Shift+Tab land on must be seen (shown, of
// some size, inside the window, under nothing else such as a view opened over it) and must look
// different from the same place without the focus.

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery } from './lib/exported-gallery.mjs';
import { GalleryBrowser } from './lib/gallery-browser.mjs';
import lumenfix from './themes/lumenfix.mjs';
import marquel from './themes/marquel.mjs';
import pebblo from './themes/pebblo.mjs';
import photoswipe from './themes/photoswipe.mjs';
import solenne from './themes/solenne.mjs';
import tessal from './themes/tessal.mjs';

const IMAGES = [
  { title: 'First', description: 'One line', link: 'https://example.com/first' },
  { title: 'Second', description: 'Two\nlines', link: 'https://example.com/second' },
  { title: 'Third', description: '' },
  { title: 'Fourth', description: 'Last' },
];

// Each theme with the settings its pages are walked under: the defaults, and the switches that
// add, remove or restyle what the keyboard can land on.
const CASES = [
  [tessal, [{}, { showThumbs: false }, { showImages: false, thumbTitlesEnabled: false }, { imageDescriptionsEnabled: false }]],
  [lumenfix, [{}, { captions: false, captionsAutohide: false, controlStyle: 1 }]],
  [pebblo, [{}, { thumbBorderSize: 0 }]],
  [photoswipe, [{}, { enableCounter: false, enableZoom: false, enableFullscreen: false, enableShare: false, enableTitle: false }, { galleryClosing: 1 }]],
  [marquel, [{}, { showThumbs: false }]],
  [solenne, [{}]],
];

// How many presses of Tab at most lead to an opener, and walk a view.
const MOST_TABS = 24;

// The page's own check that it has come to rest (lib/page-inventory.js): images in, no animation
// of its script or style sheet running, nothing changed for half a second. A view fading in
// shows its controls only at the end.
const INVENTORY = (await readFile(new URL('./lib/page-inventory.js', import.meta.url), 'utf8')).trim();
async function rested(page) {
  await page.page.waitForFunction(`(${INVENTORY})('settled') === 'true'`, null, { polling: 100, timeout: 30_000 });
}

// Resolves once the page is still: no transition or animation running and nothing scrolling (a
// smooth scroll brings a focused thumbnail into view over several frames).
async function settle(page) {
  await page.page.waitForFunction(() => new Promise((resolve) => {
    const scrolls = () => [...document.querySelectorAll('*')].filter((element) => element.scrollLeft || element.scrollTop)
      .map((element) => `${element.scrollLeft},${element.scrollTop}`).join(' ') + `${scrollX},${scrollY}`;
    const before = scrolls();
    requestAnimationFrame(() => requestAnimationFrame(() => {
      resolve(scrolls() === before && document.getAnimations().every((animation) => animation.playState !== 'running'));
    }));
  }), null, { polling: 50 });
}

// What keeps the focused element from being seen, or null; with its place in the window.
function unseen() {
  const element = document.activeElement;
  if (!element || element === document.body) return { fault: 'the focus is on nothing' };
  const name = element.getAttribute('aria-label') || element.getAttribute('title') || element.textContent.trim().slice(0, 20)
    || element.querySelector('img')?.alt || element.className || element.tagName;
  const rect = element.getBoundingClientRect();
  const result = { name: `${element.tagName.toLowerCase()} "${name}"`, rect: { x: rect.x, y: rect.y, width: rect.width, height: rect.height } };
  for (let at = element; at; at = at.parentElement) {
    const style = getComputedStyle(at);
    if (style.visibility !== 'visible' || Number(style.opacity) < 0.1) return { ...result, fault: 'hidden' };
  }
  if (rect.width < 2 || rect.height < 2) return { ...result, fault: `${rect.width} x ${rect.height} pixels` };
  if (rect.right <= 0 || rect.bottom <= 0 || rect.left >= innerWidth || rect.top >= innerHeight) return { ...result, fault: 'outside the window' };
  const x = Math.min(Math.max(rect.left + rect.width / 2, 0), innerWidth - 1);
  const y = Math.min(Math.max(rect.top + rect.height / 2, 0), innerHeight - 1);
  const hit = document.elementFromPoint(x, y);
  if (hit && !element.contains(hit) && !hit.contains(element)) return { ...result, fault: `under ${hit.className || hit.tagName}` };
  return { ...result, fault: null };
}

// The focused element's part of the window, a few pixels around it, as a PNG.
async function shot(page, rect) {
  const { width, height } = page.page.viewportSize();
  const x = Math.max(Math.floor(rect.x) - 4, 0);
  const y = Math.max(Math.floor(rect.y) - 4, 0);
  const clip = { x, y, width: Math.min(Math.ceil(rect.x + rect.width) + 4, width) - x, height: Math.min(Math.ceil(rect.y + rect.height) + 4, height) - y };
  return page.page.screenshot({ clip, animations: 'disabled' });
}

// The faults of where the focus is now, as lines.
async function focusFaults(page, where) {
  await settle(page);
  const focus = await page.page.evaluate(unseen);
  if (focus.fault) return [`${where}: ${focus.name ?? ''} ${focus.fault}`];
  const focused = await shot(page, focus.rect);
  const element = await page.page.evaluateHandle(() => document.activeElement);
  await element.evaluate((each) => each.blur());
  await settle(page);
  const unfocused = await shot(page, focus.rect);
  await element.evaluate((each) => each.focus());
  await settle(page);
  return focused.equals(unfocused) ? [`${where}: ${focus.name} shows no focus`] : [];
}

// Presses key until the focus comes back where it started (or MOST_TABS times), collecting the
// faults of each place; "the window" (the focus on nothing) is a stop of the walk.
async function walk(page, key, where) {
  const faults = [];
  const start = await page.page.evaluateHandle(() => document.activeElement);
  for (let press = 0; press < MOST_TABS; press++) {
    await page.page.keyboard.press(key);
    const now = await page.page.evaluateHandle(() => document.activeElement);
    if (await page.page.evaluate(([a, b]) => a === b, [now, start])) break;
    if (await page.page.evaluate((each) => each === document.body, now)) continue;
    faults.push(...await focusFaults(page, `${where}, ${key}`));
  }
  return faults;
}

// Tabs to `selector` (each place on the way checked too), as a visitor must to activate it.
async function tabTo(page, selector, where) {
  const faults = [];
  for (let press = 0; press < MOST_TABS; press++) {
    if (await page.page.evaluate((wanted) => document.activeElement === document.querySelector(wanted), selector)) return faults;
    await page.page.keyboard.press('Tab');
    if (!await page.page.evaluate(() => document.activeElement === document.body)) faults.push(...await focusFaults(page, where));
  }
  return [...faults, `${where}: Tab never reaches ${selector}`];
}

for (const [theme, samples] of CASES) {
  describe(`${theme.name}: the keyboard lands only where the visitor sees it, and shows where`, () => {
    let browser;
    before(async () => { browser = await GalleryBrowser.launch(); });
    after(async () => { await browser?.close(); });

    for (const settings of samples) {
      test(`settings ${JSON.stringify(settings)}`, async () => {
        const gallery = await ExportedGallery.create(theme.identifier, IMAGES, [0], { settings, retina: true });
        const page = await browser.open(gallery.indexPage());
        try {
          await page.expectImagesLoaded();
          await rested(page);
          const faults = [...await walk(page, 'Tab', 'the page'), ...await walk(page, 'Shift+Tab', 'the page')];
          for (const step of theme.largeViewPath(1, settings)) {
            faults.push(...await tabTo(page, step.opener, `on the way to ${step.opener}`));
            await page.page.keyboard.press('Enter');
            await page.waitFor(step.ready);
            await rested(page);
            faults.push(...await walk(page, 'Tab', step.view), ...await walk(page, 'Shift+Tab', step.view));
          }
          assert.deepEqual(faults, []);
          await page.expectClean();
        } finally {
          await page.page.close();
          await gallery.remove();
        }
      });
    }
  });
}

// Whether the focus is on something the visitor sees: seen, and inside no slide but the shown one.
const FOCUS_SHOWN = `(() => {
  const slide = document.activeElement && document.activeElement.closest('.step');
  return (!slide || slide.classList.contains('active')) && (${unseen})().fault === null;
})()`;

describe('Views and slides in motion: the keyboard never lands on what is fading in or out', () => {
  let browser;
  before(async () => { browser = await GalleryBrowser.launch(); });
  after(async () => { await browser?.close(); });

  // The overlay fades its controls in after it has opened and out as it closes; a visitor who
  // presses Tab at once must not land on them. The page notes every focus on one of them taken
  // while the overlay is open but not at rest (opening or closing) or the controls are hidden.
  test('PhotoSwipe: the overlay controls are out of reach while it opens and while it closes', async () => {
    const gallery = await ExportedGallery.create(photoswipe.identifier, IMAGES, [0], { retina: true });
    const page = await browser.open(gallery.indexPage(), {
      initScript: () => {
        window.controlsFocusedInMotion = [];
        document.addEventListener('focusin', (event) => {
          const overlay = document.querySelector('.pswp');
          const moving = overlay?.classList.contains('pswp--open') && !overlay.classList.contains('pswp--animated-in');
          const hidden = overlay?.querySelector('.pswp__ui--hidden');
          if ((moving || hidden) && event.target.closest?.('.pswp__ui')) {
            window.controlsFocusedInMotion.push(`${moving ? 'moving' : 'hidden'}: ${event.target.getAttribute('aria-label')}`);
          }
        });
      },
    });
    try {
      await page.expectImagesLoaded();
      await rested(page);
      const [step] = photoswipe.largeViewPath(1);
      const faults = await tabTo(page, step.opener, 'the page');
      await page.page.keyboard.press('Enter');
      for (const key of ['Tab', 'Tab', 'Shift+Tab']) await page.page.keyboard.press(key);
      await page.waitFor(step.ready);
      await rested(page);
      faults.push(...await tabTo(page, '.pswp__button--close', step.view));
      await page.page.keyboard.press('Escape');
      for (const key of ['Tab', 'Tab', 'Shift+Tab']) await page.page.keyboard.press(key);
      await page.page.waitForFunction(() => !document.querySelector('.pswp--open'));
      faults.push(...await page.page.evaluate(() => window.controlsFocusedInMotion));
      assert.deepEqual(faults, []);
      await page.expectClean();
    } finally {
      await page.page.close();
      await gallery.remove();
    }
  });

  // With the slideshow on, a slide that moved on would take a focused link with it as it fades
  // out. The shortest interval: by the time of the check the slideshow would have moved twice.
  test('Solenne: the focus stays on the shown slide while the slideshow runs and when an arrow key moves it', async () => {
    const settings = { imageSlideshow: true, imageSlideshowDuration: 0.5 };
    const gallery = await ExportedGallery.create(solenne.identifier, IMAGES, [0], { settings, retina: true });
    const page = await browser.open(gallery.indexPage());
    const inSlide = () => page.page.evaluate(() => document.activeElement.closest('.step')?.id ?? null);
    try {
      await page.expectImagesLoaded();
      for (let press = 0; press < MOST_TABS && !await inSlide(); press++) {
        await page.waitFor('.solenne-slideshow .step:first-child.active');
        await page.page.keyboard.press('Tab');
      }
      const focused = await inSlide();
      assert.ok(focused, 'Tab never reaches the link of a slide');
      await page.page.waitForTimeout(1200);
      assert.deepEqual(await page.page.evaluate(() => document.activeElement.closest('.step.active')?.id), focused,
        'the slide with the focus moved on');
      assert.deepEqual(await focusFaults(page, 'a slide with the focus, the slideshow on'), []);
      // From a slide with a link to the next with one, then to one without: the focus goes with
      // the shown slide's link, then to the button, and the slideshow goes on from there.
      for (let press = 0; press < 3 && await inSlide(); press++) {
        await page.page.keyboard.press('ArrowRight');
        await page.page.waitForFunction(FOCUS_SHOWN, null, { timeout: 5_000, polling: 50 })
          .catch(() => assert.fail('ArrowRight leaves the focus where it is not seen'));
      }
      assert.equal(await inSlide(), null, 'the arrow keys never reach a slide without a link');
      await page.expectClean();
    } finally {
      await page.page.close();
      await gallery.remove();
    }
  });
});
