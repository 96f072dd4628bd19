// Opens exported galleries in Debian's Chromium (driven by playwright-core) and reports what a
// visitor would run into: console errors, requests that failed or left the machine, images that
// did not load, user text that turned into markup, accessibility faults (axe-core).
//
// One image load is no failure: a load the page's own script gave up while it was still running,
// by giving the image another source or none (a view closed, or moved on, before its large image
// arrived). Chromium aborts it, and rightly; every other aborted request is still a failure.
//
//   const browser = await GalleryBrowser.launch();
//   const page = await browser.open('/path/to/export/index.html');
//   await page.expectImagesLoaded();
//   await page.clickAndWait('.thumb a', '.lightbox img');
//   await page.screenshot('theme-lightbox');
//   await page.expectClean();
//   await browser.close();

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, mkdir, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const repositoryDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// An exported gallery is opened from disk and must work without a network: anything but a
// file of its own or inline data is a request leaving the visitor's machine.
const LOCAL_URL = /^(file|data):/i;

// Running as root needs --no-sandbox. Without the background-networking flags Chromium keeps
// trying to reach its update and sync hosts, which a closed network refuses.
export const CHROMIUM_FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// A title that breaks out of HTML text, attributes, script strings and url() alike. Rendered as
// markup it requests a missing image and opens a dialog, both of which expectClean() reports.
export const HOSTILE_TITLE = `<img src="x" onerror="alert(1)"></script>'"\\ &amp; <b>bold</b>)`;

const DEFAULT_TIMEOUT_MS = 10_000;

// Where the page keeps the image loads its own script gave up (recordAbandonedImageLoads).
const ABANDONED_IMAGE_LOADS = 'vistrel.abandonedImageLoads';

// Runs in every page and frame before its own scripts. Each time a script replaces or removes the
// source of an <img> (in the document or not) whose load is still running, and no other image is
// loading the same address, the address is noted: Chromium aborts that load next. The checker
// takes one note for each aborted image request it excuses, so an abort with no note of its own
// (window.stop(), a load another image still waited for) stays a failure. The src property and
// setAttribute/removeAttribute (jQuery's attr, removeAttr and prop among them) are watched; a
// source changed any other way leaves no note, and its abort is reported.
function recordAbandonedImageLoads(key) {
  const abandoned = [];
  const scripted = new Set();
  const seen = new WeakSet();
  const withoutFragment = (url) => url.split('#')[0];
  const loadingAddress = (image) => (image.complete ? '' : withoutFragment(image.currentSrc || image.src));
  const otherLoadingImages = (image) => {
    const images = [...document.images];
    for (const reference of scripted) {
      const other = reference.deref();
      if (other) images.push(other); else scripted.delete(reference);
    }
    return images.filter((other) => other !== image);
  };
  const sourceChanging = (image, next) => {
    try {
      if (!seen.has(image)) {
        seen.add(image);
        scripted.add(new WeakRef(image));
      }
      const address = loadingAddress(image);
      if (!address) return;
      const nextAddress = next === null ? '' : withoutFragment(new URL(next, document.baseURI).href);
      if (nextAddress === address) return;
      if (otherLoadingImages(image).some((other) => loadingAddress(other) === address)) return;
      abandoned.push(address);
    } catch {
      // An address that does not parse is the page's business; the change itself goes ahead.
    }
  };
  Object.defineProperty(window, Symbol.for(key), {
    value: (address) => {
      const at = abandoned.indexOf(address);
      if (at >= 0) abandoned.splice(at, 1);
      return at >= 0;
    },
  });
  const source = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src');
  Object.defineProperty(HTMLImageElement.prototype, 'src', {
    ...source,
    set(value) {
      sourceChanging(this, String(value));
      source.set.call(this, value);
    },
  });
  const isSource = (element, name) => element instanceof HTMLImageElement && String(name).toLowerCase() === 'src';
  const { setAttribute, removeAttribute } = Element.prototype;
  Element.prototype.setAttribute = function (name, value) {
    if (isSource(this, name)) sourceChanging(this, String(value));
    return setAttribute.apply(this, arguments);
  };
  Element.prototype.removeAttribute = function (name) {
    if (isSource(this, name) && this.hasAttribute('src')) sourceChanging(this, null);
    return removeAttribute.apply(this, arguments);
  };
}

export function buildDir() {
  return process.env.VISTREL_BUILD_DIR || path.join(repositoryDir, 'build');
}

export function fixturePath(...parts) {
  return path.join(repositoryDir, 'tests', 'fixtures', 'pages', ...parts);
}

function chromiumPath() {
  if (process.env.VISTREL_CHROMIUM) return process.env.VISTREL_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('Chromium not found: run scripts/setup.sh or set VISTREL_CHROMIUM');
  }
}

