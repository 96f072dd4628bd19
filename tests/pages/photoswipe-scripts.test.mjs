// PhotoSwipe's page scripts on their own, before its bundle joins the build: the npm package is
// prepared as the build prepares it (placeholders, templates, black skin), a small exported-style
// page and a preview-style page are written around it, and both are used in Chromium from file://.
// Checked: the placeholders sit inside each library's closure, the black skin is black, the
// export's loader queue is drained in either load order, the overlay opens by click and by Enter,
// the arrows move and Escape closes and gives the focus back, hostile texts show as text, and the
// preview's page object answers every call with the overlay open or closed.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { GalleryBrowser, HOSTILE_TITLE, fixturePath } from './lib/gallery-browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const theme = path.join(root, 'themes', 'photoswipe');
const dist = path.join(root, 'node_modules', 'photoswipe', 'dist');
const DESCRIPTION_LINES = ['A first line with <i>markup</i> & "quotes"', 'and </script> with \u2028 a second'];

function escapeHTML(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

// The list as the theme writes it: a portrait cell spans two rows.
function galleryList(images) {
  return images.map((image, index) => `
    <li${image.portrait ? ' class="vtps_portrait"' : ''}><figure>
      <a href="${image.file}" data-size="${image.size}"><img id="ps_oc_theme_thumb_${index}" src="${image.file}"
        data-size="${image.size}" title="${escapeHTML(image.title)}" alt="${escapeHTML(image.title)}"></a>
      ${image.description ? `<figcaption>\n${image.description.split('\n').map(escapeHTML).join('\n')}\n</figcaption>` : ''}
    </figure></li>`).join('');
}

const OPTIONS = `window.galleryOptions = {counterEl: true, zoomEl: true, fullscreenEl: true, shareEl: true,
  closeOnScroll: false, captionEl: true, showTitles: true, showDescriptions: true,
  addCaptionHTMLFn: function (item, captionElement) { return window.vtPhotoSwipeCaption(item, captionElement, galleryOptions); },
  closeEl: true};`;

describe('PhotoSwipe page scripts', () => {
  let folder;
  let browser;
  const images = [
    { file: 'red.png', size: '64x64', title: HOSTILE_TITLE, description: '' },
    { file: 'blue.png', size: '64x128', title: 'Second', description: DESCRIPTION_LINES.join('\n'), portrait: true },
  ];

  before(async () => {
    folder = mkdtempSync(path.join(tmpdir(), 'vistrel-photoswipe-'));
    execFileSync(process.execPath, [path.join(theme, 'tools', 'prepare-photoswipe.mjs'), dist,
      path.join(theme, 'templates'), folder]);
    const resource = (name) => readFileSync(path.join(theme, 'Resources', name), 'utf8');
    const prepared = (name) => readFileSync(path.join(folder, name), 'utf8');
    const core = prepared('photoswipe.js').replace('/*__PS_JS_PLACEHOLDER__*/', resource('ps-gallery-additions.js'));
    const ui = prepared('photoswipe-ui-default.js').replace('/*__PS_UI_JS_PLACEHOLDER__*/', resource('ps-ui-additions.js'));
    writeFileSync(path.join(folder, 'core.js'), core);
    writeFileSync(path.join(folder, 'ui.js'), ui);
    writeFileSync(path.join(folder, 'base.css'), prepared('photoswipe-styles.css').split('__ps_div_identifier__').join('gallery'));
    writeFileSync(path.join(folder, 'skin.css'), prepared('default-skin.css').split('__default_skin_path__').join(''));
    for (const file of ['default-skin.png', 'default-skin.svg', 'preloader.gif']) {
      copyFileSync(path.join(dist, 'default-skin', file), path.join(folder, file));
    }
    for (const file of ['red.png', 'blue.png']) copyFileSync(fixturePath('images', file), path.join(folder, file));

    const head = '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Gallery</title>'
      + '<link rel="stylesheet" href="base.css"><link rel="stylesheet" href="skin.css">';
    const list = `<div class="vtps-container"><div class="vtps-inner"><ul>${galleryList(images)}</ul></div></div>`;
    // The export: the host's loader queues the launch until both files have arrived.
    for (const [name, order] of [['export.html', ['core.js', 'ui.js']], ['export-reversed.html', ['ui.js', 'core.js']]]) {
      writeFileSync(path.join(folder, name), `${head}</head><body><div id="gallery" class="vt_photoswipe"><script>
(function(ex,h,i,b,e,o){ex[e]=ex[e]||function(){(ex[e].a=ex[e].a||[]).push(arguments)};b=[].concat(b);for(var l=0;l<b.length;l++){o=ex[e][b[l]]||h.createElement(i);o.async=1;o.src=b[l];h.getElementsByTagName("head")[0].appendChild(o);ex[e][b[l]]=o;}})(window,document,"script",${JSON.stringify(order)},"vt_photoswipe");
</script>${list}<script>${OPTIONS}
var el = document.scripts[document.scripts.length-1].parentNode;
window.vt_photoswipe(el.id, galleryOptions);</script></div></body></html>`);
    }
    // The preview: everything inline, the page object set by the launch script.
    const preview = [core, ui, readFileSync(path.join(root, 'themes', 'common', 'Resources', 'vt-theme-preview.js'), 'utf8'),
      resource('ps-live-edits.js')].join('\n').replace(/<\/script/gi, '<\\/script');
    writeFileSync(path.join(folder, 'preview.html'), `${head}<script>${preview}</script></head><body>
<div id="gallery" class="vt_photoswipe">${list}<script>${OPTIONS}
var el = document.scripts[document.scripts.length-1].parentNode;
window.vt_photoswipe = {options: galleryOptions};
window.buildVTGridLayout(el);
window.initVTPhotoSwipeFromDOM("#gallery", galleryOptions);</script></div></body></html>`);
    browser = await GalleryBrowser.launch();
  });

  after(async () => {
    await browser?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  test('the build puts each placeholder once inside its library and makes a black skin', async () => {
    const core = readFileSync(path.join(folder, 'photoswipe.js'), 'utf8');
    const ui = readFileSync(path.join(folder, 'photoswipe-ui-default.js'), 'utf8');
    assert.equal(core.split('/*__PS_JS_PLACEHOLDER__*/').length, 2);
    assert.ok(core.indexOf('/*__PS_JS_PLACEHOLDER__*/') < core.lastIndexOf('return PhotoSwipe;'));
    assert.equal(ui.split('/*__PS_UI_JS_PLACEHOLDER__*/').length, 2);
    assert.ok(ui.indexOf('/*__PS_UI_JS_PLACEHOLDER__*/') < ui.lastIndexOf('return PhotoSwipeUI_Default;'));
    const skin = readFileSync(path.join(folder, 'default-skin.css'), 'utf8');
    for (const marker of ['\n,__PS_BUTTON_PNG_SETTINGS__ {', '\n,__PS_BUTTON_SVG_SETTINGS {', '/*__PS_BUTTON_PNG_SETTINGS_BEGIN__*/']) {
      assert.ok(skin.includes(marker), marker);
    }
    assert.doesNotMatch(readFileSync(path.join(folder, 'default-skin-black.svg'), 'utf8'), /fill="#fff"/i);

    const page = await browser.open(path.join(folder, 'export.html'));
    // As data URLs: a canvas that drew a file:// image may not be read back.
    const dataURL = (file) => `data:image/png;base64,${readFileSync(file).toString('base64')}`;
    const pixels = await page.page.evaluate(async ([white, black]) => {
      const count = async (source) => {
        const image = new Image();
        image.src = source;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, image.width, image.height).data;
        let shown = 0;
        let light = 0;
        for (let i = 0; i < data.length; i += 4) {
          if (data[i + 3] > 0) {
            shown += 1;
            if (data[i] > 0 || data[i + 1] > 0 || data[i + 2] > 0) light += 1;
          }
        }
        return { shown, light };
      };
      return { white: await count(white), black: await count(black) };
    }, [dataURL(path.join(dist, 'default-skin', 'default-skin.png')), dataURL(path.join(folder, 'default-skin-black.png'))]);
    assert.equal(pixels.black.shown, pixels.white.shown, 'the black skin keeps every icon pixel');
    assert.equal(pixels.black.light, 0, 'no icon pixel of the black skin is lighter than black');
    assert.ok(pixels.white.light > 0);
  });

  for (const name of ['export.html', 'export-reversed.html']) {
    test(`${name}: opens by click and Enter, moves with the arrows, closes with Escape`, async () => {
      const page = await browser.open(path.join(folder, name));
      await page.expectImagesLoaded();
      const ready = '.pswp--open img.pswp__img:not(.pswp__img--placeholder)';
      await page.clickAndWait('#gallery li:nth-child(1) figure > a', ready);
      await page.expectTextAppears(HOSTILE_TITLE, '.pswp__caption:not(.pswp__caption--fake) .vtps-title');
      assert.equal(await page.page.textContent('.pswp__counter'), '1 / 2');
      await page.page.keyboard.press('ArrowRight');
      await page.page.waitForFunction(() => document.querySelector('.pswp__counter').textContent === '2 / 2');
      for (const line of DESCRIPTION_LINES) {
        await page.expectTextAppears(line, '.pswp__caption:not(.pswp__caption--fake) .pswp__caption__center');
      }
      await page.page.keyboard.press('Escape');
      await page.page.waitForSelector('.pswp--open', { state: 'detached' });
      assert.equal(await page.page.evaluate(() => document.activeElement.matches('#gallery li:nth-child(1) a')), true);

      await page.page.focus('#gallery li:nth-child(2) figure > a');
      await page.pressAndWait('Enter', ready);
      assert.equal(await page.page.textContent('.pswp__counter'), '2 / 2');
      await page.screenshot(`photoswipe-scripts-${name}`);
      await page.expectClean();
    });
  }

  test('portrait cells span two rows of the grid and show their picture whole', async () => {
    const page = await browser.open(path.join(folder, 'export.html'));
    await page.expectImagesLoaded();
    const [landscape, portrait] = await page.page.$$eval('#gallery li', (items) => items.map((item) => item.getBoundingClientRect().height));
    assert.ok(portrait > landscape * 1.9, `${portrait} against ${landscape}`);
    // The cell also holds the gap between its two rows: its picture is shown whole, at its own
    // aspect, inside it, not cut to the cell's shape.
    const shown = await page.page.$eval('#gallery li.vtps_portrait', (item) => {
      const image = item.querySelector('img');
      const box = image.getBoundingClientRect();
      return { width: box.width, height: box.height, cell: item.getBoundingClientRect().height,
        naturalWidth: image.naturalWidth, naturalHeight: image.naturalHeight };
    });
    assert.ok(Math.abs(shown.height - shown.width * shown.naturalHeight / shown.naturalWidth) < 1
      && shown.height <= shown.cell, JSON.stringify(shown));
    await page.expectClean();
  });

  test('the preview page object answers every call with the overlay closed and open', async () => {
    const page = await browser.open(path.join(folder, 'preview.html'));
    await page.expectImagesLoaded();
    const calls = async () => page.page.evaluate(() => {
      const preview = window.vtPhotoSwipePreview;
      preview.wake(true, true);
      preview.setButton('gallery', 'counterEl', false);
      preview.setCaptions('gallery', true, false);
      preview.refreshLayout();
      // Out of range and missing entries are skipped without an error.
      preview.patchImages([{ index: 7, src: 'x', size: [1, 1], title: 't', alt: 't', description: null, thumbSrc: 'x', thumbSize: [1, 1] },
        { index: 1, src: 'blue.png', size: [64, 128], title: ' ', alt: 'b', description: ['new <b>', 'text'], thumbSrc: 'blue.png', thumbSize: [64, 128] }]);
      const gallery = window.vt_photoswipe;
      gallery.ui.setIdle(false);
      gallery.ui.showShareModal();
      gallery.ui.hideShareModal();
      gallery.invalidateCurrItems();
      gallery.updateSize(true);
      gallery.ui.update();
      return { open: gallery.isOpen(), caption: document.querySelector('#gallery li:nth-child(2) figcaption').textContent };
    });
    const closed = await calls();
    assert.deepEqual(closed, { open: false, caption: 'new <b>\ntext' });

    await page.clickAndWait('#gallery li:nth-child(1) figure > a', '.pswp--open img.pswp__img:not(.pswp__img--placeholder)');
    assert.equal((await calls()).open, true);

    // Closing 1 hides the grid and keeps the overlay open; switching back shows the grid again.
    await page.page.keyboard.press('Escape');
    await page.page.waitForSelector('.pswp--open', { state: 'detached' });
    await page.page.evaluate(() => window.vtPhotoSwipePreview.setClosing('gallery', false, true));
    await page.waitFor('.pswp--open');
    assert.equal(await page.page.isVisible('#gallery'), false);
    await page.page.keyboard.press('Escape');
    await page.nextFrames();
    assert.equal(await page.page.evaluate(() => window.vt_photoswipe.isOpen()), true, 'Escape closed an overlay that cannot close');
    await page.page.evaluate(() => window.vtPhotoSwipePreview.setClosing('gallery', true, true));
    assert.equal(await page.page.isVisible('#gallery'), true);

    // A rebuild replaces the grid with the new list, built as text.
    await page.page.evaluate(() => window.vtPhotoSwipePreview.rebuild('gallery', [
      { tag: 'li', attributes: [['class', 'vtps_portrait']], children: [{ tag: 'figure', attributes: [], children: [
        { tag: 'a', attributes: [['href', 'blue.png'], ['data-size', '64x128']], children: [
          { tag: 'img', attributes: [['id', 'ps_oc_theme_thumb_0'], ['src', 'blue.png'], ['data-size', '64x128'], ['title', '<b>x</b>'], ['alt', 'x']], children: [] }] }] }] },
    ], [['one', '<i>two</i>']]));
    assert.equal(await page.page.$$eval('#gallery li', (items) => items.length), 1);
    assert.equal(await page.page.textContent('#gallery figcaption'), 'one\n<i>two</i>');
    await page.screenshot('photoswipe-scripts-preview');
    await page.expectClean();
  });
});
