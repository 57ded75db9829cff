// The canvas drawn off the page's thread: the page hands over each picture and its changed
// boxes, and the newest is drawn at the worker's animation frame. The page's own thread
// then does no painting, which is most of what a frame of play costs it.
'use strict';
importScripts('painter.js');

let painter = null, frameAsked = false;
const drawnFrames = [];  // for bench/web
const nextFrame = self.requestAnimationFrame ? (f) => self.requestAnimationFrame(f) : (f) => setTimeout(() => f(performance.now()), 0);

function frame(timeMs) {
  frameAsked = false;
  if (!painter.waiting) return;
  painter.draw();
  if (drawnFrames.length < 100000) drawnFrames.push(timeMs);
}

self.onmessage = ({ data }) => {
  switch (data.kind) {
    case 'canvas':
      painter = self.zorbPainter(data.canvas);
      break;
    case 'picture':
      painter.changed(data.width, data.height, data.boxes);
      painter.patch(data.boxes, new Uint8Array(data.parts));
      if (!frameAsked) {
        frameAsked = true;
        nextFrame(frame);
      }
      break;
    case 'draw':
      painter.draw();
      break;
    case 'pixels': {
      const { width, height, rgba } = painter.pixels();
      self.postMessage({ id: data.id, width, height, rgba }, [rgba.buffer]);
      break;
    }
    case 'frames':
      self.postMessage({ id: data.id, frames: drawnFrames.slice() });
      break;
  }
};