export class GalleryBrowser {
  // scrollbars: take room for scroll bars, as a desktop browser does (headless Chromium hides
  // them by default).
  static async launch({ scrollbars = false } = {}) {
    // A fresh profile every time: nothing cached from an earlier run can hide a missing file.
    const userDataDir = await mkdtemp(path.join(tmpdir(), 'vistrel-chromium-'));
    try {
      const context = await chromium.launchPersistentContext(userDataDir, {
        executablePath: chromiumPath(),
        headless: true,
        args: CHROMIUM_FLAGS,
        ignoreDefaultArgs: scrollbars ? ['--hide-scrollbars'] : [],
        viewport: { width: 1024, height: 768 },
      });
      await context.addInitScript(recordAbandonedImageLoads, ABANDONED_IMAGE_LOADS);
      return new GalleryBrowser(context, userDataDir);
    } catch (error) {
      await rm(userDataDir, { recursive: true, force: true });
      throw error;
    }
  }

  constructor(context, userDataDir) {
    this.context = context;
    this.userDataDir = userDataDir;
  }

  // Opens a page from a file path or a URL and starts recording what goes wrong on it.
  // initScript runs in the page before any script of its own; viewport ({ width, height }) is the
  // window's size from the start, before the page is laid out.
  async open(fileOrUrl, { initScript = null, viewport = null } = {}) {
    const url = /^[a-z]+:/.test(fileOrUrl) ? fileOrUrl : pathToFileURL(fileOrUrl).href;
    const page = new GalleryPage(await this.context.newPage());
    if (viewport) await page.page.setViewportSize(viewport);
    if (initScript) await page.page.addInitScript(initScript);
    await page.blockOffsiteRequests();
    await page.page.goto(url, { waitUntil: 'load' });
    return page;
  }

  async close() {
    await this.context.close();
    await rm(this.userDataDir, { recursive: true, force: true });
  }
}

