// The movie sub-command of gamehost-pack:
//   movie FOLDER OUT [--fps N] [--fps-den D]   the folder's PNG and JPEG pictures, in name order,
//                                              as one movie file of N/D frames a second
//   movie --archive OUT MOVIE...               a movie archive holding the files by file name
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace pack {

struct MovieOptions;

struct MovieCommand {
    CLI::App* movie = nullptr;
    std::shared_ptr<MovieOptions> options;
    // The exit code, or -1 when the sub-command was not given. Throws on failures.
    int Run() const;
};
MovieCommand AddMovieCommand(CLI::App& app);

}  // namespace pack
