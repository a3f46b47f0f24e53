// A Unix-domain socket bound to a path.
// planted: firmware-file socket
// planted: firmware-file bind
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

int bindPortSocket(const char* path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
}
