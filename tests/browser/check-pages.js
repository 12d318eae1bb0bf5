#!/usr/bin/env node
// Opens ride reports in headless Chromium as a user's browser would (file://, no network) and checks
// them: no console or page error, no request leaving the file, the map and every chart drawn, the
// cursor moving the readout and the map's marker, a drag zooming every chart and a double click
// showing the whole ride again, the switch to time, and the summary's figures as the Statistik
// placemark of the same run gives them, and where the laps were timed their two charts drawn. Prints one JSON line per page; exit status 1 when any
// check failed.
//   check-pages.js [--max-load-ms N] PAGE.html[=STATISTIK.kml]...
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
let maxLoadMs = 3000;
if (args[0] === '--max-load-ms') { maxLoadMs = Number(args[1]); args.splice(0, 2); }

const decode = s => s.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'")
  .replace(/&amp;/g, '&');

// The label and value of each row of the Statistik placemark's table.
function statistikRows(kml) {
  const text = fs.readFileSync(kml, 'utf8');
  const rows = [];
  const re = /<TR><TD width=150>(.*?)<\/TD><TD>(.*?)<\/TD><\/TR>/g;
  for (let m; (m = re.exec(text));) rows.push([decode(m[1]), decode(m[2])]);
  return rows;
}

// Canvases of the element `selector` whose pixels are not all the same.
async function drawn(page, selector) {
  return page.evaluate(sel => {
    const out = [];
    for (const c of document.querySelectorAll(sel)) {
      const r = c.getBoundingClientRect();
      if (r.width < 100 || r.height < 60) continue;
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let varied = false;
      for (let i = 4; i < d.length && !varied; i += 4) {
        varied = d[i] !== d[0] || d[i + 1] !== d[1] || d[i + 2] !== d[2] || d[i + 3] !== d[3];
      }
      out.push(varied);
    }
    return out;
  }, selector);
}

const readout = page => page.evaluate(() => ({
  time: document.getElementById('r-time').textContent, km: document.getElementById('r-km').textContent,
  v: document.getElementById('r-v').textContent, lean: document.getElementById('r-lean').textContent,
  marker: (() => { const m = document.getElementById('map-cursor'); return m.hidden ? '' : m.style.left + ',' + m.style.top; })(),
  range: document.getElementById('range').textContent,
}));

// Where the plotting area of chart `id` is on the screen.
async function plotArea(page, id) {
  await page.evaluate(i => document.getElementById(i).scrollIntoView({ block: 'center' }), id);
  return page.evaluate(i => {
    const r = document.querySelector('#' + i + ' .u-over').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  }, id);
}

