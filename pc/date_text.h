#pragma once
// Today's date as the programs print it: the power-on date, moved on at each midnight passed.
#include <string>

class Pc;

std::string date_text(Pc& pc);  // "mm-dd-yyyy"
