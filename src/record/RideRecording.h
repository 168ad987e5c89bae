#pragma once

struct RideOptions;

// `--record`: sets the route and rides it stop by stop on the virtual clock, writing the
// board's pictures (30 a second) and the program's own sound (48 kHz stereo) into the
// video file options.out. Shows its progress and a summary on standard error. Returns
// the exit code: 0 when the file is complete, 1 when nothing was written.
int recordRide(const RideOptions &options);

// `--snapshot`: the board at stop options.stop, options.atMs after it was reached, as a
// PNG at options.out. Returns the exit code as recordRide does.
int snapshotRide(const RideOptions &options);
