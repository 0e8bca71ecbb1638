#pragma once
// The wiring instructions of Pin_Out: the heading, the three connections and a drawing in
// characters of the ZIF socket with the part's data pin on pin 24, the 10K resistor from 24 to
// 18, its ground on pin 16 and the cable to the printer port.

#include <string>
#include <vector>

namespace wire {

std::vector<std::string> WiringInstructions();

}  // namespace wire
