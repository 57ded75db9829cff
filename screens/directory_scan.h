#pragma once
// The image-set menu's directory scan through the DOS file search, and its name order.
#include <string>
#include <string_view>
#include <vector>

class Pc;

// Every file matching the pattern, in the order DOS finds them, each name cut at its first
// zero byte. Counts in one scan and fetches in a second one, as the menu sizes its list first.
std::vector<std::string> scan_directory(Pc& pc, std::string_view pattern);

// Ascending by byte value: a bubble sort whose passes end at the previous pass's last swap.
void sort_names(std::vector<std::string>& names);
