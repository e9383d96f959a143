// Default profile pictures: a symmetric 5 x 5 pattern in one colour on a light ground, drawn from a
// hash of the account's avatar key and encoded as PNG, which every image decoder of the game reads.
import { createHash } from 'node:crypto';
import { deflateSync } from 'node:zlib';

const CELLS = 5;
const CELL_PIXELS = 32;
const MARGIN = 16;
export const AVATAR_SIZE = CELLS * CELL_PIXELS + 2 * MARGIN;

const crcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes: Buffer): number {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff]! ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type: string, data: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** An 8-bit RGB PNG of `width` x `height` from a row-major pixel function. */
export function encodePng(width: number, height: number, pixel: (x: number, y: number) => [number, number, number]): Buffer {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  let at = 0;
  for (let y = 0; y < height; y++) {
    raw[at++] = 0; // filter: none
    for (let x = 0; x < width; x++) {
      const [r, g, b] = pixel(x, y);
      raw[at++] = r;
      raw[at++] = g;
      raw[at++] = b;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 2; // colour type: RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function hslToRgb(h: number, s: number, l: number): [number, number, number] {
  const a = s * Math.min(l, 1 - l);
  const f = (n: number) => {
    const k = (n + h / 30) % 12;
    return Math.round(255 * (l - a * Math.max(-1, Math.min(k - 3, 9 - k, 1))));
  };
  return [f(0), f(8), f(4)];
}

export function renderAvatar(key: string): Buffer {
  const hash = createHash('sha256').update(key).digest();
  const colour = hslToRgb(hash.readUInt16BE(0) % 360, 0.55, 0.5);
  const ground: [number, number, number] = [240, 240, 240];
  const filled = (cx: number, cy: number) => {
    const column = cx < 3 ? cx : CELLS - 1 - cx; // mirrored left to right
    return (hash[2 + cy * 3 + column]! & 1) === 1;
  };
  return encodePng(AVATAR_SIZE, AVATAR_SIZE, (x, y) => {
    const cx = Math.floor((x - MARGIN) / CELL_PIXELS);
    const cy = Math.floor((y - MARGIN) / CELL_PIXELS);
    const inside = x >= MARGIN && y >= MARGIN && cx < CELLS && cy < CELLS;
    return inside && filled(cx, cy) ? colour : ground;
  });
}
