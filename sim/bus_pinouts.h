#pragma once
// Pin-outs of the electrically written parts, as the models decode them. A pin a part does not
// have is left out (0 = none).

#include "sim/bus_chip.h"

namespace sim::pinouts {

inline constexpr std::array<uint8_t, 8> Data24 = {9, 10, 11, 13, 14, 15, 16, 17};
inline constexpr std::array<uint8_t, 8> Data28 = {11, 12, 13, 15, 16, 17, 18, 19};
inline constexpr std::array<uint8_t, 8> Data32 = {13, 14, 15, 17, 18, 19, 20, 21};

// clang-format off
// 24-pin 2716 footprint: 28C16, DS1220Y (/WE on pin 21).
inline constexpr BusPinout Pinout24{
    .pins = 24, .address = {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19},
    .data = Data24, .vcc = 24, .gnd = 12, .ce = 18, .oe = 20, .we = 21, .a9 = 22};
// 28-pin EEPROM / RAM: /WE on 27, A13 on 26, A14 on 1 (RDY/BUSY on the byte-write parts,
// which decode fewer address pins).
inline constexpr BusPinout Pinout28{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 1},
    .data = Data28, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .we = 27, .a9 = 24};
// 28-pin sector-write flash as the software drives it: /WE on 1, A14 on 27.
inline constexpr BusPinout Pinout28WeOnPin1{
    .pins = 28, .address = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27},
    .data = Data28, .vcc = 28, .gnd = 14, .ce = 20, .oe = 22, .we = 1, .a9 = 24};
// 32-pin JEDEC flash and EEPROM: A16 on 2, A17 on 30, A18 on 1, /WE on 31.
inline constexpr BusPinout Pinout32{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1},
    .data = Data32, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .we = 31, .a9 = 26};
// The same with RESET# on pin 1 (AT49F001/002).
inline constexpr BusPinout Pinout32Reset{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30},
    .data = Data32, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .we = 31, .a9 = 26, .reset = 1};
// 12 V flash: VPP on pin 1.
inline constexpr BusPinout Pinout32Vpp{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30},
    .data = Data32, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .we = 31, .a9 = 26, .vpp = 1};
// 28F001BX: VPP on 1, PWD# on 30.
inline constexpr BusPinout Pinout32Boot{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2},
    .data = Data32, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .we = 31, .a9 = 26, .vpp = 1, .reset = 30};
// JEDEC 32-pin SRAM modules: A14 on 3, A15 on 31, A16 on 2, A17 on 30, A18 on 1, /WE on 29.
inline constexpr BusPinout Pinout32Ram{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 3, 31, 2, 30, 1},
    .data = Data32, .vcc = 32, .gnd = 16, .ce = 22, .oe = 24, .we = 29, .a9 = 26};
// LPC/FWH parts in the multiplexed programming mode (PLCC-32 on a 1:1 board): A0..A10 of
// each half on 12..5, 4, 3, 30; R/C# 31, WE# 23, OE# 24, RST# 2, VPP 1; no chip select and no A9.
inline constexpr BusPinout PinoutMux{
    .pins = 32, .address = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 30},
    .data = Data32, .vcc = 32, .gnd = 16, .oe = 24, .we = 23, .vpp = 1, .reset = 2, .rc = 31};
// x16 flash on the Fennel board in byte mode: A-1 (pin 31) is byte address bit 0.
inline constexpr BusPinout PinoutFennelAmd{
    .pins = 44, .address = {31, 11, 10, 9, 8, 7, 6, 5, 4, 42, 41, 40, 39, 38, 37, 36, 35, 34, 3, 2, 45, 46},
    .data = {15, 17, 19, 21, 24, 26, 28, 30},
    .vcc = 23, .gnd = 13, .ce = 12, .oe = 14, .we = 43, .a9 = 41, .reset = 44};
inline constexpr BusPinout PinoutFennelIntel{
    .pins = 44, .address = {31, 11, 10, 9, 8, 7, 6, 5, 4, 42, 41, 40, 39, 38, 37, 36, 35, 34, 3, 2, 45, 46},
    .data = {15, 17, 19, 21, 24, 26, 28, 30},
    .vcc = 23, .gnd = 13, .ce = 12, .oe = 14, .we = 43, .a9 = 41, .vpp = 1, .reset = 44};
// clang-format on

}  // namespace sim::pinouts
