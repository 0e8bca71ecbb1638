#pragma once
// Where a flash part's erase units start: a uniform size, or a boot-sector list (bottom-boot
// order, mirrored for top-boot parts). Also which units are protected.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace sim {

class SectorMap {
public:
    SectorMap() = default;
    // kib: unit sizes in KiB from address 0 (bottom boot); empty: uniform units of uniformKib
    // (0: the whole chip is one unit).
    SectorMap(uint32_t chipBytes, std::span<const uint16_t> kib, uint32_t uniformKib, bool topBoot)
        : size_(chipBytes) {
        if (!kib.empty()) {
            std::vector<uint32_t> sizes;
            uint32_t total = 0;
            for (uint16_t k : kib) {
                sizes.push_back(static_cast<uint32_t>(k) * 1024);
                total += static_cast<uint32_t>(k) * 1024;
            }
            // A list shorter than the chip repeats its last unit to the end.
            while (total < chipBytes) {
                sizes.push_back(sizes.back());
                total += sizes.back();
            }
            if (topBoot) std::reverse(sizes.begin(), sizes.end());
            uint32_t at = 0;
            for (uint32_t s : sizes) {
                if (at >= chipBytes) break;
                starts_.push_back(at);
                at += s;
            }
        } else {
            const uint32_t unit = uniformKib ? std::min(uniformKib * 1024, chipBytes) : chipBytes;
            for (uint32_t at = 0; at < chipBytes; at += unit) starts_.push_back(at);
        }
        locked_.assign(starts_.size(), false);
    }

    size_t count() const { return starts_.size(); }
    size_t indexOf(uint32_t address) const {
        return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), address) -
                                   starts_.begin()) -
               1;
    }
    uint32_t start(size_t i) const { return starts_[i]; }
    uint32_t end(size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : size_; }
    bool locked(uint32_t address) const { return locked_[indexOf(address)]; }
    void lock(uint32_t address) { locked_[indexOf(address)] = true; }

private:
    uint32_t size_ = 0;
    std::vector<uint32_t> starts_;
    std::vector<bool> locked_;
};

}  // namespace sim
