#pragma once
// The calibrated delay. The first call only calibrates against the BIOS tick; later calls
// wait ms milliseconds, by sleeping rather than spinning.
class Pc;

void delay_ms(Pc& pc, float ms);
