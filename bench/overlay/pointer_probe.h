#pragma once
// The pointer on an open overlay, timed by what the screen shows (read through MIT-SHM every
// half millisecond), whatever draws it:
//   steps drag|hover ROUNDS STEPS OPENER...
//       ROUNDS times: open, then STEPS moves of 10 px to the right, 50 ms apart (later when a step
//       shows later). drag: with the button held, from the motion to the first read in which
//       pixels 4 px inside the new right edge show the desktop unshaded; hover: no button, until
//       the vertical guide shows at the new x. Prints the median of all steps, pooled.
//   frames ROUNDS PID OPENER...
//       ROUNDS cycles of open, a drag of 250 motions of 2 px every 8 ms, close. Prints the median
//       number of right-edge positions seen painted on a row across the edge's path, and the CPU
//       seconds per cycle of PID's process tree and the started reference processes (0 for PID 0).
//   input ROUNDS OPENER...
//       ROUNDS times: open, and the moment a window covering the left-most monitor maps
//       (MapNotify on the root), press and drag; prints the median milliseconds from the map until
//       the dragged area shows unshaded within the shaded screen.
// OPENER is `keys COMBO` (a shortcut) or `spawn CMD...` (a reference tool started each time and
// reaped after closing).
namespace probe {

// Runs the mode named argv[1] when it is one of these; -1 when it is none of them.
int pointer_mode(int argc, char** argv);

}  // namespace probe
