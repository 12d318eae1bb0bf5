#!/usr/bin/env node
// Opens ride reports in headless Chromium as a user's browser would (file://, no network) and checks
// them, on a desktop's screen (1366x768) and a phone's (390x844): no console or page error, no
// sideways scrolling, no request leaving the file until the map's button asks for tiles, then tile
// requests, which this script answers itself (on the desktop; on the phone they fail, as without a
// network, and the page says so); the map and every chart drawn, the cursor moving the readout and
// the map's marker, a drag zooming every chart and a double click showing the whole ride again, the
// switch to time, no G chart holding a value above 3, and the summary's figures as the Statistik
// placemark of the same run gives them. Where the laps were timed: their charts drawn, another lap
// picked as B changing the delta and the lap's map, no legend of more than 40 entries, and a move
// of the cursor over a lap chart or a ride chart handled within 16 ms. Prints one JSON line per
// page and screen; exit status 1 when any check failed.
//   check-pages.js [--max-load-ms N] PAGE.html[=STATISTIK.kml]...
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const args = process.argv.slice(2);
const screens = [{ width: 1366, height: 768, tiles: 'answered' }, { width: 390, height: 844, tiles: 'failed' }];
// A tile as the test answers it: a 1x1 grey PNG.
const tilePng = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mO4/P//fwAJQAPsJ5e8XQAAAABJRU5ErkJggg==', 'base64');
const isTile = u => /^https:\/\/tile\.openstreetmap\.org\/\d+\/\d+\/\d+\.png$/.test(u);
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
  v: (document.getElementById('r-v') || {}).textContent, lean: (document.getElementById('r-lean') || {}).textContent,
  h: document.getElementById('r-h').textContent,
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

// The values of the uPlot charts in the elements `ids` that lie above `limit` (absolute).
const valuesAbove = (page, ids, limit) => page.evaluate((ids, limit) => {
  let over = 0;
  for (const u of window.plenvixReport.charts) {
    if (!ids.includes(u.plenvixEl.id)) continue;
    for (let k = 1; k < u.data.length; k++) for (const v of u.data[k]) if (v != null && Math.abs(v) > limit) over++;
  }
  return over;
}, ids, limit);

// Milliseconds a move of the mouse over the chart `id` takes to handle, on average.
const hoverMs = (page, id) => page.evaluate(i => {
  const over = document.querySelector('#' + i + ' .u-over');
  const r = over.getBoundingClientRect();
  const moves = 40;
  const t0 = performance.now();
  for (let k = 0; k < moves; k++) {
    const x = r.left + r.width * (0.1 + 0.8 * k / moves);
    over.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: r.top + r.height / 2, bubbles: true }));
  }
  return (performance.now() - t0) / moves;
}, id);

// A fingerprint of the pixels of a canvas.
const canvasHash = (page, sel) => page.evaluate(s => {
  const c = document.querySelector(s);
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0;
  for (let i = 0; i < d.length; i += 7) h = (h * 31 + d[i]) | 0;
  return h;
}, sel);

