// WAV fixtures written with libsndfile at test time: sines of known amplitude, or given samples.
#pragma once

#include <sndfile.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound_test {

// Interleaved float samples to a 32-bit float WAV.
inline void WriteWav(const std::string& path, const std::vector<float>& samples, int channels,
                     int rate) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    }
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    if (written != frames) {
        throw std::runtime_error("short write of " + path);
    }
}

// `seconds` of a sine per channel: channel c has amplitude amplitudes[c] at `hertz`.
inline std::vector<float> Sine(const std::vector<float>& amplitudes, float hertz, int rate,
                               float seconds) {
    const int channels = static_cast<int>(amplitudes.size());
    const int frames = static_cast<int>(std::lround(seconds * rate));
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * M_PI * hertz * i / rate;
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<size_t>(i * channels + c)] =
                static_cast<float>(amplitudes[static_cast<size_t>(c)] * std::sin(phase));
        }
    }
    return samples;
}

// A folder of its own under the temporary directory, removed at the end.
class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("gamehost-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path path_;
};

}  // namespace sound_test
