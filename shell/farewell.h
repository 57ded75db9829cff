/*
 * Shows the closing text and returns after a key press.
 */
#pragma once
class Pc;
void farewell_screen(Pc& pc);