export class GalleryPage {
  constructor(page) {
    this.page = page;
    this.consoleErrors = [];
    this.failedRequests = [];
    // Image loads the page's own script gave up, which Chromium aborted: no failure.
    this.abandonedImageLoads = [];
    // Aborted image requests still being told apart (abandoned or failed).
    this.unsettled = [];
    this.offsiteRequests = [];
    this.dialogs = [];
    page.setDefaultTimeout(DEFAULT_TIMEOUT_MS);
    page.on('console', (message) => {
      if (message.type() === 'error') this.consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => this.consoleErrors.push(`uncaught: ${error.message}`));
    page.on('requestfailed', (request) => {
      const failure = { url: request.url(), error: request.failure()?.errorText ?? '' };
      if (failure.error === 'net::ERR_ABORTED' && request.resourceType() === 'image') {
        this.unsettled.push(GalleryPage.abandonedByPage(request).then((abandoned) => {
          (abandoned ? this.abandonedImageLoads : this.failedRequests).push(failure);
        }));
      } else {
        this.failedRequests.push(failure);
      }
    });
    // Observed as well as routed: a request the router never sees is still recorded.
    page.on('request', (request) => this.noteRequest(request.url()));
    page.on('websocket', (socket) => this.noteRequest(socket.url()));
    // A gallery never opens dialogs by itself; one means user text ran as script. Dismissing it
    // keeps the page from blocking.
    page.on('dialog', (dialog) => {
      this.dialogs.push(`${dialog.type()}: ${dialog.message()}`);
      dialog.dismiss().catch(() => {});
    });
  }

  // True when the page's own script gave up this image load (recordAbandonedImageLoads); the note
  // was made before Chromium aborted the load, so it is there when the abort is reported. A frame
  // gone meanwhile answers nothing: the abort then counts as a failure.
  static async abandonedByPage(request) {
    try {
      return await request.frame().evaluate(([key, address]) => window[Symbol.for(key)]?.(address) ?? false,
        [ABANDONED_IMAGE_LOADS, request.url().split('#')[0]]);
    } catch {
      return false;
    }
  }

  // Resolves once every aborted image request reported so far is told apart.
  async settled() {
    while (this.unsettled.length) await Promise.all(this.unsettled.splice(0));
  }

  noteRequest(url) {
    if (!LOCAL_URL.test(url) && !this.offsiteRequests.includes(url)) this.offsiteRequests.push(url);
  }

  // Refuses every request that would leave the machine, so none reaches the network even once.
  async blockOffsiteRequests() {
    await this.page.route((url) => !LOCAL_URL.test(url.href), (route) => {
      this.noteRequest(route.request().url());
      return route.abort('blockedbyclient');
    });
  }

  // Waits until every <img> has finished (loaded or failed) and returns the src of each one that
  // did not decode. Fails with the pending images listed when they take longer than timeout.
  async waitForImages({ timeout = DEFAULT_TIMEOUT_MS } = {}) {
    try {
      await this.page.waitForFunction(
        () => Array.from(document.images).every((image) => image.complete),
        null, { timeout, polling: 'raf' });
    } catch (error) {
      const pending = await this.page.evaluate(
        () => Array.from(document.images).filter((image) => !image.complete).map((image) => image.src));
      throw new Error(`images still loading after ${timeout} ms: ${pending.join(', ')}`, { cause: error });
    }
    // An <img> without a src attribute asks for nothing (a frame a script fills later, a shape
    // drawn by its style), so it cannot fail to load; an empty src is still reported.
    return this.page.evaluate(() => Array.from(document.images)
      .filter((image) => image.hasAttribute('src') && image.naturalWidth === 0)
      .map((image) => image.getAttribute('src')));
  }

  async expectImagesLoaded(options) {
    assert.deepEqual(await this.waitForImages(options), [], 'images that did not load');
  }

  // Resolves after the browser has produced two more frames, so what a screenshot or a check
  // sees includes everything the last change rendered.
  async nextFrames() {
    await this.page.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame(() => requestAnimationFrame(() => resolve()));
    }));
  }

  async waitFor(selector, { timeout = DEFAULT_TIMEOUT_MS } = {}) {
    await this.page.waitForSelector(selector, { state: 'visible', timeout });
    await this.nextFrames();
  }

  async clickAndWait(clickSelector, waitSelector, options) {
    await this.page.click(clickSelector);
    await this.waitFor(waitSelector, options);
  }

  async pressAndWait(key, waitSelector, options) {
    await this.page.keyboard.press(key);
    await this.waitFor(waitSelector, options);
  }

  // A one-finger swipe across the element, `distance` pixels to the right (negative: to the
  // left), as the touch events a phone sends; then two frames.
  async swipe(selector, distance) {
    await this.page.evaluate(([scope, dx]) => {
      const target = document.querySelector(scope);
      const touch = (x) => new Touch({ identifier: 1, target, clientX: x, clientY: 100 });
      target.dispatchEvent(new TouchEvent('touchstart', { touches: [touch(300)], changedTouches: [touch(300)], bubbles: true }));
      target.dispatchEvent(new TouchEvent('touchend', { touches: [], changedTouches: [touch(300 + dx)], bubbles: true }));
    }, [selector, distance]);
    await this.nextFrames();
  }

  // The size the page's script gave the image (its style width and height, in pixels) once the
  // window was made `width` x `height`; the window gets its usual size back afterwards.
  async imageSizeInWindow(selector, width, height) {
    const usual = this.page.viewportSize();
    await this.page.setViewportSize({ width, height });
    await this.nextFrames();
    const size = await this.page.$eval(selector, (image) => ({
      width: parseFloat(image.style.width), height: parseFloat(image.style.height),
    }));
    await this.page.setViewportSize(usual);
    await this.nextFrames();
    return size;
  }

  // Saves a PNG of the viewport as <build>/page-checks/<name>.png and returns its path.
  async screenshot(name) {
    const dir = path.join(buildDir(), 'page-checks');
    await mkdir(dir, { recursive: true });
    const file = path.join(dir, `${name}.png`);
    await this.nextFrames();
    await this.page.screenshot({ path: file });
    return file;
  }

  // True when text is part of the rendered text inside selector, read from text nodes only:
  // text that was parsed as markup is gone from them, and script or style source never counts.
  async textAppears(text, selector = 'body') {
    return this.page.evaluate(([wanted, scope]) => {
      const root = document.querySelector(scope);
      if (!root) return false;
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
        acceptNode: (node) => (node.parentElement?.closest('script, style, template, noscript')
          ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
      });
      let rendered = '';
      while (walker.nextNode()) rendered += walker.currentNode.nodeValue;
      return rendered.includes(wanted);
    }, [text, selector]);
  }

  async expectTextAppears(text, selector) {
    assert.ok(await this.textAppears(text, selector), `${JSON.stringify(text)} does not appear as text in ${selector ?? 'body'}`);
  }

  // Serious and critical accessibility violations axe-core finds in what the page shows now, one
  // "<rule>: <element> (<help>)" line each. Contrast is not counted on elements matching one of
  // userColours: their colours are the ones the user picked, and the theme shows what was picked.
  async accessibilityProblems({ userColours = [] } = {}) {
    if (!await this.page.evaluate(() => typeof window.axe === 'object')) {
      await this.page.addScriptTag({ path: axeScript });
    }
    return this.page.evaluate(async (userColourSelector) => {
      // Without preload: axe would fetch the style sheets itself, which a file:// page refuses
      // with console errors that are axe's, not the gallery's.
      const results = await window.axe.run(document, { resultTypes: ['violations'], elementRef: true, preload: false });
      const problems = [];
      for (const rule of results.violations) {
        for (const node of rule.nodes) {
          if (node.impact !== 'serious' && node.impact !== 'critical') continue;
          if (rule.id === 'color-contrast' && userColourSelector && node.element.closest(userColourSelector)) continue;
          problems.push(`${rule.id}: ${node.target.join(' ')} (${rule.help})`);
        }
      }
      return problems;
    }, userColours.join(', '));
  }

  async expectAccessible(options) {
    assert.deepEqual(await this.accessibilityProblems(options), [], `accessibility problems on ${this.page.url()}`);
  }

  // Fails listing every console error, failed request, request that left the machine and dialog
  // recorded so far.
  async expectClean() {
    await this.settled();
    assert.deepEqual(
      { consoleErrors: this.consoleErrors, failedRequests: this.failedRequests,
        offsiteRequests: this.offsiteRequests, dialogs: this.dialogs },
      { consoleErrors: [], failedRequests: [], offsiteRequests: [], dialogs: [] },
      `problems on ${this.page.url()}`);
  }
}
