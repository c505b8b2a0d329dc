#pragma once

#include <cstdint>

// What another thread asks the player thread to do: one command in a single-slot mailbox (a new
// command overwrites one not yet taken).
enum PlayerCommandCode : std::int32_t {
    PLAYER_CMD_IDLE = 0,         // nothing pending (PlayNext posts it when nothing follows)
    PLAYER_CMD_PLAY = 1,
    PLAYER_CMD_PAUSE = 2,
    PLAYER_CMD_PREVIOUS = 3,
    PLAYER_CMD_NEXT = 4,         // flag 1: a user asked for it
    PLAYER_CMD_STOP = 5,
    PLAYER_CMD_SEEK = 6,         // argument: the position in milliseconds
    PLAYER_CMD_APPLY_EQ = 7,
    PLAYER_CMD_PLAY_LOCAL = 8,
    PLAYER_CMD_PLAY_ONLINE = 9,
    PLAYER_CMD_PLAY_RADIO = 10,
    PLAYER_CMD_SKIP_FAILED = 11,  // stays in the mailbox until a track is open
};

struct PlayerCommand {
    std::int32_t code = PLAYER_CMD_IDLE;
    std::uint8_t flag = 0;
    std::uint32_t argument = 0;

    bool operator==(const PlayerCommand&) const = default;
};
