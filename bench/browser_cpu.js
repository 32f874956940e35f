// CPU of the browser build in headless Chromium, as a person leaves it: the
// total CPU time of all the browser's processes over 10 s on the menu (just
// after the first start, then idle), a study screen and a question, beside two references measured in the same
// run: a blank page, and a canvas of the game's size cleared on every
// animation frame. Usage: node browser_cpu.js <build/web folder> [seconds]
'use strict';

const { execSync } = require('child_process');
const { startServer, launchChromium } = require('../tests/browser/harness');
const fs = require('fs');
const os = require('os');
const path = require('path');

const webDir = path.resolve(process.argv[2]);
const seconds = Number(process.argv[3] || 10);
const ticksPerSecond = Number(execSync('getconf CLK_TCK').toString().trim());


// CPU ticks of every process whose command line names the profile folder.
function browserTicks(profile) {
  let total = 0;
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (!cmd.includes(profile)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      total += Number(fields[11]) + Number(fields[12]);
    } catch (e) {
      // The process ended meanwhile.
    }
  }
  return total;
}

async function measure(profile) {
  const before = browserTicks(profile);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  return (browserTicks(profile) - before) / ticksPerSecond / seconds * 100;
}

async function main() {
  const extra = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-cpu-ref-'));
  fs.writeFileSync(path.join(extra, 'blank.html'), '<!doctype html><title>blank</title>');
  fs.writeFileSync(path.join(extra, 'clear.html'), '<!doctype html><title>clear</title>' +
    '<canvas id="c" width="1440" height="900"></canvas><script>' +
    'const g = document.getElementById("c").getContext("2d");' +
    'function f() { g.fillStyle = "#f8fafd"; g.fillRect(0, 0, 1440, 900);' +
    ' requestAnimationFrame(f); } requestAnimationFrame(f);</script>');
  const game = await startServer(webDir);
  const refs = await startServer(extra);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-cpu-'));
  const context = await launchChromium(profile);
  const rows = [];
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(refs.url + 'blank.html');
    // The browser's own start-up work settles first.
    await page.waitForTimeout(5000);
    rows.push(['blank page', await measure(profile)]);
    await page.goto(refs.url + 'clear.html');
    rows.push(['canvas cleared every frame', await measure(profile)]);
    await page.goto(game.url);
    await page.waitForFunction(() => window.__keltoGameUi !== undefined &&
      !document.getElementById('menu').hidden && document.getElementById('menu-status')
        .textContent === '', null, { timeout: 30000 });
    // A first visit's one-time work (the service worker filling its cache,
    // the store opening, the browser optimising the game's code) runs in the
    // first seconds; the idle menu is the ten seconds after those.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(3000);
    rows.push(['game: menu, just started', await measure(profile)]);
    rows.push(['game: menu, idle', await measure(profile)]);
    await page.click('#start-button');
    await page.waitForSelector('#hud:not([hidden])');
    // Each screen settles first (the browser optimising the code a new
    // screen runs for the first time), as on the menu.
    await page.waitForTimeout(3000);
    rows.push(['game: study screen', await measure(profile)]);
    await page.waitForTimeout(600);
    await page.keyboard.press('Space');
    await page.waitForFunction(() => document.querySelectorAll('.block').length === 5);
    await page.waitForTimeout(3000);
    rows.push(['game: question', await measure(profile)]);
  } finally {
    await context.close();
    game.server.kill();
    refs.server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.rmSync(extra, { recursive: true, force: true });
  }
  console.log(`Browser build in headless Chromium, CPU of all its processes over ${seconds} s,` +
    ' % of one core:');
  for (const [name, cpu] of rows) console.log(`  ${name.padEnd(28)} ${cpu.toFixed(1)}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
