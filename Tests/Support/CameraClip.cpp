#include "Support/CameraClip.h"

#include "TolviBase/System/Files.h"

namespace tolvi::test {

CameraClip::CameraClip(const Sandbox& sandbox, const std::string& source, int frames, const Words& options)
    : file_(sandbox.path() / "clip.h264") {
    Words words{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-frames:v", std::to_string(frames)};
    words.insert(words.end(),
                 {"-c:v", "libx264", "-preset", "veryfast", "-tune", "zerolatency", "-pix_fmt", "yuv420p"});
    words.insert(words.end(), {"-x264-params", "aud=1:keyint=infinite:scenecut=0"});
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(file_);
    sandbox.output(words);

    constexpr std::string_view delimiter{"\0\0\0\1\x09", 5};
    const std::string stream = Files::read(file_).value();
    for (std::size_t start = 0; start != std::string::npos;) {
        const std::size_t next = stream.find(delimiter, start + 1);
        accessUnits_.push_back(stream.substr(start, next - start));
        start = next;
    }
}

Bytes CameraClip::record(std::size_t frame, int rotation, bool mirror) const {
    const std::string& unit = accessUnits_.at(frame);
    const auto flags = static_cast<std::uint8_t>((frame == 0 ? 1 : 0) | (mirror ? 2 : 0));
    return ByteWriter()
        .put<std::uint32_t>(static_cast<std::uint32_t>(10 + unit.size()))
        .append(Bytes{1, flags, static_cast<std::uint8_t>(rotation), 0, 0, 0, 0, 0, 0, 0})
        .append(unit)
        .take();
}

Path cameraSocket(const Sandbox& sandbox) {
    const Path folder = sandbox.path() / "run/tolvi";
    if (!Files::makePrivateFolder(folder)) throw std::runtime_error("cannot make the private folder");
    // In lower case, which must match too.
    return folder / "4f7b2c19-8e3a-4b61-9c05-7a1e3f2d6b01";
}

} // namespace tolvi::test
