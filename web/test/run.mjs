// The browser page's tests: the built page (build-web/site) served on localhost, played in Debian's
// Chromium without a display through Playwright's core package.
//
//   node web/test/run.mjs [site folder]      (GLOAMREACH_SHOTS=dir keeps a screenshot of each test,
//                                            GLOAMREACH_WEB_ONLY=pattern runs the tests it names)
//
// Board cells are found as the game lays them out: a 640 x 480 page scaled to the canvas, cell
// (row, col) at x = 170 + 32 col, y = 20 + 32 row. Prints the first-frame time and exits non-zero
// when a test fails.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { launch, serve } from './site.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
// The desktop game, which must accept a recording made in the page (--verify), and its run folder.
const desktop = path.resolve(process.env.GLOAMREACH_BIN || path.join(here, '../../build/gloamreach'));
const site = path.resolve(process.argv[2] || path.join(here, '../../build-web/site'));
const shots = process.env.GLOAMREACH_SHOTS || '';
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const isolatedServer = await serve(site, { isolated: true });
const isolatedUrl = `http://127.0.0.1:${isolatedServer.address().port}/`;

async function open(options = {}) {
  const s = await launch(options);
  const problems = [];
  s.page.on('console', (m) => { if (m.type() === 'error') problems.push('console: ' + m.text()); });
  s.page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  s.page.on('requestfailed', (r) => problems.push('request failed: ' + r.url()));
  return { ...s, problems };
}

async function close(s) {
  await s.close();
}

async function ready(page) {
  await page.waitForFunction(() => window.gameReady === true, null, { timeout: 60000 });
}

// The mean colour of the middle of board cell (row, col), read from the canvas.
async function cell(page, row, col) {
  return page.evaluate(([row, col]) => {
    const c = document.getElementById('canvas');
    const W = c.width, H = c.height;
    const s = Math.min(W / 640, H / 480), ox = (W - 640 * s) / 2, oy = (H - 480 * s) / 2;
    const x = Math.round(ox + (170 + 32 * col + 8) * s), y = Math.round(oy + (20 + 32 * row + 8) * s);
    const n = Math.max(1, Math.round(16 * s));
    const d = c.getContext('2d').getImageData(x, y, n, n).data;
    const sum = [0, 0, 0];
    for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) sum[k] += d[i + k];
    return sum.map((v) => v / (d.length / 4));
  }, [row, col]);
}

// A digest of a page rectangle (640 x 480 page units), to tell whether it changed.
async function area(page, x, y, w, h) {
  return page.evaluate(([x, y, w, h]) => {
    const c = document.getElementById('canvas');
    const s = Math.min(c.width / 640, c.height / 480), ox = (c.width - 640 * s) / 2, oy = (c.height - 480 * s) / 2;
    const d = c.getContext('2d').getImageData(Math.round(ox + x * s), Math.round(oy + y * s), Math.round(w * s), Math.round(h * s)).data;
    let a = 1, b = 0;
    for (let i = 0; i < d.length; ++i) { a = (a + d[i]) % 65521; b = (b + a) % 65521; }
    return b * 65536 + a;
  }, [x, y, w, h]);
}

const far = (p, q) => Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 30;
const near = (p, q) => !far(p, q);
const HP = [80, 25, 80, 25];  // the hit points' number on the sidebar
const WHOLE = [0, 0, 640, 480];

async function press(page, key, ms = 350) {
  await page.keyboard.press(key);
  await page.waitForTimeout(ms);
}

// Ends any scene under way: Esc gives a scene's rest at once and closes it; walking, it does
// nothing. Scenes show in the box over the bottom rows, which on this floor are walls, so the
// bottom strip stays the same once no scene is left.
const BOTTOM = [20, 400, 600, 70];
async function settle(page) {
  for (let i = 0; i < 12; ++i) {
    const before = await area(page, ...BOTTOM);
    await press(page, 'Escape', 300);
    if ((await area(page, ...BOTTOM)) === before) return;
  }
  throw new Error('a scene does not end');
}

// From the page's first frame, through the opening, to the hero standing on the first floor.
async function toPlay(page) {
  await settle(page);
  check(far(await cell(page, 9, 6), await cell(page, 8, 6)), 'no hero drawn on her starting cell (9,6)');
}

// From the first floor's cell (9,6), up past the guard and the Chief: the prologue ends when the
// hero wakes on floor 1, her hit points set to a beginner's.
async function toFloor1(page) {
  const prologue = await area(page, ...HP);
  for (let i = 0; i < 10 && (await area(page, ...HP)) === prologue; ++i) await walk(page, 'ArrowUp');
  check((await area(page, ...HP)) !== prologue, 'the prologue did not end');
}

