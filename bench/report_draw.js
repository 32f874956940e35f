// How long Chromium takes to draw a desktop report page: from navigation to
// the report's model being built and drawn, with the two frames after it
// painted. A benchmark: it prints, never judges.
// Usage: NODE_PATH=tests/browser/node_modules node bench/report_draw.js PAGE...
'use strict';

const os = require('os');
const fs = require('fs');
const path = require('path');
const { launchChromium } = require('../tests/browser/harness');

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-report-draw-'));
  const context = await launchChromium(profile);
  try {
    for (const file of process.argv.slice(2)) {
      const page = await context.newPage();
      const start = Date.now();
      await page.goto('file://' + path.resolve(file), { timeout: 120000 });
      await page.waitForFunction(() => window.__keltoReport !== undefined, null,
        { timeout: 120000 });
      // The charts are drawn in the frames after the model.
      await page.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(done))));
      const seconds = (Date.now() - start) / 1000;
      console.log(`  ${path.basename(path.dirname(file))}: drawn in ${seconds.toFixed(2)} s`);
      await page.close();
    }
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
