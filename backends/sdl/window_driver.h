#pragma once
// With no display, SDL falls back to a video driver without a window (offscreen, dummy) and
// the game would play on where nobody can see it. Asked for by name (SDL_VIDEODRIVER), such
// a driver is the player's choice, as for tests and benchmarks.
#include <optional>
#include <string>

// Why the running video driver cannot be played on, or nothing when it can. Call after
// the video subsystem is initialised.
std::optional<std::string> invisible_window_refusal();
