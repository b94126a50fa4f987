// The movie decoder's two back ends, which CreateMovieDecoder chooses between by the file's
// content: placeholder movies (PlaceholderMovieBytes) and every movie FFmpeg reads.
#pragma once

#include "platform/MovieDecoder.h"

#include <memory>

namespace platform
{

std::unique_ptr<MovieDecoder> CreatePlaceholderMovieDecoder();
std::unique_ptr<MovieDecoder> CreateFfmpegMovieDecoder();

} // namespace platform
