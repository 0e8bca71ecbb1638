#pragma once
// Just enough JSON for --json: objects (keys in the order given), arrays, strings, integers,
// booleans and null, written on one line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class Json {
public:
    Json() = default;  // null
    Json(std::string_view text) : kind_(Kind::String), text_(text) {}
    Json(const char* text) : Json(std::string_view(text)) {}
    Json(const std::string& text) : Json(std::string_view(text)) {}
    Json(bool value) : kind_(Kind::Bool), text_(value ? "true" : "false") {}
    Json(int value) : Json(static_cast<int64_t>(value)) {}
    Json(int64_t value) : kind_(Kind::Number), text_(std::to_string(value)) {}
    Json(uint64_t value) : kind_(Kind::Number), text_(std::to_string(value)) {}
    Json(uint32_t value) : Json(static_cast<uint64_t>(value)) {}
    Json(double value);

    static Json Object();
    static Json Array();

    // Objects: sets (or replaces) a member. Arrays: appends.
    Json& set(std::string_view key, Json value);
    Json& push(Json value);
    // Objects: sets every member of the object `other`.
    Json& merge(const Json& other);
    bool isNull() const { return kind_ == Kind::Null; }

    std::string dump() const;

private:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    explicit Json(Kind kind) : kind_(kind) {}
    void write(std::string& out) const;

    Kind kind_ = Kind::Null;
    std::string text_;               // the scalar's text
    std::vector<std::string> keys_;  // objects
    std::vector<Json> items_;        // arrays, and the members' values of objects
};

}  // namespace cli
