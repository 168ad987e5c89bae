#pragma once

#include "board/LiveRecording.h"

#include <memory>

class Form1;
class Forms;

// The pictures of a recording from the board's menu, in the layout of `--record`: the board
// at 1080p as large as fits or at the scale it is shown, the band under it (the route set on
// the console, its stop and the clock), the title card of the route set when the recording
// starts, the board taken through its display (an LCD drawn anew at the frame's own
// resolution). The board rebuilt for another model, or shown in another LED look, while
// recording is laid out again in the same 1080p frame; at the board's size the video keeps
// its size, the board drawn from its top-left corner on black. The program hands it to
// LiveRecording::setPicturesMaker.
std::unique_ptr<LiveRecording::Pictures> makeLivePictures(Form1 &board, Forms &forms,
                                                          const LiveRecording::Choices &choices);
