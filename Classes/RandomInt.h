// Whole numbers for the courses and effects, drawn from the engine's random source, so that a
// seeded or injected source replays a run exactly.
#pragma once

// From low to high, both included.
int randomInt(int low, int high);
// The same draw as a float, for scaling steps of a length or a time.
float randomSteps(int low, int high);
