// Builds the PhotoSwipe bundle's library resources from the npm package at build time:
//   node prepare-photoswipe.mjs <package dist folder> <templates folder> <output folder>
// - photoswipe.js and photoswipe-ui-default.js with the theme's placeholder comment inside each
//   library's closure, where the page fills in the theme's own additions (Resources/ps-*-additions.js);
// - photoswipe-styles.css and default-skin.css: the package's rules followed by the theme's
//   templates (marker blocks, placeholders and special selectors);
// - default-skin-black.png and default-skin-black.svg, the package's skin with black icons.
// Any spot that is gone from a new package version fails the build instead of shipping a page
// without its hooks.
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync, deflateSync } from 'node:zlib';

const [dist, templates, out] = process.argv.slice(2);
if (!dist || !templates || !out) {
	console.error('usage: prepare-photoswipe.mjs <dist> <templates> <out>');
	process.exit(2);
}
mkdirSync(out, { recursive: true });

function fail(message) {
	console.error(`prepare-photoswipe: ${message}`);
	process.exit(1);
}

// Inserts `text` before the one occurrence of `spot`.
function insertBefore(source, spot, text, fileName) {
	const first = source.indexOf(spot);
	if (first < 0 || source.indexOf(spot, first + 1) >= 0) {
		fail(`${fileName}: expected exactly one ${JSON.stringify(spot)}; the package has changed`);
	}
	return source.slice(0, first) + text + source.slice(first);
}

function read(folder, name) {
	return readFileSync(join(folder, name), 'utf8');
}

// The core's placeholder sits in the module closure, where `PhotoSwipe` is still the local
// constructor; the UI's sits at the end of the UI constructor, beside its private state.
writeFileSync(join(out, 'photoswipe.js'),
	insertBefore(read(dist, 'photoswipe.js'), '\treturn PhotoSwipe;\n});',
		'/*__PS_JS_PLACEHOLDER__*/\n', 'photoswipe.js'));
writeFileSync(join(out, 'photoswipe-ui-default.js'),
	insertBefore(read(dist, 'photoswipe-ui-default.js'), '\n};\nreturn PhotoSwipeUI_Default;',
		'\n/*__PS_UI_JS_PLACEHOLDER__*/', 'photoswipe-ui-default.js'));

writeFileSync(join(out, 'photoswipe-styles.css'),
	read(dist, 'photoswipe.css') + '\n' + read(templates, 'photoswipe-styles.css'));

// The package's two button rules take the skin's marker blocks and special selectors in place,
// since later package rules set each button's background position; the preloader is named from
// the skin folder placeholder, so the preview and the export can point it wherever it lies.
let skin = read(join(dist, 'default-skin'), 'default-skin.css');
function replaceOnce(text, from, to) {
	const first = text.indexOf(from);
	if (first < 0 || text.indexOf(from, first + 1) >= 0) {
		fail(`default-skin.css: expected exactly one ${JSON.stringify(from)}; the package has changed`);
	}
	return text.slice(0, first) + to + text.slice(first + from.length);
}
skin = replaceOnce(skin,
	'.pswp__button--arrow--right:before {\n  background: url(default-skin.png) 0 0 no-repeat;\n',
	'.pswp__button--arrow--right:before\n,__PS_BUTTON_PNG_SETTINGS__ {\n'
	+ '/*__PS_BUTTON_PNG_SETTINGS_BEGIN__*/\n'
	+ '  background: url("__default_skin_path__default-skin.png") 0 0 no-repeat;\n'
	+ '/*__PS_BUTTON_PNG_SETTINGS_END__*/\n');
skin = replaceOnce(skin,
	'.pswp--svg .pswp__button--arrow--right:before {\n    background-image: url(default-skin.svg); }',
	'.pswp--svg .pswp__button--arrow--right:before\n,__PS_BUTTON_SVG_SETTINGS {\n'
	+ '/*__PS_BUTTON_SVG_SETTINGS_BEGIN__*/\n'
	+ '    background-image: url("__default_skin_path__default-skin.svg");\n'
	+ '/*__PS_BUTTON_SVG_SETTINGS_END__*/\n  }');
skin = replaceOnce(skin, 'url(preloader.gif)', 'url("__default_skin_path__preloader.gif")');
writeFileSync(join(out, 'default-skin.css'), skin + '\n' + read(templates, 'default-skin.css'));

