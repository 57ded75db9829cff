#pragma once
// zorbtool's commands; each takes the words after its name and returns the exit status.
#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int build_command(const Arguments& arguments);
int export_png_command(const Arguments& arguments);
int import_png_command(const Arguments& arguments);
int sum_command(const Arguments& arguments);
int preview_command(const Arguments& arguments);
int icon_command(const Arguments& arguments);
