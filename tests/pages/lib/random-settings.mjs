// Random settings for a theme, drawn from the theme's own settings table (its rows, read through
// vistrel-fixture-gallery --describe-settings), so no check lists a theme's settings again. Each
// sample comes from one seed and the seed alone: printed with a failure, it replays the sample.
//
//   const table = settingsTable(theme);                 // { settings: [row], fonts: [{ name, web }] }
//   randomSettings(table, 1234, { held: { imageSlideshow: 'why' } });
//     // -> { thumbBorderSize: '37', thumbBorderColour: '#80ff8800', showThumbs: 'false', ... }
//
// About half the rows of a sample leave their default; the others take a value from the whole of
// what the settings panel offers: numbers anywhere in their range, each end of it more often than
// the rest (borders of 0 and of the maximum), every pop-up value, flags, colours (some with an
// alpha below 1) and the fonts a page shows without the font service (the checks run offline).
// Rows the theme holds (`held`) keep their defaults; a row that no panel shows is drawn too (the
// section switches), a row of another kind or without a range keeps its default.

import { runProgram } from './exported-gallery.mjs';

const tables = new Map();

// The theme's settings table; read once per theme.
export function settingsTable(theme) {
  if (!tables.has(theme.identifier)) {
    const output = runProgram('vistrel-fixture-gallery',
      [...(theme.plugins ? ['--plugins', theme.plugins] : []), '--describe-settings', theme.identifier]);
    tables.set(theme.identifier, JSON.parse(output));
  }
  return tables.get(theme.identifier);
}

// A small, fast generator of numbers in [0, 1) from a 32-bit seed (mulberry32): the same seed
// gives the same numbers on every machine.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function hexByte(value) {
  return value.toString(16).padStart(2, '0');
}

// A number of the row's range: each end one time in six, otherwise anywhere in between.
function number(random, row, whole) {
  const draw = random();
  if (draw < 1 / 6) return row.minimum;
  if (draw < 2 / 6) return row.maximum;
  const value = row.minimum + random() * (row.maximum - row.minimum);
  return whole ? Math.round(value) : Math.round(value * 100) / 100;
}

// The row's random value as text, or null when the row keeps its default.
function randomValue(random, row, fonts) {
  const pick = (list) => list[Math.floor(random() * list.length)];
  if (row.choices) return String(pick(row.choices));
  const ranged = row.maximum !== undefined;
  switch (row.type) {
  case 'bool':
    return String(random() < 0.5);
  case 'integer':
  case 'int32':
    return ranged ? String(number(random, row, true)) : null;
  case 'float':
    return ranged ? String(number(random, row, false)) : null;
  case 'size':
    return ranged ? `${number(random, row, true)}x${number(random, row, true)}` : null;
  case 'colour': {
    const alpha = random() < 0.6 ? 255 : Math.floor(random() * 256);
    return `#${[alpha, ...[0, 1, 2].map(() => Math.floor(random() * 256))].map(hexByte).join('')}`;
  }
  case 'font': {
    const offline = fonts.filter((font) => !font.web);
    return offline.length ? pick(offline).name : null;
  }
  default:
    return null;
  }
}

// One sample of settings (property name to value as text) for `seed`; rows named in `held` keep
// their defaults.
export function randomSettings(table, seed, { held = {} } = {}) {
  const random = generator(seed);
  const settings = {};
  for (const row of table.settings) {
    // Every row draws its numbers whether it changes or not, so holding one row or adding a row
    // at the end leaves the other rows of a seed as they were.
    const changes = random() < 0.5;
    const value = randomValue(random, row, table.fonts);
    if (changes && value !== null && !(row.property in held) && value !== String(row.default)) {
      settings[row.property] = value;
    }
  }
  return settings;
}
