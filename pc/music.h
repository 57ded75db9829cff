#pragma once
// The speaker's two feeders: music strings and single tones, into the note queue.
#include <cstdint>
#include <string_view>

class Pc;

void play_music(Pc& pc, std::string_view text);
// frequency in Hz (0 queues a rest), duration in clock ticks of 1/18.2 s (0 silences).
void sound_tone(Pc& pc, int16_t frequency, float duration);
