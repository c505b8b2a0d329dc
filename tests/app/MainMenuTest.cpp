/*
 * Builds main menus from hand-made player states and checks the resulting items, their order, ids
 * and check marks, then checks which command ids the link handler accepts. Each state goes into a
 * menu object, and the helpers flatten its items into plain lists that can be compared by index or
 * as a whole. The link handler is tested without a menu, from an id and the now-playing data
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/hub/MenuCommands.h"
#include "app/mainmenu/MainMenu.h"

namespace {

struct Row {
    std::u16string text;
    std::int32_t id;
    bool checked;
};

// Separators keep their own row, so an index into the result counts them too: with no links, row 0
// is the login item, row 1 a separator and row 2 the navigator.
std::vector<Row> Rows(const PopupMenu& menu) {
    std::vector<Row> rows;
    for (const MenuItem& item : menu.Items()) rows.push_back({item.text, item.id, item.checkMark});
    return rows;
}

// Writes -1 for a separator, so one comparison covers both the commands and the grouping between
// them.
std::vector<std::int32_t> Ids(const PopupMenu& menu) {
    std::vector<std::int32_t> ids;
    for (const MenuItem& item : menu.Items()) ids.push_back(item.IsSeparator() ? -1 : item.id);
    return ids;
}

IdName Named(std::u16string id, std::u16string name) {
    IdName value;
    value.id = std::move(id);
    value.name = std::move(name);
    return value;
}

// Artist ids are "r" plus one digit, so the count must stay at 10 or below. The album has an id
// but an empty name, which exercises the fallback text.
MainMenuState ServiceTrack(int artists) {
    MainMenuState state;
    state.nowPlaying.track.track = Named(u"t1", u"歌曲");
    state.nowPlaying.track.album = Named(u"a1", u"");
    for (int i = 0; i < artists; ++i)
        state.nowPlaying.track.artists.push_back(
            Named(u"r" + std::u16string(1, char16_t(u'0' + i)), u"歌手"));
    return state;
}

}  // namespace

TEST(MainMenuTest, WithoutAServiceTrackTheMenuHasNoLinks) {
    MainMenuState local;
    local.nowPlaying.fileName = u"/music/song.flac";
    // A name with an empty id must not produce a link.
    local.nowPlaying.track.track = Named(u"", u"song");
    for (const MainMenuState& state : {MainMenuState{}, local}) {
        const MainMenu menu(state);
        EXPECT_EQ(Ids(menu.Menu()),
                  (std::vector<std::int32_t>{CMD_LOGIN, -1, CMD_TOGGLE_NAVIGATOR, CMD_TOGGLE_LYRICS,
                                             CMD_TOGGLE_MUSIC_LIST, CMD_TOGGLE_EQUALIZER, -1,
                                             CMD_PLAY_ORDER_SUBMENU, -1, CMD_TOGGLE_OPTIONS, -1,
                                             CMD_OPEN_HOME_PAGE, CMD_OPEN_MICROBLOG, -1, CMD_EXIT}));
    }
}

TEST(MainMenuTest, AServiceTrackOfThreeArtistsGivesFiveLinksAndAnUnnamedAlbumStillItsItem) {
    const MainMenu menu(ServiceTrack(3));
    const std::vector<Row> rows = Rows(menu.Menu());
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].id, 256);
    EXPECT_EQ(rows[0].text, u"歌曲");
    EXPECT_EQ(rows[1].id, 258);
    EXPECT_EQ(rows[3].id, 260);
    // The album comes after the artists although its id is lower: the order is 256, then 258 to
    // 260, then 257.
    EXPECT_EQ(rows[4].id, 257);
    EXPECT_EQ(rows[4].text, u"???");
    EXPECT_TRUE(rows[5].text.empty());
    EXPECT_EQ(rows[6].id, CMD_LOGIN);
}

TEST(MainMenuTest, ChecksFollowTheWindowsThePlayOrderAndTheMode) {
    MainMenuState state;
    state.loggedIn = true;
    state.mainPlayerMode = false;
    state.lyricsOpen = true;
    state.equalizerOpen = true;
    state.playOrder = 2;
    const MainMenu menu(state);
    const std::vector<Row> rows = Rows(menu.Menu());
    EXPECT_EQ(rows[0].text, u"注销");
    EXPECT_EQ(rows[0].id, CMD_LOGOUT);
    EXPECT_EQ(rows[3].text, u"迷你歌词");
    EXPECT_TRUE(rows[3].checked);
    EXPECT_FALSE(rows[2].checked);
    EXPECT_FALSE(rows[4].checked);
    EXPECT_TRUE(rows[5].checked);
    const MenuItem& order = menu.Menu().Items()[7];
    // Compares addresses: the item must point at the submenu owned by this same menu object.
    ASSERT_EQ(order.submenu, &menu.OrderMenu());
    EXPECT_EQ(menu.OrderMenu().Kind(), 1);
    const std::vector<Row> orders = Rows(menu.OrderMenu());
    ASSERT_EQ(orders.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The ids in the submenu are the play order values themselves, so state 2 checks the item
        // with id 2.
        EXPECT_EQ(orders[static_cast<std::size_t>(i)].id, i);
        EXPECT_EQ(orders[static_cast<std::size_t>(i)].checked, i == 2);
    }
    EXPECT_EQ(orders[3].text, u"单曲循环");
}

TEST(MainMenuTest, OnlyTheLinkIdsAreHandledByTheMenuAndAnArtistPastTheCountIsIgnored) {
    const MainMenuState state = ServiceTrack(1);
    EXPECT_TRUE(RunMainMenuLink(256, state.nowPlaying));
    EXPECT_TRUE(RunMainMenuLink(258, state.nowPlaying));
    // True means the id belongs to the links, not that something opened: 259 is artist index 1,
    // and this track has only index 0.
    EXPECT_TRUE(RunMainMenuLink(259, state.nowPlaying));  // no second artist: nothing opens
    EXPECT_FALSE(RunMainMenuLink(CMD_EXIT, state.nowPlaying));
    EXPECT_FALSE(RunMainMenuLink(-1, state.nowPlaying));
}