async function check(browser, page_file, kml) {
  const res = { page: path.basename(page_file), bytes: fs.statSync(page_file).size, failures: [] };
  const fail = why => res.failures.push(why);
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push('console: ' + m.text().slice(0, 200)); });
  page.on('pageerror', e => errors.push('page: ' + String(e).slice(0, 200)));
  page.on('requestfailed', r => errors.push('failed request: ' + r.url().slice(0, 120)));
  await page.setRequestInterception(true);
  page.on('request', r => {
    const u = r.url();
    if (u === 'file://' + page_file || u.startsWith('data:') || u.startsWith('blob:') || u.startsWith('about:')) r.continue();
    else { errors.push('request leaving the file: ' + u.slice(0, 120)); r.abort(); }
  });
  const t0 = Date.now();
  await page.goto('file://' + page_file, { waitUntil: 'load', timeout: 30000 });
  res.load_ms = Date.now() - t0;
  if (res.load_ms > maxLoadMs) fail(`loads in ${res.load_ms} ms, more than ${maxLoadMs} ms`);

  const hasMap = await page.evaluate(() => !!document.getElementById('map'));
  if (hasMap) {
    const canvases = [...await drawn(page, '#map'), ...await drawn(page, '#charts canvas')];
    res.canvases = canvases.length;
    if (canvases.length !== 5 || canvases.some(d => !d)) fail(`map and four charts drawn: ${JSON.stringify(canvases)}`);

    // The cursor over the speed chart: readout and marker follow it, where
    // the fixes spread along the chart's axis (a log whose few fixes share
    // one distance and one time has nothing to move over).
    const extent = await page.evaluate(() => {
      const d = JSON.parse(document.getElementById('ride-data').textContent);
      const xs = document.querySelector('input[name=axis]:checked').value === 'km' ? d.km : d.t;
      return xs[xs.length - 1] - xs[0];
    });
    const a = await plotArea(page, 'chart-v');
    if (extent > 0) {
      await page.mouse.move(a.x + a.w * 0.3, a.y + a.h / 2);
      const first = await readout(page);
      await page.mouse.move(a.x + a.w * 0.6, a.y + a.h / 2, { steps: 4 });
      const second = await readout(page);
      if ((first.km === second.km && first.time === second.time) || first.v === '–') {
        fail(`the readout did not follow the cursor: ${first.time} ${first.km} / ${second.time} ${second.km}`);
      }
      // A receiver that stood still may show one place for both fixes; a ride may not.
      const span = await page.evaluate(() => {
        const d = JSON.parse(document.getElementById('ride-data').textContent);
        return Math.max(Math.max(...d.x) - Math.min(...d.x), Math.max(...d.y) - Math.min(...d.y));
      });
      res.span_m = Math.round(span);
      if (!second.marker || (span > 200 && first.marker === second.marker)) {
        fail(`the map's marker did not move: ${first.marker} ${second.marker}`);
      }

      // A drag zooms every chart to the stretch; a double click shows the whole ride.
      await page.mouse.move(a.x + a.w * 0.3, a.y + a.h / 2);
      await page.mouse.down();
      await page.mouse.move(a.x + a.w * 0.5, a.y + a.h / 2, { steps: 5 });
      await page.mouse.up();
      const zoomed = await readout(page);
      const ranges = await page.evaluate(() => [...document.querySelectorAll('#charts .u-over')].length);
      if (!zoomed.range.startsWith('Abschnitt')) fail(`a drag did not zoom: "${zoomed.range}"`);
      if (ranges !== 4) fail(`${ranges} charts`);
      const b = await plotArea(page, 'chart-g');  // another chart: the zoom is shared
      await page.mouse.click(b.x + b.w / 2, b.y + b.h / 2, { clickCount: 2 });
      const whole = await readout(page);
      if (whole.range !== 'Ganze Fahrt') fail(`a double click did not show the whole ride: "${whole.range}"`);
    } else {
      res.cursor = 'the fixes share one place on the axis';
    }

    // The switch to time draws the charts anew against time.
    await page.click('input[name=axis][value=t]');
    const timed = await drawn(page, '#charts canvas');
    if (timed.length !== 4 || timed.some(d => !d)) fail(`charts against time: ${JSON.stringify(timed)}`);
  }

  // The laps' section: with timed laps, its two charts drawn, one series a lap.
  const laps = await page.evaluate(() => {
    const d = JSON.parse(document.getElementById('ride-data').textContent);
    return d.laps ? d.laps.length : 0;
  });
  if (laps > 0) {
    const lapCharts = await drawn(page, '#laps canvas');
    res.lap_charts = lapCharts.filter(d => d).length;
    if (lapCharts.length !== 2 || lapCharts.some(d => !d)) fail(`the laps' two charts drawn: ${JSON.stringify(lapCharts)}`);
    const series = await page.evaluate(() => [...document.querySelectorAll('#laps .u-legend')]
      .map(l => l.querySelectorAll('tr.u-series').length));
    if (series.some(k => k !== laps + 1)) fail(`series of the laps' charts: ${JSON.stringify(series)}, want ${laps + 1}`);
  }

  if (kml) {
    const want = statistikRows(kml);
    const got = await page.evaluate(() => [...document.querySelectorAll('#summary tr')]
      .map(tr => [tr.querySelector('th').textContent, tr.querySelector('td').textContent]));
    if (want.length === 0 && got.length !== 0) fail('rows on the page, none in Statistik');
    if (JSON.stringify(want) !== JSON.stringify(got)) {
      fail(`summary differs from Statistik: ${JSON.stringify(want).slice(0, 300)} / ${JSON.stringify(got).slice(0, 300)}`);
    }
    res.summary_rows = got.length;
  }
  for (const e of errors) fail(e);
  await page.close();
  return res;
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--allow-file-access-from-files'] });
  let failed = 0;
  for (const arg of args) {
    const [page_file, kml] = arg.split('=');
    let res;
    try {
      res = await check(browser, path.resolve(page_file), kml && path.resolve(kml));
    } catch (e) {
      res = { page: page_file, failures: ['check stopped: ' + String(e).slice(0, 300)] };
    }
    if (res.failures.length) failed++;
    console.log(JSON.stringify(res));
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
})();
