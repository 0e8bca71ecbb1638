#pragma once
// Which program is running: quarndesk, quarnbatch or quarnwire. The link (latch strobes, the
// search, the safe state) and the file routines (where a message goes, which formats) differ by
// it in small switches beside the code they change. quarn runs as quarndesk or quarnwire does.

namespace platform {

enum class Variant { Desk, Batch, Wire };

}  // namespace platform
