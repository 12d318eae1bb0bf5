// The ride report's map and charts, drawn from the data element of the page.
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('ride-data').textContent);
  const n = data.km.length;
  if (n === 0) return;

  // The marks' symbols and colours, on the map and in its list.
  const markStyle = {
    start: { symbol: 'S', colour: '#119911' }, end: { symbol: 'E', colour: '#cc1111' },
    pause: { symbol: 'P', colour: '#d9a400' }, speed: { symbol: 'V', colour: '#ff3300' },
    lowest: { symbol: '▼', colour: '#008800' }, highest: { symbol: '▲', colour: '#0066cc' },
  };

  // --- the map: a local projection, north up, one scale for both axes ---
  const canvas = document.getElementById('map');
  const cursorDot = document.getElementById('map-cursor');
  const cssW = canvas.clientWidth || 900, cssH = canvas.clientHeight || 600;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.round(cssW * ratio);
  canvas.height = Math.round(cssH * ratio);
  const ctx = canvas.getContext('2d');
  ctx.scale(ratio, ratio);
  let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
  for (let i = 0; i < n; i++) {
    minX = Math.min(minX, data.x[i]); maxX = Math.max(maxX, data.x[i]);
    minY = Math.min(minY, data.y[i]); maxY = Math.max(maxY, data.y[i]);
  }
  const pad = 30;
  const spanX = Math.max(maxX - minX, 1), spanY = Math.max(maxY - minY, 1);
  const scale = Math.min((cssW - 2 * pad) / spanX, (cssH - 2 * pad) / spanY);
  const offX = (cssW - spanX * scale) / 2, offY = (cssH - spanY * scale) / 2;
  const px = x => offX + (x - minX) * scale;
  const py = y => cssH - offY - (y - minY) * scale;

  ctx.fillStyle = '#fafaf7';
  ctx.fillRect(0, 0, cssW, cssH);
  ctx.lineWidth = 3;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  // Runs of one colour in one path each.
  for (let i = 1; i < n;) {
    const c = data.c[i];
    ctx.beginPath();
    ctx.moveTo(px(data.x[i - 1]), py(data.y[i - 1]));
    while (i < n && data.c[i] === c) { ctx.lineTo(px(data.x[i]), py(data.y[i])); i++; }
    ctx.strokeStyle = data.palette[c];
    ctx.stroke();
  }
  // The scale bar: 1, 2 or 5 times a power of ten, about a fifth of the width.
  const target = (cssW / 5) / scale;
  const pow = Math.pow(10, Math.floor(Math.log10(target)));
  const metres = [5, 2, 1].map(k => k * pow).find(m => m <= target) || pow;
  const barPx = metres * scale;
  ctx.strokeStyle = '#000'; ctx.fillStyle = '#000'; ctx.lineWidth = 2;
  ctx.beginPath();
  ctx.moveTo(12, cssH - 14); ctx.lineTo(12, cssH - 8); ctx.lineTo(12 + barPx, cssH - 8); ctx.lineTo(12 + barPx, cssH - 14);
  ctx.stroke();
  ctx.font = '12px sans-serif';
  ctx.fillText(metres >= 1000 ? (metres / 1000) + ' km' : metres + ' m', 16, cssH - 16);
  // North up.
  ctx.beginPath(); ctx.moveTo(cssW - 20, 12); ctx.lineTo(cssW - 26, 30); ctx.lineTo(cssW - 14, 30); ctx.closePath(); ctx.fill();
  ctx.fillText('N', cssW - 24, 44);
  // The marks, and their list below the map.
  const list = document.getElementById('marks');
  ctx.font = 'bold 13px sans-serif';
  for (const m of data.marks) {
    const st = markStyle[m.kind] || { symbol: '•', colour: '#000' };
    const x = px(m.x), y = py(m.y);
    ctx.fillStyle = '#fff'; ctx.strokeStyle = st.colour; ctx.lineWidth = 2;
    ctx.beginPath(); ctx.arc(x, y, 9, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
    ctx.fillStyle = st.colour;
    ctx.fillText(st.symbol, x - ctx.measureText(st.symbol).width / 2, y + 4.5);
    const li = document.createElement('li');
    const sym = document.createElement('span');
    sym.className = 'symbol'; sym.style.color = st.colour; sym.textContent = st.symbol;
    li.appendChild(sym);
    li.appendChild(document.createTextNode(m.label));
    list.appendChild(li);
  }
  function markMap(i) {
    if (i == null || i < 0 || i >= n) { cursorDot.hidden = true; return; }
    cursorDot.style.left = px(data.x[i]) + 'px';
    cursorDot.style.top = py(data.y[i]) + 'px';
    cursorDot.hidden = false;
  }

  // --- the readout of the fix under the cursor ---
  const fixed = (v, d) => (v == null ? '–' : v.toFixed(d));
  const readout = {
    time: document.getElementById('r-time'), km: document.getElementById('r-km'),
    v: document.getElementById('r-v'), h: document.getElementById('r-h'),
    lean: document.getElementById('r-lean'), g: document.getElementById('r-g'),
  };
  function leanText(l) {
    if (l === 0) return '0.0°';
    return Math.abs(l).toFixed(1) + '° ' + (l < 0 ? 'links' : 'rechts');
  }
  function show(i) {
    if (i == null) return;
    readout.time.textContent = data.clock[i] || '–';
    readout.km.textContent = fixed(data.km[i], 3) + ' km';
    readout.v.textContent = fixed(data.v[i], 2) + ' km/h';
    readout.h.textContent = data.h[i] == null ? '–' : fixed(data.h[i], 1) + ' m';
    readout.lean.textContent = leanText(data.lean[i]);
    readout.g.textContent = fixed(data.g[i], 2) + ' G';
    markMap(i);
  }

  // --- the charts: one cursor, one zoom ---
  const clockOf = s => {
    s = Math.round(s);
    const h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60, sec = s % 60;
    return h + ':' + String(m).padStart(2, '0') + ':' + String(sec).padStart(2, '0');
  };
  let axisNow = 'km';
  const charts = [
    { id: 'chart-v', label: 'Geschwindigkeit (km/h)', values: data.v, colour: '#d62728' },
    { id: 'chart-h', label: 'Höhe (m)', values: data.h, colour: '#2ca02c' },
    { id: 'chart-lean', label: 'Schräglage (Grad, rechts + / links −)', values: data.lean, colour: '#1f77b4' },
    { id: 'chart-g', label: 'Beschleunigung gesamt (G)', values: data.g, colour: '#9467bd' },
  ];
  // The stretch the charts show: the whole ride, or the one dragged.
  const rangeText = document.getElementById('range');
  function showRange(min, max) {
    const xs = axisNow === 'km' ? data.km : data.t;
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
    for (const p of plots) p.destroy();
    plots = [];
    const xs = axis === 'km' ? data.km : data.t;
    const width = Math.max(400, document.getElementById('charts').clientWidth - 10);
    for (const c of charts) {
      const opts = {
        width: width, height: 200, title: c.label,
        cursor: { sync: { key: 'ride' }, drag: { x: true, y: false } },
        scales: { x: { time: false } },
        legend: { show: false },
        axes: [
          { values: (u, ticks) => ticks.map(v => axis === 'km' ? v.toFixed(1) + ' km' : clockOf(v)) },
          { size: 60 },
        ],
        series: [{}, { label: c.label, stroke: c.colour, width: 1.5, spanGaps: false }],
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
      plots.push(new uPlot(opts, [xs, c.values], document.getElementById(c.id)));
    }
  }
  // Over the map: the nearest fix, in the readout and under the charts' cursor.
  canvas.addEventListener('mousemove', e => {
    const r = canvas.getBoundingClientRect();
    const mx = e.clientX - r.left, my = e.clientY - r.top;
    let best = 0, bestD = Infinity;
    for (let i = 0; i < n; i++) {
      const dx = px(data.x[i]) - mx, dy = py(data.y[i]) - my, d = dx * dx + dy * dy;
      if (d < bestD) { bestD = d; best = i; }
    }
    const xs = axisNow === 'km' ? data.km : data.t;
    fromMap = true;
    if (plots.length) plots[0].setCursor({ left: plots[0].valToPos(xs[best], 'x'), top: 10 });
    fromMap = false;
    show(best);
  });
  for (const r of document.querySelectorAll('input[name=axis]')) {
    r.addEventListener('change', e => { axisNow = e.target.value; build(axisNow); });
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
