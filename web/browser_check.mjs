// Loads a page of the browser build in headless chromium (Debian's, through playwright-core),
// served by web/serve.py with its real headers, waits for the page to publish window.qsCheck
// and judges what it reports. Prints one line per case and "browser check: N passed, N failed".
//
// Usage: node browser_check.mjs --site DIR --page PATH [--screenshot FILE] [--timeout SECONDS]
import { once } from 'node:events';

import { launchChromium, startServer } from './browser_session.mjs';

function parseArgs(argv) {
  const args = { page: '', timeout: 60 };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!['site', 'page', 'screenshot', 'timeout'].includes(key) || argv[i + 1] === undefined) {
      throw new Error(`unknown or incomplete option ${argv[i]}`);
    }
    args[key] = key === 'timeout' ? Number(argv[i + 1]) : argv[i + 1];
  }
  if (!args.site) throw new Error('--site is required');
  return args;
}

// What the check page must report, case by case: [name, test of window.qsCheck].
const CASES = [
  ['page is cross-origin isolated', (r, env) => env.crossOriginIsolated === true],
  ['SDL renders through WebGL', (r) => r.renderer === 'opengles2'],
  ['30 animation frames ran', (r) => r.frames === 30],
  ['read back the cleared colour', (r) => JSON.stringify(r.pixel) === '[18,52,86]'],
  ['pre-rasterised picture decoded', (r) => /^128x\d+$/.test(r.picture ?? '')],
  ['text drawn in the bundled font', (r) => /^\d+x\d+$/.test(r.text ?? '') && parseInt(r.text, 10) > 100],
  ['PNG written and read back', (r) => r.png_round_trip === '7x5'],
  ['Box2D body fell', (r) => r.box_y > 1 && r.box_y < 3.9],
  ['WAV decoded by libsndfile', (r) => r.sound_frames > 0 && r.sound_rate === 22050],
  ['OpenAL source plays', (r) => r.al_error_code === 0 && r.al_playing === true],
  ['coroutine through the compat names', (r) => r.coroutine_last === 3],
  ['1000 coroutine handoffs (wasm tail calls)', (r) => r.coroutine_chain === 1000],
  ['shortest float text round-trips', (r) => r.shortest_tenth === 0.1 && r.float_text_misreads === 0],
  ['no page errors', (r, env) => env.pageErrors.length === 0],
];

async function main() {
  const args = parseArgs(process.argv.slice(2));
  const { server, url } = await startServer(args.site);
  const isRoot = process.getuid && process.getuid() === 0;
  const browser = await launchChromium();
  let failed = 0;
  try {
    const page = await browser.newPage({ viewport: { width: 360, height: 640 } });
    const pageErrors = [];
    page.on('pageerror', (e) => pageErrors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') pageErrors.push(m.text()); });
    page.on('response', (r) => { if (r.status() >= 400) pageErrors.push(`${r.status()} ${r.url()}`); });
    const start = Date.now();
    await page.goto(new URL(args.page, url).href);
    // An uncaught error (an abort of the wasm program) ends the wait at once.
    const crashed = new Promise((_, reject) => page.on('pageerror', (e) => reject(new Error(`page error: ${e}`))));
    await Promise.race([
      page.waitForFunction(() => window.qsCheck && window.qsCheck.done, null, { timeout: args.timeout * 1000 }),
      crashed,
    ]);
    const loadMs = Date.now() - start;
    const report = await page.evaluate(() => window.qsCheck);
    const env = { crossOriginIsolated: await page.evaluate(() => self.crossOriginIsolated), pageErrors };
    if (args.screenshot) await page.screenshot({ path: args.screenshot });

    for (const [name, test] of CASES) {
      let ok = false;
      try { ok = Boolean(test(report, env)); } catch { ok = false; }
      if (!ok) failed += 1;
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}`);
    }
    if (failed) console.log(`page reported: ${JSON.stringify(report)}\npage errors: ${pageErrors.join('\n')}`);
    console.log(`loaded and ran in ${loadMs} ms; frame time ${Number(report.frame_ms).toFixed(1)} ms` +
      `; ${await browser.version()}`);
    console.log(`browser check: ${CASES.length - failed} passed, ${failed} failed`);
  } finally {
    await browser.close();
    server.kill();
    await once(server, 'exit');
  }
  process.exitCode = failed ? 1 : 0;
}

main().catch((e) => {
  console.error(`browser check: ${e.message}`);
  process.exit(1);
});
