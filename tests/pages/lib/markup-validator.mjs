// Checks HTML files with the W3C Nu validator (npm vnu-jar) on Debian's Java runtime. The
// validator takes seconds to start: check every page of an export in one call.
//
//   assert.deepEqual(await htmlErrors([indexPage, otherPage]), []);

import { execFile } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);

// The package's main export is the path of the jar it ships.
const validatorJar = String(createRequire(import.meta.url)('vnu-jar'));

function javaPath() {
  if (process.env.JAVA_HOME) return path.join(process.env.JAVA_HOME, 'bin', 'java');
  return 'java';
}

// Every error the validator finds in the files, as "<path>:<line>: <message>" lines (warnings
// and notes are not errors). A file the validator cannot read is an error too.
export async function htmlErrors(files) {
  if (files.length === 0) throw new Error('no HTML files to check');
  let output;
  try {
    ({ stdout: output } = await run(javaPath(),
      ['-jar', validatorJar, '--errors-only', '--exit-zero-always', '--stdout', '--format', 'json', ...files],
      { maxBuffer: 64 * 1024 * 1024 }));
  } catch (error) {
    throw new Error(`the HTML validator did not run (is Java installed? run scripts/setup.sh): ${error.message}`,
      { cause: error });
  }
  const { messages } = JSON.parse(output);
  return messages
    .filter((message) => message.type === 'error' || message.type === 'non-document-error')
    .map((message) => {
      const file = message.url ? fileURLToPath(message.url) : '?';
      return `${file}:${message.lastLine ?? '?'}: ${message.message}`;
    });
}
