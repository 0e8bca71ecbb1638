#pragma once
// Text from outside (command lines, file names) on its way to the log, standard output and
// standard error. A command file may hold any bytes; shown raw, an escape byte would drive the
// operator's terminal. Control characters and bytes that are not UTF-8 are shown as \xHH.

#include <string>
#include <string_view>

namespace batch {

// `text` with every C0 control character, DEL, C1 control character and byte outside a valid
// UTF-8 sequence written as \xHH (upper-case hex); everything else as it is.
std::string ShownText(std::string_view text);

}  // namespace batch
