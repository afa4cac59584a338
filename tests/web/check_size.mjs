// SPDX-License-Identifier: MIT
// The program a page loads, gridtake.js and gridtake.wasm, compressed as a server sends it
// (gzip at its best), must stay within 64 KB.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const BOUND = 64 * 1024;
const site = process.argv[2];
let total = 0;
for (const name of ['gridtake.js', 'gridtake.wasm']) {
  const bytes = readFileSync(join(site, name));
  const compressed = gzipSync(bytes, { level: 9 }).length;
  console.log(`${name}: ${bytes.length} bytes, ${compressed} compressed`);
  total += compressed;
}
const within = total <= BOUND;
console.log(`together ${total} bytes compressed, bound ${BOUND}: ${within ? 'within' : 'OVER'}`);
console.log(`${within ? 1 : 0} passed, ${within ? 0 : 1} failed`);
process.exit(within ? 0 : 1);
