#include "TolviCore/Output.h"

#include "TolviBase/System/FileDescriptor.h"

namespace tolvi::Output {

std::string jsonLine(const Json& value) {
    return value.text(Json::Slashes::escaped);
}

void print(const Json& value) {
    std::string line;
    try {
        line = jsonLine(value);
    } catch (const Json::EncodingError&) {
        line = "[]";
    }
    // With the host gone there is nobody to tell.
    static_cast<void>(writeLine(standardOutput, line));
}

} // namespace tolvi::Output
