// The ride report's map and charts, drawn from the data element of the page.
// What the laps' script shares with it stands in window.plenvixReport.
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('ride-data').textContent);
  const R = window.plenvixReport = { data: data, maps: [], charts: [] };
  const n = data.km.length;

  // --- Web Mercator of the page's metres east and north of its origin ---
  const metresPerDegree = 6371000 * Math.PI / 180;
  const lat0 = data.origin[0], lon0 = data.origin[1], cos0 = Math.cos(lat0 * Math.PI / 180);
  // World units: 0..1 across the Mercator square, y down.
  R.world = (x, y) => {
    const lat = lat0 + y / metresPerDegree, lon = lon0 + x / (metresPerDegree * cos0);
    const s = Math.sin(lat * Math.PI / 180);
    return [(lon + 180) / 360, 0.5 - Math.log((1 + s) / (1 - s)) / (4 * Math.PI)];
  };
  const earthWorld = 2 * Math.PI * 6378137;  // metres a world unit spans at the equator

  // A map of world units on a canvas in its wrap, with tiles under it on request.
  function TrackMap(wrap, canvas, opts) {
    this.wrap = wrap;
    this.canvas = canvas;
    this.tileLayer = wrap.querySelector('.map-tiles');
    this.attribution = wrap.querySelector('.attribution');
    this.maxHeight = opts.maxHeight || 600;
    this.aspect = opts.aspect || 0.66;
    this.draw = opts.draw;   // (ctx, map): the map's content
    this.box = null;         // [minX, minY, maxX, maxY] of world units
    this.tiles = false;
    R.maps.push(this);
  }
  TrackMap.prototype.fit = function (box) { this.box = box; };
  TrackMap.prototype.layout = function () {
    const w = Math.max(120, Math.floor(this.wrap.clientWidth || 300));
    const h = Math.max(220, Math.min(this.maxHeight, Math.round(w * this.aspect)));
    this.w = w; this.h = h;
    const ratio = window.devicePixelRatio || 1;
    this.canvas.style.height = h + 'px';
    this.canvas.width = Math.round(w * ratio);
    this.canvas.height = Math.round(h * ratio);
    this.wrap.style.height = h + 'px';
    const b = this.box || [0, 0, 1e-9, 1e-9], pad = 24;
    const spanX = Math.max(b[2] - b[0], 1e-9), spanY = Math.max(b[3] - b[1], 1e-9);
    this.scale = Math.min((w - 2 * pad) / spanX, (h - 2 * pad) / spanY);  // pixels a world unit
    this.offX = (w - spanX * this.scale) / 2 - b[0] * this.scale;
    this.offY = (h - spanY * this.scale) / 2 - b[1] * this.scale;
    this.ratio = ratio;
  };
  TrackMap.prototype.px = function (wx) { return this.offX + wx * this.scale; };
  TrackMap.prototype.py = function (wy) { return this.offY + wy * this.scale; };
  TrackMap.prototype.render = function () {
    this.layout();
    const ctx = this.canvas.getContext('2d');
    ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, 0);
    ctx.clearRect(0, 0, this.w, this.h);
    if (this.draw) this.draw(ctx, this);
    // The scale bar: 1, 2 or 5 times a power of ten, about a fifth of the width.
    const b = this.box || [0, 0, 0, 0];
    const midLat = Math.atan(Math.sinh(Math.PI * (1 - 2 * (b[1] + b[3]) / 2))) ;
    const metresPerPx = earthWorld * Math.cos(midLat) / this.scale;
    const target = (this.w / 5) * metresPerPx;
    const pow = Math.pow(10, Math.floor(Math.log10(target)));
    const metres = [5, 2, 1].map(k => k * pow).find(m => m <= target) || pow;
    const barPx = metres / metresPerPx, h = this.h, w = this.w;
    ctx.strokeStyle = '#000'; ctx.fillStyle = '#000'; ctx.lineWidth = 2;
    ctx.beginPath();
    ctx.moveTo(12, h - 14); ctx.lineTo(12, h - 8); ctx.lineTo(12 + barPx, h - 8); ctx.lineTo(12 + barPx, h - 14);
    ctx.stroke();
    ctx.font = '12px sans-serif';
    ctx.fillText(metres >= 1000 ? (metres / 1000) + ' km' : metres + ' m', 16, h - 16);
    ctx.beginPath(); ctx.moveTo(w - 20, 12); ctx.lineTo(w - 26, 30); ctx.lineTo(w - 14, 30); ctx.closePath(); ctx.fill();
    ctx.fillText('N', w - 24, 44);
    if (this.tiles) this.loadTiles();
  };
  // OpenStreetMap's standard tiles under the canvas, at the zoom nearest the map's scale.
  TrackMap.prototype.loadTiles = function () {
    const layer = this.tileLayer;
    if (!layer) return;
    layer.textContent = '';
    const z = Math.max(0, Math.min(19, Math.round(Math.log2(this.scale / 256))));
    const count = 1 << z, size = this.scale / count;
    const x0 = Math.floor(-this.offX / size), x1 = Math.floor((this.w - this.offX) / size);
    const y0 = Math.max(0, Math.floor(-this.offY / size)), y1 = Math.min(count - 1, Math.floor((this.h - this.offY) / size));
    for (let ty = y0; ty <= y1; ty++) {
      for (let tx = x0; tx <= x1; tx++) {
        const img = document.createElement('img');
        img.alt = '';
        img.width = 256; img.height = 256;
        img.style.left = (this.offX + tx * size) + 'px';
        img.style.top = (this.offY + ty * size) + 'px';
        img.style.width = img.style.height = (size + 0.5) + 'px';
        img.addEventListener('load', () => { tileState.loaded++; tileState.show(); });
        img.addEventListener('error', () => { tileState.failed++; tileState.show(); });
        tileState.asked++;
        const wrapped = ((tx % count) + count) % count;
        img.src = 'https://tile.openstreetmap.org/' + z + '/' + wrapped + '/' + ty + '.png';
        layer.appendChild(img);
      }
    }
    this.attribution.hidden = false;
    this.wrap.classList.add('with-tiles');
  };

  // What the tiles did, in words under the button.
  const tileState = {
    asked: 0, loaded: 0, failed: 0,
    show() {
      const out = document.getElementById('tiles-state');
      if (!out) return;
      const waiting = this.asked - this.loaded - this.failed;
      if (waiting > 0) out.textContent = 'Kacheln werden geladen: ' + this.loaded + ' von ' + this.asked + ' …';
      else if (this.loaded === 0) out.textContent = 'Keine Kacheln gekommen (kein Netz?): die Karte bleibt ohne Hintergrund.';
      else out.textContent = this.loaded + (this.loaded === 1 ? ' Kachel' : ' Kacheln') + ' von OpenStreetMap geladen' +
        (this.failed ? ', ' + this.failed + ' nicht gekommen.' : '.');
    },
  };
  R.TrackMap = TrackMap;

  // --- charts: a width from their place, touch, zoom buttons ---
  // A chart as wide as its element; a tap or a finger moving across it moves its cursor.
  R.chart = function (opts, values, el) {
    opts.width = Math.max(200, Math.floor(el.clientWidth || 300));
    const u = new uPlot(opts, values, el);
    const touch = e => {
      const t = e.touches[0];
      if (!t) return;
      const r = u.over.getBoundingClientRect();
      u.setCursor({ left: t.clientX - r.left, top: t.clientY - r.top });
    };
    u.over.addEventListener('touchstart', touch, { passive: true });
    u.over.addEventListener('touchmove', touch, { passive: true });
    u.plenvixEl = el;
    R.charts.push(u);
    return u;
  };
  R.dropChart = function (u) {
    const i = R.charts.indexOf(u);
    if (i >= 0) R.charts.splice(i, 1);
    u.destroy();
  };
  // Buttons that zoom `plots()` (the first's scale sets the others') within [lo(), hi()].
  R.zoomButtons = function (box, plots, lo, hi) {
    if (!box) return;
    box.addEventListener('click', e => {
      const how = e.target && e.target.getAttribute('data-zoom');
      const ps = plots();
      if (!how || !ps.length) return;
      const u = ps[0], a = lo(), b = hi();
      let min = u.scales.x.min, max = u.scales.x.max;
      const w = max - min;
      const at = u.cursor.left >= 0 ? u.posToVal(u.cursor.left, 'x') : (min + max) / 2;
      if (how === 'in') { min = at - w / 4; max = at + w / 4; }
      else if (how === 'out') { min = at - w; max = at + w; }
      else if (how === 'left') { min -= w / 2; max -= w / 2; }
      else if (how === 'right') { min += w / 2; max += w / 2; }
      else { min = a; max = b; }
      if (max - min > b - a) { min = a; max = b; }
      if (min < a) { max += a - min; min = a; }
      if (max > b) { min -= max - b; max = b; }
      u.setScale('x', { min: Math.max(a, min), max: Math.min(b, max) });
    });
  };
  let resizeTimer = null;
  window.addEventListener('resize', () => {
    clearTimeout(resizeTimer);
    resizeTimer = setTimeout(() => {
      for (const m of R.maps) m.render();
      for (const u of R.charts) u.setSize({ width: Math.max(200, Math.floor(u.plenvixEl.clientWidth || 300)), height: u.height });
      if (R.onResize) R.onResize();
    }, 150);
  });

  // The map's button: tiles under every map, from then on.
  const tilesButton = document.getElementById('map-tiles');
  if (tilesButton) {
    tilesButton.addEventListener('click', () => {
      tilesButton.disabled = true;
      for (const m of R.maps) { m.tiles = true; m.loadTiles(); }
      tileState.show();
    });
  }

  if (n === 0) return;

  // The marks' symbols and colours, on the map and in its list.
  const markStyle = {
    start: { symbol: 'S', colour: '#119911' }, end: { symbol: 'E', colour: '#cc1111' },
    pause: { symbol: 'P', colour: '#b38600' }, speed: { symbol: 'V', colour: '#ff3300' },
    lowest: { symbol: '▼', colour: '#008800' }, highest: { symbol: '▲', colour: '#0066cc' },
  };
  const clipG = 1, clipLean = 2, clipSpeed = 4;
  const clipped = (values, flag) => values.map((v, i) => (data.q[i] & flag ? null : v));

  // --- the map ---
  const wx = new Float64Array(n), wy = new Float64Array(n);
  let box = [Infinity, Infinity, -Infinity, -Infinity];
  for (let i = 0; i < n; i++) {
    const w = R.world(data.x[i], data.y[i]);
    wx[i] = w[0]; wy[i] = w[1];
    if (data.q[i] & clipSpeed) continue;
    box = [Math.min(box[0], w[0]), Math.min(box[1], w[1]), Math.max(box[2], w[0]), Math.max(box[3], w[1])];
  }
  if (!isFinite(box[0])) box = [wx[0], wy[0], wx[0], wy[0]];
  R.rideWorld = { x: wx, y: wy };
  const lineWorld = (data.lapLines || []).map(l => [R.world(l.x1, l.y1), R.world(l.x2, l.y2), l.kind]);
  // The start/finish line black and white, the sector lines magenta, across the track.
  R.drawLines = function (ctx, m) {
    for (const [a, b, kind] of lineWorld) {
      const seg = () => { ctx.beginPath(); ctx.moveTo(m.px(a[0]), m.py(a[1])); ctx.lineTo(m.px(b[0]), m.py(b[1])); ctx.stroke(); };
      ctx.lineCap = 'butt';
      if (kind === 'finish') {
        ctx.lineWidth = 6; ctx.strokeStyle = '#000'; ctx.setLineDash([]); seg();
        ctx.lineWidth = 4; ctx.strokeStyle = '#fff'; ctx.setLineDash([4, 4]); seg();
      } else {
        ctx.lineWidth = 4; ctx.strokeStyle = '#d000d0'; ctx.setLineDash([]); seg();
      }
      ctx.setLineDash([]);
    }
  };
  const list = document.getElementById('marks');
  for (const mk of data.marks) {
    const st = markStyle[mk.kind] || { symbol: '•', colour: '#000' };
    const li = document.createElement('li');
    const sym = document.createElement('span');
    sym.className = 'symbol'; sym.style.color = st.colour; sym.textContent = st.symbol;
    li.appendChild(sym);
    li.appendChild(document.createTextNode(mk.label));
    list.appendChild(li);
  }
  function drawRide(ctx, m) {
    ctx.lineWidth = 3;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    // Runs of one colour in one path each; a fix whose speed jumps is left out.
    let prev = 0;
    for (let i = 1; i < n;) {
      if (data.q[i] & clipSpeed) { i++; continue; }
      const c = data.c[i];
      ctx.beginPath();
      ctx.moveTo(m.px(wx[prev]), m.py(wy[prev]));
      while (i < n && (data.c[i] === c || data.q[i] & clipSpeed)) {
        if (!(data.q[i] & clipSpeed)) { ctx.lineTo(m.px(wx[i]), m.py(wy[i])); prev = i; }
        i++;
      }
      ctx.strokeStyle = data.palette[c];
      ctx.stroke();
    }
    R.drawLines(ctx, m);
    // The marks; one on the place of another moves aside, tied to it by a line.
    const placed = [];
    ctx.font = 'bold 13px sans-serif';
    for (const mk of data.marks) {
      const st = markStyle[mk.kind] || { symbol: '•', colour: '#000' };
      const w = R.world(mk.x, mk.y);
      const x0 = m.px(w[0]), y0 = m.py(w[1]);
      let x = x0, y = y0;
      for (let k = 1; placed.some(p => Math.hypot(p[0] - x, p[1] - y) < 20) && k < 12; k++) {
        const a = -Math.PI / 4 + k * Math.PI / 3;
        x = x0 + 22 * Math.cos(a) * Math.ceil(k / 6); y = y0 - 22 * Math.sin(a) * Math.ceil(k / 6);
      }
      if (x !== x0 || y !== y0) {
        ctx.strokeStyle = st.colour; ctx.lineWidth = 1.5;
        ctx.beginPath(); ctx.moveTo(x0, y0); ctx.lineTo(x, y); ctx.stroke();
      }
      placed.push([x, y]);
      ctx.fillStyle = '#fff'; ctx.strokeStyle = st.colour; ctx.lineWidth = 2;
      ctx.beginPath(); ctx.arc(x, y, 9, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
      ctx.fillStyle = st.colour;
      ctx.fillText(st.symbol, x - ctx.measureText(st.symbol).width / 2, y + 4.5);
    }
  }
  const canvas = document.getElementById('map');
  const map = new TrackMap(document.getElementById('map-wrap'), canvas, { draw: drawRide });
  map.fit(box);
  map.render();
  const cursorDot = document.getElementById('map-cursor');
  let cursorAt = null;
  function markMap(i) {
    cursorAt = i;
    if (i == null || i < 0 || i >= n) { cursorDot.hidden = true; return; }
    cursorDot.style.left = map.px(wx[i]) + 'px';
    cursorDot.style.top = map.py(wy[i]) + 'px';
    cursorDot.hidden = false;
  }
  const onResize = R.onResize;
  R.onResize = () => { if (onResize) onResize(); markMap(cursorAt); };

  // --- the readout of the fix under the cursor ---
  const fixed = (v, d) => (v == null ? '–' : v.toFixed(d));
  const el = id => document.getElementById(id);
  const readout = { time: el('r-time'), km: el('r-km'), v: el('r-v'), h: el('r-h'), lean: el('r-lean'), g: el('r-g'),
    gl: el('r-gl'), gn: el('r-gn') };
  function leanText(l) {
    if (l === 0) return '0.0°';
    return Math.abs(l).toFixed(1) + '° ' + (l < 0 ? 'links' : 'rechts');
  }
  let shownAt = null;
  function show(i) {
    if (i == null || i === shownAt) return;
    shownAt = i;
    const q = data.q[i];
    readout.time.textContent = data.clock[i] || '–';
    readout.km.textContent = fixed(data.km[i], 3) + ' km';
    readout.h.textContent = data.h[i] == null ? '–' : fixed(data.h[i], 1) + ' m';
    if (!data.positionsOnly) {
      readout.v.textContent = q & clipSpeed ? '–' : fixed(data.v[i], 2) + ' km/h';
      readout.lean.textContent = q & clipLean ? '–' : leanText(data.lean[i]);
      readout.g.textContent = q & clipG ? '–' : fixed(data.g[i], 2) + ' G';
      readout.gl.textContent = q & clipG ? '–' : fixed(data.gl[i], 2) + ' G';
      readout.gn.textContent = q & clipG ? '–' : fixed(data.gn[i], 2) + ' G';
    }
    markMap(i);
  }

  // --- the charts: one cursor, one zoom ---
  const clockOf = s => {
    s = Math.round(s);
    const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60, sec = s % 60;
    return h + ':' + String(m).padStart(2, '0') + ':' + String(sec).padStart(2, '0');
  };
  R.clockOf = clockOf;
  let axisNow = 'km';
  const charts = [
    { id: 'chart-v', label: 'Geschwindigkeit (km/h)', series: [[clipped(data.v, clipSpeed), '#d62728', 'km/h']] },
    { id: 'chart-h', label: 'Höhe (m)', series: [[data.h, '#2ca02c', 'm']] },
    { id: 'chart-lean', label: 'Schräglage (Grad, rechts + / links −)', series: [[clipped(data.lean, clipLean), '#1f77b4', '°']] },
    { id: 'chart-g', label: 'Beschleunigung gesamt (G)', series: [[clipped(data.g, clipG), '#9467bd', 'G']] },
    { id: 'chart-gxy', label: 'G quer (rechts +) und längs (Beschleunigen +)', legend: true,
      series: [[clipped(data.gl, clipG), '#e377c2', 'G quer'], [clipped(data.gn, clipG), '#17becf', 'G längs']] },
  ].filter(c => el(c.id));  // positions without RMC sentences: the altitude chart alone
  // The stretch the charts show: the whole ride, or the one dragged.
  const rangeText = el('range');
  const xsNow = () => (axisNow === 'km' ? data.km : data.t);
  function showRange(min, max) {
    const xs = xsNow();
    if (min == null || max == null || (min <= xs[0] && max >= xs[n - 1])) {
      rangeText.textContent = 'Ganze Fahrt';
    } else if (axisNow === 'km') {
      rangeText.textContent = 'Abschnitt ' + min.toFixed(2) + '–' + max.toFixed(2) + ' km';
    } else {
      rangeText.textContent = 'Abschnitt ' + clockOf(min) + '–' + clockOf(max);
    }
  }
  let plots = [];
  let syncing = false;
  let fromMap = false;  // the map moved the cursor: its fix is shown, not the chart's
  function build(axis) {
    for (const p of plots) R.dropChart(p);
    plots = [];
    const xs = axis === 'km' ? data.km : data.t;
    for (const c of charts) {
      const opts = {
        height: 200, title: c.label,
        cursor: { sync: { key: 'ride' }, drag: { x: true, y: false } },
        scales: { x: { time: false } },
        legend: { show: !!c.legend, live: false },
        axes: [
          { values: (u, ticks) => ticks.map(v => axis === 'km' ? v.toFixed(1) + ' km' : clockOf(v)) },
          { size: 50 },
        ],
        series: [{}, ...c.series.map(s => ({ label: s[2], stroke: s[1], width: 1.5, spanGaps: false }))],
        hooks: {
          setCursor: [u => { if (!fromMap && u.cursor.idx != null) show(u.cursor.idx); }],
          setScale: [(u, key) => {
            if (key !== 'x') return;
            showRange(u.scales.x.min, u.scales.x.max);
            if (syncing) return;
            syncing = true;
            for (const o of plots) if (o !== u) o.setScale('x', { min: u.scales.x.min, max: u.scales.x.max });
            syncing = false;
          }],
        },
      };
      plots.push(R.chart(opts, [xs, ...c.series.map(s => s[0])], el(c.id)));
    }
  }
  R.zoomButtons(document.querySelector('#charts .zoom'), () => plots, () => xsNow()[0], () => xsNow()[n - 1]);
  // Over the map: the nearest fix, in the readout and under the charts' cursor.
  function nearest(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const mx = clientX - r.left, my = clientY - r.top;
    let best = 0, bestD = Infinity;
    for (let i = 0; i < n; i++) {
      const dx = map.px(wx[i]) - mx, dy = map.py(wy[i]) - my, d = dx * dx + dy * dy;
      if (d < bestD) { bestD = d; best = i; }
    }
    fromMap = true;
    if (plots.length) plots[0].setCursor({ left: plots[0].valToPos(xsNow()[best], 'x'), top: 10 });
    fromMap = false;
    show(best);
  }
  canvas.addEventListener('mousemove', e => nearest(e.clientX, e.clientY));
  canvas.addEventListener('touchstart', e => { if (e.touches[0]) nearest(e.touches[0].clientX, e.touches[0].clientY); },
    { passive: true });
  for (const r of document.querySelectorAll('input[name=axis]')) {
    r.addEventListener('change', e => { axisNow = e.target.value; shownAt = null; build(axisNow); });
  }
  // Against distance, unless the receiver hardly moved: then its fixes
  // only part in time.
  if (data.km[n - 1] - data.km[0] < 0.05) {
    axisNow = 't';
    document.querySelector('input[name=axis][value=t]').checked = true;
  }
  build(axisNow);
  show(0);
})();
