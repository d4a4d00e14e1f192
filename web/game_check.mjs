// The browser test of the game (./scripts/web.sh test, and so ./scripts/test.sh and CI): the
// page of build-web/site/game in headless chromium, played the way a player would, with
// touch, mouse and keys. Prints one line per case, the figures it measured, and
// "game check: N passed, N failed".
//
// Usage: node game_check.mjs --site DIR --native-shot PNG [--first-scene NAME] [--seed N]
//                            [--frame N] [--out DIR] [--timeout SECONDS] [--online-settings FILE]
// --native-shot is the native headless screenshot of the first scene with the same seed and
// frame; the page's own picture of that frame must match it (PSNR). The page runs the frames up
// to it at the headless pace, so both show the same moment and what differs is how the two
// renderers edge and blend. The play itself is in the "Game" scene. With --online-settings (the online.json
// of a running backend, scripts/backend.sh), the page's online client logs in there through
// the browser's fetch; the browser is told to accept the backend's own certificate authority.
import { execFileSync } from 'node:child_process';
import { once } from 'node:events';
import fs from 'node:fs';
import path from 'node:path';

import { launchChromium, startServer } from './browser_session.mjs';

const WIDTH = 540;
const HEIGHT = 960;  // the game's own size: the art comes out at the pre-rasterised scale
const MIN_PSNR = 24;  // 27 dB measured; the same frame half a second off gave 17-22

function parseArgs(argv) {
  const args = { firstScene: 'Game', scene: 'Game', seed: '3', frame: '30', out: '', timeout: 90, onlineSettings: '' };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase());
    if (!['site', 'nativeShot', 'firstScene', 'seed', 'frame', 'out', 'timeout', 'onlineSettings'].includes(key) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    args[key] = key === 'timeout' ? Number(argv[i + 1]) : argv[i + 1];
  }
  if (!args.site || !args.nativeShot) throw new Error('--site and --native-shot are required');
  return args;
}

const results = [];
function check(name, ok, detail = '') {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
}

// The page's address with the game's command line in its `arg` parameters.
function pageUrl(base, gameArgs) {
  const q = new URLSearchParams();
  for (const a of gameArgs) q.append('arg', a);
  return new URL(`game/index.html?${q}`, base).href;
}

// A page of a fresh browser context (its own IndexedDB), with its errors and log collected.
async function openPage(browser, options = {}) {
  const context = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, hasTouch: true, ...options });
  const page = await context.newPage();
  const log = [];
  const errors = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
  return { context, page, log, errors };
}

// The page hooks of frame_driver_web.cpp; those named here answer text, the rest numbers.
const TEXT_HOOKS = ['qs_scene_name', 'qs_ui_center'];
const call = (page, fn, ...args) => page.evaluate(([f, a, text]) =>
  Module.ccall(f, text ? 'string' : 'number', a.map((v) => typeof v), a), [fn, args, TEXT_HOOKS.includes(fn)]);
const readFile = (page, file) =>
  page.evaluate((f) => { try { return new TextDecoder().decode(FS.readFile(f)); } catch { return null; } }, file);

async function waitFor(page, predicate, timeoutMs, pollMs = 200) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() > until) return null;
    await page.waitForTimeout(pollMs);
  }
}

// The spreader's height once it has stopped moving (a landing's recoil, the drop at the start).
async function settledSpreader(page) {
  let last = NaN;
  return waitFor(page, async () => {
    const y = await call(page, 'qs_spreader_y');
    const still = Math.abs(y - last) < 0.01;
    last = y;
    return still ? { y } : null;
  }, 15000, 300).then((r) => (r ? r.y : NaN));
}

function psnr(a, b) {
  try {
    // compare prints the metric on stderr and exits 1 when the pictures differ at all.
    execFileSync('compare', ['-metric', 'PSNR', a, b, 'null:'], { stdio: ['ignore', 'ignore', 'pipe'] });
    return Infinity;
  } catch (e) {
    if (e.code === 'ENOENT') return null;
    return parseFloat(String(e.stderr));
  }
}

// Touch and mouse drags upwards from the middle of the page: the swipe that lowers the spreader.
async function touchSwipe(page, cdp) {
  const touch = (type, y) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: type === 'touchEnd' ? [] : [{ x: WIDTH / 2, y }] });
  await touch('touchStart', 600);
  for (let k = 1; k <= 8; k++) { await touch('touchMove', 600 - 25 * k); await page.waitForTimeout(30); }
  await page.waitForTimeout(600);
  await touch('touchEnd');
}

