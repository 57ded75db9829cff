// Draws the game's pictures on a canvas, in the page or in a worker (screen-worker.js). A
// picture comes with the boxes it changed, and only those are drawn: the browser then
// composites a few small areas a frame instead of the whole scaled screen.
'use strict';

self.zorbPainter = (canvas) => {
  const context = canvas.getContext('2d', { alpha: false });
  // More boxes than this waiting for one frame are drawn as the one box around them all.
  const mostBoxes = 16;
  let image = null, boxes = [];

  function around(list) {
    const x0 = Math.min(...list.map((b) => b[0])), y0 = Math.min(...list.map((b) => b[1]));
    const x1 = Math.max(...list.map((b) => b[0] + b[2])), y1 = Math.max(...list.map((b) => b[1] + b[3]));
    return [x0, y0, x1 - x0, y1 - y0];
  }
  // changed: x, y, width, height of each box, four numbers a box.
  function note(width, height, changed) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;  // which clears it: all of it is drawn
      canvas.height = height;
      boxes = [[0, 0, width, height]];
    }
    for (let i = 0; i + 3 < changed.length; i += 4) boxes.push([changed[i], changed[i + 1], changed[i + 2], changed[i + 3]]);
    if (boxes.length > mostBoxes) boxes = [around(boxes)];
  }

  return {
    // The whole picture's bytes (read when it is drawn), and the boxes it changed since the
    // picture before.
    take(rgba, width, height, changed) {
      image = new ImageData(rgba, width, height);
      note(width, height, changed);
    },
    // Only the changed boxes' bytes, one box after the other, row by row.
    patch(width, height, changed, parts) {
      if (!image || image.width !== width || image.height !== height) image = new ImageData(width, height);
      let at = 0;
      for (let i = 0; i + 3 < changed.length; i += 4) {
        const [x, y, w, h] = [changed[i], changed[i + 1], changed[i + 2], changed[i + 3]];
        for (let row = y; row < y + h; ++row, at += w * 4) image.data.set(parts.subarray(at, at + w * 4), (row * width + x) * 4);
      }
      note(width, height, changed);
    },
    get waiting() { return boxes.length > 0; },
    draw() {
      for (const [x, y, width, height] of boxes) context.putImageData(image, 0, 0, x, y, width, height);
      boxes = [];
    },
    // What the canvas shows, once what is waiting is drawn.
    pixels() {
      this.draw();
      const data = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: data.width, height: data.height, rgba: data.data };
    },
  };
};
