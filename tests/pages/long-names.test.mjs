// Photos named as long as ext4 allows, exported through every theme: the export writes each image
// under a name the disk takes (cut between characters, numbered where two cut names meet), and the
// pages name exactly those files, so every thumbnail and large image still loads in a browser.

import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile, readdir } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { ExportedGallery, WEB_SITE, referencedFiles } from './lib/exported-gallery.mjs';
import { GalleryBrowser } from './lib/gallery-browser.mjs';

const themesFolder = new URL('./themes/', import.meta.url);
const themes = [];
for (const name of (await readdir(themesFolder)).filter((file) => file.endsWith('.mjs')).sort()) {
  themes.push((await import(new URL(name, themesFolder))).default);
}

const go = '\u8A9E'; // 語: three bytes in UTF-8
// 253 bytes each; the first two are one name once shortened, the last two once case is ignored.
const FILE_NAMES = [
  `${go.repeat(83)}.jpg`,
  `${go.repeat(82)}\u8A71.jpg`,
  `${'L'.repeat(251)}.jpg`,
  `${'l'.repeat(251)}.jpg`,
];
const IMAGES = FILE_NAMES.map((_, index) => ({ title: `Photo ${index + 1}`, description: '' }));

function decoded(reference) {
  try {
    return decodeURIComponent(reference);
  } catch {
    return reference;
  }
}

for (const theme of themes) {
  describe(`${theme.name} exported from photos with very long names`, () => {
    let gallery;
    let browser;
    before(async () => {
      gallery = await ExportedGallery.create(theme.identifier, IMAGES, [WEB_SITE], { fileNames: FILE_NAMES });
      browser = await GalleryBrowser.launch();
    });
    after(async () => {
      await browser?.close();
      await gallery?.remove();
    });

    test('writes every image under a name ext4 takes, and every file index.html names', async () => {
      const folder = gallery.folder();
      const images = await readdir(path.join(folder, 'image'));
      assert.ok(images.length >= FILE_NAMES.length, images.join(', '));
      for (const name of images) assert.ok(Buffer.byteLength(name) <= 255, `${name} is ${Buffer.byteLength(name)} bytes`);
      assert.equal(new Set(images.map((name) => name.toLowerCase())).size, images.length, 'names equal ignoring case');
      const files = referencedFiles(await readFile(path.join(folder, 'index.html'), 'utf8')).map(decoded);
      for (const file of files) assert.ok(existsSync(path.join(folder, file)), `${file} named by index.html is missing`);
    });

    test('shows every thumbnail and every large image', async () => {
      for (let index = 0; index < FILE_NAMES.length; index += 1) {
        const page = await browser.open(gallery.indexPage());
        try {
          await page.expectImagesLoaded();
          for (const step of theme.largeViewPath(index)) {
            await page.page.click(step.opener);
            await page.waitFor(step.ready);
          }
          await page.expectImagesLoaded();
          if (index === 0) await page.screenshot(`long-names-${theme.name.toLowerCase()}`);
          await page.expectClean();
        } finally {
          await page.page.close();
        }
      }
    });
  });
}
