#pragma once
// The screens around play: the image-set menu, the title screen, the get-ready caption.
#include <string>
#include <string_view>

struct Game;

std::string choose_image_set(Game& game, std::string_view pattern);
void title_screen(Game& game);
void get_ready_screen(Game& game);
