#pragma once
// The top of a program: runs its body, and turns the three early stops into their effects.
// An error report is shown on the text screen and copied to stderr, a key is waited for,
// and the program ends non-zero; a restart drops the run and starts the body afresh.
#include <functional>

#include "pc/pc.h"

int run_program(Pc& pc, const std::function<void(Pc&)>& body);

// Shows the error report for `error` on the text screen and stderr (no key wait).
void show_error_report(Pc& pc, const ProgramError& error);
