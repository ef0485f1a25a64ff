// The sample world's page in headless Chromium, served on 127.0.0.1, against isowalk-replay's
// run of the same world: the first frame, a click, the arrows, typing and a Korean composition,
// Escape, and a damaged world's failure on the page. scripts/web.sh runs it with:
//   ISOWALK_PAGE    the page web-page.sh made of the sample world
//   ISOWALK_WORLD   that world's data folder
//   ISOWALK_REPLAY  the native isowalk-replay
'use strict';

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./page_lib.cjs');

const pageDir = process.env.ISOWALK_PAGE;
const world = process.env.ISOWALK_WORLD;
const replayPath = process.env.ISOWALK_REPLAY;

let server;
let browser;

before(async () => {
  assert.ok(pageDir && world && replayPath, 'ISOWALK_PAGE, ISOWALK_WORLD and ISOWALK_REPLAY must be set');
  server = await lib.serve(pageDir);
  browser = await lib.launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  lib.cleanUp();
});

test('the first frame is the picture isowalk-replay presents first', async () => {
  const page = await lib.open(browser, server.url);
  const folder = lib.replay(replayPath, world, '1 shot @first.png\n2 close\n');
  const expected = await lib.decodePng(page, path.join(folder, 'first.png'));
  const first = await page.evaluate(() => window.firstFrame);
  assert.equal(lib.differingPixels(first, expected), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a click walks the player to the tile it walks to in isowalk-replay', async () => {
  const folder = lib.replay(replayPath, world, '5 click 380 270\n900 state @walked.json\n901 close\n');
  const expected = JSON.parse(fs.readFileSync(path.join(folder, 'walked.json'), 'utf8')).player;
  const page = await lib.open(browser, server.url);
  const start = await lib.state(page);
  assert.notDeepEqual([start.player.x, start.player.y], [expected.x, expected.y], 'the click must lead somewhere');
  const point = await lib.pagePoint(page, 380, 270);
  await page.mouse.click(point.x, point.y);
  const arrived = await lib.waitFor(page, (s) => !s.player.moving && s.player.pathSteps === 0 &&
                                              s.player.x === expected.x && s.player.y === expected.y,
                                    `the player at (${expected.x}, ${expected.y})`);
  assert.deepEqual(arrived.camera, {x: expected.x, y: expected.y});
  await page.close();
});

test('the arrow keys walk the player, and a key held when the page loses the focus is let go', async () => {
  const page = await lib.open(browser, server.url);
  const start = await lib.state(page);
  await page.keyboard.down('ArrowRight');
  await lib.waitFor(page, (s) => s.player.x !== start.player.x || s.player.y !== start.player.y, 'a step');
  // The key's release goes to another window: the page sees only its focus go. The step
  // under way ends; no other follows (a held arrow walks about a tile every 400 ms).
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const atBlur = await lib.state(page);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const later = await lib.state(page);
  const walked = Math.max(Math.abs(later.player.x - atBlur.player.x), Math.abs(later.player.y - atBlur.player.y));
  assert.ok(walked <= 1, `walked ${walked} tiles after the focus went`);
  await page.close();
});

test('typing and a Korean composition land in the text box in code page 949', async () => {
  const page = await lib.open(browser, server.url + '?lang=ko-KR');
  // The focused field the input method types into lies on the text line (picture pixels
  // 120..640 x 460..476), so its candidate window opens there.
  const field = await page.evaluate(() => {
    const box = document.getElementById('ime').getBoundingClientRect();
    return {focused: document.activeElement.id === 'ime', left: box.left, top: box.top, right: box.right, bottom: box.bottom};
  });
  const topLeft = await lib.pagePoint(page, 120, 460);
  const bottomRight = await lib.pagePoint(page, 639, 475);
  assert.ok(field.focused, 'the text field has the focus');
  assert.ok(Math.abs(field.left - topLeft.x) <= 2 && Math.abs(field.top - topLeft.y) <= 2, JSON.stringify(field));
  assert.ok(Math.abs(field.right - bottomRight.x) <= 2 && Math.abs(field.bottom - bottomRight.y) <= 2, JSON.stringify(field));
  await page.keyboard.type('Hi 1');
  await lib.waitFor(page, (s) => s.textBox.bytes === '48692031', 'the typed ASCII');
  // What Chromium does for an input method: a composition in progress, then its commit.
  const session = await page.createCDPSession();
  await session.send('Input.imeSetComposition', {text: '\uD55C', selectionStart: 1, selectionEnd: 1});
  const composing = await lib.waitFor(page, (s) => s.textBox.language !== 'English', 'the input method named');
  assert.equal(composing.textBox.bytes, '48692031', 'a composition in progress enters nothing');
  assert.equal(composing.textBox.language, 'Korean');
  await session.send('Input.insertText', {text: '\uD55C'});
  const typed = await lib.waitFor(page, (s) => s.textBox.length === 6, 'the committed syllable');
  // 한 is C7 D1 in code page 949, once.
  assert.equal(typed.textBox.bytes, '48692031c7d1');
  assert.equal(typed.textBox.text, 'Hi 1\uD55C');
  await page.close();
});

test('Escape ends the frame loop with exit code 0, said on the page', async () => {
  const page = await lib.open(browser, server.url);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.exitCode !== undefined, {timeout: 10000});
  assert.equal(await page.evaluate(() => Module.exitCode), 0);
  const note = await page.evaluate(() => document.querySelector('.isowalk-box').textContent);
  assert.match(note, /ended/);
  await page.close();
});

test('a damaged world ends with exit code 1 and its ErrLog.txt line on the page, never alert()', async () => {
  const work = lib.scratchFolder();
  const damaged = path.join(work, 'world');
  fs.cpSync(world, damaged, {recursive: true});
  const sprite = fs.openSync(path.join(damaged, 'walker.spr'), 'r+');
  fs.writeSync(sprite, 'XPRITE', 0);
  fs.closeSync(sprite);
  const made = childProcess.spawnSync(path.join(__dirname, '../../scripts/web-page.sh'), [damaged, path.join(work, 'page')],
                                      {encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
  const damagedServer = await lib.serve(path.join(work, 'page'));
  const page = await browser.newPage();
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  try {
    await page.goto(damagedServer.url, {waitUntil: 'load'});
    await page.waitForFunction(() => window.Module && Module.exitCode !== undefined, {timeout: 30000});
    assert.equal(await page.evaluate(() => Module.exitCode), 1);
    const box = await page.evaluate(() => document.querySelector('.isowalk-box').textContent);
    assert.match(box, /exit code 1\.\s*LoadSprite\(SPRITE_ID wrong\) failed\./);
    assert.deepEqual(dialogs, []);
  } finally {
    await page.close();
    damagedServer.close();
  }
});
