#pragma once
// Pin-outs of the electrically written parts, as the models decode them.
// {pins, address bit 0 upwards, D0..D7, vcc, gnd, /CE, /OE, /WE, A9, VPP, RESET#, R/C#}

#include "sim/bus_chip.h"

namespace sim::pinouts {

inline constexpr std::array<uint8_t, 8> Data24 = {9, 10, 11, 13, 14, 15, 16, 17};
inline constexpr std::array<uint8_t, 8> Data28 = {11, 12, 13, 15, 16, 17, 18, 19};
inline constexpr std::array<uint8_t, 8> Data32 = {13, 14, 15, 17, 18, 19, 20, 21};

// 24-pin 2716 footprint: 28C16, DS1220Y (/WE on pin 21).
inline constexpr BusPinout Pinout24{24, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19}, Data24, 24, 12, 18, 20, 21, 22, 0, 0, 0};
// 28-pin EEPROM / RAM: /WE on 27, A13 on 26, A14 on 1 (RDY/BUSY on the byte-write parts,
// which decode fewer address pins).
inline constexpr BusPinout Pinout28{28, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 1}, Data28, 28, 14, 20, 22, 27, 24, 0, 0, 0};
// 28-pin sector-write flash as the software drives it: /WE on 1, A14 on 27.
inline constexpr BusPinout Pinout28WeOnPin1{28, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27}, Data28, 28, 14, 20, 22, 1, 24, 0, 0, 0};
// 32-pin JEDEC flash and EEPROM: A16 on 2, A17 on 30, A18 on 1, /WE on 31.
inline constexpr BusPinout Pinout32{32, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1}, Data32, 32, 16, 22, 24, 31, 26, 0, 0, 0};
// The same with RESET# on pin 1 (AT49F001/002).
inline constexpr BusPinout Pinout32Reset{32, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30}, Data32, 32, 16, 22, 24, 31, 26, 0, 1, 0};
// 12 V flash: VPP on pin 1.
inline constexpr BusPinout Pinout32Vpp{32, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30}, Data32, 32, 16, 22, 24, 31, 26, 1, 0, 0};
// 28F001BX: VPP on 1, PWD# on 30.
inline constexpr BusPinout Pinout32Boot{32, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2}, Data32, 32, 16, 22, 24, 31, 26, 1, 30, 0};
// JEDEC 32-pin SRAM modules: A14 on 3, A15 on 31, A16 on 2, A17 on 30, A18 on 1, /WE on 29.
inline constexpr BusPinout Pinout32Ram{32, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 3, 31, 2, 30, 1}, Data32, 32, 16, 22, 24, 29, 26, 0, 0, 0};
// LPC/FWH parts in the multiplexed programming mode (PLCC-32 on a 1:1 board): A0..A10 of
// each half on 12..5, 4, 3, 30; R/C# 31, WE# 23, OE# 24, RST# 2, VPP 1; no chip select.
inline constexpr BusPinout PinoutMux{32, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 30}, Data32, 32, 16, 0, 24, 23, 0, 1, 2, 31};
// x16 flash on the Fennel board in byte mode: A-1 (pin 31) is byte address bit 0.
inline constexpr BusPinout PinoutFennelAmd{44, {31, 11, 10, 9, 8, 7, 6, 5, 4, 42, 41, 40, 39, 38, 37, 36, 35, 34, 3, 2, 45, 46},
                                      {15, 17, 19, 21, 24, 26, 28, 30}, 23, 13, 12, 14, 43, 41, 0, 44, 0};
inline constexpr BusPinout PinoutFennelIntel{44, {31, 11, 10, 9, 8, 7, 6, 5, 4, 42, 41, 40, 39, 38, 37, 36, 35, 34, 3, 2, 45, 46},
                                        {15, 17, 19, 21, 24, 26, 28, 30}, 23, 13, 12, 14, 43, 41, 1, 44, 0};

}  // namespace sim::pinouts
