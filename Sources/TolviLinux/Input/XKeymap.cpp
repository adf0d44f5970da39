// The server's own XKB map tells each key's symbol at each level, which is all that shortcuts and typing ask of a
// layout. Compiling a whole keymap from it takes longer than a hot key.

#include "TolviLinux/Input/XKeymap.h"

#include "TolviBase/Values/Text.h"
#include "TolviLinux/Input/KeyTable.h"
#include "TolviLinux/X11/Xkb.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <xkbcommon/xkbcommon.h>

namespace tolvi {
namespace {

template <class Record>
std::optional<Record> take(ByteReader& reader) {
    if (reader.remaining() < sizeof(Record)) return std::nullopt;
    Record record;
    std::memcpy(&record, reader.take(sizeof(Record)).data(), sizeof(Record));
    return record;
}

/// Which level of a key a set of modifiers picks.
struct KeyType {
    struct Entry {
        std::uint8_t mask;
        std::uint8_t level;
    };
    std::uint8_t mask = 0;
    std::vector<Entry> entries; ///< Without those that ask only for virtual modifiers bound to none.

    std::uint8_t levelFor(std::uint16_t modifiers) const {
        const auto entry = std::ranges::find(entries, modifiers & mask, &Entry::mask);
        return entry == entries.end() ? 0 : entry->level;
    }
};

std::optional<std::vector<KeyType>> readTypes(ByteReader& reader, std::uint8_t count) {
    std::vector<KeyType> types(count);
    for (KeyType& type : types) {
        const auto head = take<xcb_xkb_key_type_t>(reader);
        if (!head) return std::nullopt;
        type.mask = head->mods_mask;
        for (int index = 0; index < head->nMapEntries; ++index) {
            const auto entry = take<xcb_xkb_kt_map_entry_t>(reader);
            if (!entry) return std::nullopt;
            if ((entry->mods_mods == 0 && entry->mods_vmods == 0) || entry->mods_mask != 0)
                type.entries.push_back({entry->mods_mask, entry->level});
        }
        const std::size_t preserved = head->hasPreserve ? head->nMapEntries * sizeof(xcb_xkb_mod_def_t) : 0;
        if (reader.remaining() < preserved) return std::nullopt;
        reader.take(preserved);
    }
    return types;
}

/// The group of a key that stands for `group`, by the key's rule for the groups that it lacks.
std::uint8_t groupWithin(std::uint8_t group, std::uint8_t groupInfo) {
    const std::uint8_t count = groupInfo & 0x0F;
    if (group < count) return group;
    switch (groupInfo & 0xC0) {
    case XCB_XKB_GROUPS_WRAP_CLAMP_INTO_RANGE: return count - 1;
    case XCB_XKB_GROUPS_WRAP_REDIRECT_INTO_RANGE: {
        const std::uint8_t target = groupInfo >> 4 & 0x03;
        return target < count ? target : 0;
    }
    default: return group % count;
    }
}

} // namespace

std::optional<XKeyLevels> XKeyLevels::read(ByteView records, std::uint8_t typeCount, xcb_keycode_t firstKey,
                                           std::uint8_t keyCount, std::uint8_t group) {
    ByteReader reader(records);
    const auto types = readTypes(reader, typeCount);
    if (!types) return std::nullopt;

    struct Key {
        xcb_xkb_key_sym_map_t head;
        std::vector<xcb_keysym_t> symbols;
    };
    std::vector<Key> keys(keyCount);
    std::uint8_t groupCount = 0;
    for (Key& key : keys) {
        const auto head = take<xcb_xkb_key_sym_map_t>(reader);
        if (!head || reader.remaining() < head->nSyms * sizeof(xcb_keysym_t)) return std::nullopt;
        key.head = *head;
        const ByteView symbols = reader.take(head->nSyms * sizeof(xcb_keysym_t));
        key.symbols.resize(head->nSyms);
        if (!symbols.empty()) std::memcpy(key.symbols.data(), symbols.data(), symbols.size());
        groupCount = std::max<std::uint8_t>(groupCount, head->groupInfo & 0x0F);
    }

    XKeyLevels levels;
    if (groupCount == 0) return levels;
    const auto active = static_cast<std::uint8_t>(group % groupCount);
    const auto fill = [&](Level& level, std::uint16_t modifiers) {
        for (std::size_t index = 0; index < keys.size() && firstKey + index < level.size(); ++index) {
            const Key& key = keys[index];
            if ((key.head.groupInfo & 0x0F) == 0) continue;
            const std::uint8_t keyGroup = groupWithin(active, key.head.groupInfo);
            const std::uint8_t typeIndex = key.head.kt_index[keyGroup];
            if (typeIndex >= types->size()) continue;
            const std::uint8_t at = (*types)[typeIndex].levelFor(modifiers);
            const std::size_t place = std::size_t{keyGroup} * key.head.width + at;
            if (at < key.head.width && place < key.symbols.size()) level[firstKey + index] = key.symbols[place];
        }
    };
    fill(levels.plain_, 0);
    fill(levels.shifted_, XCB_MOD_MASK_SHIFT);
    fill(levels.third_, KeyTable::levelThree);
    fill(levels.thirdShifted_, XCB_MOD_MASK_SHIFT | KeyTable::levelThree);
    return levels;
}

std::string XKeyLevels::text(xcb_keycode_t keycode, bool shift, bool thirdLevel) const {
    const xcb_keysym_t symbol = level(shift, thirdLevel)[keycode];
    const char32_t scalar = xkb_keysym_to_utf32(symbol);
    if (scalar == 0 || (symbol >= XKB_KEY_KP_Space && symbol <= XKB_KEY_KP_Equal)) return {};
    return Text::fromScalars({&scalar, 1});
}

std::optional<xcb_keycode_t> XKeyLevels::keyFor(xcb_keysym_t symbol, bool shift) const {
    const auto* found = std::ranges::find(level(shift), symbol);
    if (found == level(shift).end()) return std::nullopt;
    return static_cast<xcb_keycode_t>(found - level(shift).begin());
}

std::optional<XKeyLevels> XKeymap::current() {
    if (!x_.has(xcb_xkb_id)) return std::nullopt;
    xcb_connection_t* const c = x_.get();
    // The requests go out together, and the server takes them in order.
    const auto use = isEnabled_ ? std::nullopt : std::optional(xcb_xkb_use_extension(c, 1, 0));
    const auto stateRequest = xcb_xkb_get_state(c, XCB_XKB_ID_USE_CORE_KBD);
    constexpr std::uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS;
    const auto mapRequest =
        xcb_xkb_get_map(c, XCB_XKB_ID_USE_CORE_KBD, parts, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (use && x_.reply(xcb_xkb_use_extension_reply, *use)) isEnabled_ = true;
    const auto state = x_.reply(xcb_xkb_get_state_reply, stateRequest);
    const auto map = x_.reply(xcb_xkb_get_map_reply, mapRequest);
    if (!state || !map || (map->present & parts) != parts) return std::nullopt;
    const std::size_t size = 32 + std::size_t{map->length} * 4 - sizeof(xcb_xkb_get_map_reply_t);
    const ByteView records(static_cast<const std::uint8_t*>(xcb_xkb_get_map_map(map.get())), size);
    return XKeyLevels::read(records, map->nTypes, map->firstKeySym, map->nKeySyms, state->group);
}

} // namespace tolvi
