#pragma once
// One frame of play, in its fixed order. The frame loop runs play_frame; the two halves are
// there for a caller that must act between the moves and the hits (a test's marksman).
struct Game;

// Polls the key, then both halves; false when Esc ended the play.
bool play_frame(Game& game);
// Bombs, the march (which waits for the retrace: one frame per display refresh), the ship.
void move_bombs_invaders_ship(Game& game);
// Hits of every kind, then the cannon and its shot.
void settle_hits_cannon_shot(Game& game);
