// quarn-devices: prints the device list, one tab-separated line per device, so that a user can
// find the number of a part (the DEVICE number of a command file, the row of the list).
//   quarn-devices          quarndesk's list
//   quarn-devices --batch  quarnbatch's table

#include <cstdio>
#include <cstring>

#include "catalogue/device_listing.h"
#include "quarnel/version.h"

int main(int argc, char** argv) {
    bool batch = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--batch") == 0) {
            batch = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quarn-devices %s\n", quarnel::Version);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts(
                "usage: quarn-devices [--batch | --version]\n"
                "Lists the supported devices, one per line, tab-separated:\n"
                "number, list row, caption, family code, last address, voltage code, extras.\n"
                "--batch lists the command-file program's table instead.");
            return 0;
        } else {
            std::fprintf(stderr, "quarn-devices: unknown option '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }
    for (const auto& line : catalogue::ListDevices(batch)) std::puts(line.c_str());
    return 0;
}
