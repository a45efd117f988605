#pragma once
// Frames of the lecture slides of tests/e2e_shared/slide_video.py as libx264 encoded them
// and ffmpeg decoded them: small crops kept under tests/unit/fixtures/, made by
// make_encoding_fixtures.py there, which says which frame each one is.

#include <string>

#include "test_canvas.h"

namespace watchtest {

// The fixture `name` (without ".png"): encoded_a_first, encoded_a_playing,
// encoded_a_crf23, encoded_a_word, encoded_a_line.
Canvas EncodedFrame(const std::string& name);

}  // namespace watchtest
