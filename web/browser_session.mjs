// What the browser checks share: the site served by web/serve.py with its real headers, and
// Debian's chromium driven headless through playwright-core (WebGL on SwiftShader).
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));

export // Starts the static server on a free loopback port and resolves with its base URL. Its
// output is read to the end, so the pipe stays open while it runs.
function startServer(site) {
  const server = spawn('python3', [path.join(here, 'serve.py'), '--root', site, '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let seen = '';
    let url = null;
    server.stdout.setEncoding('utf8');
    server.stdout.on('data', (chunk) => {
      if (url) return;
      seen += chunk;
      const found = seen.match(/at (http:\/\/\S+)/);
      if (found) {
        url = found[1];
        resolve({ server, url });
      }
    });
    server.on('exit', (code) => {
      if (!url) reject(new Error(`the server stopped (status ${code}) before printing its URL: ${seen}`));
    });
  });
}

// Headless chromium, the system's unless QS_CHROMIUM names another. `extraArgs` add to its
// command line.
export function launchChromium(extraArgs = ['--autoplay-policy=no-user-gesture-required']) {
  const isRoot = process.getuid && process.getuid() === 0;
  return chromium.launch({
    executablePath: process.env.QS_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox cannot start as root; everywhere else it stays on.
    chromiumSandbox: !isRoot,
    args: [
      '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--no-first-run', '--disable-dev-shm-usage', ...extraArgs,
    ],
  });
}