async function mouseSwipe(page) {
  await page.mouse.move(WIDTH / 2, 600);
  await page.mouse.down();
  await page.mouse.move(WIDTH / 2, 400, { steps: 8 });
  await page.waitForTimeout(600);
  await page.mouse.up();
}

async function firstFrameAndScreenshot(browser, base, args, figures) {
  const { context, page, errors } = await openPage(browser);
  const started = Date.now();
  await page.goto(`${pageUrl(base, ['--seed', args.seed])}&hold=${args.frame}`);
  const held = await waitFor(page, () => page.evaluate(() => window.qsPage && window.qsPage.held), args.timeout * 1000);
  figures.firstFrameMs = await page.evaluate(() => window.qsPage.firstFrameAt);
  check('the page loads and draws its first frame', figures.firstFrameMs > 0 && errors.length === 0,
    errors.length ? errors.join('; ') : `${Math.round(figures.firstFrameMs)} ms after navigation`);
  const scene = await call(page, 'qs_scene_name');
  check(`the first scene is ${args.firstScene}`, scene === args.firstScene, scene);
  check(`the page holds frame ${args.frame}`, held === Number(args.frame), `held ${held}`);
  const shot = path.join(args.out, 'page.png');
  await page.screenshot({ path: shot });
  const p = psnr(shot, args.nativeShot);
  if (p === null) {
    check('the page shows what the native headless render shows', false, 'no ImageMagick compare to measure it');
  } else {
    check('the page shows what the native headless render shows', p > MIN_PSNR, `PSNR ${p.toFixed(1)} dB`);
  }
  figures.loadMs = Date.now() - started;
  await context.close();
}

async function play(browser, base, args, figures) {
  const { context, page, errors } = await openPage(browser);
  await page.goto(pageUrl(base, ['--scene', args.scene, '--seed', args.seed, '--trace', '/tmp/trace.jsonl']));
  await waitFor(page, () => page.evaluate(() => window.qsPage && window.qsPage.frames > 0), args.timeout * 1000);
  const started = await waitFor(page, async () => (await readFile(page, '/tmp/trace.jsonl') || '').includes('GameEvent_GameStart'),
    60000, 300);
  check('the game starts (the spreader takes the player\'s input)', Boolean(started));
  const cdp = await context.newCDPSession(page);

  const framesBefore = await page.evaluate(() => [window.qsPage.frames, window.qsPage.workMs, performance.now()]);
  let y0 = await settledSpreader(page);
  await touchSwipe(page, cdp);
  let y1 = await call(page, 'qs_spreader_y');
  check('a swipe lowers the spreader', y1 < y0 - 20, `${y0.toFixed(1)} -> ${y1.toFixed(1)}`);
  const framesAfter = await page.evaluate(() => [window.qsPage.frames, window.qsPage.workMs, performance.now()]);
  const frames = framesAfter[0] - framesBefore[0];
  figures.frameMs = (framesAfter[2] - framesBefore[2]) / frames;
  figures.workMs = (framesAfter[1] - framesBefore[1]) / frames;

  y0 = await settledSpreader(page);
  await mouseSwipe(page);
  y1 = await call(page, 'qs_spreader_y');
  check('a mouse drag lowers the spreader', y1 < y0 - 20, `${y0.toFixed(1)} -> ${y1.toFixed(1)}`);

  // Both arrows in turn, so the spreader moves whichever way the vertical control is set.
  y0 = await settledSpreader(page);
  await page.keyboard.down('ArrowDown');
  await page.waitForTimeout(500);
  await page.keyboard.up('ArrowDown');
  await page.keyboard.down('ArrowUp');
  await page.waitForTimeout(500);
  y1 = await call(page, 'qs_spreader_y');
  await page.keyboard.up('ArrowUp');
  check('held arrow keys move the spreader', Math.abs(y1 - y0) > 5, `${y0.toFixed(1)} -> ${y1.toFixed(1)}`);

  // The tab goes to the background: the browser stops the frames, the game opens its pause panel.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(300);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const resume = await waitFor(page, async () => (await call(page, 'qs_ui_center', 'ResumeButton')) || null, 5000);
  const t0 = await call(page, 'qs_game_time');
  await page.waitForTimeout(700);
  const t1 = await call(page, 'qs_game_time');
  check('a hidden tab pauses the game', Boolean(resume) && t1 === t0, resume ? `game time ${t0.toFixed(2)} -> ${t1.toFixed(2)}` : 'no pause panel');

  if (resume) {
    const [x, y] = resume.split(' ').map(Number);
    await page.touchscreen.tap(x, y);
    const going = await waitFor(page, async () => (await call(page, 'qs_game_time')) > t1 + 0.3, 5000);
    check('a tap on the pause panel plays on', Boolean(going));
  } else {
    check('a tap on the pause panel plays on', false, 'no pause panel to tap');
  }
  check('no page errors while playing', errors.length === 0, errors.join('; '));
  await context.close();
}

