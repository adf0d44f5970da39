// Goes through XKB, whose records come back as they were. The core protocol would guess new key types for the keys
// that lie between the spare ones.

#include "TolviLinux/Input/SpareKeys.h"

#include "TolviLinux/X11/Xkb.h"

#include <algorithm>
#include <optional>

namespace tolvi {
namespace {

Bytes recordFor(xcb_keysym_t symbol) {
    // The alphabetic type consumes Caps Lock, which would otherwise turn the symbol into a capital.
    constexpr std::uint8_t alphabeticType = 2;
    const struct {
        xcb_xkb_key_sym_map_t head;
        xcb_keysym_t levels[2];
    } record{{.kt_index = {alphabeticType}, .groupInfo = 1, .width = 2, .nSyms = 2}, {symbol, symbol}};
    return toBytes(ByteView(reinterpret_cast<const std::uint8_t*>(&record), sizeof record));
}

} // namespace

SpareKeys::SpareKeys(XConnection& x) : x_(x) {
    if (const auto folder = ThisProcess::privateFolder()) lock_ = FileLock::take(*folder / "tolvi-keymap.lock", 5s);

    // A process that died now would leave the keys taken until the user logs out.
    sigset_t termination;
    sigemptyset(&termination);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&termination, signal);
    pthread_sigmask(SIG_BLOCK, &termination, &signalsBefore_);

    if (!x.has(xcb_xkb_id) || !x.reply(xcb_xkb_use_extension_reply, xcb_xkb_use_extension(x.get(), 1, 0))) return;
    const auto map =
        x.reply(xcb_xkb_get_map_reply, xcb_xkb_get_map(x.get(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_SYMS, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    if (!map) return;
    first_ = map->firstKeySym;
    const auto* next = static_cast<const std::uint8_t*>(xcb_xkb_get_map_map(map.get()));
    for (int i = 0; i < map->nKeySyms; ++i) {
        const ByteView record(next, xcb_xkb_key_sym_map_sizeof(next));
        records_.push_back(toBytes(record));
        next += record.size();
        // Toolkits take the lowest key code, 8, for "no key".
        const auto keycode = static_cast<xcb_keycode_t>(first_ + i);
        if (record.size() == sizeof(xcb_xkb_key_sym_map_t) && keycode > 8) keycodes_.push_back(keycode);
    }
}

SpareKeys::~SpareKeys() {
    if (isChanged_) static_cast<void>(assign({}));
    pthread_sigmask(SIG_SETMASK, &signalsBefore_, nullptr);
}

bool SpareKeys::assign(std::span<const xcb_keysym_t> symbols) {
    if (keycodes_.empty() || symbols.size() > keycodes_.size()) return false;
    ByteWriter writer;
    for (std::size_t keycode = keycodes_.front(), spare = 0; keycode <= keycodes_.back(); ++keycode) {
        const bool isSpare = keycodes_[spare] == keycode;
        const xcb_keysym_t symbol = isSpare && spare < symbols.size() ? symbols[spare] : 0;
        if (isSpare) ++spare;
        writer.append(symbol ? recordFor(symbol) : records_[keycode - first_]);
    }
    const Bytes records = writer.take();
    const auto keyCount = static_cast<std::uint8_t>(keycodes_.back() - keycodes_.front() + 1);
    const auto symbolCount =
        static_cast<std::uint16_t>((records.size() - keyCount * sizeof(xcb_xkb_key_sym_map_t)) / sizeof(xcb_keysym_t));

    isChanged_ = true;
    const xcb_setup_t* setup = xcb_get_setup(x_.get());
    return x_.succeeded(xcb_xkb_set_map_checked(
        x_.get(), XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_SYMS, 0, setup->min_keycode, setup->max_keycode, 0, 0,
        keycodes_.front(), keyCount, symbolCount, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, records.data()));
}

SpareKeyHistory::Batch SpareKeyHistory::plan(std::span<const xcb_keysym_t> symbols,
                                             const std::vector<xcb_keycode_t>& keycodes) {
    const std::scoped_lock lock(mutex_);
    std::vector<xcb_keysym_t> distinct;
    std::size_t count = 0;
    for (; count < symbols.size(); ++count) {
        if (!symbols[count] || std::ranges::find(distinct, symbols[count]) != distinct.end()) continue;
        if (distinct.size() == keycodes.size()) break;
        distinct.push_back(symbols[count]);
    }

    Batch batch{.assigned = std::vector<xcb_keysym_t>(keycodes.size())};
    const auto isAssigned = [&](xcb_keysym_t symbol) {
        return std::ranges::find(batch.assigned, symbol) != batch.assigned.end();
    };
    const auto useOf = [&](std::size_t index) {
        const auto use = uses_.find(keycodes[index]);
        return use == uses_.end() ? Use{} : use->second;
    };
    for (std::size_t index = 0; index < keycodes.size(); ++index) {
        const xcb_keysym_t symbol = useOf(index).symbol;
        if (symbol && std::ranges::find(distinct, symbol) != distinct.end() && !isAssigned(symbol))
            batch.assigned[index] = symbol;
    }
    for (const xcb_keysym_t symbol : distinct) {
        if (isAssigned(symbol)) continue;
        std::optional<std::size_t> idlest;
        for (std::size_t index = 0; index < keycodes.size(); ++index) {
            if (!batch.assigned[index] && (!idlest || useOf(index).batch < useOf(*idlest).batch)) idlest = index;
        }
        batch.assigned[*idlest] = symbol;
    }

    ++batches_;
    for (std::size_t index = 0; index < keycodes.size(); ++index) {
        if (batch.assigned[index]) uses_[keycodes[index]] = {batch.assigned[index], batches_};
    }
    for (const xcb_keysym_t symbol : symbols.first(count)) {
        const std::size_t index = std::ranges::find(batch.assigned, symbol) - batch.assigned.begin();
        batch.strokes.push_back(symbol ? keycodes[index] : 0);
    }
    return batch;
}

} // namespace tolvi
