// The ride report's laps: each timed lap's speed and its time against the
// best lap, along the lap, from the "laps" of the page's data.
(function () {
  'use strict';
  const data = JSON.parse(document.getElementById('ride-data').textContent);
  if (!data.laps || !data.laps.length) return;
  const lapColours = ['#1f77b4', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2', '#7f7f7f', '#bcbd22', '#17becf', '#d62728'];
  const lapSeries = data.laps.map((l, k) => ({
    label: (l.t ? 'Turn ' + l.t + ', ' : '') + 'Runde ' + l.n + (l.best ? ' (beste)' : l.pit ? ' (Box)' : ''),
    stroke: l.best ? '#2ca02c' : lapColours[k % lapColours.length],
    width: l.best ? 3 : 1.2, spanGaps: true,
  }));
  const lapWidth = Math.max(400, document.getElementById('laps').clientWidth - 10);
  const lapCharts = [
    { id: 'chart-lap-v', key: 'v', title: 'Geschwindigkeit je Runde (km/h)', digits: 1, pits: true },
    // A stop's minute would dwarf the seconds the laps differ by: a pit lap
    // starts hidden there, its legend entry shows it.
    { id: 'chart-lap-delta', key: 'd', title: 'Abstand zur besten Runde (s, + verloren, − gewonnen)', digits: 3, pits: false },
  ];
  for (const c of lapCharts) {
    // One x of every lap's distances; a lap without a point there is drawn across it.
    const joined = uPlot.join(data.laps.map(l => [l.m, l[c.key]]));
    new uPlot({
      width: lapWidth, height: 260, title: c.title,
      cursor: { sync: { key: 'laps' } },
      scales: { x: { time: false } },
      axes: [{ values: (u, ticks) => ticks.map(v => v.toFixed(0) + ' m') }, { size: 60 }],
      series: [{ label: 'Distanz', value: (u, v) => (v == null ? '–' : v.toFixed(0) + ' m') },
        ...lapSeries.map((s, k) => Object.assign({
          value: (u, v) => (v == null ? '–' : v.toFixed(c.digits)), show: c.pits || !data.laps[k].pit,
        }, s))],
    }, joined, document.getElementById(c.id));
  }
})();
