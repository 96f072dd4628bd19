// The checks every exported theme passes (lib/shared-gallery-checks.mjs), run for each theme
// described in tests/pages/themes/. A theme bundle the build installs without such a file fails.

import assert from 'node:assert/strict';
import { readdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { buildDir } from './lib/gallery-browser.mjs';
import { describeSharedGalleryChecks } from './lib/shared-gallery-checks.mjs';

const themesFolder = new URL('./themes/', import.meta.url);
const themes = [];
for (const name of (await readdir(themesFolder)).filter((file) => file.endsWith('.mjs')).sort()) {
  themes.push((await import(new URL(name, themesFolder))).default);
}

test('every theme bundle the build installs is described in tests/pages/themes/', async () => {
  const installed = (await readdir(path.join(buildDir(), 'lib', 'vistrel', 'PlugIns'))).filter((name) => name.endsWith('.vtplugin'));
  assert.deepEqual(installed.sort(), themes.map((theme) => theme.bundle).sort());
});

for (const theme of themes) describeSharedGalleryChecks(theme);