// A key in play, and the scene it may start played through.
async function walk(page, key) {
  await press(page, key);
  await settle(page);
}

const results = [];
// GLOAMREACH_WEB_ONLY=pattern runs only the tests whose names match it.
const only = process.env.GLOAMREACH_WEB_ONLY ? new RegExp(process.env.GLOAMREACH_WEB_ONLY) : null;
async function test(name, body) {
  if (only && !only.test(name)) return;
  const s = await open(body.options || {});
  const t0 = Date.now();
  try {
    await body(s);
    if (s.problems.length) throw new Error(s.problems.join('\n'));
    results.push([name, true, '']);
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push([name, false, e.message]);
    console.log(`FAIL ${name}: ${e.message}`);
  } finally {
    if (shots) await s.page.screenshot({ path: path.join(shots, name.replace(/\W+/g, '-') + '.png') }).catch(() => {});
    await close(s);
  }
}
function check(ok, what) {
  if (!ok) throw new Error(what);
}

await test('loads without an error, the opening advances, a step is drawn, a fight changes the sidebar', async ({ page }) => {
  const t0 = Date.now();
  await page.goto(url);
  await ready(page);
  const firstFrame = await page.evaluate(() => window.firstFrameMs);
  console.log(`     first frame ${Math.round(firstFrame)} ms after the page was opened (${Date.now() - t0} ms to ready)`);
  await page.waitForTimeout(300);
  const opening = await area(page, ...WHOLE);
  await press(page, 'Space', 500);
  check((await area(page, ...WHOLE)) !== opening, 'Space did not advance the opening');
  // Sound: the browser lets it start with the first key.
  check(await page.evaluate(() => window.Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running'),
        'the sound did not start with the first key');
  await toPlay(page);
  const floor = await cell(page, 8, 6);
  await walk(page, 'ArrowUp');
  check(near(await cell(page, 9, 6), floor), 'the hero\'s old cell is not plain floor after the step');
  check(far(await cell(page, 8, 6), floor), 'the hero is not drawn on (8,6) after the step');
  await toFloor1(page);
  // Floor 1: straight up the corridor are a key and a slime, whose fight costs hit points.
  const hp = await area(page, ...HP);
  for (let i = 0; i < 8 && (await area(page, ...HP)) === hp; ++i) await walk(page, 'ArrowUp');
  check((await area(page, ...HP)) !== hp, 'the fight did not change the hit points on the sidebar');
  check(await page.evaluate(() => window.scrollY === 0 && window.scrollX === 0), 'a key scrolled the page');
  // The game follows the browser window's size: drawn again, whole, in the new size.
  await page.setViewportSize({ width: 1000, height: 700 });
  await page.waitForTimeout(800);
  check(await page.evaluate(() => document.getElementById('canvas').width === 1000), 'the canvas did not follow the window');
  check(far(await cell(page, 0, 0), [12, 12, 12]) && far(await cell(page, 12, 12), [12, 12, 12]),
        'the board is not drawn after the window changed size');
});

await test('a save survives a reload and loads; undo takes a step back', async ({ page }) => {
  await page.goto(url);
  await ready(page);
  await toPlay(page);
  const floor = await cell(page, 8, 6);
  await walk(page, 'ArrowUp');
  check(far(await cell(page, 8, 6), floor), 'the step was not made');
  // Ctrl+S: the save menu, on a new slot; Space saves there. "Saved" only once IndexedDB has it.
  await press(page, 'Control+s', 500);
  await press(page, 'Space', 1500);
  // The recording written beside the save, as the page's Recordings button downloads it: the
  // desktop game replays it to the same place.
  const rec = await page.evaluate(() => {
    const names = FS.readdir('/play/save').filter((n) => /\.rec$/.test(n) && !/quick/.test(n));
    return names.length ? Array.from(FS.readFile('/play/save/' + names[0])) : null;
  });
  check(rec && rec.length > 0, 'no recording was written beside the save');
  if (fs.existsSync(desktop)) {
    const file = path.join(os.tmpdir(), `gloam-page-${process.pid}.rec`);
    fs.writeFileSync(file, Buffer.from(rec));
    let out = '';
    try {
      out = execFileSync(desktop, ['--verify', file], { cwd: path.join(path.dirname(desktop), 'run'), encoding: 'utf8' });
    } catch (e) {
      throw new Error('the desktop game does not accept the page\'s recording: ' + (e.stdout || '') + (e.stderr || ''));
    } finally {
      fs.rmSync(file, { force: true });
    }
    check(/valid: all \d+ steps/.test(out), 'unexpected verdict: ' + out);
    console.log('     the page\'s recording verifies on the desktop: ' + out.trim().split('\n').join('; '));
  } else {
    console.log(`     (no desktop game at ${desktop}: the recording was not verified)`);
  }
  await page.reload();
  await ready(page);
  await toPlay(page);
  check(far(await cell(page, 9, 6), floor), 'after the reload, a new game should start at (9,6)');
  // Ctrl+L: the load menu; the quick save's slot comes first, the save made above next.
  await press(page, 'Control+l', 600);
  await press(page, 'ArrowDown', 300);
  await press(page, 'Space', 1200);
  check(near(await cell(page, 9, 6), floor) && far(await cell(page, 8, 6), floor),
        'the save made before the reload did not load (hero not on (8,6))');
  await press(page, 'Backspace', 600);
  check(far(await cell(page, 9, 6), floor) && near(await cell(page, 8, 6), floor), 'undo did not take the step back');
});

// A route (tests/route: the key presses of a game, one action a line) as key presses for the page:
// the keys as Playwright names them, each action's taps, waits, and what the hero must have at the end.
const KEYS = { Ctrl: 'Control', Shift: 'Shift', Space: 'Space', Esc: 'Escape', Enter: 'Enter', Tab: 'Tab',
               Left: 'ArrowLeft', Up: 'ArrowUp', Right: 'ArrowRight', Down: 'ArrowDown' };
function readRoute(file) {
  const actions = [];
  const expect = {};
  fs.readFileSync(file, 'utf8').split('\n').forEach((raw, i) => {
    const words = raw.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (!words.length) return;
    const bad = (what) => { throw new Error(`${file} line ${i + 1}: ${what}`); };
    if (words[0] === 'wait') {
      actions.push({ wait: Number(words[1]) });
    } else if (words[0] === 'expect') {
      for (const kv of words.slice(1)) expect[kv.split('=')[0]] = Number(kv.split('=')[1]);
    } else {
      if (words.length > 1) bad('one action a line');
      const [keys, times = '1'] = words[0].split('*');
      const names = keys.split('+').map((k) => KEYS[k] || (/^[A-Z]$/.test(k) ? 'Key' + k : /^[0-9]$/.test(k) ? 'Digit' + k : bad('unknown key ' + k)));
      actions.push({ press: names.join('+'), times: Number(times) });
    }
  });
  return { actions, expect };
}

// The page, played through its keys from New Game to the score card along the route the tests walk
// on the desktop; the recording the game keeps of the finished climb is downloaded through the
// page's Recordings button, and the desktop game must prove it a whole climb from New Game.
const climbRoute = path.join(here, '../../tests/route/winning.route');
const climb = async ({ page }) => {
  const route = readRoute(climbRoute);
  await page.goto(url);
  await ready(page);
  const t0 = Date.now();
  let taps = 0;
  for (const a of route.actions) {
    if (a.wait) await page.waitForTimeout(a.wait);
    for (let i = 0; i < (a.times || 0); ++i, ++taps) await page.keyboard.press(a.press);
  }
  // The climb's record is written (and stored) once the score card is up.
  await page.waitForFunction(() => { try { return FS.readdir('/play/save').some((n) => /^climb-.*\.rec$/.test(n)); } catch (e) { return false; } },
                             null, { timeout: 60000 })
    .catch(() => { throw new Error('the route did not reach the score card: no finished climb was recorded'); });
  console.log(`     ${taps} key presses played in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  await page.click('#filesButton');
  const link = page.locator('#files a[data-file^="climb-"]').first();
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const file = path.join(os.tmpdir(), `gloam-climb-${process.pid}.rec`);
  await download.saveAs(file);
  if (!fs.existsSync(desktop)) {
    fs.rmSync(file, { force: true });
    throw new Error(`no desktop game at ${desktop} to verify the climb with`);
  }
  let out = '';
  try {
    out = execFileSync(desktop, ['--verify', file, '--from-new-game'], { cwd: path.join(path.dirname(desktop), 'run'), encoding: 'utf8' });
  } catch (e) {
    throw new Error('the desktop game does not accept the climb played in the page: ' + (e.stdout || '') + (e.stderr || ''));
  } finally {
    fs.rmSync(file, { force: true });
  }
  check(/from New Game/.test(out) && /score card: reached/.test(out) && /valid: all \d+ steps/.test(out), 'unexpected verdict: ' + out);
  if (route.expect.hp !== undefined)
    check(new RegExp(`hit points ${route.expect.hp},`).test(out), `the climb does not end with the route's ${route.expect.hp} hit points: ${out}`);
  console.log('     the page\'s climb verifies on the desktop: ' + out.trim().split('\n').slice(-4).join('; '));
};
await test('a whole climb played in the page verifies on the desktop', climb);

// The hint from a game off the climbs the tower comes with, so that it searches: where the page is
// cross-origin isolated it loads the build with threads and looks on a worker while the game goes
// on drawing (the monsters keep their rhythm); elsewhere it looks in slices, between which the
// browser takes its turn (the page answers while the message line still says it is looking).
// Either way it answers, and the line ends on its answer.
const MESSAGE = [170, 440, 470, 40];
// A folder built without threads (GLOAMREACH_WEB_THREADS=0) runs the build without them everywhere.
const built = fs.existsSync(path.join(site, 'gloamreach-mt.js'));
const HINT_CASES = [
  { where: built ? 'with threads on a cross-origin isolated page' : 'on a cross-origin isolated page, built without threads',
    isolated: true, threads: built },
  { where: 'in slices on a page that is not isolated', isolated: false, threads: false },
];
for (const c of HINT_CASES) {
  await test(`the hint answers ${c.where}, and the page keeps drawing`, async ({ page }) => {
    await page.goto(c.isolated ? isolatedUrl : url);
    await ready(page);
    check((await page.evaluate(() => window.crossOriginIsolated === true && window.gameThreads === true)) === c.threads,
          c.threads ? 'the page did not load the build with threads' : 'the page loaded the build with threads');
    await toPlay(page);
    await toFloor1(page);
    // Up the corridor to the key, then a step right: the shipped climbs go left first.
    await walk(page, 'ArrowUp');
    await walk(page, 'ArrowUp');
    await walk(page, 'ArrowRight');
    const before = await area(page, ...MESSAGE);
    await page.keyboard.press('KeyH');
    // Samples of the message line and of the slime at (8,10) until the line has settled (longer than
    // the hint's few seconds of search).
    const lines = [];
    let last = Date.now();
    for (let t0 = Date.now(); Date.now() - t0 < 60000 && !(lines.length && Date.now() - last > 8000);) {
      const m = await area(page, ...MESSAGE);
      // The press is drawn on a later frame: until then the line still shows what it showed before.
      if (!lines.length && m === before) {
        await page.waitForTimeout(50);
        continue;
      }
      if (!lines.length || m !== lines[lines.length - 1].m) lines.push({ m, n: 0, slime: [] }), last = Date.now();
      lines[lines.length - 1].n++;
      lines[lines.length - 1].slime.push((await cell(page, 8, 10)).map(Math.round).join());
      await page.waitForTimeout(50);
    }
    // While it looked: every line before the last.
    const looking = lines.slice(0, -1);
    const looks = new Set(looking.flatMap((l) => l.slime)).size;
    console.log(`     message lines: ${lines.map((l) => l.n).join(', ')} samples; the slime's looks while it looked: ${looks}`);
    check(lines.length >= 2 && lines[0].m !== before, 'the hint did not say it was looking and then answer');
    check(looking.reduce((n, l) => n + l.n, 0) >= 3, 'the page froze while the hint looked');
    if (c.threads) check(looks >= 2, 'the monsters stood still while the hint looked on its worker');
  });
}

const touch = async ({ page }) => {
  await page.goto(url);
  await ready(page);
  await toPlay(page);
  const floor = await cell(page, 8, 6);
  // A tap on the cell above the hero walks there, as a click does.
  const at = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const s = Math.min(r.width / 640, r.height / 480), ox = (r.width - 640 * s) / 2, oy = (r.height - 480 * s) / 2;
    return { x: r.left + ox + (170 + 32 * 6 + 16) * s, y: r.top + oy + (20 + 32 * 8 + 16) * s };
  });
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForTimeout(700);
  await settle(page);
  check(near(await cell(page, 9, 6), floor) && far(await cell(page, 8, 6), floor), 'the tap did not walk the hero to (8,6)');
  check(await page.isVisible('#pad'), 'no on-screen buttons on a narrow touch screen');
  // The on-screen Undo button takes the step back.
  const undo = await page.locator('#pad button[data-key="Backspace"]').boundingBox();
  await page.touchscreen.tap(undo.x + undo.width / 2, undo.y + undo.height / 2);
  await page.waitForTimeout(700);
  check(far(await cell(page, 9, 6), floor), 'the on-screen Undo did not take the step back');
};
touch.options = { viewport: { width: 480, height: 800 }, hasTouch: true, isMobile: true };
await test('a tap walks like a click; the on-screen buttons work on a narrow screen', touch);

server.close();
isolatedServer.close();
const failed = results.filter((r) => !r[1]);
console.log(`${results.length - failed.length} of ${results.length} browser tests passed`);
process.exit(failed.length ? 1 : 0);
