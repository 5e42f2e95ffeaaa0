// Makes the program's sounds: short tone figures, synthesised here and
// encoded as MP3 (mono, 44.1 kHz, 64 kbit/s, no tags), so that each is a few
// kB and the three are told apart by ear.
//   Alert.mp3       new offer: two quick rising tones
//   Toast.mp3       toast: one soft short tone
//   ParkChange.mp3  parked offer changed: three falling tones

#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;

struct TTone {
    double Hz;
    double Seconds;
    double Level;  // 0..1
};

// Each tone with a quick attack and an exponential decay, so nothing clicks.
std::vector<short> Synthesise(const std::vector<TTone>& ATones, double AGapSeconds)
{
    std::vector<short> samples;
    for (const TTone& tone : ATones) {
        const int count = int(tone.Seconds * Rate);
        const int attack = Rate / 200;  // 5 ms
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            const double envelope = (i < attack ? double(i) / attack : 1.0) * std::exp(-4.0 * t / tone.Seconds)
                                    * (i > count - attack ? double(count - i) / attack : 1.0);
            // The fundamental with a little of its octave for a brighter sound.
            const double wave = 0.8 * std::sin(2 * M_PI * tone.Hz * t) + 0.2 * std::sin(4 * M_PI * tone.Hz * t);
            samples.push_back(short(std::lround(wave * envelope * tone.Level * 32767.0)));
        }
        samples.insert(samples.end(), size_t(AGapSeconds * Rate), 0);
    }
    return samples;
}

bool Encode(const std::vector<short>& ASamples, const std::string& APath)
{
    lame_global_flags* lame = lame_init();
    if (!lame)
        return false;
    lame_set_in_samplerate(lame, Rate);
    lame_set_out_samplerate(lame, Rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_write_id3tag_automatic(lame, 0);
    bool ok = lame_init_params(lame) >= 0;
    std::vector<unsigned char> mp3(ASamples.size() * 5 / 4 + 7200 * 2);
    int size = 0;
    if (ok) {
        const int written = lame_encode_buffer(lame, ASamples.data(), ASamples.data(), int(ASamples.size()),
                                               mp3.data(), int(mp3.size()));
        const int flushed = written < 0 ? -1 : lame_encode_flush(lame, mp3.data() + written, int(mp3.size()) - written);
        ok = written >= 0 && flushed >= 0;
        size = ok ? written + flushed : 0;
    }
    lame_close(lame);
    if (!ok)
        return false;
    std::FILE* file = std::fopen(APath.c_str(), "wb");
    if (!file)
        return false;
    ok = std::fwrite(mp3.data(), 1, size_t(size), file) == size_t(size);
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <sounds folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    struct TSound {
        const char* Name;
        std::vector<TTone> Tones;
        double Gap;
    };
    const TSound sounds[] = {
        {"Alert.mp3", {{880, 0.12, 0.7}, {1320, 0.18, 0.7}}, 0.02},
        {"Toast.mp3", {{660, 0.16, 0.45}}, 0.0},
        {"ParkChange.mp3", {{1046.5, 0.11, 0.6}, {784, 0.11, 0.6}, {523.25, 0.2, 0.6}}, 0.015},
    };
    for (const TSound& sound : sounds)
        if (!Encode(Synthesise(sound.Tones, sound.Gap), folder + "/" + sound.Name)) {
            std::fprintf(stderr, "could not make %s\n", sound.Name);
            return 1;
        }
    return 0;
}
