#!/usr/bin/env node
// scripts/report-pictures.js RIDE_PAGE SESSION_PAGE DAY_PAGE OUT_DIR: the README's pictures of the
// ride report, in headless Chromium (puppeteer-core of tests/browser): the sample ride's page, the
// laps side by side on a desktop's screen, the G apart with the G-G diagram, and the top of the
// page on a phone.
const path = require('path');
const puppeteer = require(path.join(__dirname, '../tests/browser/node_modules/puppeteer-core'));

const [ride, session, day, out] = process.argv.slice(2).map(p => path.resolve(p));

// A picture of the page from the top of `from` to the bottom of `to`, at `width`.
async function shoot(browser, file, width, from, to, name) {
  const page = await browser.newPage();
  await page.setViewport({ width: width, height: 900 });
  await page.goto('file://' + file, { waitUntil: 'load' });
  await new Promise(r => setTimeout(r, 300));
  const box = await page.evaluate((a, b) => {
    const top = document.querySelector(a).getBoundingClientRect().top + scrollY;
    const bottom = document.querySelector(b).getBoundingClientRect().bottom + scrollY;
    return { x: 0, y: Math.floor(top) - 8, width: innerWidth, height: Math.ceil(bottom - top) + 16 };
  }, from, to);
  await page.screenshot({ path: path.join(out, name), clip: box, captureBeyondViewport: true });
  console.log(name + ': ' + box.width + 'x' + box.height);
  await page.close();
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu'] });
  await shoot(browser, ride, 1000, 'header', '#charts', 'report.png');
  await shoot(browser, day, 1200, '#laps h2', '.lap-grid', 'report-laps.png');
  await shoot(browser, session, 1200, '.lap-grid + .lap-grid', '#chart-lap-times', 'report-gg.png');
  await shoot(browser, session, 390, 'header', '#chart-lap-v', 'report-phone.png');
  await browser.close();
})();
