// Draws the game's pictures on a canvas, in the page or in a worker (screen-worker.js). A
// picture comes with the boxes it changed, and only those are drawn: the browser then
// composites a few small areas a frame instead of the whole scaled screen.
'use strict';

self.zorbPainter = (canvas) => {
  const context = canvas.getContext('2d', { alpha: false });
  // More boxes than this waiting for one frame are drawn as the one box around them all.
  const mostBoxes = 16;
  let image = null, pending = [];

  function around(list) {
    const x0 = Math.min(...list.map((b) => b[0])), y0 = Math.min(...list.map((b) => b[1]));
    const x1 = Math.max(...list.map((b) => b[0] + b[2])), y1 = Math.max(...list.map((b) => b[1] + b[3]));
    return [x0, y0, x1 - x0, y1 - y0];
  }
  return {
    // A picture of width x height changed these boxes since the one before: x, y, width,
    // height of each, four numbers a box.
    changed(width, height, boxes) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;  // which clears it: all of it is drawn
        canvas.height = height;
        pending = [[0, 0, width, height]];
      }
      for (let i = 0; i + 3 < boxes.length; i += 4) pending.push([boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]]);
      if (pending.length > mostBoxes) pending = [around(pending)];
    },
    // The whole picture's bytes, to draw the boxes from.
    take(rgba) {
      image = new ImageData(rgba, canvas.width, canvas.height);
    },
    // Only the changed boxes' bytes, one box after the other, row by row, into a picture of
    // its own.
    patch(boxes, parts) {
      if (!image || image.width !== canvas.width || image.height !== canvas.height) image = new ImageData(canvas.width, canvas.height);
      let at = 0;
      for (let i = 0; i + 3 < boxes.length; i += 4) {
        const [x, y, w, h] = [boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]];
        for (let row = y; row < y + h; ++row, at += w * 4) image.data.set(parts.subarray(at, at + w * 4), (row * image.width + x) * 4);
      }
    },
    get waiting() { return pending.length > 0; },
    draw() {
      for (const [x, y, width, height] of pending) context.putImageData(image, 0, 0, x, y, width, height);
      pending = [];
    },
    // What the canvas shows, once what is waiting is drawn.
    pixels() {
      this.draw();
      const data = context.getImageData(0, 0, canvas.width, canvas.height);
      return { width: data.width, height: data.height, rgba: data.data };
    },
  };
};