const svg = read(join(dist, 'default-skin'), 'default-skin.svg');
if (!/fill="#fff"/i.test(svg)) {
	fail('default-skin.svg: no white fill to recolour; the package has changed');
}
writeFileSync(join(out, 'default-skin-black.svg'), svg.replace(/fill="#fff"/gi, 'fill="#000"'));

writeFileSync(join(out, 'default-skin-black.png'),
	blackened(readFileSync(join(dist, 'default-skin', 'default-skin.png'))));

// The skin PNG is 8-bit grey with alpha: the icons are white shapes on transparency, so black
// icons keep every alpha value and set every grey value to 0.
function blackened(png) {
	const signature = png.subarray(0, 8);
	let offset = 8;
	let header;
	const data = [];
	while (offset < png.length) {
		const length = png.readUInt32BE(offset);
		const type = png.toString('latin1', offset + 4, offset + 8);
		const body = png.subarray(offset + 8, offset + 8 + length);
		if (type === 'IHDR') {
			header = body;
		} else if (type === 'IDAT') {
			data.push(body);
		}
		offset += 12 + length;
	}
	if (!header) {
		fail('default-skin.png: no header');
	}
	const width = header.readUInt32BE(0);
	const height = header.readUInt32BE(4);
	const [bitDepth, colourType, , , interlace] = header.subarray(8, 13);
	if (bitDepth !== 8 || colourType !== 4 || interlace !== 0) {
		fail('default-skin.png: expected 8-bit grey with alpha, not interlaced; the package has changed');
	}
	const bytesPerPixel = 2;
	const stride = width * bytesPerPixel;
	const raw = inflateSync(Buffer.concat(data));
	const pixels = Buffer.alloc(stride * height);
	for (let y = 0; y < height; y++) {
		const filter = raw[y * (stride + 1)];
		const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
		for (let x = 0; x < stride; x++) {
			const left = x >= bytesPerPixel ? pixels[y * stride + x - bytesPerPixel] : 0;
			const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
			const upLeft = y > 0 && x >= bytesPerPixel ? pixels[(y - 1) * stride + x - bytesPerPixel] : 0;
			let predictor;
			switch (filter) {
			case 0: predictor = 0; break;
			case 1: predictor = left; break;
			case 2: predictor = up; break;
			case 3: predictor = (left + up) >> 1; break;
			case 4: {
				const p = left + up - upLeft;
				const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
				predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
				break;
			}
			default: fail(`default-skin.png: unknown filter ${filter}`);
			}
			pixels[y * stride + x] = (line[x] + predictor) & 0xff;
		}
	}
	const filtered = Buffer.alloc((stride + 1) * height);
	for (let y = 0; y < height; y++) {
		filtered[y * (stride + 1)] = 0;
		for (let x = 0; x < width; x++) {
			filtered[y * (stride + 1) + 1 + x * 2] = 0;
			filtered[y * (stride + 1) + 2 + x * 2] = pixels[y * stride + x * 2 + 1];
		}
	}
	return Buffer.concat([signature, chunk('IHDR', header), chunk('IDAT', deflateSync(filtered)),
		chunk('IEND', Buffer.alloc(0))]);
}

// The PNG chunk checksum (zlib's crc32 is missing from older Node releases).
// Declared as functions: the skin is made above, before a constant here would exist.
function crcTable() {
	if (!crcTable.values) {
		crcTable.values = Array.from({ length: 256 }, (_, n) => {
			let c = n;
			for (let k = 0; k < 8; k++) {
				c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
			}
			return c >>> 0;
		});
	}
	return crcTable.values;
}

function crc32(bytes) {
	const table = crcTable();
	let c = 0xffffffff;
	for (const byte of bytes) {
		c = table[(c ^ byte) & 0xff] ^ (c >>> 8);
	}
	return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
	const length = Buffer.alloc(4);
	length.writeUInt32BE(body.length);
	const typeAndBody = Buffer.concat([Buffer.from(type, 'latin1'), body]);
	const crc = Buffer.alloc(4);
	crc.writeUInt32BE(crc32(typeAndBody));
	return Buffer.concat([length, typeAndBody, crc]);
}
