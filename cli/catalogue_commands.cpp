/*
 * Builds the outcomes of `list` and `info` from the catalogue's device list and the 1-Wire type
 * table; each outcome carries terminal text in `output`, a JSON object in `details` and a one-line
 * `summary`. ListDevices walks the list's device rows, then the 1-Wire types, and adds one
 * fixed-width line and one JSON object for each that the pattern matches. DeviceInfo tries the
 * 1-Wire names first, then the lookup by name, and gathers the row's voltage, whether an algorithm
 * programs or erases its family, its extras, its known ID bytes and its selection note into both
 * forms.
 */
#include "cli/catalogue_commands.h"

#include <cstdio>

#include "algorithms/erase_device.h"
#include "algorithms/program_device.h"
#include "catalogue/adapter_pictures.h"
#include "catalogue/device_list.h"
#include "catalogue/select_device.h"
#include "cli/device_ids.h"
#include "cli/device_lookup.h"
#include "cli/wire_commands.h"
#include "engine/voltage.h"
#include "image/address_window.h"
#include "wire/wire_session.h"

namespace cli {

namespace {

using catalogue::DeviceRow;

// Pads `text` with spaces up to `width`, then always adds one separating space. Longer text is not
// cut, so the columns after it shift right. For example, Column("27C256", 16) gives the six
// characters, ten spaces and the separator: 17 characters.
std::string Column(std::string_view text, size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out + " ";
}

// An empty maker or voltage shows as "-", so that the column is never blank.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

// The column widths are 4, 16, 9, 11 and 7, with the family last and unpadded. The header in
// ListDevices goes through the same function, so its headings line up with the rows.
std::string Line(const std::string& number, const std::string& name, const std::string& maker,
                 const std::string& organisation, const std::string& voltage, const std::string& family) {
    return Column(number, 4) + Column(name, 16) + Column(maker, 9) + Column(organisation, 11) +
           Column(voltage, 7) + family;
}

// The key gets a colon, two spaces in front and padding to 14 by Column. "size" becomes "  size:"
// and nine spaces plus the separator: 17 characters before the value.
std::string Pad(std::string_view key) { return "  " + Column(std::string(key) + ":", 14); }

// deviceEnd is the last address, so the byte count is one more. A deviceEnd of 511 gives "512 x
// 8".
std::string WireOrganisation(const wire::DeviceType& type) {
    return std::to_string(type.deviceEnd + 1) + " x 8";
}

// The notes a device's selection shows, as text for a terminal.
std::string NoteText(catalogue::Note note) {
    // The text for the two x16 notes says in words what the desk selection only shows as the
    // Flash16 group. The return after the switch covers a value that matches none of the cases.
    switch (note) {
        case catalogue::Note::None:
            return "";
        case catalogue::Note::BriskPicture:
            return std::string(catalogue::BriskPictureText());
        case catalogue::Note::TallowPicture:
            return std::string(catalogue::TallowPictureText());
        case catalogue::Note::QuarnelIIMessage:
            return catalogue::QuarnelIIOnlyText;
        case catalogue::Note::Flash16Group:
            return "A x16 part: its bytes are read as Lo/Hi.";
        case catalogue::Note::Pin1Message:
            return std::string("A x16 part: its bytes are read as Lo/Hi. ") + catalogue::RemovePin1Text;
    }
    return "";
}

// `index` goes into wire::DeviceTypes unchecked; DeviceInfo passes only what FindWireType
// returned. The status size is bufferTop less 8 less deviceEnd.
Outcome WireInfo(int index) {
    const wire::DeviceType& type = wire::DeviceTypes[static_cast<size_t>(index)];
    Outcome out;
    const int status = type.bufferTop - 8 - type.deviceEnd;
    out.details.set("device", Json::Object()
                                  .set("name", type.name)
                                  .set("maker", "Dallas")
                                  .set("bytes", type.deviceEnd + 1)
                                  .set("status_bytes", status)
                                  .set("family_code", image::Hex(WireFamilyCode(index), 2))
                                  .set("family", "1-Wire"));
    out.output = std::string(type.name) + " (1-Wire add-only memory, Dallas)\n" + Pad("size") +
                 std::to_string(type.deviceEnd + 1) + " bytes, addresses 0x0000-0x" +
                 image::Hex(static_cast<uint32_t>(type.deviceEnd), 4) + "\n" + Pad("status") +
                 std::to_string(status) + " bytes\n" + Pad("family code") +
                 image::Hex(WireFamilyCode(index), 2) + "\n" + Pad("wiring") +
                 "data to socket pin 24, ground to pin 16, 10 kOhm between pins 18 and 24\n" +
                 Pad("commands") + "read, write, verify, blank, status, serial\n";
    // The summary is the part's name alone; the facts are in output and details.
    out.summary = std::string(type.name);
    return out;
}

}  // namespace

// Reads the name, maker, organisation and voltage from FactsOf. `bytes` is computed in 64 bits so
// that DeviceEnd + 1 cannot overflow; a DeviceEnd of 0x7FFF gives 32768.
Json RowJson(const DeviceRow& row) {
    const RowFacts facts = FactsOf(row);
    return Json::Object()
        .set("number", row.DeviceNumber)
        .set("name", facts.name)
        .set("caption", row.Caption)
        .set("maker", facts.maker)
        .set("organisation", facts.organisation)
        .set("voltage", facts.voltage)
        .set("bytes", static_cast<int64_t>(row.DeviceEnd) + 1)
        .set("family", static_cast<int>(row.FamilyCode));
}

// The header line is built first, but it reaches `output` only when something matched. With no
// match, `output` stays empty, the summary quotes the pattern and `devices` is set as an empty
// array.
Outcome ListDevices(std::string_view pattern) {
    Outcome out;
    Json devices = Json::Array();
    std::string text = Line("No.", "Name", "Maker", "Size", "Volts", "Family") + "\n";
    size_t count = 0;
    for (const DeviceRow& row : catalogue::DeviceList) {
        // Rows that are not devices, and devices the pattern does not match, add nothing and are
        // not counted.
        if (!row.isDevice() || !RowMatches(row, pattern)) continue;
        const RowFacts facts = FactsOf(row);
        devices.push(RowJson(row));
        text += Line(std::to_string(row.DeviceNumber), facts.name, OrDash(facts.maker), facts.organisation,
                     OrDash(facts.voltage), std::to_string(static_cast<int>(row.FamilyCode))) +
                "\n";
        ++count;
    }
    // An empty pattern takes every 1-Wire type. Otherwise a type is taken when the pattern matches
    // its name or the maker "Dallas", so a maker search lists them all.
    for (const wire::DeviceType& type : wire::DeviceTypes) {
        if (!pattern.empty() && !NameMatches(type.name, pattern) && !NameMatches("Dallas", pattern)) continue;
        // These parts have no device number, so `number` is JSON null. `voltage` is empty and
        // `family` is the text "1-Wire" rather than a family number.
        devices.push(Json::Object()
                         .set("number", Json())
                         .set("name", type.name)
                         .set("caption", type.name)
                         .set("maker", "Dallas")
                         .set("organisation", WireOrganisation(type))
                         .set("voltage", "")
                         .set("bytes", type.deviceEnd + 1)
                         .set("family", "1-Wire"));
        text += Line("-", std::string(type.name), "Dallas", WireOrganisation(type), "-", "1-Wire") + "\n";
        ++count;
    }
    out.details.set("devices", devices);
    if (count == 0) {
        out.summary = "no device matches \"" + std::string(pattern) + "\"";
        return out;
    }
    out.output = text;
    // The count takes in both the list's rows and the 1-Wire types, with "device" for exactly one.
    out.summary = std::to_string(count) + (count == 1 ? " device" : " devices");
    return out;
}

// The 1-Wire names are tried before the device list, so a name that is in both reports the 1-Wire
// part.
Outcome DeviceInfo(std::string_view device) {
    if (const auto wireType = FindWireType(device)) return WireInfo(*wireType);
    const Lookup lookup = FindDeviceByName(device);
    Outcome out;
    // A failed lookup ends with the Usage status and the lookup's own error as the summary, with
    // no output.
    if (!lookup.row) {
        out.status = ExitStatus::Usage;
        out.summary = lookup.error;
        return out;
    }
    const DeviceRow& row = *lookup.row;
    const RowFacts facts = FactsOf(row);
    // The voltage row is sought for the Desk variant. When none is found, `vpp` is JSON null and
    // the text has no parenthesis after the voltage.
    const auto vpp = engine::FindVppRow(qlink::Variant::Desk, row.VppCode);
    // These two flags only say whether the family has an algorithm; the text's "write" and "erase"
    // lines are taken from them.
    const bool programs = algorithms::ProgramAlgorithmFor(row.FamilyCode, qlink::Variant::Desk).has_value();
    const bool erases = algorithms::EraseAlgorithmFor(row.FamilyCode).has_value();
    std::string extras;
    // Joins the extras with ", ", with no separator before the first.
    auto add = [&](const std::string& word) { extras += (extras.empty() ? "" : ", ") + word; };
    if (row.AddressStrobe) add("address strobe");
    // IdTop is the ID area's last address, so its size is IdTop + 1.
    if (row.ProgId) add("ID area of " + std::to_string(row.IdTop + 1) + " bytes");
    if (row.Protect) add("software data protection");
    if (row.SectorSize != 0) add("written in sectors of " + std::to_string(row.SectorSize) + " bytes");
    Json ids = Json::Array();
    std::string idText;
    // Each known ID pair goes into the JSON as plain text and into the terminal line in its
    // described form.
    for (const KnownId& id : IdBytesOf(row)) {
        ids.push(IdText(id.bytes));
        idText += (idText.empty() ? "" : ", ") + DescribedIdText(id.bytes);
    }
    const std::string note = NoteText(row.note);

    out.details.set("device", RowJson(row)
                                  .set("vpp", vpp ? Json(vpp->caption) : Json())
                                  .set("blank_value", static_cast<int>(row.BlankValue))
                                  .set("programs", programs)
                                  .set("erases", erases)
                                  .set("id_bytes", ids)
                                  .set("id_readable", !IdUnreadableReason(row).has_value())
                                  .set("note", note));
    std::string text = DisplayName(row) + " (device " + std::to_string(row.DeviceNumber) + ")\n";
    text += Pad("list row") + std::string(row.RowText) + "\n";
    text += Pad("caption") + std::string(row.Caption) + "\n";
    // The +1 is done in 64 bits, as in RowJson. The end address is shown with five hex digits.
    text += Pad("size") + std::to_string(int64_t{row.DeviceEnd} + 1) + " bytes (" + facts.organisation +
            "), addresses 0x00000-0x" + image::Hex(static_cast<uint32_t>(row.DeviceEnd), 5) + "\n";
    text +=
        Pad("voltage") + OrDash(facts.voltage) + (vpp ? " (" + std::string(vpp->caption) + ")" : "") + "\n";
    text += Pad("family") + std::to_string(static_cast<int>(row.FamilyCode)) + "\n";
    text += Pad("write") + (programs ? "yes" : "no: quarn has no programming algorithm for it") + "\n";
    text += Pad("erase") + (erases ? "yes" : "no") + "\n";
    text += Pad("blank value") + "0x" + image::Hex(row.BlankValue, 2) + "\n";
    if (!extras.empty()) text += Pad("extras") + extras + "\n";
    // Where the programmer cannot read the device's ID, the line gives the reason and says that
    // there will be no ID check, even when the bytes are known.
    const auto unreadable = IdUnreadableReason(row);
    if (unreadable)
        text += Pad("ID bytes") + (idText.empty() ? "none known" : idText) +
                "; the programmer cannot read them (" + std::string(*unreadable) + "): no ID check\n";
    else
        text += Pad("ID bytes") + (idText.empty() ? "none known (no ID check)" : idText) + "\n";
    // The note gets a blank line before it, apart from the facts.
    if (!note.empty()) text += "\n" + note + "\n";
    out.output = text;
    out.summary = DisplayName(row);
    return out;
}

}  // namespace cli