async function check(browser, page_file, kml, screen) {
  const res = { page: path.basename(page_file), screen: screen.width + 'x' + screen.height,
    bytes: fs.statSync(page_file).size, failures: [] };
  const fail = why => res.failures.push(why);
  const page = await browser.newPage();
  await page.setViewport({ width: screen.width, height: screen.height });
  const errors = [];
  page.on('console', m => { if (m.type() === 'error' && !m.text().startsWith('Failed to load resource')) errors.push('console: ' + m.text().slice(0, 200)); });
  page.on('pageerror', e => errors.push('page: ' + String(e).slice(0, 200)));
  let tilesAsked = false, tileRequests = 0;
  page.on('requestfailed', r => { if (!(tilesAsked && isTile(r.url()))) errors.push('failed request: ' + r.url().slice(0, 120)); });
  await page.setRequestInterception(true);
  page.on('request', r => {
    const u = r.url();
    if (u === 'file://' + page_file || u.startsWith('data:') || u.startsWith('blob:') || u.startsWith('about:')) r.continue();
    else if (tilesAsked && isTile(u)) {
      tileRequests++;
      if (screen.tiles === 'answered') r.respond({ status: 200, contentType: 'image/png', body: tilePng, headers: { 'Access-Control-Allow-Origin': '*' } });
      else r.abort('internetdisconnected');
    } else { errors.push('request leaving the file' + (tilesAsked ? ' (not a tile)' : ' before the tiles were asked for') + ': ' + u.slice(0, 120)); r.abort(); }
  });
  const t0 = Date.now();
  await page.goto('file://' + page_file, { waitUntil: 'load', timeout: 30000 });
  res.load_ms = Date.now() - t0;
  if (res.load_ms > maxLoadMs) {
    // Once more, where the machine was busy with something else the first time.
    res.first_load_ms = res.load_ms;
    const t1 = Date.now();
    await page.reload({ waitUntil: 'load', timeout: 30000 });
    res.load_ms = Date.now() - t1;
  }
  if (res.load_ms > maxLoadMs) fail(`loads in ${res.first_load_ms} and ${res.load_ms} ms, more than ${maxLoadMs} ms`);

  const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  if (sideways > 0) fail(`the page scrolls sideways by ${sideways} px`);

  const hasMap = await page.evaluate(() => !!document.getElementById('map'));
  if (hasMap) {
    // A log of positions without fixes from RMC sentences: the map and the altitude chart alone, and
    // the page says why.
    const positionsOnly = await page.evaluate(() => !!JSON.parse(document.getElementById('ride-data').textContent).positionsOnly);
    const chartCount = positionsOnly ? 1 : 5, mainChart = positionsOnly ? 'chart-h' : 'chart-v';
    if (positionsOnly) {
      res.positions_only = true;
      const note = await page.evaluate(() => (document.getElementById('positions-note') || {}).textContent || '');
      if (!note.includes('Positionen aus GGA-Sätzen')) fail(`positions without fixes, the page says "${note}"`);
    }
    const canvases = [...await drawn(page, '#map'), ...await drawn(page, '#charts canvas')];
    res.canvases = canvases.length;
    if (canvases.length !== chartCount + 1 || canvases.some(d => !d)) fail(`map and ${chartCount} charts drawn: ${JSON.stringify(canvases)}`);
    const overG = await valuesAbove(page, ['chart-g', 'chart-gxy', 'chart-lap-gl', 'chart-lap-gn'], 3);
    if (overG) fail(`${overG} values above 3 G on the G charts`);
    res.hover_ms = Math.round(await hoverMs(page, mainChart) * 100) / 100;
    if (res.hover_ms > 16) fail(`a move over the speed chart takes ${res.hover_ms} ms`);

    // The cursor over the speed chart: readout and marker follow it, where
    // the fixes spread along the chart's axis (a log whose few fixes share
    // one distance and one time has nothing to move over).
    const extent = await page.evaluate(() => {
      const d = JSON.parse(document.getElementById('ride-data').textContent);
      const xs = document.querySelector('input[name=axis]:checked').value === 'km' ? d.km : d.t;
      return xs[xs.length - 1] - xs[0];
    });
    const a = await plotArea(page, mainChart);
    if (extent > 0) {
      await page.mouse.move(a.x + a.w * 0.3, a.y + a.h / 2);
      const first = await readout(page);
      await page.mouse.move(a.x + a.w * 0.6, a.y + a.h / 2, { steps: 4 });
      const second = await readout(page);
      if ((first.km === second.km && first.time === second.time) || (positionsOnly ? first.h : first.v) === '–') {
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
      if (ranges !== chartCount) fail(`${ranges} charts`);
      const b = await plotArea(page, positionsOnly ? 'chart-h' : 'chart-g');  // another chart: the zoom is shared
      await page.mouse.click(b.x + b.w / 2, b.y + b.h / 2, { clickCount: 2 });
      const whole = await readout(page);
      if (whole.range !== 'Ganze Fahrt') fail(`a double click did not show the whole ride: "${whole.range}"`);
    } else {
      res.cursor = 'the fixes share one place on the axis';
    }

    // The switch to time draws the charts anew against time.
    await page.click('input[name=axis][value=t]');
    const timed = await drawn(page, '#charts canvas');
    if (timed.length !== chartCount || timed.some(d => !d)) fail(`charts against time: ${JSON.stringify(timed)}`);
  }

  // The laps' section: with timed laps, its charts, maps and diagram drawn; another lap as B
  // changes the delta and the lap's map.
  const laps = await page.evaluate(() => {
    const d = JSON.parse(document.getElementById('ride-data').textContent);
    return d.laps ? d.laps.length : 0;
  });
  if (laps > 0) {
    const lapCharts = await drawn(page, '#laps canvas');
    res.lap_charts = lapCharts.filter(d => d).length;
    if (lapCharts.length !== 7 || lapCharts.some(d => !d)) fail(`the laps' charts, map and G-G diagram drawn: ${JSON.stringify(lapCharts)}`);
    const legends = await page.evaluate(() => [...document.querySelectorAll('.u-legend')]
      .map(l => l.querySelectorAll('tr.u-series').length));
    res.most_legend = Math.max(...legends);
    if (res.most_legend > 40) fail(`a legend of ${res.most_legend} entries`);
    const deltaNow = () => page.evaluate(() => {
      const u = window.plenvixReport.charts.find(c => c.plenvixEl.id === 'chart-lap-delta');
      return JSON.stringify(u.data[1].filter((v, i) => i % 25 === 0));
    });
    const options = await page.$$eval('#lap-b option', os => os.map(o => o.value));
    const b = await page.$eval('#lap-b', s => s.value);
    const a = await page.$eval('#lap-a', s => s.value);
    res.lap_options = options.length;
    const other = options.find(o => o !== b && o !== a);
    if (!other) fail(`no other lap to pick in #lap-b: ${JSON.stringify(options)}`);
    else {
      const before = [await deltaNow(), await canvasHash(page, '#lap-map')];
      await page.select('#lap-b', other);
      const after = [await deltaNow(), await canvasHash(page, '#lap-map')];
      if (before[0] === after[0]) fail('picking another lap B left the delta as it was');
      if (before[1] === after[1]) fail('picking another lap B left the lap\'s map as it was');
      const picked = await page.$eval('#lap-b', s => s.value);
      if (picked !== other) fail(`#lap-b shows ${picked}, not the picked ${other}`);
    }
    // The lap charts' cursor moves the lap readout and the markers on the lap's map.
    const lapArea = await plotArea(page, 'chart-lap-v');
    const lapReadout = () => page.evaluate(() => [document.getElementById('l-m').textContent,
      document.getElementById('l-d').textContent, document.querySelector('.lap-marker.b').style.left]);
    await page.mouse.move(lapArea.x + lapArea.w * 0.2, lapArea.y + lapArea.h / 2);
    const r1 = await lapReadout();
    await page.mouse.move(lapArea.x + lapArea.w * 0.7, lapArea.y + lapArea.h / 2, { steps: 3 });
    const r2 = await lapReadout();
    if (r1[0] === r2[0] || r1[2] === r2[2]) fail(`the lap readout or marker did not follow the cursor: ${r1} / ${r2}`);
    res.lap_hover_ms = Math.round(await hoverMs(page, 'chart-lap-v') * 100) / 100;
    if (res.lap_hover_ms > 16) fail(`a move over the lap chart takes ${res.lap_hover_ms} ms`);
  }

  // Tiles only on request: none so far (the request handler says so), then some.
  const button = await page.$('#map-tiles');
  if (button) {
    tilesAsked = true;
    await page.evaluate(() => document.getElementById('map-tiles').scrollIntoView());
    await button.click();
    const state = () => page.$eval('#tiles-state', o => o.textContent);
    let said = '';
    for (let k = 0; k < 50; k++) {
      said = await state();
      if (!said.includes('werden geladen')) break;
      await new Promise(r => setTimeout(r, 100));
    }
    res.tile_requests = tileRequests;
    res.tiles_said = said;
    if (tileRequests === 0) fail('no tile was asked for after #map-tiles');
    if (screen.tiles === 'answered' && !/^\d+ Kacheln? von OpenStreetMap geladen/.test(said)) fail(`tiles answered, the page says "${said}"`);
    if (screen.tiles === 'failed' && !said.startsWith('Keine Kacheln')) fail(`no tile came, the page says "${said}"`);
    const attribution = await page.$eval('#map-wrap .attribution', p => !p.hidden && p.textContent);
    if (!attribution || !attribution.includes('OpenStreetMap contributors')) fail(`attribution: ${attribution}`);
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
    for (const screen of screens) {
      let res;
      try {
        res = await check(browser, path.resolve(page_file), kml && path.resolve(kml), screen);
      } catch (e) {
        res = { page: page_file, screen: screen.width + 'x' + screen.height, failures: ['check stopped: ' + String(e).slice(0, 300)] };
      }
      if (res.failures.length) failed++;
      console.log(JSON.stringify(res));
    }
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
})();
