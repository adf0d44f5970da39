#include "Support/OtherUser.h"

#include <unistd.h>

namespace tolvi::test::OtherUser {

bool isPossible() {
    return geteuid() == 0;
}

Words running(Words words) {
    const std::string user = std::to_string(id);
    words.insert(words.begin(), {"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups", "--"});
    return words;
}

Program holdUdpPort(Sandbox& sandbox, std::uint16_t port) {
    const std::string script = "const socket = require('dgram').createSocket('udp4');"
                               "socket.bind(" +
                               std::to_string(port) + ", '127.0.0.1', () => console.log('bound'));";
    Program holder = sandbox.start(running({"node", "-e", script}));
    if (holder.readLine() != "bound") throw std::runtime_error("the other user could not take the port");
    return holder;
}

} // namespace tolvi::test::OtherUser
