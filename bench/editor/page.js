// Runs inside the fixture page; evaluates to the median times in milliseconds.
(async () => {
  const { render_doc, export_png, export_region_png } = await import("/editor/render/index.ts");
  const W = 3840;
  const H = 2160;

  // A screen-like shot: bands of colour and lines of text, decoded from PNG bytes like a real one.
  const source = document.createElement("canvas");
  source.width = W;
  source.height = H;
  const g = source.getContext("2d");
  for (let y = 0; y < H; y += 40) {
    g.fillStyle = `hsl(${(y / 4) % 360} 40% ${y % 80 === 0 ? 92 : 85}%)`;
    g.fillRect(0, y, W, 40);
  }
  g.fillStyle = "#202020";
  g.font = "18px sans-serif";
  for (let y = 30; y < H; y += 28) g.fillText("Lorem ipsum dolor sit amet, consectetur adipiscing elit ".repeat(6), 12, y);
  const blob = await new Promise((resolve) => source.toBlob(resolve, "image/png"));
  const image = new Image();
  image.src = URL.createObjectURL(blob);
  await image.decode();

  let seed = 7;
  const rnd = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
  const pt = () => ({ x: rnd() * W, y: rnd() * H });
  // Arrows and lines of a few hundred pixels, as drawn over a screenshot.
  const near = (p) => ({ x: p.x + (rnd() - 0.5) * 800, y: p.y + (rnd() - 0.5) * 600 });
  const box = () => ({ x: rnd() * (W - 400), y: rnd() * (H - 300), width: 40 + rnd() * 360, height: 30 + rnd() * 270 });
  const colors = ["#e5383b", "#f77f00", "#fcbf49", "#2a9d8f", "#3a86ff", "#8338ec", "#111111", "#ffffff"];
  const color = () => colors[Math.floor(rnd() * colors.length)];
  const kinds = ["arrow", "line", "rect", "oval", "freehand", "highlight", "conceal", "spotlight", "counter", "text"];
  const marks = [];
  for (let i = 0; i < 500; i++) {
    const id = "m" + i;
    const kind = kinds[i % kinds.length];
    const size = 2 + Math.floor(rnd() * 8);
    switch (kind) {
      case "arrow": { const from = pt(); marks.push({ id, kind, from, to: near(from), color: color(), size, arrowStyle: i % 20 < 10 ? "solid" : "open" }); break; }
      case "line": { const from = pt(); marks.push({ id, kind, from, to: near(from), color: color(), size, dashed: i % 20 < 10 }); break; }
      case "rect": case "oval": marks.push({ id, kind, rect: box(), color: color(), size, fill: i % 20 < 10 ? "outline" : "filled" }); break;
      case "freehand": {
        const start = pt();
        const points = Array.from({ length: 60 }, (_, k) => ({ x: start.x + k * 4, y: start.y + Math.sin(k / 5) * 40 }));
        marks.push({ id, kind, points, color: color(), size });
        break;
      }
      case "highlight": marks.push({ id, kind, rect: box(), color: "#ffe74c" }); break;
      case "conceal": marks.push({ id, kind, rect: box(), mode: i % 20 < 10 ? "pixelate" : "blur" }); break;
      case "spotlight": marks.push({ id, kind, rect: box() }); break;
      case "counter": marks.push({ id, kind, center: pt(), color: color(), size, value: i + 1 }); break;
      case "text": marks.push({ id, kind, origin: pt(), text: "Hinweis " + i + "\nzweite Zeile", color: color(), size: 14 + size, textStyle: i % 20 < 10 ? "plain" : "label" }); break;
    }
  }
  const doc = { width: W, height: H, scale: 1, crop: { x: 0, y: 0, width: W, height: H }, marks };

  const target = document.createElement("canvas");
  target.width = W;
  target.height = H;
  const ctx = target.getContext("2d");
  // Reading one pixel back makes the canvas finish its drawing inside the timed span.
  const flush = () => ctx.getImageData(0, 0, 1, 1);
  const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  async function time(runs, body) {
    await body();
    const times = [];
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      await body();
      times.push(performance.now() - t0);
    }
    return median(times);
  }

  const drawImage = await time(15, () => {
    ctx.clearRect(0, 0, W, H);
    ctx.drawImage(image, 0, 0);
    flush();
  });
  const render = await time(15, () => {
    render_doc(ctx, { doc, image, textBounds: new Map(), ui: null, viewScale: 1 });
    flush();
  });
  const exportRegion = await time(5, () => export_region_png(image, doc.crop));
  const exportPng = await time(5, () => export_png(image, doc));
  return { drawImage, render, exportRegion, exportPng };
})()
