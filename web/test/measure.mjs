// Measures the built page as a player meets it: what a web server sends (each file gzip-compressed,
// as the browser asks for it) and the time from opening the page to the game's first frame in
// Debian's Chromium without a display, each load with an empty browser cache, for the build without
// threads (a page that is not isolated) and the build with them (a cross-origin isolated page).
//
//   node web/test/measure.mjs [site folder] [loads]
import path from 'node:path';
import { launch, serve } from './site.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const loads = Number(process.argv[3] || 5);

const sent = new Map();  // file -> bytes sent for it on the last load
for (const isolated of [false, true]) {
  const server = await serve(site, { isolated, sent: (file, n) => sent.set(file, n) });
  const times = [];
  let threads = false;
  for (let i = 0; i < loads; ++i) {
    sent.clear();
    const { page, close } = await launch();
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => window.gameReady === true, null, { timeout: 120000 });
    times.push(await page.evaluate(() => window.firstFrameMs));
    threads = await page.evaluate(() => window.gameThreads === true);
    await close();
  }
  server.close();
  const total = [...sent.values()].reduce((a, b) => a + b, 0);
  times.sort((a, b) => a - b);
  console.log(`${threads ? 'with threads (isolated page)' : 'without threads'}: ${(total / 1e6).toFixed(2)} MB sent ` +
              `(${[...sent].map(([f, n]) => `${f} ${(n / 1e6).toFixed(2)}`).join(', ')}); first frame after ` +
              `${times.map((t) => Math.round(t)).join(', ')} ms (median ${Math.round(times[times.length >> 1])})`);
}
