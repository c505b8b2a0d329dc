/*
 * Walks the system's interface list once and copies out the first address that passes every
 * filter. The list belongs to a unique_ptr as soon as it is obtained, so each later return frees
 * it.
 */
#include "platform/NetworkAddress.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct InterfaceListFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

bool ReadFirstHardwareAddress(std::array<std::uint8_t, 6>& address) {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return false;
    const std::unique_ptr<ifaddrs, InterfaceListFree> list(raw);

    for (const ifaddrs* it = list.get(); it; it = it->ifa_next) {
        // An interface can have one entry per address family, or an entry without an address; the
        // link-layer address comes only with AF_PACKET.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        sockaddr_ll link;
        std::memcpy(&link, it->ifa_addr, sizeof link);
        if (link.sll_halen != address.size()) continue;
        const auto begin = link.sll_addr, end = link.sll_addr + address.size();
        if (std::all_of(begin, end, [](unsigned char b) { return b == 0; })) continue;
        std::copy(begin, end, address.begin());
        return true;
    }
    return false;
}

}  // namespace platform
