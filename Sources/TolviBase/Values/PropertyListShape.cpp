#include "TolviBase/Values/PropertyListShape.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolvi::PropertyListShape {
namespace {

constexpr std::string_view binaryMagic = "bplist";
constexpr std::size_t trailerSize = 32;

/// Whether a character reference such as "&#0;" or "&#x00;" begins here.
bool isNulReference(std::string_view text) {
    if (!text.starts_with("&#")) return false;
    text.remove_prefix(2);
    if (text.starts_with('x') || text.starts_with('X')) text.remove_prefix(1);
    const std::size_t zeros = text.find_first_not_of('0');
    return zeros != 0 && zeros != std::string_view::npos && text[zeros] == ';';
}

/// Elements open inside one another: the plist element, the containers and a leaf. A NUL, written out or as a
/// character reference, would make the library stop the process when it is in a key.
bool isShallowXml(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return false;
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        if (isNulReference(text.substr(at))) return false;
    }
    std::size_t depth = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            skipPast(">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            const std::size_t end = text.find('>', at);
            if (end == std::string_view::npos) return true;
            if (text[end - 1] != '/' && ++depth > maxDepth + 2) return false;
            at = end + 1;
        }
    }
    return true;
}

std::optional<std::uint64_t> bigEndian(std::string_view bytes, std::uint64_t at, std::uint64_t size) {
    if (size == 0 || size > 8 || at > bytes.size() || size > bytes.size() - at) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

struct Container {
    std::uint64_t firstReference = 0;
    std::uint64_t references = 0;
};

class BinaryList {
public:
    explicit BinaryList(std::string_view bytes) : bytes_(bytes) {}

    bool isShallow() {
        if (bytes_.size() < binaryMagic.size() + 2 + trailerSize) return false;
        const std::uint64_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = static_cast<std::uint8_t>(bytes_[trailer + 6]);
        referenceSize_ = static_cast<std::uint8_t>(bytes_[trailer + 7]);
        const auto count = bigEndian(bytes_, trailer + 8, 8);
        const auto top = bigEndian(bytes_, trailer + 16, 8);
        const auto table = bigEndian(bytes_, trailer + 24, 8);
        if (!count || !top || !table || *top >= *count || offsetSize_ == 0 || offsetSize_ > 8 || referenceSize_ == 0 ||
            referenceSize_ > 8 || *table > trailer || *count > (trailer - *table) / offsetSize_) {
            return false;
        }
        table_ = *table;
        objects_ = *count;
        return depthFrom(*top);
    }

private:
    std::optional<std::uint64_t> offsetOf(std::uint64_t object) const {
        return bigEndian(bytes_, table_ + object * offsetSize_, offsetSize_);
    }

    struct Object {
        unsigned kind = 0;
        std::uint64_t at = 0;    ///< Of its marker.
        std::uint64_t first = 0; ///< Of its contents, after the marker and any length.
        std::uint64_t count = 0; ///< Of texts, data and containers: their length.
    };

    static bool isText(unsigned kind) { return kind == 0x5 || kind == 0x6; }
    static bool isContainer(unsigned kind) { return kind >= 0xA && kind <= 0xD; }

    std::optional<Object> objectAt(std::uint64_t object) const {
        const auto at = object < objects_ ? offsetOf(object) : std::nullopt;
        if (!at || *at >= bytes_.size()) return std::nullopt;
        const auto marker = static_cast<std::uint8_t>(bytes_[*at]);
        Object result{.kind = static_cast<unsigned>(marker >> 4), .at = *at, .first = *at + 1, .count = marker & 0xFu};
        if (result.count == 0xF && (isText(result.kind) || isContainer(result.kind) || result.kind == 0x4)) {
            const auto sizeMarker = bigEndian(bytes_, result.first, 1);
            if (!sizeMarker || *sizeMarker >> 4 != 0x1) return std::nullopt;
            const std::uint64_t size = std::uint64_t{1} << (*sizeMarker & 0xF);
            const auto value = bigEndian(bytes_, result.first + 1, size);
            if (!value) return std::nullopt;
            result.count = *value;
            result.first += 1 + size;
        }
        return result;
    }

    /// A text object whole, marker and length included, or nothing when it runs off the end.
    std::optional<std::string_view> textOf(const Object& text) const {
        const std::uint64_t unit = text.kind == 0x6 ? 2 : 1;
        if (text.first > bytes_.size() || text.count > (bytes_.size() - text.first) / unit) return std::nullopt;
        return bytes_.substr(text.at, text.first - text.at + text.count * unit);
    }

    /// Such a text as a key makes the library stop the process.
    bool hasNul(const Object& text) const {
        const std::uint64_t unit = text.kind == 0x6 ? 2 : 1;
        for (std::uint64_t i = 0; i < text.count; ++i) {
            if (bigEndian(bytes_, text.first + i * unit, unit) == 0) return true;
        }
        return false;
    }

    /// libplist looks up and changes the first of a key that comes twice, and writes both, after which the second is
    /// the one read.
    bool hasKeyTwice(const Container& dictionary) const {
        std::vector<std::string_view> keys;
        for (std::uint64_t i = 0; i < dictionary.references / 2; ++i) {
            const auto key = bigEndian(bytes_, dictionary.firstReference + i * referenceSize_, referenceSize_);
            const auto object = key ? objectAt(*key) : std::nullopt;
            const auto text = object && isText(object->kind) ? textOf(*object) : std::nullopt;
            if (text) keys.push_back(*text);
        }
        std::ranges::sort(keys);
        return std::ranges::adjacent_find(keys) != keys.end();
    }

    /// The references held by the object, or nothing for an object that runs off the end, a text that holds a NUL or
    /// a dictionary that holds a key twice.
    std::optional<Container> containerAt(std::uint64_t object) const {
        const auto found = objectAt(object);
        if (!found) return std::nullopt;
        if (isText(found->kind)) {
            return textOf(*found) && !hasNul(*found) ? std::optional(Container{}) : std::nullopt;
        }
        if (!isContainer(found->kind)) return Container{};
        const std::uint64_t references = found->kind == 0xD ? found->count * 2 : found->count;
        if (found->first > bytes_.size() || found->count > bytes_.size() ||
            references > (bytes_.size() - found->first) / referenceSize_) {
            return std::nullopt;
        }
        const Container container{found->first, references};
        if (found->kind == 0xD && hasKeyTwice(container)) return std::nullopt;
        return container;
    }

    /// Walks the containers from the top without recursion, each once: a container's depth is one more than its
    /// deepest child's.
    bool depthFrom(std::uint64_t top) {
        enum class Mark : std::uint8_t { unseen, open, done };
        std::vector<Mark> marks(objects_, Mark::unseen);
        std::vector<std::uint32_t> depths(objects_, 0);
        struct Step {
            std::uint64_t object;
            Container container;
            std::uint64_t next = 0;
        };
        std::vector<Step> path;
        const auto enter = [&](std::uint64_t object) {
            const auto container = containerAt(object);
            if (!container) return false;
            marks[object] = Mark::open;
            path.push_back({object, *container});
            return path.size() <= maxDepth + 1;
        };
        if (!enter(top)) return false;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.next == step.container.references) {
                marks[step.object] = Mark::done;
                const std::uint32_t depth = depths[step.object] + 1;
                path.pop_back();
                if (!path.empty()) depths[path.back().object] = std::max(depths[path.back().object], depth);
                continue;
            }
            const auto child =
                bigEndian(bytes_, step.container.firstReference + step.next * referenceSize_, referenceSize_);
            ++step.next;
            if (!child || *child >= objects_ || marks[*child] == Mark::open) return false;
            if (marks[*child] == Mark::done) {
                const std::uint32_t depth = depths[*child] + 1;
                if (depth > maxDepth) return false;
                depths[step.object] = std::max(depths[step.object], depth);
            } else if (!enter(*child)) {
                return false;
            }
        }
        return depths[top] <= maxDepth;
    }

    std::string_view bytes_;
    std::uint8_t offsetSize_ = 0;
    std::uint8_t referenceSize_ = 0;
    std::uint64_t table_ = 0;
    std::uint64_t objects_ = 0;
};

} // namespace

bool isBounded(std::string_view bytes) {
    if (bytes.size() > maxBytes) return false;
    if (bytes.starts_with(binaryMagic)) return BinaryList(bytes).isShallow();
    return isShallowXml(bytes);
}

} // namespace tolvi::PropertyListShape
