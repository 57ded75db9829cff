#pragma once
// The window's pixels in memory shared with the X server, sent box by box over a connection
// of our own. SDL's window surface ends every present with a round trip to the server; here
// a present is only sent, and the server's completion event, read without waiting when the
// next frame is drawn, says it has finished reading the pixels before they are overwritten.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

class XSharedImage {
 public:
  struct Box {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // nullptr where it cannot serve: not an X11 window, a server that cannot share memory with
  // us (a remote display), or a window whose pixels are not 32-bit xRGB.
  static std::unique_ptr<XSharedImage> open(SDL_Window* window);
  ~XSharedImage();
  XSharedImage(const XSharedImage&) = delete;
  XSharedImage& operator=(const XSharedImage&) = delete;

  struct Pixels {
    uint32_t* data = nullptr;  // nullptr: the connection failed; give up on this way
    int width = 0, height = 0;
    int pitch = 0;      // in pixels
    bool new_ = false;  // made afresh (the first frame, a new size): draw it all
  };
  // The pixels of a window of this size to draw the next frame into, once the server has
  // read the last one.
  Pixels pixels(int width, int height);
  // Sends these boxes of the pixels to the window.
  void present(std::span<const Box> boxes);

 private:
  struct Connection;
  explicit XSharedImage(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> x_;
};
