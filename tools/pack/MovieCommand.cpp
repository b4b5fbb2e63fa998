/*
 * Implements a sub-command that either joins a folder of pictures into one movie file or stores
 * finished movie files in an archive. AddMovieCommand binds the parser to a shared MovieOptions
 * block; once the command line has been parsed, Run picks PackArchive when an archive name is set
 * and PackMovie otherwise. Both return 0 on success and 2 when there is nothing usable to work on,
 * while unreadable files and differing picture sizes are thrown.
 */
#include "tools/pack/MovieCommand.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/assets/ImageDecoder.h"
#include "platform/assets/ZipArchive.h"
#include "platform/middleware/media/MovieFile.h"

namespace pack {

struct MovieOptions {
    std::vector<std::string> inputs;
    // An empty name selects movie making, where inputs must be exactly folder and output; a set
    // name makes every input a movie file.
    std::string archive;
    uint32_t fps = 30;
    // The rate is the fraction fps/fpsDen, so rates that are not whole can be exact: 30000 over
    // 1001 is about 29.97 frames a second.
    uint32_t fpsDen = 1;
};

namespace {

namespace fs = std::filesystem;
namespace md = middleware::media;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // The stream-buffer iterator takes raw bytes; a formatted istream_iterator would skip those
    // that look like white space.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes to a temporary beside the target and renames it over the target, so a failed write leaves
// an existing target as it was. The inner block closes the stream before the rename.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Buffered data can fail as late as the flush, so the stream state is tested after it.
        out.flush();
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    fs::rename(temp, path);
}

bool IsPicture(const fs::path& path) {
    std::string ext = path.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII names.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

int PackMovie(const MovieOptions& options) {
    if (options.inputs.size() != 2) {
        std::cerr << "gamehost-pack movie: give FOLDER and OUT\n";
        return 2;
    }
    std::vector<fs::path> pictures;
    // Not recursive: pictures in subfolders are left out.
    for (const auto& entry : fs::directory_iterator(options.inputs[0])) {
        if (entry.is_regular_file() && IsPicture(entry.path())) {
            pictures.push_back(entry.path());
        }
    }
    // The sorted order becomes the frame order, and it is textual: "f10.png" comes before
    // "f2.png", so frame numbers need leading zeros ("f02.png").
    std::sort(pictures.begin(), pictures.end());
    if (pictures.empty()) {
        std::cerr << "gamehost-pack movie: no PNG or JPEG pictures in " << options.inputs[0]
                  << "\n";
        return 2;
    }
    md::MovieHeader header;
    header.framerateN = options.fps;
    header.framerateD = options.fpsDen;
    std::vector<std::vector<uint8_t>> frames;
    for (const fs::path& picture : pictures) {
        std::vector<uint8_t> bytes = ReadFile(picture);
        // Decoding serves to learn the picture's size; the frame stored below is the file's own
        // encoded bytes.
        const engine::DecodedImage image = engine::DecodeImage(bytes, picture.string());
        // True for the first picture alone, since each pass ends by adding a frame. That picture
        // fixes the movie's size and later ones must match it.
        if (frames.empty()) {
            header.width = static_cast<uint32_t>(image.width);
            header.height = static_cast<uint32_t>(image.height);
        } else if (header.width != static_cast<uint32_t>(image.width) ||
                   header.height != static_cast<uint32_t>(image.height)) {
            throw std::runtime_error(picture.string() + " is " + std::to_string(image.width) + "x" +
                                     std::to_string(image.height) + ", the first frame " +
                                     std::to_string(header.width) + "x" +
                                     std::to_string(header.height));
        }
        frames.push_back(std::move(bytes));
    }
    WriteFile(options.inputs[1], md::WriteMovie(header, frames));
    std::cout << "wrote movie of " << frames.size() << " frames, " << header.width << "x"
              << header.height << " at " << header.framerateN << "/" << header.framerateD << " to "
              << options.inputs[1] << "\n";
    return 0;
}

int PackArchive(const MovieOptions& options) {
    if (options.inputs.empty()) {
        std::cerr << "gamehost-pack movie --archive: no movie files given\n";
        return 2;
    }
    engine::ZipWriter writer(options.archive);
    for (const std::string& input : options.inputs) {
        std::vector<uint8_t> bytes = ReadFile(input);
        md::ReadMovieLayout(bytes);  // only movie files go in
        writer.Add(fs::path(input).filename().string(), std::move(bytes),
                   engine::ZipCompression::Store);
    }
    // Reached only after every input has been read and has passed the layout check; an exception
    // from any of them leaves the function before this call.
    writer.Commit();
    std::cout << "wrote movie archive of " << options.inputs.size() << " movies to "
              << options.archive << "\n";
    return 0;
}

}  // namespace

MovieCommand AddMovieCommand(CLI::App& app) {
    MovieCommand command;
    // Held on the heap because the parser keeps references to these fields and fills them after
    // this function has returned; copies of MovieCommand share the same block.
    command.options = std::make_shared<MovieOptions>();
    auto& options = *command.options;
    command.movie = app.add_subcommand(
        "movie", "make a movie file from a folder of pictures, or a movie archive of movie files");
    command.movie->add_option("inputs", options.inputs,
                              "FOLDER OUT, or with --archive the movie files");
    command.movie->add_option("--archive", options.archive, "write a movie archive to this file");
    // The lower bound of 1, here and for the denominator, refuses a zero rate and a division by
    // zero while parsing.
    command.movie->add_option("--fps", options.fps, "frame-rate numerator (default 30)")
        ->check(CLI::Range(1u, UINT32_MAX));
    command.movie->add_option("--fps-den", options.fpsDen, "frame-rate denominator (default 1)")
        ->check(CLI::Range(1u, UINT32_MAX));
    return command;
}

int MovieCommand::Run() const {
    if (!movie->parsed()) {
        // Differs from the 0 and 2 that the two workers return, so a caller can go on to other
        // sub-commands.
        return -1;
    }
    return options->archive.empty() ? PackMovie(*options) : PackArchive(*options);
}

}  // namespace pack
