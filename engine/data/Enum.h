#pragma once
// Enumerations described by name, so data files and traces use names, not numbers.
#include <initializer_list>
#include <string_view>
#include <vector>

namespace engine {

struct EnumEntry {
    std::string_view name;
    int value;
};

struct EnumInfo {
    std::string_view typeName;
    std::vector<EnumEntry> entries;

    EnumInfo(std::string_view type, std::initializer_list<EnumEntry> list) : typeName(type), entries(list) {}
    // The name of a value, or empty when the value has none.
    std::string_view NameOf(int value) const {
        for (const EnumEntry& e : entries)
            if (e.value == value) return e.name;
        return {};
    }
    bool ValueOf(std::string_view name, int& out) const {
        for (const EnumEntry& e : entries)
            if (e.name == name) {
                out = e.value;
                return true;
            }
        return false;
    }
};

// An enumeration becomes describable by declaring, next to it,
//   const engine::EnumInfo& DescribeEnum(MyEnum);
// found by argument-dependent lookup.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    { DescribeEnum(e) } -> std::same_as<const EnumInfo&>;
};

template <DescribedEnum E>
const EnumInfo& EnumInfoOf() {
    return DescribeEnum(E{});
}

template <DescribedEnum E>
std::string_view EnumName(E value) {
    return DescribeEnum(value).NameOf(static_cast<int>(value));
}

} // namespace engine
