// The command `tamsel_54 --plan-calendar FILE` (the desktop's): the training
// plan written as a calendar file for a caregiver to import.
#pragma once

#include <string>

#include "training_plan.h"

// The plan as the game reads it at start, from the settings beside the logs
// (a line not understood is said on standard error).
TrainingPlan plan_from_settings();

// Writes the plan's calendar to `out` and prints its path alone on standard
// output. Gives the process exit status: 0 written, 2 refused (the target is
// not a calendar of this game: nothing is written), 1 it could not be
// written, or the plan has no session.
int run_plan_calendar(const std::string& out);
