// The ride report's laps: two laps of the Turn shown side by side (their
// speed along the lap, the time B gains or loses against A, their G and a
// map of where B gains and loses), and the lap times of the whole log.
(function () {
  'use strict';
  const R = window.plenvixReport;
  const data = R.data;
  if (!data.laps || !data.laps.length) return;
  const laps = data.laps;
  const byK = new Map(laps.map(l => [l.k, l]));
  const turns = data.lapTurns || [{ first: 0, end: Infinity, best: null }];
  const el = id => document.getElementById(id);
  const colourA = '#1f77b4', colourB = '#ff7f0e';
  const limitG = 3;

  // The value of `ys` at `m` along `xs` (rising), interpolated; its ends beyond them.
  function at(xs, ys, m) {
    let lo = 0, hi = xs.length - 1;
    if (m <= xs[0]) return ys[0];
    if (m >= xs[hi]) return ys[hi];
    while (hi - lo > 1) { const mid = (lo + hi) >> 1; if (xs[mid] <= m) lo = mid; else hi = mid; }
    const f = xs[hi] === xs[lo] ? 0 : (m - xs[lo]) / (xs[hi] - xs[lo]);
    return ys[lo] + f * (ys[hi] - ys[lo]);
  }
  const world = l => {
    if (!l.wx) {
      l.wx = new Float64Array(l.x.length); l.wy = new Float64Array(l.x.length);
      for (let i = 0; i < l.x.length; i++) { const w = R.world(l.x[i], l.y[i]); l.wx[i] = w[0]; l.wy[i] = w[1]; }
    }
    return l;
  };
  const lapName = l => 'Runde ' + l.n + (l.pit ? ' (Box)' : '');
  // In a legend, with its Turn where the log holds several: "Turn 2, Runde 3".
  const lapLabel = l => (turns.length > 1 ? 'Turn ' + (l.turn + 1) + ', ' : '') + lapName(l);
  const sign = v => (v > 0 ? '+' : v < 0 ? '−' : '') + Math.abs(v).toFixed(3) + ' s';
  const clipG = v => (v == null || Math.abs(v) > limitG ? null : v);

  // --- which Turn, which two laps ---
  let turn = 0, A = null, B = null, pickedB = null;
  const ofTurn = t => laps.filter(l => l.turn === t);
  function defaults(t) {
    const own = ofTurn(t);
    const runs = own.filter(l => !l.pit).sort((a, b) => a.time - b.time);
    const a = (turns[t] && turns[t].best != null && byK.get(turns[t].best)) || runs[0] || own[0];
    // The last lap against the best; the second best where the last is the best.
    const lastRun = own.filter(l => !l.pit).pop();
    let b = lastRun && lastRun !== a ? lastRun : runs.find(l => l !== a) || own.find(l => l !== a) || a;
    return [a, b];
  }
  const selA = el('lap-a'), selB = el('lap-b');
  function fillSelects() {
    for (const sel of [selA, selB]) {
      sel.textContent = '';
      for (const l of ofTurn(turn)) {
        const o = document.createElement('option');
        o.value = String(l.k);
        o.textContent = lapName(l) + ': ' + l.text + (l.best ? ' (beste)' : '');
        sel.appendChild(o);
      }
    }
    selA.value = String(A.k);
    selB.value = String(B.k);
  }

  // --- the table: rows pick B, the picked laps marked ---
  const rowsOf = [];  // per Turn: [row, lap or null]
  for (let t = 0; t < turns.length; t++) {
    const box = el('turn-' + t);
    const rows = box ? [...box.querySelectorAll('tbody tr')] : [];
    rowsOf.push(rows.map((tr, i) => {
      const l = byK.get(turns[t].first + i) || null;
      if (l) {
        tr.classList.add('pickable');
        tr.addEventListener('mouseenter', () => { if (l !== A) compare(A, l); });
        tr.addEventListener('click', () => { if (l !== A) { pickedB = l; compare(A, l); } });
      }
      if (turns.length > 1 && data.lapDayBest === turns[t].first + i) tr.classList.add('day-best');
      return [tr, l];
    }));
    if (box) box.addEventListener('mouseleave', () => { if (pickedB && pickedB !== B) compare(A, pickedB); });
  }
  function markRows() {
    for (const rows of rowsOf) for (const [tr, l] of rows) {
      tr.classList.toggle('lap-a', l === A);
      tr.classList.toggle('lap-b', l === B);
    }
  }

  // --- the comparison: B on A's way ---
  let cmp = null;
  function comparison(a, b) {
    // B's distances stretched to A's length, so that the corners meet.
    const scale = a.m[a.m.length - 1] / Math.max(1e-9, b.m[b.m.length - 1]);
    const bm = b.m.map(m => m * scale);
    // One axis of both laps' points; each lap's values interpolated on the other's.
    const xs = [];
    for (let i = 0, j = 0; i < a.m.length || j < bm.length;) {
      if (j >= bm.length || (i < a.m.length && a.m[i] < bm[j])) xs.push(a.m[i++]);
      else if (i >= a.m.length || bm[j] < a.m[i]) xs.push(bm[j++]);
      else { xs.push(a.m[i]); i++; j++; }
    }
    const col = (lap, m, key) => xs.map(x => at(m, lap[key], x));
    const ta = col(a, a.m, 't'), tb = col(b, bm, 't');
    return {
      a: a, b: b, bm: bm, xs: xs, ta: ta, tb: tb,
      va: col(a, a.m, 'v'), vb: col(b, bm, 'v'),
      delta: xs.map((x, i) => tb[i] - ta[i]),
      gla: col(a, a.m, 'gl').map(clipG), glb: col(b, bm, 'gl').map(clipG),
      gna: col(a, a.m, 'gn').map(clipG), gnb: col(b, bm, 'gn').map(clipG),
    };
  }

  // --- the readout and the markers of the lap's map ---
  const readout = { m: el('l-m'), ta: el('l-ta'), tb: el('l-tb'), va: el('l-va'), vb: el('l-vb'), d: el('l-d') };
  const markerA = document.createElement('div'), markerB = document.createElement('div');
  markerA.className = 'lap-marker a'; markerB.className = 'lap-marker b';
  markerA.hidden = markerB.hidden = true;
  const mapWrap = el('lap-map-wrap');
  mapWrap.appendChild(markerA); mapWrap.appendChild(markerB);
  let cursorIdx = null;
  function showAt(i) {
    cursorIdx = i;
    if (!cmp || i == null || i < 0 || i >= cmp.xs.length) return;
    const m = cmp.xs[i];
    readout.m.textContent = m.toFixed(0) + ' m';
    readout.ta.textContent = cmp.ta[i].toFixed(3) + ' s';
    readout.tb.textContent = cmp.tb[i].toFixed(3) + ' s';
    readout.va.textContent = cmp.va[i].toFixed(1) + ' km/h';
    readout.vb.textContent = cmp.vb[i].toFixed(1) + ' km/h';
    readout.d.textContent = sign(cmp.delta[i]) + (cmp.delta[i] > 0 ? ' verloren' : cmp.delta[i] < 0 ? ' gewonnen' : '');
    const place = (marker, lap, ms) => {
      const x = lapMap.px(at(ms, lap.wx, m)), y = lapMap.py(at(ms, lap.wy, m));
      marker.style.left = x + 'px'; marker.style.top = y + 'px'; marker.hidden = false;
    };
    place(markerA, cmp.a, cmp.a.m);
    place(markerB, cmp.b, cmp.bm);
    ggCursor(i);
  }

  // --- the lap's map: A's way, and B's coloured by where it gains and loses ---
  function drawLap(ctx, m) {
    if (!cmp) return;
    const a = cmp.a, b = cmp.b;
    ctx.lineCap = 'round'; ctx.lineJoin = 'round';
    ctx.strokeStyle = 'rgba(31,119,180,0.55)'; ctx.lineWidth = 9;
    ctx.beginPath();
    for (let i = 0; i < a.wx.length; i++) (i ? ctx.lineTo : ctx.moveTo).call(ctx, m.px(a.wx[i]), m.py(a.wy[i]));
    ctx.stroke();
    // The gain over about 25 m of the way: green where B's delta falls, red where it rises.
    const dB = cmp.bm.map((x, i) => b.t[i] - at(a.m, a.t, x));
    ctx.lineWidth = 4;
    for (let i = 1; i < b.wx.length; i++) {
      let j = i;
      while (j > 0 && cmp.bm[i] - cmp.bm[j] < 25) j--;
      const dm = cmp.bm[i] - cmp.bm[j];
      const rate = dm > 0 ? (dB[i] - dB[j]) / dm * 100 : 0;  // seconds per 100 m
      const k = Math.min(1, Math.abs(rate) / 0.15);
      const c = rate > 0 ? [214, 39, 40] : [44, 160, 44];
      const g = [120, 120, 120];
      ctx.strokeStyle = 'rgb(' + c.map((v, q) => Math.round(g[q] + (v - g[q]) * k)).join(',') + ')';
      ctx.beginPath();
      ctx.moveTo(m.px(b.wx[i - 1]), m.py(b.wy[i - 1]));
      ctx.lineTo(m.px(b.wx[i]), m.py(b.wy[i]));
      ctx.stroke();
    }
    R.drawLines(ctx, m);
  }
  const lapMap = new R.TrackMap(mapWrap, el('lap-map'), { draw: drawLap, aspect: 0.8, maxHeight: 520 });

  // --- the G-G diagram of the two laps ---
  const gg = el('gg');
  function drawGG() {
    if (!cmp) return;
    const w = Math.max(200, Math.min(420, Math.floor(gg.parentElement.clientWidth || 300)));
    const ratio = window.devicePixelRatio || 1;
    if (gg.width !== Math.round(w * ratio)) {
      gg.width = gg.height = Math.round(w * ratio);
      gg.style.width = gg.style.height = w + 'px';
    }
    const ctx = gg.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.clearRect(0, 0, w, w);
    let reach = 1;
    for (const v of [...cmp.gla, ...cmp.glb, ...cmp.gna, ...cmp.gnb]) if (v != null) reach = Math.max(reach, Math.abs(v));
    reach = Math.min(limitG, Math.ceil(reach * 2) / 2);
    const half = w / 2 - 18, s = half / reach, cx = w / 2, cy = w / 2;
    ctx.strokeStyle = '#ccc'; ctx.fillStyle = '#666'; ctx.lineWidth = 1; ctx.font = '11px sans-serif';
    for (let r = 0.5; r <= reach + 1e-9; r += 0.5) {
      ctx.beginPath(); ctx.arc(cx, cy, r * s, 0, 2 * Math.PI); ctx.stroke();
      ctx.fillText(r.toFixed(1) + ' G', cx + r * s * 0.71 + 2, cy - r * s * 0.71 - 2);
    }
    ctx.beginPath(); ctx.moveTo(cx - half, cy); ctx.lineTo(cx + half, cy); ctx.moveTo(cx, cy - half); ctx.lineTo(cx, cy + half); ctx.stroke();
    ctx.fillText('rechts', cx + half - 34, cy - 4); ctx.fillText('links', cx - half, cy - 4);
    ctx.fillText('Beschleunigen', cx + 4, cy - half + 10); ctx.fillText('Bremsen', cx + 4, cy + half - 2);
    const dots = (gl, gn, colour) => {
      ctx.fillStyle = colour;
      for (let i = 0; i < gl.length; i++) {
        if (gl[i] == null || gn[i] == null) continue;
        ctx.fillRect(cx + gl[i] * s - 1.5, cy - gn[i] * s - 1.5, 3, 3);
      }
    };
    ctx.globalAlpha = 0.5;
    dots(cmp.gla, cmp.gna, colourA);
    dots(cmp.glb, cmp.gnb, colourB);
    ctx.globalAlpha = 1;
    ggAxes = { cx: cx, cy: cy, s: s };
  }
  const ringA = document.createElement('div'), ringB = document.createElement('div');
  ringA.className = 'gg-ring a'; ringB.className = 'gg-ring b';
  ringA.hidden = ringB.hidden = true;
  gg.parentElement.appendChild(ringA); gg.parentElement.appendChild(ringB);
  let ggAxes = null;
  // The two laps' G at the cursor: rings over the diagram, which stays drawn.
  function ggCursor(i) {
    if (!ggAxes) return;
    for (const [ring, gl, gn] of [[ringA, cmp.gla, cmp.gna], [ringB, cmp.glb, cmp.gnb]]) {
      if (i == null || gl[i] == null || gn[i] == null) { ring.hidden = true; continue; }
      ring.style.left = (gg.offsetLeft + ggAxes.cx + gl[i] * ggAxes.s) + 'px';
      ring.style.top = (gg.offsetTop + ggAxes.cy - gn[i] * ggAxes.s) + 'px';
      ring.hidden = false;
    }
  }

  // --- the lap charts: one cursor, one zoom, one legend state ---
  let plots = [];
  let syncing = false;
  const shown = { A: true, B: true };
  function buildCharts() {
    for (const p of plots) R.dropChart(p);
    plots = [];
    const metres = (u, ticks) => ticks.map(v => v.toFixed(0) + ' m');
    const specs = [
      { id: 'chart-lap-v', title: 'Geschwindigkeit (km/h)', digits: 1, series: [['A', cmp.va], ['B', cmp.vb]] },
      { id: 'chart-lap-delta', title: 'B gegen A (s, + verloren, − gewonnen)', digits: 3, series: [['B', cmp.delta]] },
      { id: 'chart-lap-gl', title: 'G quer (rechts +)', digits: 2, series: [['A', cmp.gla], ['B', cmp.glb]] },
      { id: 'chart-lap-gn', title: 'G längs (Beschleunigen +, Bremsen −)', digits: 2, series: [['A', cmp.gna], ['B', cmp.gnb]] },
    ];
    for (const c of specs) {
      const u = R.chart({
        height: c.id === 'chart-lap-v' ? 240 : 190, title: c.title,
        cursor: { sync: { key: 'lap' }, drag: { x: true, y: false } },
        scales: { x: { time: false } },
        legend: { live: false },
        axes: [{ values: metres }, { size: 50 }],
        series: [{ label: 'Distanz' }, ...c.series.map(([who]) => ({
          label: c.id === 'chart-lap-delta' ? lapLabel(cmp.b) + ' gegen ' + lapName(cmp.a)
            : who + ': ' + lapLabel(who === 'A' ? cmp.a : cmp.b) + ' ' + (who === 'A' ? cmp.a : cmp.b).text,
          stroke: who === 'A' ? colourA : colourB, width: who === 'A' ? 2 : 1.5, spanGaps: true, show: shown[who],
          fill: c.id === 'chart-lap-delta' ? 'rgba(255,127,14,0.12)' : undefined,
        }))],
        hooks: {
          // Every synced chart says so: the readout changes once.
          setCursor: [u => { if (u.cursor.idx != null && u.cursor.idx !== cursorIdx) showAt(u.cursor.idx); }],
          setScale: [(u, key) => {
            if (key !== 'x' || syncing) return;
            syncing = true;
            for (const o of plots) if (o !== u) o.setScale('x', { min: u.scales.x.min, max: u.scales.x.max });
            syncing = false;
          }],
          setSeries: [(u, i) => {
            if (i == null || syncing) return;
            const who = c.series[i - 1][0];
            shown[who] = u.series[i].show;
            syncing = true;
            for (const o of plots) o.series.forEach((s, k) => {
              if (k > 0 && o.plenvixWho[k - 1] === who && s.show !== shown[who]) o.setSeries(k, { show: shown[who] });
            });
            syncing = false;
          }],
        },
      }, [cmp.xs, ...c.series.map(s => s[1])], el(c.id));
      u.plenvixWho = c.series.map(s => s[0]);
      plots.push(u);
    }
  }
  R.zoomButtons(el('lap-zoom'), () => plots, () => cmp.xs[0], () => cmp.xs[cmp.xs.length - 1]);

  function compare(a, b) {
    A = a; B = b;
    cmp = comparison(world(a), world(b));
    selA.value = String(a.k);
    selB.value = String(b.k);
    buildCharts();
    let box = [Infinity, Infinity, -Infinity, -Infinity];
    for (const l of [a, b]) for (let i = 0; i < l.wx.length; i++) {
      box = [Math.min(box[0], l.wx[i]), Math.min(box[1], l.wy[i]), Math.max(box[2], l.wx[i]), Math.max(box[3], l.wy[i])];
    }
    lapMap.fit(box);
    lapMap.render();
    markRows();
    drawGG();
    showAt(Math.floor(cmp.xs.length / 3));
  }
  function showTurn(t) {
    turn = t;
    for (let k = 0; k < turns.length; k++) { const box = el('turn-' + k); if (box) box.hidden = k !== t; }
    const [a, b] = defaults(t);
    A = a; B = b; pickedB = b;
    fillSelects();
    compare(a, b);
  }
  selA.addEventListener('change', () => { const a = byK.get(Number(selA.value)); compare(a, B === a ? A : B); pickedB = B; });
  selB.addEventListener('change', () => { pickedB = byK.get(Number(selB.value)); compare(A, pickedB); });
  const selTurn = el('turn');
  if (selTurn) selTurn.addEventListener('change', () => showTurn(Number(selTurn.value)));
  const onResize = R.onResize;
  R.onResize = () => { if (onResize) onResize(); drawGG(); showAt(cursorIdx); };

  // --- the lap times of the log: one point a lap, a line a Turn, the Box laps marked ---
  (function lapTimes() {
    const runs = laps.filter(l => !l.pit).map(l => l.time).sort((a, b) => a - b);
    const median = runs.length ? runs[runs.length >> 1] : laps[0].time;
    const low = (runs[0] || median) - 1, high = median * 1.25;
    const xs = laps.map(l => l.at);
    const each = laps.length > 1 && xs.some((x, i) => i > 0 && x <= xs[i - 1]) ? laps.map((l, i) => i) : xs;
    // A series a Turn, all in one beyond a dozen Turns, and the Box laps.
    const groups = turns.length <= 12 ? turns.map((t, k) => k) : [null];
    const palette = ['#1f77b4', '#2ca02c', '#9467bd', '#8c564b', '#e377c2', '#17becf', '#bcbd22', '#7f7f7f'];
    const series = groups.map((g, k) => ({
      label: g == null || turns.length === 1 ? 'Runden' : 'Turn ' + (g + 1), stroke: palette[k % palette.length], width: 1.5,
      spanGaps: true,
      points: { show: true, size: 6 },
      values: laps.map(l => (!l.pit && (g == null || l.turn === g) ? Math.min(l.time, high) : null)),
    }));
    series.push({ label: 'Box', stroke: '#d62728', width: 0, paths: () => null, points: { show: true, size: 9, fill: '#d62728' },
      values: laps.map(l => (l.pit ? Math.min(l.time, high) : null)) });
    const timeText = s => { const m = Math.floor(s / 60); return m + ':' + (s - 60 * m).toFixed(3).padStart(6, '0'); };
    R.chart({
      height: 220, title: 'Rundenzeiten über den Tag (Box-Runden oben am Rand, wenn länger)',
      scales: { x: { time: false }, y: { range: [low, high] } },
      cursor: { drag: { x: true, y: false } },
      axes: [{ values: (u, ticks) => ticks.map(v => each === xs ? R.clockOf(v) : String(v + 1)) },
        { size: 78, values: (u, ticks) => ticks.map(timeText) }],
      series: [{ label: each === xs ? 'seit Start' : 'Runde', value: (u, v) => (v == null ? '–' : each === xs ? R.clockOf(v) : v + 1) },
        ...series.map(s => ({
          label: s.label, stroke: s.stroke, width: s.width, spanGaps: s.spanGaps, points: s.points, paths: s.paths,
          value: (u, v, si, i) => (v == null || i == null ? '–' : lapLabel(laps[i]) + ' ' + laps[i].text),
        }))],
    }, [each, ...series.map(s => s.values)], el('chart-lap-times'));
  })();

  showTurn(0);
})();
