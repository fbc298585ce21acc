#pragma once
// JSON mapping of the server records. A record lists its members once, in wire order, in a static
// `Fields(self, visit)` function; writing and reading both walk that list:
// - members are written in that order, compact, enumerations as numbers, lists as arrays;
// - on reading, unknown members are ignored and missing or null members keep their defaults;
// - a member of the wrong JSON type (or a number out of the field's range) fails the whole read with
//   JsonError, which Parse and FromJson turn into an empty optional.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/BoundedJson.h"

namespace Models {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace json_detail {

struct FieldProbe {
    template <class V>
    void operator()(const char*, V&) const {}
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& t) {
    T::Fields(t, FieldProbe{});
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
using IsBasicJson = nlohmann::detail::is_basic_json<T>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] inline void Fail(const char* name, const char* expected) {
    throw JsonError(std::string(name) + ": expected " + expected);
}

template <class I, class J>
I ReadInteger(const J& j, const char* name) {
    if (j.is_number_unsigned()) {
        auto v = j.template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Fail(name, "a number in range");
        return static_cast<I>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.template get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
            (v > 0 &&
             static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
            Fail(name, "a number in range");
        return static_cast<I>(v);
    }
    if (j.is_number_float()) {
        // Whole numbers written with a fraction part ("5.0") are accepted; anything else is not an integer.
        double v = j.template get<double>();
        if (!std::isfinite(v) || std::trunc(v) != v ||
            v < static_cast<double>(std::numeric_limits<I>::min()) ||
            v > static_cast<double>(std::numeric_limits<I>::max()))
            Fail(name, "a whole number in range");
        return static_cast<I>(v);
    }
    Fail(name, "a number");
}

// A float is stored through its shortest decimal form, so 0.1f is written as 0.1 and not 0.10000000149011612.
inline double FloatForJson(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
    double d = 0;
    std::from_chars(buf, end, d);
    return d;
}

template <class J, class T>
void ReadValue(const J& j, T& out, const char* name);

template <class J, class T>
void ReadRecord(const J& j, T& out, const char* name) {
    if (!j.is_object()) Fail(name, "an object");
    T::Fields(out, [&j](const char* member, auto& field) {
        auto it = j.find(member);
        if (it == j.end() || it->is_null()) return;
        ReadValue(*it, field, member);
    });
}

template <class J, class T>
void ReadValue(const J& j, T& out, const char* name) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) Fail(name, "true or false");
        out = j.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(j, name));
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(j, name);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) Fail(name, "a number");
        out = static_cast<T>(j.template get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) Fail(name, "a string");
        out = j.template get<std::string>();
    } else if constexpr (IsBasicJson<T>::value) {
        if constexpr (std::is_same_v<T, J>)
            out = j;
        else
            out = T::parse(j.dump());
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type v{};
            ReadValue(j, v, name);
            out = std::move(v);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) Fail(name, "an array");
        T list;
        list.reserve(j.size());
        for (const auto& element : j) {
            typename T::value_type v{};
            if (!element.is_null()) ReadValue(element, v, name);
            list.push_back(std::move(v));
        }
        out = std::move(list);
    } else {
        static_assert(Record<T>, "no JSON mapping for this type");
        ReadRecord(j, out, name);
    }
}

template <class J, class T>
void WriteValue(J& j, const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
        j = v;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        j = FloatForJson(static_cast<float>(v));
    } else if constexpr (std::is_integral_v<T>) {
        j = v;
    } else if constexpr (IsBasicJson<T>::value) {
        if constexpr (std::is_same_v<T, J>)
            j = v;
        else
            j = J::parse(v.dump());
    } else if constexpr (IsOptional<T>::value) {
        if (v)
            WriteValue(j, *v);
        else
            j = nullptr;
    } else if constexpr (IsVector<T>::value) {
        j = J::array();
        for (const auto& element : v) {
            J e;
            WriteValue(e, element);
            j.push_back(std::move(e));
        }
    } else {
        static_assert(Record<T>, "no JSON mapping for this type");
        j = J::object();
        T::Fields(v, [&j](const char* member, const auto& field) { WriteValue(j[member], field); });
    }
}

}  // namespace json_detail

// Reads a record, a list of records or a plain value from parsed JSON; empty when a member has the wrong
// type.
template <class T, class J>
std::optional<T> FromJson(const J& j, std::string* error = nullptr) {
    try {
        if (j.is_null()) throw JsonError("expected a value, got null");
        T out{};
        json_detail::ReadValue(j, out, "value");
        return out;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Parses JSON text; empty when the text is not JSON (text after a NUL included) or does not fit T.
template <class T>
std::optional<T> Parse(std::string_view text, std::string* error = nullptr) {
    if (const char* refused = RefusedJsonText(text)) {
        if (error) *error = refused;
        return std::nullopt;
    }
    auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not JSON";
        return std::nullopt;
    }
    return FromJson<T>(j, error);
}

template <class T>
nlohmann::ordered_json ToJson(const T& value) {
    nlohmann::ordered_json j;
    json_detail::WriteValue(j, value);
    return j;
}

// Compact JSON text; text that is not valid UTF-8 is written with replacement characters instead of failing.
inline std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <class T>
std::string Write(const T& value) {
    return Dump(ToJson(value));
}

}  // namespace Models

// Lets nlohmann's own conversions (j.get<T>(), j = record) use the same mapping; from_json throws JsonError.
#define PW_JSON_RECORD(Type)                           \
    template <class BasicJson>                         \
    void to_json(BasicJson& j, const Type& v) {        \
        ::Models::json_detail::WriteValue(j, v);       \
    }                                                  \
    template <class BasicJson>                         \
    void from_json(const BasicJson& j, Type& v) {      \
        ::Models::json_detail::ReadValue(j, v, #Type); \
    }
