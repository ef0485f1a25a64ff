// What the browser tests share: a static server for the page on 127.0.0.1, headless Chromium
// through puppeteer-core, isowalk-replay runs of the same world, and pictures read as RGBA.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Serves `folder` as any static web server would, compressed when the browser asks for it.
// Counts the bytes it sends, so a caller can see what a page load transfers.
function serve(folder) {
  const sent = {bytes: 0};
  // Compressed once per file, as a server with precompressed files would send it.
  const compressed = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const key = `${file}:${fs.statSync(file).mtimeMs}`;
      if (!compressed.has(key)) compressed.set(key, zlib.gzipSync(body, {level: 9}));
      body = compressed.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    sent.bytes += body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, sent, close: () => server.close()});
    });
  });
}

// Debian's Chromium as users have it, headless; root needs --no-sandbox.
function launch() {
  const args = ['--no-first-run', '--no-default-browser-check', '--window-size=1280,1024'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args});
}

// Opens the page and waits for its first frame, whose pixels are kept as it was presented.
async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 1280, height: 1024});
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.evaluateOnNewDocument(() => {
    window.addEventListener('isowalk-first-frame', () => {
      if (window.firstFrame) return;
      const canvas = document.getElementById('screen');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      window.firstFrame = {width: image.width, height: image.height, rgba: Array.from(image.data)};
    });
  });
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.firstFrame !== undefined, {timeout: 30000});
  page.errors = errors;
  return page;
}

// The client's state JSON, as client-replay writes it.
async function state(page) {
  return page.evaluate(() => {
    if (!Module.ccall('web_host_write_state', 'number', ['string'], ['/state.json'])) return null;
    return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/state.json')));
  });
}

async function waitFor(page, predicate, what, timeoutMs = 20000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await state(page);
    if (last && predicate(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`${what}: not within ${timeoutMs} ms; last state ${JSON.stringify(last)}`);
}

// Scratch folders of this run, removed by cleanUp().
const scratch = [];
function scratchFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'isowalk-web-'));
  scratch.push(folder);
  return folder;
}
function cleanUp() {
  for (const folder of scratch.splice(0)) fs.rmSync(folder, {recursive: true, force: true});
}

// Runs isowalk-replay on a copy of `world` with `script`; returns its folder.
function replay(replayPath, world, script) {
  const folder = scratchFolder();
  fs.cpSync(world, path.join(folder, 'world'), {recursive: true});
  fs.writeFileSync(path.join(folder, 'script.txt'), script.replaceAll('@', folder + '/'));
  const run = childProcess.spawnSync(replayPath, ['--sleep-ms', '16', path.join(folder, 'script.txt')], {
    cwd: path.join(folder, 'world'),
    env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'},
    encoding: 'utf8',
    timeout: 120000,
  });
  if (run.status !== 0) throw new Error(`isowalk-replay failed (${run.status}): ${run.stderr}`);
  return folder;
}

// A PNG as RGBA, decoded by the browser (which does it exactly for our colour-type-2/6 files
// without colour profiles).
async function decodePng(page, file) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height);
    return {width: pixels.width, height: pixels.height, rgba: Array.from(pixels.data)};
  }, data);
}

function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let count = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) ++count;
  }
  return count;
}

// Where picture pixel (x, y) is on the page, for the mouse.
async function pagePoint(page, x, y) {
  return page.evaluate((px, py) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {x: box.left + (px + 0.5) * box.width / canvas.width, y: box.top + (py + 0.5) * box.height / canvas.height};
  }, x, y);
}

module.exports = {serve, launch, open, state, waitFor, replay, scratchFolder, cleanUp, decodePng, differingPixels, pagePoint};
