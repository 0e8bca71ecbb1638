// Runs the fuzz target without libFuzzer, so every build's test suite fuzzes the readers a little:
// each seed as it is, then a fixed number of inputs made from the seeds by a fixed random sequence
// of mutations (bytes changed, inserted, removed, copied, seeds spliced; hex digits and record
// marks are favoured, so that records stay near-valid and reach the checksum tests). The same
// arguments always give the same inputs; a failure prints the run number and aborts.
//
//   fuzz_hex_readers_replay SEED_FOLDER [RUNS]

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

constexpr size_t MaxLength = 8192;
constexpr char Alphabet[] = "0123456789ABCDEFabcdef:S/%\r\n 0123456789";

void run(const Input& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

Input mutate(const std::vector<Input>& seeds, std::mt19937& random) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    Input input = seeds[pick(seeds.size())];
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int step = 0; step < steps; ++step) {
        const size_t at = pick(input.size() + 1);
        switch (random() % 7) {
            case 0:  // a byte of the header, which picks format, variant, window and bound
                if (input.size() >= 4) input[pick(4)] = static_cast<uint8_t>(random());
                break;
            case 1:  // any byte
                if (at < input.size()) input[at] = static_cast<uint8_t>(random());
                break;
            case 2:  // a hex digit or record mark in place
            case 3:
                if (at < input.size()) input[at] = static_cast<uint8_t>(Alphabet[pick(sizeof Alphabet - 1)]);
                break;
            case 4:  // insert
                input.insert(input.begin() + static_cast<long>(at),
                             static_cast<uint8_t>(Alphabet[pick(sizeof Alphabet - 1)]));
                break;
            case 5: {  // remove a run
                const size_t n = std::min(input.size() - std::min(at, input.size()), 1 + pick(16));
                input.erase(input.begin() + static_cast<long>(std::min(at, input.size())),
                            input.begin() + static_cast<long>(std::min(at, input.size()) + n));
                break;
            }
            case 6: {  // splice in part of another seed
                const Input& other = seeds[pick(seeds.size())];
                if (other.size() <= 4) break;
                const size_t from = 4 + pick(other.size() - 4);
                const size_t n = std::min(other.size() - from, 1 + pick(200));
                input.insert(input.begin() + static_cast<long>(at), other.begin() + static_cast<long>(from),
                             other.begin() + static_cast<long>(from + n));
                break;
            }
        }
    }
    if (input.size() > MaxLength) input.resize(MaxLength);
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const long runs = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20000;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // the same order on every system
    std::vector<Input> seeds;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        run(seeds.back());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds in %s\n", argv[1]);
        return 2;
    }
    std::mt19937 random(20240601);
    for (long i = 0; i < runs; ++i) run(mutate(seeds, random));
    std::printf("%zu seeds and %ld mutated inputs read without fault\n", seeds.size(), runs);
    return 0;
}
