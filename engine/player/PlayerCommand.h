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
    PLAYER_CMD_PLAY_LOCAL = 8,   // these three: flag kPlayFlagResume for the resume of the last list
    PLAYER_CMD_PLAY_ONLINE = 9,
    PLAYER_CMD_PLAY_RADIO = 10,
    PLAYER_CMD_SKIP_FAILED = 11,  // stays in the mailbox until a track is open
};

// The flag of a play-list command that resumes the last played list: its first track starts at
// the saved position. Any other start plays from the track's beginning and forgets that position,
// which belongs to the track it was saved for (a file given at start, a list the user picked, or
// a start that overwrote the resume in the mailbox are not that track).
inline constexpr std::uint8_t kPlayFlagResume = 1;

struct PlayerCommand {
    std::int32_t code = PLAYER_CMD_IDLE;
    std::uint8_t flag = 0;
    std::uint32_t argument = 0;

    bool operator==(const PlayerCommand&) const = default;
};
