'use strict';
// A 20 x 20 box of the canvas moves and changes colour at every animation frame.
function animateBox(canvas) {
  const context = canvas.getContext('2d', { alpha: false });
  const image = new ImageData(320, 200);
  const pixels = new Uint32Array(image.data.buffer).fill(0xff804020);
  context.putImageData(image, 0, 0);
  let n = 0;
  function frame() {
    n += 1;
    const x = (n * 3) % 300, y = (n * 2) % 180;
    for (let row = y; row < y + 20; ++row) pixels.fill(0xff000000 | (n * 0x010203), row * 320 + x, row * 320 + x + 20);
    context.putImageData(image, 0, 0, x, y, 20, 20);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}
if (typeof window === 'undefined') self.onmessage = ({ data }) => animateBox(data);