async function profileSurvivesReload(browser, base, args) {
  const { context, page, log } = await openPage(browser);
  // The end of the tutorial is the first thing a game saves to the profile (it is shown once):
  // the built-in player sets the first container on the ship.
  await page.goto(pageUrl(base, ['--scene', args.scene, '--seed', args.seed, '--autopilot']));
  const saved = await waitFor(page, async () => {
    const text = await readFile(page, '/persistent/profile.data');
    const synced = await page.evaluate(() => Boolean(Module.qsSync && Module.qsSync.done > 0 && !Module.qsSync.running));
    return text && synced && text.includes('"tutorialOn":false') ? text : null;
  }, 120000, 300);
  check('the game saves its profile to IndexedDB', Boolean(saved));
  const notFoundBefore = log.filter((l) => l.includes('Profile not found')).length;
  log.length = 0;
  await page.reload();
  await waitFor(page, () => page.evaluate(() => window.qsPage && window.qsPage.frames > 5), args.timeout * 1000);
  const reread = await readFile(page, '/persistent/profile.data');
  const notFoundAfter = log.filter((l) => l.includes('Profile not found')).length;
  check('the profile survives a page reload', Boolean(saved) && reread === saved && notFoundBefore === 1 && notFoundAfter === 0,
    `missing before the first save: ${notFoundBefore}, after the reload: ${notFoundAfter}`);
  await context.close();
}

// The online client in the page: a log-in of an account the server does not know comes back as
// the server's own answer (code 101), read from its reply, not as a failure to reach it.
async function onlineLogIn(browser, base, args) {
  const settings = JSON.parse(fs.readFileSync(args.onlineSettings, 'utf8'));
  delete settings.caFile;  // the browser keeps its own trust (here: told to accept the test CA)
  const profile = { playOnline: true, newAccount: false, nickname: 'Web', dockname: 'Pier', country: 'FR' };
  const { context, page, log } = await openPage(browser, { ignoreHTTPSErrors: true });
  await page.goto(pageUrl(base, ['--scene', args.scene, '--seed', args.seed]));
  await waitFor(page, () => page.evaluate(() => window.qsPage && window.qsPage.frames > 2), args.timeout * 1000);
  await page.evaluate(([online, prof]) => new Promise((done) => {
    FS.writeFile('/persistent/online.json', online);
    FS.writeFile('/persistent/profile.data', prof);
    FS.syncfs(false, done);
  }), [JSON.stringify(settings), JSON.stringify(profile)]);
  log.length = 0;
  await page.reload();
  const answer = await waitFor(page, async () => log.find((l) => l.includes('Online login failed')), 30000);
  check('the online client reaches the backend through fetch', Boolean(answer) && answer.includes(' 101 '), answer || 'no log-in');
  await context.close();
}

async function main() {
  const args = parseArgs(process.argv.slice(2));
  args.out = args.out || fs.mkdtempSync('/tmp/qs_game_check_');
  fs.mkdirSync(args.out, { recursive: true });
  const { server, url } = await startServer(args.site);
  const browser = await launchChromium();
  const figures = {};
  try {
    await firstFrameAndScreenshot(browser, url, args, figures);
    await play(browser, url, args, figures);
    await profileSurvivesReload(browser, url, args);
    if (args.onlineSettings) await onlineLogIn(browser, url, args);
  } finally {
    await browser.close();
    server.kill();
    await once(server, 'exit');
  }
  const failed = results.filter((ok) => !ok).length;
  console.log(`figures: first frame ${Math.round(figures.firstFrameMs)} ms after navigation; while playing ` +
    `${(figures.frameMs || 0).toFixed(1)} ms a frame, of it ${(figures.workMs || 0).toFixed(1)} ms the game's own work`);
  console.log(`game check: ${results.length - failed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(`game check: ${e.stack || e.message}`);
  process.exit(1);
});
