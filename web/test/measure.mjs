// Measures the built page as a player meets it: what a web server sends (each file gzip-compressed,
// as the browser asks for it) and the time from opening the page to the game's first frame in
// Debian's Chromium without a display, each load with an empty browser cache, for the build without
// threads (a page that is not isolated) and the build with them (a cross-origin isolated page).
//
//   node web/test/measure.mjs [site folder] [loads]
import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const loads = Number(process.argv[3] || 5);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };

const sent = new Map();  // file -> bytes sent for it on the last load
function serve(isolated) {
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(site, rel.endsWith('/') ? rel + 'index.html' : rel);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = zlib.gzipSync(fs.readFileSync(file), { level: 6 });
    sent.set(path.basename(file), body.length);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Content-Encoding': 'gzip',
                      'Cache-Control': 'no-store' };
    if (isolated) Object.assign(headers, { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' });
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];
for (const isolated of [false, true]) {
  const server = await serve(isolated);
  const times = [];
  let threads = false;
  for (let i = 0; i < loads; ++i) {
    sent.clear();
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'gloam-measure-'));
    const ctx = await chromium.launchPersistentContext(dir, { executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                                              headless: true, args: FLAGS, viewport: { width: 1280, height: 960 } });
    const page = ctx.pages()[0] || (await ctx.newPage());
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.gameReady === true, null, { timeout: 120000 });
    times.push(await page.evaluate(() => window.firstFrameMs));
    threads = await page.evaluate(() => window.gameThreads === true);
    await ctx.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  server.close();
  const total = [...sent.values()].reduce((a, b) => a + b, 0);
  times.sort((a, b) => a - b);
  console.log(`${threads ? 'with threads (isolated page)' : 'without threads'}: ${(total / 1e6).toFixed(2)} MB sent ` +
              `(${[...sent].map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)}`).join(', ')}); first frame after ` +
              `${times.map((t) => Math.round(t)).join(', ')} ms (median ${Math.round(times[times.length >> 1])})`);
}
