// SPDX-License-Identifier: MIT
// The page played in a real browser (headless Chromium through playwright-core), served on
// 127.0.0.1 by a small static server of its own: the first screen, refused keys, whole games
// with every machine move checked against its look-ahead, keys typed ahead, a resize, and
// quitting, and a fatal error, with the same program built on a heap that gives nothing served
// from /no-heap/ beside the page. Usage: node browser_test.mjs SITE_DIR NO_HEAP_DIR OUTPUT_DIR.
// Ends with "N passed, N failed".
import { createReadStream, existsSync, mkdirSync, statSync } from 'node:fs';
import http from 'node:http';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

import * as B from './board.mjs';

const [site, noHeap, output] = process.argv.slice(2);
const NO_HEAP_PREFIX = '/no-heap/';
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const STEP_TIMEOUT_MS = 10000;
mkdirSync(output, { recursive: true });

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
};

function serve() {
  const server = http.createServer((request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let root = site;
    if (path.startsWith(NO_HEAP_PREFIX)) {
      path = path.slice(NO_HEAP_PREFIX.length - 1);
      root = existsSync(join(noHeap, path)) ? noHeap : site;
    }
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function check(condition, message) {
  if (!condition) {
    throw new Error(message);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The screen once the program waits for a key with everything it wrote drawn.
async function settledScreen(page) {
  await page.waitForFunction(() => window.gridtakePage.settled(), null, { timeout: STEP_TIMEOUT_MS });
  check(page.problems.length === 0, `the page reported: ${page.problems.join('; ')}`);
  return page.evaluate(() => {
    const terminal = window.gridtakePage.terminal;
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let y = 0; y < terminal.rows; ++y) {
      rows.push(buffer.getLine(buffer.baseY + y).translateToString(true).trimEnd());
    }
    const ended = document.getElementById('ended');
    return {
      rows,
      width: terminal.cols,
      cursorRow: buffer.cursorY + 1,
      cursorCol: buffer.cursorX + 1,
      status: ended.hidden ? null : document.getElementById('status').textContent,
    };
  });
}

async function settledBoard(page) {
  const screen = await settledScreen(page);
  const board = B.readBoard(screen.rows, screen.width);
  if (board instanceof Error) {
    throw new Error(`${board.message}\n${screen.rows.join('\n')}`);
  }
  board.screen = screen;
  return board;
}

function expectRows(screen, lines, what) {
  const expected = B.wrapped(lines, screen.width);
  const shown = screen.rows.slice(0, expected.length);
  check(
    JSON.stringify(shown) === JSON.stringify(expected) &&
      screen.rows.slice(expected.length).every((row) => row === ''),
    `${what}: the screen is\n${screen.rows.join('\n')}\nnot\n${expected.join('\n')}`,
  );
}

let browser;
let base;

async function openPage(query = '?columns=80&rows=30', viewport = { width: 1000, height: 700 },
  path = '/index.html') {
  const page = await browser.newPage({ viewport });
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  page.on('console', (message) => message.type() === 'error' && page.problems.push(message.text()));
  await page.goto(`${base}${path}${query}`);
  await page.locator('.xterm-helper-textarea').focus();
  return page;
}

async function closePage(page) {
  const problems = page.problems;
  await page.close();
  check(problems.length === 0, `the page reported: ${problems.join('; ')}`);
}

// Presses `key` and returns the board the program waits at afterwards.
async function press(page, key) {
  await page.keyboard.press(key);
  return settledBoard(page);
}

// Plays row `row` on `board`, checks the machine's answer against its look-ahead, and returns
// the board that follows.
async function playRow(page, board, row) {
  const taken = B.move(board, row, board.markerCol, 'player');
  const after = await press(page, String(row));
  checkMachineAnswer(taken, after);
  return after;
}

// `after` is what the screen shows once the machine has answered the position `taken`.
function checkMachineAnswer(taken, after) {
  const col = B.machineChoice(taken);
  const expected = col === null ? taken : B.move(taken, taken.markerRow, col, 'machine');
  check(B.sameBoard(after, expected), `the machine should have taken column ${col} of row ` +
    `${taken.markerRow}; the screen shows\n${after.screen.rows.join('\n')}`);
  const over = col === null || B.numberRows(expected, expected.markerCol).length === 0;
  const below = over ? [B.resultLine(expected), B.NEW_GAME] : [];
  check(JSON.stringify(after.below) === JSON.stringify(below),
    `under the board: ${JSON.stringify(after.below)}, expected ${JSON.stringify(below)}`);
  expectRows(after.screen, B.screenLines(expected, below), 'after the machine\'s move');
  check(after.screen.cursorCol === 1 && after.screen.cursorRow === after.scoreRow + below.length + 1,
    'the cursor is not at the start of the row under the last line');
}

const tests = [];
const test = (name, body) => tests.push({ name, body });

test('the first screen at 80 columns, exact, and no CPU while it waits', async () => {
  const page = await openPage('?columns=80&rows=30');
  const board = await settledBoard(page);
  expectRows(board.screen, B.screenLines(board), 'first screen');
  check(board.screen.rows[1].length === 80 && board.screen.rows[2] === ' from somewhere',
    'line 2 does not go on in the next row at 80 columns');
  check(board.cells.flat().filter((c) => typeof c === 'number').length === 35, 'not 35 numbers');
  check(board.machine === 0 && board.player === 0, 'the scores are not 0');
  check(board.screen.cursorRow === 20 && board.screen.cursorCol === 1, 'the cursor is not at 20,1');
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const scriptTime = async () => (await session.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'ScriptDuration').value;
  const before = await scriptTime();
  await sleep(2000);
  const busy = (await scriptTime()) - before;
  console.log(`  script time in 2 s of waiting for a key: ${(busy * 1000).toFixed(1)} ms`);
  check(busy < 0.1, `the page ran script for ${busy} s while the program waited`);
  await closePage(page);
});

test('the first screen at 40 columns, exact, every long line going on in the next row', async () => {
  const page = await openPage('?columns=40&rows=40');
  const board = await settledBoard(page);
  expectRows(board.screen, B.screenLines(board), 'first screen at 40 columns');
  await closePage(page);
});

test('refused keys: 7, Ctrl+C, an arrow and F5 as two codes each, the marker\'s row, a lone Escape', async () => {
  const page = await openPage();
  const board = await settledBoard(page);
  const refusals = [];
  for (const [key, codes] of [['7', 1], ['Control+c', 1], ['ArrowUp', 2], ['F5', 2]]) {
    const pressedAt = Date.now();
    const after = await press(page, key);
    refusals.push(...Array(codes).fill(B.REFUSED_KEY));
    check(B.sameBoard(after, board), `${key} changed the board`);
    check(JSON.stringify(after.below) === JSON.stringify(refusals),
      `after ${key}: ${JSON.stringify(after.below)}`);
    console.log(`  ${key}: refused in ${Date.now() - pressedAt} ms`);
  }
  // The marker's own row is refused with a message of its own.
  const marker = await press(page, String(board.markerRow));
  refusals.push(B.REFUSED_MARKER);
  check(B.sameBoard(marker, board) && JSON.stringify(marker.below) === JSON.stringify(refusals),
    `after the marker's row: ${JSON.stringify(marker.below)}`);
  const pressedAt = Date.now();
  await page.keyboard.press('Escape');
  await page.waitForFunction((count) => {
    const buffer = window.gridtakePage.terminal.buffer.active;
    let found = 0;
    for (let y = 0; y < buffer.length; ++y) {
      found += buffer.getLine(y).translateToString(true) === 'Push Buttons 1 - 9.' ? 1 : 0;
    }
    return found === count;
  }, refusals.filter((line) => line === B.REFUSED_KEY).length + 1, { timeout: STEP_TIMEOUT_MS });
  console.log(`  a lone Escape: refused in ${Date.now() - pressedAt} ms`);
  const after = await settledBoard(page);
  refusals.push(B.REFUSED_KEY);
  check(JSON.stringify(after.below) === JSON.stringify(refusals), `after Escape: ${after.below}`);
  await closePage(page);
});

// Rows to press: the first that holds a number, or the one with the highest number.
function chooseRow(board, strategy) {
  const rows = B.numberRows(board, board.markerCol);
  const value = (row) => board.cells[row - 1][board.markerCol - 1];
  return strategy === 0 ? rows[0] : rows.reduce((a, b) => (value(b) > value(a) ? b : a));
}

test('whole games to their results, every machine move checked by its look-ahead', async () => {
  const page = await openPage('?columns=80&rows=30');
  let board = await settledBoard(page);
  let results = 0;
  let moves = 0;
  for (let game = 0; results < 3; ++game) {
    check(game < 10, 'the games do not end');
    while (board.below.length === 0) {
      board = await playRow(page, board, chooseRow(board, game % 2));
      ++moves;
    }
    ++results;
    if (results === 1) {
      await page.screenshot({ path: join(output, 'result.png') });
    }
    board = await press(page, 'x'); // any key starts the next game
    check(board.below.length === 0, `a fresh game shows ${JSON.stringify(board.below)}`);
  }
  console.log(`  ${results} games, ${moves} moves checked; screenshot ${join(output, 'result.png')}`);
  await closePage(page);
});

test('keys typed ahead while the program is busy are read in turn', async () => {
  const page = await openPage();
  let board = await settledBoard(page);
  let checked = 0;
  while (checked < 3 && board.below.length === 0) {
    const first = chooseRow(board, 0);
    const taken = B.move(board, first, board.markerCol, 'player');
    const col = B.machineChoice(taken);
    const answered = col === null ? taken : B.move(taken, taken.markerRow, col, 'machine');
    const rows = B.numberRows(answered, answered.markerCol);
    if (col === null || rows.length === 0) {
      break; // the game ends with this move: nothing to type ahead of
    }
    // Both rows in one piece of terminal input: the second is waiting before the first is read.
    await page.evaluate((keys) => window.gridtakePage.terminal.input(keys, true), `${first}${rows[0]}`);
    const taken2 = B.move(answered, rows[0], answered.markerCol, 'player');
    const after = await settledBoard(page);
    checkMachineAnswer(taken2, after);
    board = after;
    ++checked;
  }
  check(checked > 0, 'no move was typed ahead');
  // A refused key typed behind a move is refused under the board that answers the move.
  if (board.below.length === 0) {
    const row = chooseRow(board, 0);
    const taken = B.move(board, row, board.markerCol, 'player');
    await page.evaluate((keys) => window.gridtakePage.terminal.input(keys, true), `${row}7`);
    const after = await settledBoard(page);
    const col = B.machineChoice(taken);
    const expected = col === null ? taken : B.move(taken, taken.markerRow, col, 'machine');
    check(B.sameBoard(after, expected), 'the move typed ahead of a 7 was not answered as expected');
    if (after.below.length === 0 || after.below[0] === B.REFUSED_KEY) {
      check(JSON.stringify(after.below) === JSON.stringify([B.REFUSED_KEY]),
        `under the board: ${JSON.stringify(after.below)}`);
    }
  }
  await closePage(page);
});

test('q and then a valid row end the program with status 0; the page starts it again', async () => {
  const page = await openPage();
  const board = await settledBoard(page);
  const afterQ = await press(page, 'q');
  check(B.sameBoard(afterQ, board) && afterQ.below.length === 0, 'q alone changed the screen');
  await page.keyboard.press(String(chooseRow(board, 0)));
  await page.getByText('gridtake ended with status 0').waitFor({ timeout: STEP_TIMEOUT_MS });
  const screen = await settledScreen(page);
  check(screen.status === 'gridtake ended with status 0', `the page shows "${screen.status}"`);
  check(screen.rows.join('\n') === afterQ.screen.rows.join('\n'),
    'the screen changed after quitting: no reply, no redraw');
  await page.screenshot({ path: join(output, 'ended.png') });
  await page.getByRole('button', { name: 'Play again' }).click();
  const again = await settledBoard(page);
  expectRows(again.screen, B.screenLines(again), 'the first screen of the new run');
  check((await settledScreen(page)).status === null, 'the status stays after starting again');
  await closePage(page);
});

test('a resize of the page refits the terminal and paints the screen again for its width', async () => {
  const page = await openPage('', { width: 1100, height: 800 });
  const board = await settledBoard(page);
  const wide = board.screen.width;
  const refused = await press(page, '8');
  check(refused.below.length === 1, 'the 8 was not refused');
  await page.setViewportSize({ width: 420, height: 800 });
  await page.waitForFunction((w) => window.gridtakePage.terminal.cols < w, wide);
  await sleep(200); // the resize comes to the program through its wait
  const narrow = await settledScreen(page);
  expectRows(narrow, B.screenLines(board, [B.REFUSED_KEY]), `repainted at ${narrow.width} columns`);
  console.log(`  from ${wide} to ${narrow.width} columns`);
  await page.setViewportSize({ width: 1100, height: 800 });
  await page.waitForFunction((w) => window.gridtakePage.terminal.cols === w, wide);
  await sleep(200);
  const back = await settledBoard(page);
  expectRows(back.screen, B.screenLines(board, [B.REFUSED_KEY]), `repainted at ${wide} columns`);
  await playRow(page, back, chooseRow(back, 0));
  await closePage(page);
});

test('a fatal error: its report and status 1 shown by the page, which can start again', async () => {
  const page = await openPage('?columns=80&rows=30', undefined, `${NO_HEAP_PREFIX}index.html`);
  const board = await settledBoard(page);
  await page.keyboard.press(String(chooseRow(board, 0)));
  await page.getByText('gridtake ended with status 1').waitFor({ timeout: STEP_TIMEOUT_MS });
  const report = await page.locator('#report').textContent();
  check(report === "gridtake: out of memory for the machine's search", `the report is "${report}"`);
  const ended = await settledScreen(page);
  check(JSON.stringify(ended.rows.slice(0, board.scoreRow)) ===
    JSON.stringify(board.screen.rows.slice(0, board.scoreRow)) &&
    ended.rows[board.scoreRow] === B.THINKING, 'the screen is not the board before the move ' +
    `with the machine's thinking under it:\n${ended.rows.join('\n')}`);
  await page.keyboard.press('1'); // nothing reads keys any more
  await sleep(200);
  check((await settledScreen(page)).rows.join('\n') === ended.rows.join('\n'),
    'a key changed the screen of an ended program');
  await page.screenshot({ path: join(output, 'fatal.png') });
  await page.getByRole('button', { name: 'Play again' }).click();
  const again = await settledBoard(page);
  expectRows(again.screen, B.screenLines(again), 'the first screen of the new run');
  await closePage(page);
});

async function main() {
  const server = await serve();
  base = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  let passed = 0;
  let failed = 0;
  for (const { name, body } of tests) {
    try {
      await body();
      console.log(`ok: ${name}`);
      ++passed;
    } catch (error) {
      console.log(`FAILED: ${name}\n${error.stack || error}`);
      ++failed;
    }
  }
  await browser.close();
  server.close();
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log(`FAILED: ${error.stack || error}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
});
