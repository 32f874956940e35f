// What the browser tests and the browser benchmark share: a static server on
// 127.0.0.1 for a folder, and Debian's Chromium started headless.
'use strict';

const { chromium } = require('playwright-core');
const { spawn } = require('child_process');

// Serves `dir` on a free port; gives the server process and its address.
function startServer(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1',
      '--directory', dir, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({ server, url: 'http://127.0.0.1:' + m[1] + '/' });
    });
    server.on('exit', (code) => reject(new Error('server ended with ' + code)));
  });
}

// Chromium with a profile of its own. Without the background-networking
// switches it keeps trying hosts this machine cannot reach.
function launchChromium(profile, options = {}) {
  return chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 1440, height: 900 },
    ...options,
  });
}

module.exports = { startServer, launchChromium };
