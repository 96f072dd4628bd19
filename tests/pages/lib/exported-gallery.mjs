// Exports a small fixture gallery with the real export job, the way a user's gallery leaves the
// application: vistrel-fixture-gallery writes the images and the document, vistrel-bench-export
// exports it through a theme.
//
//   const gallery = await ExportedGallery.create('app.vistrel.theme.tessal',
//     [{ title: 'A', description: '', link: 'https://example.com/' }], [0, 1]);
//   gallery.folder(0);        // the web site
//   ExportedGallery.create(id, images, [0], { openLinks: true, settings: { showImages: false } });
//   ExportedGallery.create(id, images, [0], { plugins: '/folder/of/more/themes', retina: true });
//   ExportedGallery.create(id, images, [0], { fileNames: ['long name.jpg'] }); // photo files' names
//   gallery.document;         // the gallery file it was exported from
//   gallery.export(0);        // a gallery made with no targets, exported later
//   await gallery.remove();

import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { buildDir } from './gallery-browser.mjs';

export const WEB_SITE = 0;

export function runProgram(name, args) {
  const program = path.join(buildDir(), 'bin', name);
  assert.ok(existsSync(program), `${program} is missing: build the project first`);
  return execFileSync(program, args, {
    encoding: 'utf8',
    env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

// runProgram without waiting: resolves with the program's output once it has ended well, rejects
// with its error output otherwise.
export function runProgramInBackground(name, args) {
  const program = path.join(buildDir(), 'bin', name);
  assert.ok(existsSync(program), `${program} is missing: build the project first`);
  return new Promise((resolve, reject) => {
    execFile(program, args, { encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' }, maxBuffer: 64 << 20 },
      (error, stdout, stderr) => (error ? reject(new Error(`${name} failed: ${stderr}`, { cause: error })) : resolve(stdout)));
  });
}

// Every file below folder whose name ends with one of the extensions, as absolute paths.
export async function filesBelow(folder, extensions) {
  const entries = await readdir(folder, { recursive: true, withFileTypes: true });
  return entries
    .filter((entry) => entry.isFile() && extensions.some((extension) => entry.name.endsWith(extension)))
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name))
    .sort();
}

// Every relative file a piece of markup loads, without links to other sites.
export function referencedFiles(markup) {
  const found = new Set();
  for (const match of markup.matchAll(/(?:src|href)="([^"]+)"|"((?:css|js|image|theme|Resources)\/[^"]+)"|\\"((?:css|js|Resources)\/[^"\\]+)\\"/g)) {
    const reference = match[1] ?? match[2] ?? match[3];
    if (!/^[a-z]+:/.test(reference) && !reference.startsWith('#')) found.add(reference);
  }
  return [...found];
}

export class ExportedGallery {
  // images: [{ title, description, link? }]; targets: the export targets to write; openLinks ticks
  // "open links in a new window"; settings maps theme setting names to values, as text; plugins
  // is a folder of themes besides the application's own; retina renders the images at double
  // size, as the application does unless the user turns it off; fileNames names the photos' files
  // by index (image-1.jpg, image-2.jpg... otherwise).
  static async create(themeIdentifier, images, targets = [WEB_SITE],
    { openLinks = false, settings = {}, plugins = null, retina = false, fileNames = [] } = {}) {
    const root = await mkdtemp(path.join(tmpdir(), 'vistrel-pages-'));
    try {
      const args = [];
      images.forEach((image, index) => {
        if (image.link) args.push('--link', String(index), image.link);
        if (fileNames[index]) args.push('--file-name', String(index), fileNames[index]);
      });
      if (openLinks) args.push('--open-links');
      const pluginArgs = plugins ? ['--plugins', plugins] : [];
      args.push(...pluginArgs);
      for (const [name, value] of Object.entries(settings)) args.push('--setting', name, String(value));
      args.push(path.join(root, 'gallery'), themeIdentifier);
      for (const image of images) args.push(image.title, image.description);
      const document = runProgram('vistrel-fixture-gallery', args).trim();
      const gallery = new ExportedGallery(root, document, { themeIdentifier, plugins, retina });
      for (const target of targets) gallery.export(target);
      return gallery;
    } catch (error) {
      await rm(root, { recursive: true, force: true });
      throw error;
    }
  }

  constructor(root, document, { themeIdentifier, plugins, retina }) {
    this.root = root;
    this.folders = {};
    this.document = document;
    this.exportOptions = { themeIdentifier, plugins, retina };
  }

  // Exports the gallery to `target` (a gallery made without targets is exported later).
  export(target) {
    const { themeIdentifier, plugins, retina } = this.exportOptions;
    const folder = path.join(this.root, `export-${target}`);
    runProgram('vistrel-bench-export',
      ['--document', this.document, '--theme', themeIdentifier, '--target', String(target), '--out', folder,
        ...(plugins ? ['--plugins', plugins] : []), ...(retina ? ['--retina'] : [])]);
    this.folders[target] = folder;
  }

  folder(target = WEB_SITE) {
    assert.ok(this.folders[target], `target ${target} was not exported`);
    return this.folders[target];
  }

  indexPage() {
    return path.join(this.folder(WEB_SITE), 'index.html');
  }

  async remove() {
    await rm(this.root, { recursive: true, force: true });
  }
}
