#pragma once
// The calibrated delay. The first call only calibrates against the BIOS tick; later calls
// wait ms milliseconds, as the stepped routine that waits returns the end of the delay.
#include <optional>

class Pc;

// The machine time the delay lasts until, or none when it
// does not wait at all (a zero or too short delay). The calibration is done by the call.
std::optional<double> delay_end_s(Pc& pc, float ms);
