// The desktop entry point: runs an application in a window shaped like a portrait phone, or with
// --headless without a window and audio device, driven by a replay script. See runnerUsage() for
// the options. Answers the process exit code: 0 for a normal end, 1 when the run failed (a
// missing asset folder, an unreadable or malformed script, no display, a failed launch), 2 for a
// bad command line. Every failure is explained by one log line on standard error.
#pragma once

#include "engine/Application.h"

int runDesktop(int argc, char** argv, engine::Application& app);
