// The browser page's figures, in headless Chromium on 127.0.0.1: what a load transfers
// (compressed as a web server sends it), the time from navigation to the first frame, and
// what a frame of the still sample world costs the page's main thread and the browser's
// processes together.
//   node bench/web/page_bench.cjs PAGE_DIR [LOADS]      (after scripts/web.sh; NODE_PATH=build/web/npm/node_modules)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const lib = require('../../tests/web/page_lib.cjs');

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// CPU seconds (user + system) of the browser and every process it started, from /proc.
function browserCpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const parents = new Map();
  const cpu = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(name), Number(fields[1]));
    cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / tick);
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = parents.get(p) || 0) if (p === rootPid) return true;
    return false;
  };
  let total = 0;
  for (const [pid, seconds] of cpu) if (inTree(pid)) total += seconds;
  return total;
}

async function metrics(session) {
  const {metrics: list} = await session.send('Performance.getMetrics');
  return Object.fromEntries(list.map((m) => [m.name, m.value]));
}

(async () => {
  const pageDir = path.resolve(process.argv[2] || 'build/web/page');
  const loads = Number(process.argv[3] || 5);
  console.log('file                 bytes   gzip -9');
  let raw = 0;
  let gzip = 0;
  for (const name of fs.readdirSync(pageDir).sort()) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gzip += packed;
    console.log(`${name.padEnd(18)} ${String(bytes.length).padStart(9)} ${String(packed).padStart(9)}`);
  }
  console.log(`${'total'.padEnd(18)} ${String(raw).padStart(9)} ${String(gzip).padStart(9)}`);

  const server = await lib.serve(pageDir);
  const browser = await lib.launch();
  const firstFrames = [];
  const steps = [];
  let transferred = 0;
  for (let i = 0; i < loads; ++i) {
    const before = server.sent.bytes;
    const page = await lib.open(browser, server.url);
    const times = await page.evaluate(() => {
      const loaded = {};
      for (const entry of performance.getEntriesByType('resource')) loaded[entry.name.split('/').pop()] = entry.responseEnd;
      return {wasm: loaded['isowalk.wasm'], data: loaded['isowalk.data'], first: Module.firstFrameAt};
    });
    firstFrames.push(times.first);
    steps.push(times);
    transferred = server.sent.bytes - before;
    await page.close();
  }
  console.log(`transferred per load (gzip): ${transferred} bytes`);
  console.log(`navigation to first frame: median ${median(firstFrames).toFixed(0)} ms over ${loads} loads ` +
              `(${firstFrames.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  of which fetched: isowalk.wasm by ${median(steps.map((t) => t.wasm)).toFixed(0)} ms, ` +
              `isowalk.data by ${median(steps.map((t) => t.data)).toFixed(0)} ms (medians)`);

  // A still picture: nothing moves but the water and the frame-rate text.
  const page = await lib.open(browser, server.url);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const seconds = 5;
  const browserPid = browser.process().pid;
  const cpuStart = browserCpuSeconds(browserPid);
  const start = await metrics(session);
  const frames = await page.evaluate((ms) => new Promise((resolve) => {
    let count = 0;
    const end = performance.now() + ms;
    const tick = () => { ++count; if (performance.now() < end) requestAnimationFrame(tick); else resolve(count); };
    requestAnimationFrame(tick);
  }), seconds * 1000);
  const end = await metrics(session);
  const cpuSeconds = browserCpuSeconds(browserPid) - cpuStart;
  const state = await lib.state(page);
  const busy = (end.TaskDuration - start.TaskDuration) * 1000;
  const script = (end.ScriptDuration - start.ScriptDuration) * 1000;
  const wall = (end.Timestamp - start.Timestamp) * 1000;
  console.log(`frame rate: ${(frames / (wall / 1000)).toFixed(1)} display frames/s, the client's own count ${state.fps.toFixed(1)}/s`);
  console.log(`main thread per frame: ${(busy / frames).toFixed(2)} ms busy, ${(script / frames).toFixed(2)} ms of it script ` +
              `(${(100 * busy / wall).toFixed(1)} % of the time)`);
  console.log(`every process of the browser: ${(100 * cpuSeconds / (wall / 1000)).toFixed(1)} % of a core`);
  await browser.close();
  server.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
