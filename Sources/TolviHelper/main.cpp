#include "TolviHelper/Dispatcher.h"
#include "TolviHelper/Exit.h"
#include "TolviHelper/ParentWatch.h"
#include "TolviLinux/LinuxPlatform.h"

int main(int argc, char** argv) {
    tolvi::ParentWatch::recordParent();
    const tolvi::Words words(argv + std::min(argc, 1), argv + argc);
    const auto platform = tolvi::makeLinuxPlatform();
    tolvi::endProcess(tolvi::Dispatcher::run(words, *platform));
}
