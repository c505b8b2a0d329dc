/*
 * Looks up one hardware address, keeps the outcome for the life of the process and copies it out
 * to each caller.
 */
#include "core/util/AdapterMac.h"

#include "platform/NetworkAddress.h"

namespace {

struct AdapterTable {
    std::array<std::uint8_t, 6> address{};
    int count = 0;
};

AdapterTable LookUpAdapter() {
    AdapterTable table;
    // A failed lookup leaves count at 0, and that outcome is kept too: it is not tried again.
    if (platform::ReadFirstHardwareAddress(table.address)) table.count = 1;
    return table;
}

}  // namespace

int ReadAdapterMac(std::array<std::uint8_t, 6>& address) {
    static const AdapterTable table = LookUpAdapter();  // once, thread-safely
    address = table.address;
    return table.count;
}
